#pragma once

#include "CHttpClient.h"
#include "CParseJson.h"

#include <QByteArray>
#include <QString>

#include <string>

// The reply step shared by the endpoints whose reply is the bare envelope:
// reads "code" and "msg" and settles the result as CHttpClient::finishReply does.
inline int envelopeResult(const std::string& reply, std::string* error, int* replyCode = nullptr)
{
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseResultCode(QByteArray::fromStdString(reply), code, message);
    return CHttpClient::finishReply(code, message, replyCode, error);
}

inline QByteArray replyBytes(const std::string& reply)
{
    return QByteArray::fromStdString(reply);
}
