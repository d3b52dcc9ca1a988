/*
 * Checks that EscapeFileNamePart turns free text into a single file name that stays in its folder.
 * One test compares exact results; the other joins escaped names to a real folder path and looks
 * at where they end up.
 */
#include "FileNameEscape.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FileNameEscape, KeepsSafeNamesAndEscapesWhatCouldLeaveTheFolder)
{
    struct Case {
        QString in;
        QString out;
    };
    // Dots are escaped only when they make up the whole name, as in "." and "..". The percent sign
    // is escaped too, which keeps typed escapes apart from real ones.
    const Case cases[] = {
        {QStringLiteral("gate"), QStringLiteral("gate")},
        {QStringLiteral("车牌 蓝"), QStringLiteral("车牌 蓝")},
        {QStringLiteral("a.b..c"), QStringLiteral("a.b..c")},
        {QStringLiteral("."), QStringLiteral("%2E")},
        {QStringLiteral(".."), QStringLiteral("%2E%2E")},
        {QStringLiteral("a/../b"), QStringLiteral("a%2F..%2Fb")},
        {QStringLiteral("..\\x"), QStringLiteral("..%5Cx")},
        {QStringLiteral("100%"), QStringLiteral("100%25")},
        {QStringLiteral("tab\there\n"), QStringLiteral("tab%09here%0A")},
        {QString(QChar(0x7f)), QStringLiteral("%7F")},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(EscapeFileNamePart(c.in), c.out) << c.in.toStdString();
}

TEST(FileNameEscape, DistinctNamesStayDistinctAndInsideTheFolder)
{
    // "a%2Fb" typed by a user must not collide with the escaped "a/b".
    EXPECT_NE(EscapeFileNamePart(QStringLiteral("a/b")), EscapeFileNamePart(QStringLiteral("a%2Fb")));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir base(dir.path());
    for (const QString &name : {QStringLiteral(".."), QStringLiteral("../x"), QStringLiteral("/etc/passwd")}) {
        // cleanPath resolves any ".." left over, and filePath would return an absolute name
        // unchanged, so a missed escape shows up as a different parent folder.
        const QString path = QDir::cleanPath(base.filePath(EscapeFileNamePart(name) + QStringLiteral(".ini")));
        EXPECT_EQ(QFileInfo(path).absolutePath(), base.absolutePath()) << name.toStdString();
    }
}
