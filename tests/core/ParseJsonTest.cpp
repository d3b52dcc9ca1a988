/*
 * Feeds literal JSON replies to the parser from CParseJson::getInstance() and compares the values
 * it hands back. The parse methods answer through reference arguments, so each test presets those
 * variables, makes the call and then checks them; a preset that differs from the expected value is
 * what shows that a parser really wrote. Row structs hold the variants for the parameterised
 * tests, and the PrintTo overloads turn a row into text for GoogleTest.
 */
#include "replies/CParseJson.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

struct EnvelopeRow
{
    // Must not be null, because PrintTo walks it up to the terminating zero.
    const char* reply;
    int code;        // through a typed parser (code only as a string)
    int resultCode;  // through parseResultCode (also a number)
    // UTF-8 text, compared only with the message from parseAKSKToken.
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EnvelopeRow. At most 40 bytes are printed: {"code":"200","msg":"ok"} becomes
// __code___200___msg___ok__.
void PrintTo(const EnvelopeRow& row, std::ostream* out)
{
    // Letters and digits only: the text becomes part of a test name.
    for (const char* c = row.reply; *c && c - row.reply < 40; ++c)
        *out << (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
}

class EnvelopeTest : public ::testing::TestWithParam<EnvelopeRow>
{
};

TEST_P(EnvelopeTest, CodeAndMessage)
{
    const EnvelopeRow& row = GetParam();
    CParseJson* parser = CParseJson::getInstance();
    // Starting from 0, a row that expects 0 cannot tell a written 0 from an untouched variable;
    // NonObjectRepliesWriteNothing covers that difference.
    int code = 0;
    QString message;
    std::string token = "untouched";
    parser->parseAKSKToken(QByteArray(row.reply), code, message, token);
    EXPECT_EQ(row.code, code);
    EXPECT_EQ(QString::fromUtf8(row.message), message);

    int resultCode = 0;
    QString resultMessage;
    parser->parseResultCode(QByteArray(row.reply), resultCode, resultMessage);
    EXPECT_EQ(row.resultCode, resultCode);
}

// The reply cut off inside "msg" expects 0 although its code is complete: text that is not valid
// JSON as a whole yields nothing. An array yields nothing either, even with a matching object
// inside, and a null message reads as empty.
INSTANTIATE_TEST_SUITE_P(
    Rows, EnvelopeTest,
    ::testing::Values(EnvelopeRow{R"({"code":"200","msg":"ok"})", 200, 200, "ok"},
                      EnvelopeRow{R"({"code":200,"msg":"ok"})", 0, 200, "ok"},
                      EnvelopeRow{R"({"code":"abc","msg":"x"})", 0, 0, "x"},
                      EnvelopeRow{R"({"code":"401","msg":"无权限"})", 401, 401, "无权限"},
                      EnvelopeRow{R"({"msg":"no code"})", 0, 0, "no code"},
                      EnvelopeRow{R"({"code":"500","msg":null})", 500, 500, ""},
                      EnvelopeRow{"", 0, 0, ""}, EnvelopeRow{"null", 0, 0, ""},
                      EnvelopeRow{R"([{"code":"200"}])", 0, 0, ""},
                      EnvelopeRow{R"({"code":"200","msg":"cut)", 0, 0, ""},
                      EnvelopeRow{"<html>502 Bad Gateway</html>", 0, 0, ""}));

// [1,2] is valid JSON but no object. The presets 7 and "kept" must survive, so a parser that
// cleared its outputs first would fail here.
TEST(ParseJsonTest, NonObjectRepliesWriteNothing)
{
    int code = 7;
    QString message = QStringLiteral("kept");
    std::string token = "kept";
    CParseJson::getInstance()->parseAKSKToken(QByteArray("[1,2]"), code, message, token);
    EXPECT_EQ(7, code);
    EXPECT_EQ(QStringLiteral("kept"), message);
    EXPECT_EQ("kept", token);
}

struct PrefixRow
{
    // Spliced into the JSON text without escaping, so a quote or backslash here would change the
    // reply itself.
    const char* code;
    int expected;
};

void PrintTo(const PrefixRow& row, std::ostream* out)
{
    *out << "code " << row.code;
}

class LoginCodePrefixTest : public ::testing::TestWithParam<PrefixRow>
{
};

TEST_P(LoginCodePrefixTest, LoginParsersDropAThreeCharacterPrefix)
{
    const QByteArray reply = QByteArray(R"({"code":")") + GetParam().code + R"(","msg":"m"})";
    CParseJson* parser = CParseJson::getInstance();
    int code = 0;
    QString message;
    std::string token;
    bool flag = false;
    parser->parseLoginReply(reply, code, message, token, flag);
    EXPECT_EQ(GetParam().expected, code);
    _ChallengeCode_ challenge;
    // Cleared before the next parser runs, otherwise the previous parser's correct result could
    // pass for this one's.
    code = 0;
    parser->parseChallengeCode(reply, code, message, challenge);
    EXPECT_EQ(GetParam().expected, code);
    std::string verify;
    code = 0;
    parser->parseLoginVerifyCode(reply, code, message, verify);
    EXPECT_EQ(GetParam().expected, code);
}

// Three characters go only when the code is longer than three: "200" stays 200, "ABC1002" gives
// 1002, "1002" leaves "2", and "XY401" leaves "01", which reads as 1.
INSTANTIATE_TEST_SUITE_P(Rows, LoginCodePrefixTest,
                         ::testing::Values(PrefixRow{"200", 200}, PrefixRow{"ABC1002", 1002},
                                           PrefixRow{"1002", 2}, PrefixRow{"XY401", 1}, PrefixRow{"", 0}));

TEST(ParseJsonTest, LoginReplyPayloads)
{
    CParseJson* parser = CParseJson::getInstance();
    int code = 0;
    QString message;
    std::string token;
    bool showPrivacyAgt = false;
    parser->parseLoginReply(R"({"code":"200","data":{"authorization":"T1","showPrivacyAgt":true}})", code, message,
                            token, showPrivacyAgt);
    EXPECT_EQ(200, code);
    EXPECT_EQ("T1", token);
    EXPECT_TRUE(showPrivacyAgt);

    // Back to false after the first reply set it, so the check shows that the string "yes" does
    // not count as true.
    showPrivacyAgt = false;
    parser->parseLoginReply(R"({"code":"200","data":{"authorization":"T2","showPrivacyAgt":"yes"}})", code,
                            message, token, showPrivacyAgt);
    EXPECT_FALSE(showPrivacyAgt);

    _ChallengeCode_ challenge;
    parser->parseChallengeCode(R"({"code":"200","data":{"salt":"s"}})", code, message, challenge);
    EXPECT_EQ("s", challenge.salt);
    EXPECT_EQ("", challenge.vcode);
    EXPECT_EQ("", challenge.codeId);

    std::string accessToken;
    std::string expiry;
    parser->parseOpenToken(R"({"code":"200","data":{"accessToken":"A","expireTime":7200000}})", code, message,
                           accessToken, expiry);
    EXPECT_EQ("A", accessToken);
    EXPECT_EQ("7200000", expiry);
    // Emptied so that the 7200000 of the previous reply cannot linger. A numeric expireTime is
    // turned into text, while the string "7200" is not taken.
    expiry.clear();
    parser->parseOpenToken(R"({"code":"200","data":{"expireTime":"7200"}})", code, message, accessToken, expiry);
    EXPECT_EQ("", expiry);

    // The types work the other way round from expireTime: a numeric versionId leaves the version
    // empty and a string is taken.
    std::string version;
    parser->parsePlatVersion(R"({"code":"200","data":{"versionId":5}})", code, message, version);
    EXPECT_EQ("", version);
    parser->parsePlatVersion(R"({"code":"200","data":{"versionId":"v5"}})", code, message, version);
    EXPECT_EQ("v5", version);
}

struct AgreementRow
{
    // Raw JSON placed unquoted as the value of "data", so it must be a complete JSON value.
    const char* data;
    bool before;
    bool after;
};

void PrintTo(const AgreementRow& row, std::ostream* out)
{
    // Letters and digits only: the text becomes part of a test name.
    for (const char* c = row.data; *c && c - row.data < 40; ++c)
        *out << (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
}

class PrivacyAgreementTest : public ::testing::TestWithParam<AgreementRow>
{
};

TEST_P(PrivacyAgreementTest, TypeDecidesBeforeShowPrivacyAgt)
{
    const QByteArray reply = QByteArray(R"({"code":"200","data":)") + GetParam().data + "}";
    int code = 0;
    QString message;
    bool flag = GetParam().before;
    CParseJson::getInstance()->parsePrivacyAgreement(reply, code, message, flag);
    EXPECT_EQ(GetParam().after, flag);
}

// Where the parser has to write, before and after differ, so an untouched flag fails. Type 0 turns
// the flag on and 1 turns it off; in the last row type 1 wins over showPrivacyAgt true. The string
// "0" does not act as the number 0.
INSTANTIATE_TEST_SUITE_P(Rows, PrivacyAgreementTest,
                         ::testing::Values(AgreementRow{R"({"type":0})", false, true},
                                           AgreementRow{R"({"type":1})", true, false},
                                           AgreementRow{R"({"type":"0"})", false, false},
                                           AgreementRow{R"({"showPrivacyAgt":true})", false, true},
                                           AgreementRow{R"({"type":1,"showPrivacyAgt":true})", true, false}));

} // namespace
