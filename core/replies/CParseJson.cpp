/*
 * Turns login, token, version and privacy replies into the caller's out-values. Each parser gives
 * the reply bytes to ReplyEnvelope, which fills code and message and hands back the payload
 * object, then reads its own keys from that object. No state is kept between calls, so results
 * live only in the references passed in, and a value that was not read keeps what the caller put
 * there. The token and login parsers do this inside readGuarded, which turns an exception into a
 * log entry.
 */
#include "CParseJson.h"

#include "replies/ReplyEnvelope.h"

#include "Tarnet.h"
#include "common/CoreLogModule.h"

#include <QJsonObject>

#include <exception>

namespace {

// Created when the library loads, before any of its threads run; never destroyed.
CParseJson* const g_parseJson = CParseJson::getInstance();

// The login and token parsers return normally whatever happens while they
// read, keeping what they wrote until then; what stopped them is logged.
template <typename Read>
void readGuarded(const char* function, Read read)
{
    // A return inside the passed lambda ends only the lambda. Since the parsers capture by
    // reference, values assigned before an exception remain with the caller.
    try {
        read();
    } catch (const std::exception& e) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] reply not read: %s", function, __LINE__, e.what());
    } catch (...) {
        // The line number logged is that of this call, so the function name is what tells which
        // parser stopped.
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] reply not read", function, __LINE__);
    }
}

} // namespace

CParseJson* CParseJson::getInstance()
{
    // A function-local static is set up once even when threads race or another static initializer
    // calls first, so callers need not wait for g_parseJson.
    static CParseJson* instance = new CParseJson;
    return instance;
}

void CParseJson::parseResultCode(QByteArray reply, int& code, QString& message)
{
    QJsonObject root;
    // The result of open is dropped, so a body that is not a JSON object shows only in code and
    // message being unchanged; the caller must preset code to notice it.
    ReplyEnvelope::open(reply, code, message, root, ReplyEnvelope::CodeStringOrNumber);
}

void CParseJson::parsePlatVersion(QByteArray reply, int& code, QString& message, std::string& versionId)
{
    // Runs outside readGuarded, so an exception raised while reading reaches the caller.
    QJsonObject data;
    if (ReplyEnvelope::openObject(reply, code, message, data))
        ReplyEnvelope::readString(data, "versionId", versionId);
}

void CParseJson::parseOpenToken(QByteArray reply, int& code, QString& message, std::string& accessToken,
                                std::string& expireTime)
{
    readGuarded("CParseJson::parseOpenToken", [&] {
        QJsonObject data;
        if (!ReplyEnvelope::openObject(reply, code, message, data))
            return;
        // The two keys are read independently: without a usable expireTime the token is still
        // stored.
        ReplyEnvelope::readString(data, "accessToken", accessToken);
        ReplyEnvelope::readNumberAsText(data, "expireTime", expireTime);
    });
}

void CParseJson::parseAKSKToken(QByteArray reply, int& code, QString& message, std::string& token)
{
    readGuarded("CParseJson::parseAKSKToken", [&] {
        QJsonObject data;
        if (ReplyEnvelope::openObject(reply, code, message, data))
            ReplyEnvelope::readString(data, "token", token);
    });
}

void CParseJson::parseLoginReply(QByteArray reply, int& code, QString& message, std::string& token,
                                 bool& showPrivacyAgt)
{
    readGuarded("CParseJson::parseLoginReply", [&] {
        QJsonObject data;
        if (!ReplyEnvelope::openObject(reply, code, message, data, ReplyEnvelope::CodeDropThreeChars))
            return;
        ReplyEnvelope::readString(data, "authorization", token);
        ReplyEnvelope::readBool(data, "showPrivacyAgt", showPrivacyAgt);
    });
}

void CParseJson::parsePrivateLoginReply(QByteArray reply, int& code, QString& message, std::string& accessToken)
{
    readGuarded("CParseJson::parsePrivateLoginReply", [&] {
        QJsonObject data;
        if (ReplyEnvelope::openObject(reply, code, message, data))
            ReplyEnvelope::readString(data, "accessToken", accessToken);
    });
}

void CParseJson::parseChallengeCode(QByteArray reply, int& code, QString& message, _ChallengeCode_& challenge)
{
    readGuarded("CParseJson::parseChallengeCode", [&] {
        QJsonObject data;
        if (!ReplyEnvelope::openObject(reply, code, message, data, ReplyEnvelope::CodeDropThreeChars))
            return;
        ReplyEnvelope::readString(data, "codeId", challenge.codeId);
        ReplyEnvelope::readString(data, "salt", challenge.salt);
        ReplyEnvelope::readString(data, "vcode", challenge.vcode);
    });
}

void CParseJson::parseLoginVerifyCode(QByteArray reply, int& code, QString& message, std::string& verifyCode)
{
    readGuarded("CParseJson::parseLoginVerifyCode", [&] {
        QJsonObject data;
        if (ReplyEnvelope::openObject(reply, code, message, data, ReplyEnvelope::CodeDropThreeChars))
            ReplyEnvelope::readString(data, "verifyCode", verifyCode);
    });
}

void CParseJson::parsePrivacyAgreement(QByteArray reply, int& code, QString& message, bool& flag)
{
    readGuarded("CParseJson::parsePrivacyAgreement", [&] {
        QJsonObject data;
        if (!ReplyEnvelope::openObject(reply, code, message, data))
            return;
        // A numeric "type" decides where there is one (0 sets the flag), else "showPrivacyAgt".
        if (data.contains(QStringLiteral("type"))) {
            // Once "type" is present, "showPrivacyAgt" is not consulted: 0 gives true, 1 gives
            // false, and a text such as "0" or a null leaves the flag as it was.
            const QJsonValue type = data.value(QStringLiteral("type"));
            if (type.isDouble())
                flag = type.toDouble() == 0.0;
            return;
        }
        ReplyEnvelope::readBool(data, "showPrivacyAgt", flag);
    });
}
