#include "SecretMask.h"
#include "Tarnet.h"
#include "TarnetCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>

#include <thread>
#include <vector>

namespace {

struct MaskRow
{
    const char* text;
    const char* expected;
};

void PrintTo(const MaskRow& row, std::ostream* out)
{
    // Letters and digits only: the text becomes part of a test name.
    for (const char* c = row.text; *c && c - row.text < 40; ++c)
        *out << (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
}

class SecretMaskTest : public ::testing::TestWithParam<MaskRow>
{
};

TEST_P(SecretMaskTest, HidesSecretValuesOnly)
{
    EXPECT_EQ(GetParam().expected, maskSecrets(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SecretMaskTest,
    ::testing::Values(
        MaskRow{"AddModelArray:accessToken=abc.def&modelName=m", "AddModelArray:accessToken=***&modelName=m"},
        MaskRow{"getTokenArray:appKey=k&appSecret=s3cr3t", "getTokenArray:appKey=k&appSecret=***"},
        MaskRow{"{\n    \"name\": \"tester\",\n    \"password\": \"1d72a1\",\n    \"type\": 6\n}",
                "{\n    \"name\": \"tester\",\n    \"password\": \"***\",\n    \"type\": 6\n}"},
        MaskRow{R"({"code":"200","data":{"authorization":"tok-1","showPrivacyAgt":false}})",
                R"({"code":"200","data":{"authorization":"***","showPrivacyAgt":false}})"},
        MaskRow{R"({"ak":"e81c","sk":"a4f1","appsecret":"x","token":"t"})",
                R"({"ak":"***","sk":"***","appsecret":"***","token":"***"})"},
        MaskRow{R"(formData={\"token\":\"abc\",\"x\":1})", R"(formData={\"token\":\"***\",\"x\":1})"},
        MaskRow{"token: abc123", "token: ***"},
        MaskRow{R"({"videoPolicy":{"host":"h","key":"0123456789abcdef"}})",
                R"({"videoPolicy":{"host":"h","key":"***"}})"},
        MaskRow{R"({"password": null, "token": ""})", R"({"password": null, "token": ""})"},
        MaskRow{"task=1&desk=2&tokens=3&skip=4", "task=1&desk=2&tokens=3&skip=4"},
        MaskRow{"token过期，重新获取token", "token过期，重新获取token"},
        MaskRow{"[CHttpClient::LoginPlateAPI line=9] 登陆成功", "[CHttpClient::LoginPlateAPI line=9] 登陆成功"}));

TEST(TarnetTest, WritesMaskedLinesBelowTheLogFolderAndToSinks)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string logFolder = folder.path().toStdString() + "/log";
    tarnetSetLogFolder(logFolder);
    {
        TarnetCapture capture;
        tarnetLog(TARNET_INFO, "TalveroCore", "[%s line=%d] LoginArray:password=%s&n=%d", "X::y", 7, "hunter2", 42);
        ASSERT_EQ(1u, capture.lines().size());
        EXPECT_EQ("[X::y line=7] LoginArray:password=***&n=42", capture.lines()[0].text);
        EXPECT_EQ(TARNET_INFO, capture.lines()[0].level);
        EXPECT_EQ("TalveroCore", capture.lines()[0].module);
    }
    const QStringList files = QDir(QString::fromStdString(logFolder)).entryList(QDir::Files);
    ASSERT_EQ(1, files.size());
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("TalveroCore_"))) << files[0].toStdString();
    QFile file(QString::fromStdString(logFolder) + "/" + files[0]);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.contains("[INFO] [TalveroCore] [X::y line=7] LoginArray:password=***&n=42\n"));
    EXPECT_FALSE(content.contains("hunter2"));
    tarnetSetLogFolder(std::string());
}

TEST(TarnetTest, ConcurrentLinesStayWhole)
{
    QTemporaryDir folder;
    tarnetSetLogFolder(folder.path().toStdString());
    TarnetCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i)
                tarnetLog(TARNET_ERROR, "Bench", "thread %d line %d %s", t, i, std::string(100, 'x').c_str());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1600u, capture.lines().size());
    QFile file(folder.path() + "/" + QDir(folder.path()).entryList(QDir::Files).value(0));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int lines = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        EXPECT_TRUE(line.endsWith(std::string(100, 'x').append("\n").c_str()));
        ++lines;
    }
    EXPECT_EQ(1600, lines);
    tarnetSetLogFolder(std::string());
}

TEST(TarnetTest, FunctionNamesFromPrettyFunction)
{
    EXPECT_EQ("CHttpClient::LoginPlateAPI",
              tarnetFunctionName("int CHttpClient::LoginPlateAPI(const _LoginParam_&, _LoginInfo_&, bool)"));
    EXPECT_EQ("CPublicData::getInstance", tarnetFunctionName("static CPublicData* CPublicData::getInstance()"));
    EXPECT_EQ("ns::Tpl<int, char>::run", tarnetFunctionName("void ns::Tpl<int, char>::run(std::map<int, int>)"));
    EXPECT_EQ("main", tarnetFunctionName("int main(int, char**)"));
    // Blanks and parentheses inside template arguments belong to the name.
    EXPECT_EQ("Box<std::function<void (int)> >::take",
              tarnetFunctionName("const char* Box<std::function<void (int)> >::take(int) const"));
}

} // namespace
