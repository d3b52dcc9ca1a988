#include "CParseJson.h"

#include "replies/ReplyEnvelope.h"

#include <QJsonObject>

#include <exception>

namespace {

// Created when the library loads, before any of its threads run; never destroyed.
CParseJson* const g_parseJson = CParseJson::getInstance();

QJsonObject dataObject(const QJsonObject& root, bool& present)
{
    const QJsonValue data = root.value(QStringLiteral("data"));
    present = data.isObject();
    return data.toObject();
}

} // namespace

CParseJson* CParseJson::getInstance()
{
    static CParseJson* instance = new CParseJson;
    return instance;
}

void CParseJson::parseResultCode(QByteArray reply, int& code, QString& message)
{
    QJsonObject root;
    ReplyEnvelope::open(reply, code, message, root, ReplyEnvelope::CodeStringOrNumber);
}

void CParseJson::parsePlatVersion(QByteArray reply, int& code, QString& message, std::string& versionId)
{
    QJsonObject root;
    if (!ReplyEnvelope::open(reply, code, message, root))
        return;
    bool present = false;
    const QJsonObject data = dataObject(root, present);
    if (present)
        ReplyEnvelope::readString(data, "versionId", versionId);
}

// The login and token parsers return normally whatever happens while they
// read, keeping what they wrote until then.
#define GUARDED_PARSE(body) \
    try {                    \
        body                 \
    } catch (...) {          \
    }

void CParseJson::parseOpenToken(QByteArray reply, int& code, QString& message, std::string& accessToken,
                                std::string& expireTime)
{
    GUARDED_PARSE({
        QJsonObject root;
        if (!ReplyEnvelope::open(reply, code, message, root))
            return;
        bool present = false;
        const QJsonObject data = dataObject(root, present);
        if (!present)
            return;
        ReplyEnvelope::readString(data, "accessToken", accessToken);
        ReplyEnvelope::readNumberAsText(data, "expireTime", expireTime);
    })
}

void CParseJson::parseAKSKToken(QByteArray reply, int& code, QString& message, std::string& token)
{
    GUARDED_PARSE({
        QJsonObject root;
        if (!ReplyEnvelope::open(reply, code, message, root))
            return;
        bool present = false;
        const QJsonObject data = dataObject(root, present);
        if (present)
            ReplyEnvelope::readString(data, "token", token);
    })
}

void CParseJson::parseLoginReply(QByteArray reply, int& code, QString& message, std::string& token,
                                 bool& showPrivacyAgt)
{
    GUARDED_PARSE({
        QJsonObject root;
        if (!ReplyEnvelope::open(reply, code, message, root, ReplyEnvelope::CodeDropThreeChars))
            return;
        bool present = false;
        const QJsonObject data = dataObject(root, present);
        if (!present)
            return;
        ReplyEnvelope::readString(data, "authorization", token);
        ReplyEnvelope::readBool(data, "showPrivacyAgt", showPrivacyAgt);
    })
}

void CParseJson::parsePrivateLoginReply(QByteArray reply, int& code, QString& message, std::string& accessToken)
{
    GUARDED_PARSE({
        QJsonObject root;
        if (!ReplyEnvelope::open(reply, code, message, root))
            return;
        bool present = false;
        const QJsonObject data = dataObject(root, present);
        if (present)
            ReplyEnvelope::readString(data, "accessToken", accessToken);
    })
}

void CParseJson::parseChallengeCode(QByteArray reply, int& code, QString& message, _ChallengeCode_& challenge)
{
    GUARDED_PARSE({
        QJsonObject root;
        if (!ReplyEnvelope::open(reply, code, message, root, ReplyEnvelope::CodeDropThreeChars))
            return;
        bool present = false;
        const QJsonObject data = dataObject(root, present);
        if (!present)
            return;
        ReplyEnvelope::readString(data, "codeId", challenge.codeId);
        ReplyEnvelope::readString(data, "salt", challenge.salt);
        ReplyEnvelope::readString(data, "vcode", challenge.vcode);
    })
}

void CParseJson::parseLoginVerifyCode(QByteArray reply, int& code, QString& message, std::string& verifyCode)
{
    GUARDED_PARSE({
        QJsonObject root;
        if (!ReplyEnvelope::open(reply, code, message, root, ReplyEnvelope::CodeDropThreeChars))
            return;
        bool present = false;
        const QJsonObject data = dataObject(root, present);
        if (present)
            ReplyEnvelope::readString(data, "verifyCode", verifyCode);
    })
}

void CParseJson::parsePrivacyAgreement(QByteArray reply, int& code, QString& message, bool& flag)
{
    GUARDED_PARSE({
        QJsonObject root;
        if (!ReplyEnvelope::open(reply, code, message, root))
            return;
        bool present = false;
        const QJsonObject data = dataObject(root, present);
        if (!present)
            return;
        if (data.contains(QStringLiteral("type"))) {
            const QJsonValue type = data.value(QStringLiteral("type"));
            if (type.isDouble())
                flag = type.toDouble() == 0.0;
            return;
        }
        ReplyEnvelope::readBool(data, "showPrivacyAgt", flag);
    })
}
