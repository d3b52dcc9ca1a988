#pragma once

#include <QJsonValue>

#include <string>

// What the fake platform answers: a status and a body, or a fault.
struct FakeReply
{
    enum class Kind
    {
        Normal,    // status + body
        Drop,      // headers promise a body, then the connection closes
        Truncate   // headers promise a longer body than is sent
    };

    Kind kind = Kind::Normal;
    int status = 200;
    std::string body;
    std::string contentType = "application/json;charset=UTF-8";

    // {"code": code, "msg": msg, "data": data} (data left out when undefined).
    static FakeReply envelope(const std::string& code, const std::string& msg = std::string(),
                              const QJsonValue& data = QJsonValue(QJsonValue::Undefined));
    static FakeReply ok(const QJsonValue& data = QJsonValue(QJsonValue::Undefined));
    static FakeReply raw(int status, const std::string& body, const std::string& contentType = "text/plain");
    static FakeReply drop();
    static FakeReply truncate(const std::string& partialBody);
};
