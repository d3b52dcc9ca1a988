// The facade's local state files and the label name rule.

#include "CLabelNameRule.h"
#include "CPopupConfig.h"
#include "CShortcutConfig.h"
#include "ScopedProgramFolder.h"
#include "transport/CPublicData.h"
#include "TalveroCore.h"
#include "Tarnet.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Checks the two JSON files the core keeps in its program folder, popup hints and shortcuts, and
// the rule for label names. The file tests write content below a temporary directory and then
// either call CPopupConfig and CShortcutConfig with a full path, or go through TalveroCore after
// ScopedProgramFolder has been pointed at that directory. Tables of cases share one directory, so
// the previous file is removed before the next row. The label tests at the end need no files and
// check CLabelNameRule first alone and then through the facade.
class LocalFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }

    void writeFile(const QString &relative, const QByteArray &content) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray readFile(const QString &relative) const
    {
        QFile file(path(relative));
        // A missing file reads as empty bytes, the same as an empty one, so the comparison after a
        // read can cover both.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

// ---- "local/PopupConfig.json" ----

const char *const kPopupFile = "local/PopupConfig.json";

struct PopupCase
{
    const char *name;
    const char *content;  // nullptr: no file
    bool expected;        // answer of isShow("alice", "hint")
};

// Showing is the default: a file that is missing, broken or silent about the hint gives true. A
// hint is hidden when the account's entry holds the key with a text other than "true", so "no"
// hides as well as "false". The malformed row is a hiding entry without its closing brackets. In
// the last row the second "alice" entry alone would give true, so false proves that the first one
// counts.
const PopupCase kPopupCases[] = {
    {"missing file", nullptr, true},
    {"empty file", "", true},
    {"malformed JSON", "[{\"account\": \"alice\", \"popup\": {\"hint\": \"false\"", true},
    {"object instead of array", "{\"account\": \"alice\", \"popup\": {\"hint\": \"false\"}}", true},
    {"account not listed", "[{\"account\": \"bob\", \"popup\": {\"hint\": \"false\"}}]", true},
    {"key absent", "[{\"account\": \"alice\", \"popup\": {\"other\": \"false\"}}]", true},
    {"key true", "[{\"account\": \"alice\", \"popup\": {\"hint\": \"true\"}}]", true},
    {"key false", "[{\"account\": \"alice\", \"popup\": {\"hint\": \"false\"}}]", false},
    {"key with another text", "[{\"account\": \"alice\", \"popup\": {\"hint\": \"no\"}}]", false},
    {"first entry of the account decides",
     "[{\"account\": \"alice\", \"popup\": {\"hint\": \"false\"}}, {\"account\": \"alice\", \"popup\": {}}]", false},
};

TEST_F(LocalFileTest, PopupShowsUnlessTheAccountTurnedTheHintOff)
{
    for (const PopupCase &row : kPopupCases) {
        SCOPED_TRACE(row.name);
        // The rows share one directory; without this a "missing file" row would read what an
        // earlier row left.
        QFile::remove(path(kPopupFile));
        if (row.content)
            writeFile(kPopupFile, row.content);

        EXPECT_EQ(CPopupConfig::isShow(path(kPopupFile), "alice", "hint"), row.expected);
        // Reading never rewrites the file.
        EXPECT_EQ(readFile(kPopupFile), QByteArray(row.content ? row.content : ""));
    }
}

TEST_F(LocalFileTest, SettingAHintCreatesTheFileAndKeepsOtherAccounts)
{
    // Each account has a hint of its own already turned off, so a write that dropped or mixed
    // entries would show below.
    writeFile(kPopupFile, "[{\"account\": \"alice\", \"popup\": {\"a\": \"false\"}},"
                          " {\"account\": \"bob\", \"popup\": {\"b\": \"false\"}}]");

    ASSERT_TRUE(CPopupConfig::setShow(path(kPopupFile), "alice", "hint", false));

    EXPECT_FALSE(CPopupConfig::isShow(path(kPopupFile), "alice", "hint"));
    // The older hint of the same account must survive, so the new key is merged into the "popup"
    // object instead of replacing it.
    EXPECT_FALSE(CPopupConfig::isShow(path(kPopupFile), "alice", "a"));
    EXPECT_FALSE(CPopupConfig::isShow(path(kPopupFile), "bob", "b"));
    // Bob never set this hint, so Alice's choice must not reach him.
    EXPECT_TRUE(CPopupConfig::isShow(path(kPopupFile), "bob", "hint"));

    // The changed entry moves to the end of the array, with texts as values.
    const QJsonArray entries = QJsonDocument::fromJson(readFile(kPopupFile)).array();
    // Two entries, not three: Alice's old entry is taken out before the new one is appended. A
    // duplicate left in front would win on reading, because the first entry of an account decides.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).toObject().value("account").toString(), QStringLiteral("bob"));
    const QJsonObject last = entries.at(1).toObject();
    EXPECT_EQ(last.value("account").toString(), QStringLiteral("alice"));
    // The value has to be the text "false". A JSON boolean would give an empty string from
    // toString() and fail here.
    EXPECT_EQ(last.value("popup").toObject().value("hint").toString(), QStringLiteral("false"));

    // Turning the hint on again must overwrite the stored "false".
    ASSERT_TRUE(CPopupConfig::setShow(path(kPopupFile), "alice", "hint", true));
    EXPECT_TRUE(CPopupConfig::isShow(path(kPopupFile), "alice", "hint"));
}

TEST_F(LocalFileTest, SettingAHintInAMissingFolderCreatesIt)
{
    // The temporary directory has no "local" folder yet, so the write has to make it before it can
    // create the file.
    ASSERT_TRUE(CPopupConfig::setShow(path(kPopupFile), "carol", "hint", false));

    EXPECT_FALSE(CPopupConfig::isShow(path(kPopupFile), "carol", "hint"));
    EXPECT_TRUE(CPopupConfig::isShow(path(kPopupFile), "dave", "hint"));
}

TEST_F(LocalFileTest, SettingAHintReplacesAnUnreadableFileWithAReadableOne)
{
    // Text that does not parse has no entries to keep; the write starts a new array and still
    // succeeds.
    writeFile(kPopupFile, "not json at all");

    ASSERT_TRUE(CPopupConfig::setShow(path(kPopupFile), "alice", "hint", false));

    EXPECT_TRUE(QJsonDocument::fromJson(readFile(kPopupFile)).isArray());
    EXPECT_FALSE(CPopupConfig::isShow(path(kPopupFile), "alice", "hint"));
}

TEST_F(LocalFileTest, SettingAHintFailsCleanlyWhenTheFolderCannotBeMade)
{
    ScopedProgramFolder programFolder(m_dir.path());
    // A plain file takes the name of the folder, so "local/PopupConfig.json" cannot be created.
    writeFile("local", "a file where the folder should be");

    EXPECT_FALSE(CPopupConfig::setShow(path(kPopupFile), "alice", "hint", false));
    // The file in the way must keep its content: a failed write reports false and does not clear
    // the path by force.
    EXPECT_EQ(readFile("local"), QByteArray("a file where the folder should be"));
}

TEST_F(LocalFileTest, FacadeKeepsHintsPerLoggedInAccount)
{
    ScopedProgramFolder programFolder(m_dir.path());
    TalveroCore core;
    CPublicData *config = CPublicData::getInstance();
    // The account lives in a singleton that outlasts this test, so the old value is kept and put
    // back at the end. The checks in between are non-fatal, which lets the restore run even when
    // one fails.
    const std::string previousAccount = config->getAccount();

    config->saveAccount("alice");
    EXPECT_TRUE(core.IsShowPopup("hint"));
    core.SetPopupShowStatus("hint", false);
    EXPECT_FALSE(core.IsShowPopup("hint"));

    // Switching the account is enough to change the answer; the facade asks for the current
    // account at the time of the call.
    config->saveAccount("bob");
    EXPECT_TRUE(core.IsShowPopup("hint"));

    config->saveAccount(previousAccount);
    // Reads the file directly, which shows both where the facade stored the hint and that it filed
    // it under "alice".
    EXPECT_FALSE(CPopupConfig::isShow(path(kPopupFile), "alice", "hint"));
}

// ---- "Shortcut.json" ----

TEST_F(LocalFileTest, ShortcutsComeFromTheirOwnSection)
{
    // "picshortcut" appears in two array elements, and both have to be merged: two keys from the
    // first and "Q" from the second make three. "Q" has the number 1 as its value, which is
    // expected to arrive as the text "1".
    writeFile("Shortcut.json", R"([
        {"picshortcut": {"Ctrl+S": "保存", "Del": "删除"}},
        {"videoshortcut": {"Space": "播放/暂停"}, "picshortcut": {"Q": 1}}
    ])");
    ScopedProgramFolder programFolder(m_dir.path());
    TalveroCore core;

    QMap<QString, QString> pictures;
    core.ReadShortCutSet(pictures);
    QMap<QString, QString> videos;
    core.ReadVideoShortCutSet(videos);

    EXPECT_EQ(pictures.size(), 3);
    EXPECT_EQ(pictures.value("Ctrl+S"), QStringLiteral("保存"));
    EXPECT_EQ(pictures.value("Q"), QStringLiteral("1"));
    EXPECT_EQ(videos.size(), 1);
    EXPECT_EQ(videos.value("Space"), QStringLiteral("播放/暂停"));
}

