/*
 * Builds the answers handlers return: JSON envelopes, raw bodies, and the two faults, which are
 * marked only by their kind.
 */
#include "FakeReply.h"

#include <QJsonDocument>
#include <QJsonObject>

// The code goes into the body only; the HTTP status stays 200 even for an envelope with code
// "500".
FakeReply FakeReply::envelope(const std::string& code, const std::string& msg, const QJsonValue& data)
{
    QJsonObject root;
    root.insert(QStringLiteral("code"), QString::fromStdString(code));
    root.insert(QStringLiteral("msg"), QString::fromStdString(msg));
    // A JSON null is not undefined, so it is still written as "data".
    if (!data.isUndefined())
        root.insert(QStringLiteral("data"), data);
    FakeReply reply;
    reply.body = QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString();
    return reply;
}

FakeReply FakeReply::ok(const QJsonValue& data)
{
    return envelope("200", "", data);
}

FakeReply FakeReply::raw(int status, const std::string& body, const std::string& contentType)
{
    FakeReply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

FakeReply FakeReply::drop()
{
    FakeReply reply;
    reply.kind = Kind::Drop;
    return reply;
}

FakeReply FakeReply::truncate(const std::string& partialBody)
{
    FakeReply reply;
    reply.kind = Kind::Truncate;
    reply.body = partialBody;
    return reply;
}
