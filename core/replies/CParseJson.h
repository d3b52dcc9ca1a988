#pragma once

#include "TalveroCoreExport.h"
#include "replies/ChallengeCode.h"

#include <QByteArray>
#include <QString>

#include <string>

// The parsers of the platform's replies. Every reply is an envelope
// {"code": "<decimal>", "msg": "...", "data": ...}; every parser takes the
// reply bytes, the result code and the message (both out) and its own
// out-values, and follows the same steps:
//  1. a body that is not a JSON object writes nothing at all;
//  2. "code" only as a JSON string (decimal; other text gives 0) - only
//     parseResultCode also takes a JSON number;
//  3. "msg" only as a JSON string;
//  4. the payload and each of its keys only when present with the expected
//     JSON type; values already written stay written.
// Stateless; the one instance is created when the library loads.
class TALVEROCORE_EXPORT CParseJson
{
public:
    static CParseJson* getInstance();

    // ---- Envelope --------------------------------------------------------------
    void parseResultCode(QByteArray reply, int& code, QString& message);

    // ---- Login and token replies -------------------------------------------------
    void parsePlatVersion(QByteArray reply, int& code, QString& message, std::string& versionId);
    void parseOpenToken(QByteArray reply, int& code, QString& message, std::string& accessToken,
                        std::string& expireTime);
    void parseAKSKToken(QByteArray reply, int& code, QString& message, std::string& token);
    void parseLoginReply(QByteArray reply, int& code, QString& message, std::string& token, bool& showPrivacyAgt);
    void parsePrivateLoginReply(QByteArray reply, int& code, QString& message, std::string& accessToken);
    void parseChallengeCode(QByteArray reply, int& code, QString& message, _ChallengeCode_& challenge);
    void parseLoginVerifyCode(QByteArray reply, int& code, QString& message, std::string& verifyCode);
    void parsePrivacyAgreement(QByteArray reply, int& code, QString& message, bool& flag);

    // ---- Model, data set, label and mark replies --------------------------------
    // (declarations of the list and record parsers go here)

private:
    CParseJson() = default;
    CParseJson(const CParseJson&) = delete;
    CParseJson& operator=(const CParseJson&) = delete;
};
