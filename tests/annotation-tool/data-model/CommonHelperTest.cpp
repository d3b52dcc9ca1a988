// Paths, disk space and code-page conversion of the common helpers.

#include "CommonHelper.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <cstring>

// A slash ending the folder and one starting the relative part merge into one, but only one is
// taken away: "//b.txt" keeps its second. A backslash is an ordinary character here. If either
// part is empty, so is the result.
TEST(CommonHelper, JoinPathTakesOneSeparatorBetweenTheParts)
{
    struct Row
    {
        const char *folder;
        const char *relative;
        const char *joined;
    };
    const Row rows[] = {
        {"/a/", "/b.txt", "/a/b.txt"},
        {"/a", "b.txt", "/a/b.txt"},
        {"/a", "//b.txt", "/a//b.txt"},
        {"/a", "Log/20240305", "/a/Log/20240305"},
        {"/a", "\\b.txt", "/a/\\b.txt"},
        {"", "b.txt", ""},
        {"/a", "", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.folder) + " + " + row.relative);
        EXPECT_EQ(QString::fromUtf8(row.joined),
                  CommonHelper::JoinPath(QString::fromUtf8(row.folder), QString::fromUtf8(row.relative)));
    }
}

TEST(CommonHelper, DiskFreeSpaceOfAFolderAndOfAPathNotMadeYet)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    quint64 freeBytes = 0;
    EXPECT_TRUE(CommonHelper::GetDiskFreeSpace(dir.path(), &freeBytes));
    EXPECT_GT(freeBytes, 0u);
    quint64 later = 0;
    // Of this path only the temporary folder exists, so the space for a file can be asked before
    // its folders are made.
    EXPECT_TRUE(CommonHelper::GetDiskFreeSpace(dir.path() + QStringLiteral("/not/yet/made.mp4"), &later));
    EXPECT_GT(later, 0u);
    // The 7 shows that a failed query leaves the output as it was.
    quint64 untouched = 7;
    EXPECT_FALSE(CommonHelper::GetDiskFreeSpace(QString(), &untouched));
    EXPECT_EQ(7u, untouched);
}

// The size counts the text's bytes without the terminator: 7 is too small for 8 bytes, 8 is
// enough. The terminator then goes to buffer[8], so the buffer must have one byte more than the
// size passed. A refused call leaves the first byte alone.
TEST(CommonHelper, WideToMultiByteNeedsRoomForTheWholeText)
{
    const wchar_t *text = L"车辆ab"; // 6 + 2 bytes in UTF-8
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_FALSE(CommonHelper::WideToMultiByte(text, buffer, 7));
    EXPECT_EQ('x', buffer[0]);
    EXPECT_TRUE(CommonHelper::WideToMultiByte(text, buffer, 8));
    EXPECT_STREQ("车辆ab", buffer);
    EXPECT_EQ('x', buffer[9]);
    EXPECT_FALSE(CommonHelper::WideToMultiByte(nullptr, buffer, 8));
    EXPECT_FALSE(CommonHelper::WideToMultiByte(text, nullptr, 8));
    EXPECT_FALSE(CommonHelper::WideToMultiByte(text, buffer, 0));
}

TEST(CommonHelper, RecordTextIsUtf8OrElseGbk)
{
    const QString chinese = QStringLiteral("行人");
    EXPECT_EQ(chinese, CommonHelper::FromLocal8Bit(chinese.toStdString()));
    // These GBK bytes are not valid UTF-8, which is what makes the reader fall back to GBK.
    // Writing gives UTF-8.
    const QByteArray gbk = QTextCodec::codecForName("GBK")->fromUnicode(chinese);
    EXPECT_EQ(chinese, CommonHelper::FromLocal8Bit(std::string(gbk.constData(), static_cast<size_t>(gbk.size()))));
    EXPECT_EQ(QStringLiteral("Car"), CommonHelper::FromLocal8Bit("Car"));
    EXPECT_EQ(chinese.toStdString(), CommonHelper::ToLocal8Bit(chinese));
}
