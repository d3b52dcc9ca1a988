#pragma once

#include "FakeReply.h"
#include "FakeRequest.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <cstdlib>
#include <string>
#include <vector>

// Small helpers shared by the fake's route files.
namespace fakeroutes {

inline QString qs(const std::string& value)
{
    return QString::fromStdString(value);
}

inline int intField(const FakeRequest& request, const char* name)
{
    return std::atoi(request.field(name).c_str());
}

// The platform's answer to a request about a data set it does not hold.
inline const FakeReply kNoDataSet = FakeReply::envelope("500", "数据集不存在");

// The platform's answer to a request that lacks a field it needs.
inline FakeReply missingField()
{
    return FakeReply::envelope("500", "参数错误");
}

// True when every named field is present (it may be empty).
inline bool hasFields(const FakeRequest& request, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (!request.hasField(name))
            return false;
    }
    return true;
}

inline FakeReply idReply(const std::string& id)
{
    QJsonObject data;
    data.insert(QStringLiteral("id"), qs(id));
    return FakeReply::ok(data);
}

// Splits "a,b,c"; empty pieces are dropped.
inline std::vector<std::string> splitIds(const std::string& text)
{
    std::vector<std::string> ids;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string piece = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!piece.empty())
            ids.push_back(piece);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return ids;
}

} // namespace fakeroutes
