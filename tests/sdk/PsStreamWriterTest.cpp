/*
 * Pins down what the stream writer reports and what it leaves on disk. Opening with usable
 * arguments empties or creates the target but still returns failure, while a missing description
 * fails before the file is touched. Closing works after a failed open and can be repeated.
 */
#include "CPsStreamWriter.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Without a multiplexer the writer empties the target and fails, so a
// precise clip reports its head piece as not written.
TEST(PsStreamWriter, OpenCreatesAnEmptyTargetAndFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("head.ps");
    {
        // The inner scope closes the file, so the old bytes are on disk before the writer opens
        // it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old bytes");
    }
    unsigned char description[CPsStreamWriter::kDescriptionSize] = {};
    CPsStreamWriter writer;
    EXPECT_EQ(writer.Open(path.toStdString().c_str(), description), CPsStreamWriter::kFailed);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(writer.Close(), 0);
    EXPECT_EQ(writer.Close(), 0);

    const QString other = dir.filePath("other.ps");
    EXPECT_EQ(writer.Open(other.toStdString().c_str(), nullptr), CPsStreamWriter::kFailed);
    EXPECT_FALSE(QFileInfo::exists(other));
    EXPECT_EQ(writer.Open(nullptr, description), CPsStreamWriter::kFailed);
    EXPECT_EQ(writer.Open(dir.filePath("no/such/folder.ps").toStdString().c_str(), description),
        CPsStreamWriter::kFailed);
}

TEST(PsStreamWriter, WriteAcceptsOnlyVideoAndAudioFrames)
{
    CPsStreamWriter writer;
    // Serves only as a non-null address; its content plays no part in the expected results.
    const int frame = 0;
    // Kinds 0 and 1 are accepted although the writer was never opened.
    const struct
    {
        int kind;
        const void* frame;
        int result;
    } cases[] = {
        {0, &frame, 0},
        {1, &frame, 0},
        {2, &frame, CPsStreamWriter::kFailed},
        {-1, &frame, CPsStreamWriter::kFailed},
        {1, nullptr, CPsStreamWriter::kFailed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(writer.Write(c.kind, c.frame), c.result) << c.kind;
}