TEST_F(LocalFileTest, UnreadableShortcutFilesAddNothing)
{
    // The "object" row is valid JSON, but its section is not inside an array, so it counts as
    // unreadable too.
    const struct
    {
        const char *name;
        const char *content;
    } rows[] = {{"missing", nullptr}, {"malformed", "[{\"picshortcut\": {"}, {"object", "{\"picshortcut\": {}}"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(path("Shortcut.json"));
        if (row.content)
            writeFile("Shortcut.json", row.content);
        // Starts with an entry to show that reading adds to the caller's table and does not clear
        // it when the file gives nothing.
        QMap<QString, QString> table{{"kept", "yes"}};

        CShortcutConfig::read(path("Shortcut.json"), "picshortcut", table);

        EXPECT_EQ(table.size(), 1);
        EXPECT_EQ(table.value("kept"), QStringLiteral("yes"));
    }
}

// ---- label names ----

struct NameCase
{
    // Serves both as the input and as the trace text of a failing row.
    const char *name;
    bool legal;
    const char *error;
};

// The limit counts characters, not bytes: 32 CJK characters take 96 bytes in UTF-8 and are legal,
// a 33rd is not. The Latin rows meet the same border with 26 letters and 6 or 7 digits. Being
// outside ASCII is not enough to pass, since the full-width comma and the katakana letter are
// refused. Bytes that are not UTF-8 get the illegal character text.
const NameCase kNameCases[] = {
    {"car", true, ""},
    {"Car_2", true, ""},
    {"行人", true, ""},
    {"车辆_A1", true, ""},
    {"abcdefghijklmnopqrstuvwxyz012345", true, ""},         // 32 characters
    {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二", true, ""},  // 32 CJK characters
    {"", false, "标签名不能为空"},
    {"a b", false, "标签名含非法字符"},
    {"car-1", false, "标签名含非法字符"},
    {"车，辆", false, "标签名含非法字符"},
    {"カ", false, "标签名含非法字符"},
    {"\xff\xfe", false, "标签名含非法字符"},                    // not UTF-8
    {"abcdefghijklmnopqrstuvwxyz0123456", false, "标签名超过32个字符"},
    {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三", false, "标签名超过32个字符"},
};

TEST(LabelNameRule, AcceptsLettersDigitsUnderscoreAndCjkUpTo32Characters)
{
    for (const NameCase &row : kNameCases) {
        SCOPED_TRACE(row.name);
        std::string error = "untouched";

        EXPECT_EQ(CLabelNameRule::check(row.name, error), row.legal);
        // The text is compared for refused names only, so the rule is free to clear or keep it for
        // a legal one.
        if (!row.legal) {
            EXPECT_EQ(error, row.error);
        }
    }
}

TEST(LabelNameRule, FacadeRefusesAnIllegalNameWithTheRuleText)
{
    TalveroCore core;
    std::string error;

    // No server is set up in this test; the refusal has to come from the name alone, with the same
    // text as the rule gives.
    EXPECT_FALSE(core.judgeLabelNameLegal(1, "car-1", error));
    EXPECT_EQ(error, "标签名含非法字符");
}

}  // namespace
