// The start-up decisions: the version-check switch, the spare updater folder,
// the folder removal that must not follow links, and which updater path may
// be started.
#include "shell/StartupRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes the parent folders first, because opening a QFile for writing creates the file but not its
// folders. A failed open or a short write gives false, so the callers assert on it before they
// test anything.
bool writeFile(const QString &path, const QByteArray &content = "x")
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

TEST(StartRules, VersionCheckIsSkippedOnlyForASingleArgumentReadAsOne)
{
    struct Row
    {
        QStringList arguments;
        bool skipped;
    };
    // The text is read as a leading whole number: blanks, a plus sign and zeros before the 1 are
    // accepted and letters after it dropped, so " 1", "+1", "01" and "1x" all count as 1. A second
    // argument turns the skip off even when both are 1.
    const Row rows[] = {
        {{}, false},
        {{"1"}, true},
        {{"01"}, true},
        {{"+1"}, true},
        {{"1x"}, true},
        {{" 1"}, true},
        {{"0"}, false},
        {{"2"}, false},
        {{"abc"}, false},
        {{"-1"}, false},
        {{"1", "1"}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(row.skipped, StartupRules::skipsVersionCheck(row.arguments));
    }
}

TEST(StartRules, SpareUpdaterFolderIsTheOneThePathDoesNotName)
{
    struct Row
    {
        const char *toolPath;
        const char *spare;
    };
    // Only the first folder of the path counts, compared whole and with its case. ClientUpdateA
    // starts with ClientUpdate, so a plain prefix test would get the second row wrong. Anything
    // else in front, an empty path included, gives ClientUpdate.
    const Row rows[] = {
        {"ClientUpdate/TalveroUpdate", "ClientUpdateA"},
        {"ClientUpdateA/TalveroUpdate", "ClientUpdate"},
        {"", "ClientUpdate"},
        {"ClientUpdate", "ClientUpdateA"},
        {"a/ClientUpdate/TalveroUpdate", "ClientUpdate"},
        {"clientupdate/TalveroUpdate", "ClientUpdate"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.toolPath);
        EXPECT_EQ(QString::fromLatin1(row.spare), StartupRules::spareUpdaterFolder(QString::fromLatin1(row.toolPath)));
    }
}

TEST(StartRules, DeleteDirectoryRemovesEverythingButLeavesLinkTargetsAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString spare = dir.filePath(QStringLiteral("ClientUpdateA"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(writeFile(spare + QStringLiteral("/a/b/c.txt")));
    // Qt's folder listings leave out dot names on Linux unless asked for them, and one left behind
    // would keep its folder from being removed.
    ASSERT_TRUE(writeFile(spare + QStringLiteral("/.hidden")));
    ASSERT_TRUE(writeFile(spare + QStringLiteral("/a/.dot/d.txt")));
    ASSERT_TRUE(writeFile(outside + QStringLiteral("/keep.txt")));
    // A walk that went through this link would delete keep.txt; the link has to go as an entry of
    // its own, or the folder around it stays non-empty.
    ASSERT_TRUE(QFile::link(outside, spare + QStringLiteral("/a/linked")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/keep.txt"), spare + QStringLiteral("/file-link")));

    EXPECT_TRUE(StartupRules::deleteDirectory(spare));
    EXPECT_FALSE(QFileInfo::exists(spare));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
}

TEST(StartRules, DeleteDirectoryEdgeCases)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Qt takes an empty path as the current folder, so it must be refused, not cleared. A missing
    // folder counts as success, since nothing is left to remove.
    EXPECT_FALSE(StartupRules::deleteDirectory(QString()));
    EXPECT_TRUE(StartupRules::deleteDirectory(dir.filePath(QStringLiteral("missing"))));
    // A link standing where the spare folder should be goes; its target stays.
    const QString target = dir.filePath(QStringLiteral("target"));
    ASSERT_TRUE(writeFile(target + QStringLiteral("/keep.txt")));
    const QString link = dir.filePath(QStringLiteral("ClientUpdate"));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_TRUE(StartupRules::deleteDirectory(link));
    // isSymLink() looks at the link itself, while exists() would follow it to the target.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/keep.txt")));
}

TEST(StartRules, OnlyAnExecutableInsideTheProgramFolderIsAcceptedAsUpdater)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("app"));
    const QString outside = dir.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(writeFile(program + QStringLiteral("/ClientUpdate/TalveroUpdate"), "#!/bin/sh\n"));
    // A file made by QFile::open has no execute bit; notes.txt below is left that way for its row.
    ASSERT_TRUE(QFile::setPermissions(program + QStringLiteral("/ClientUpdate/TalveroUpdate"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(writeFile(program + QStringLiteral("/ClientUpdate/notes.txt")));
    ASSERT_TRUE(writeFile(outside + QStringLiteral("/evil"), "#!/bin/sh\n"));
    ASSERT_TRUE(QFile::setPermissions(outside + QStringLiteral("/evil"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/ClientUpdateA")));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/evil"), program + QStringLiteral("/ClientUpdateA/linked")));

    struct Row
    {
        QString toolPath;
        bool accepted;
    };
    // A backslash is an ordinary character in a Linux file name, so the last row names one odd
    // file in the program folder, not the updater in its subfolder.
    const Row rows[] = {
        {QStringLiteral("ClientUpdate/TalveroUpdate"), true},
        {QStringLiteral("./ClientUpdate/TalveroUpdate"), true},
        {QString(), false},
        {QStringLiteral("ClientUpdate"), false},                      // a folder
        {QStringLiteral("ClientUpdate/notes.txt"), false},            // not executable
        {QStringLiteral("ClientUpdate/missing"), false},
        {QStringLiteral("../elsewhere/evil"), false},
        {QStringLiteral("ClientUpdate/../../elsewhere/evil"), false},
        {outside + QStringLiteral("/evil"), false},                   // absolute
        {QStringLiteral("ClientUpdateA/linked"), false},              // leads outside
        {QStringLiteral("ClientUpdate\\TalveroUpdate"), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.toolPath.toStdString());
        QString error;
        const QString resolved = StartupRules::resolveUpdaterProgram(program, row.toolPath, &error);
        // Path and error exclude each other: an accepted path comes back without error text, a
        // refused one comes back empty with a text.
        EXPECT_EQ(row.accepted, !resolved.isEmpty()) << error.toStdString();
        EXPECT_EQ(row.accepted, error.isEmpty());
        if (row.accepted) {
            // Both accepted spellings resolve to one canonical path; the expected side is made
            // canonical too, as the temporary folder may itself lie behind a link.
            EXPECT_EQ(QFileInfo(program + QStringLiteral("/ClientUpdate/TalveroUpdate")).canonicalFilePath(), resolved);
        }
    }
}

} // namespace
