/*
 * Exercises the WAV helpers from the bottom up: walking chunks to find the sound, putting a header
 * in front of raw PCM, turning a time into a byte offset, comparing chunk names and the plain file
 * wrapper beneath. Inputs are assembled chunk by chunk so that a single size or name can be made
 * wrong. The results also fix which error code belongs to which kind of damage, since callers can
 * tell a short file from one that is not WAV.
 */
#include "CEditFile.h"
#include "WaveFile.h"
#include "WaveTestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class WaveFileTest : public ::testing::Test
{
protected:
    std::string Write(const char* name, const std::string& bytes) { return folder.Write(name, bytes); }

    WaveTestFolder folder;
    QTemporaryDir& dir = folder.dir;
};

} // namespace

TEST_F(WaveFileTest, ChunkWalkFindsTheSoundAfterEveryChunk)
{
    // The offset is the sum of what precedes the sound: 12 for RIFF, 24 for a fmt chunk of 16, and
    // 8 for the data chunk's own header make 44. Two more format bytes give 46, and a LIST chunk
    // of 8 + 26 gives 78.
    const std::string pcm(100, '\x5a');
    const struct
    {
        const char* name;
        std::string file;
        std::uint64_t dataOffset;
    } cases[] = {
        {"canonical", Riff(Chunk("fmt ", FormatBody(2, 44100, 16)) + Chunk("data", pcm)), 44},
        {"list first", Riff(Chunk("LIST", std::string(26, 'x')) + Chunk("fmt ", FormatBody(2, 44100, 16)) + Chunk("data", pcm)), 78},
        {"fmt of 18", Riff(Chunk("fmt ", FormatBody(2, 44100, 16, 18)) + Chunk("data", pcm)), 46},
        {"lower case ids", Riff(Chunk("FMT ", FormatBody(2, 44100, 16)) + Chunk("DATA", pcm), "wave"), 44},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("in.wav", c.file);
        WaveHeader header;
        // The optional third argument receives the same 44 header bytes that the header object
        // holds.
        std::uint8_t copy[kWaveHeaderSize] = {};
        ASSERT_EQ(ReadWaveHeader(path.c_str(), &header, copy), kWaveReadOk);
        EXPECT_EQ(header.dataOffset, c.dataOffset);
        // Holds because data is the last chunk, so everything from the offset on is sound.
        EXPECT_EQ(c.file.substr(c.dataOffset), pcm);
        EXPECT_EQ(header.Channels(), 2);
        EXPECT_EQ(header.SampleRate(), 44100u);
        EXPECT_EQ(header.ByteRate(), 176400u);
        EXPECT_EQ(header.BlockAlign(), 4);
        EXPECT_EQ(header.BitsPerSample(), 16);
        EXPECT_EQ(header.DataSize(), 100u);
        EXPECT_EQ(std::memcmp(copy, header.bytes, kWaveHeaderSize), 0);
    }
}

TEST_F(WaveFileTest, BrokenOrHostileFilesAreRefused)
{
    const std::string format = Chunk("fmt ", FormatBody(1, 8000, 16));
    // A short read means that the file ended before the walk had what it needed, which includes a
    // missing data chunk. Not-wave means that the bytes were there but wrong, such as a format
    // under 16 bytes or data ahead of the format. Claimed sizes larger than the file must end in
    // an error as well.
    const struct
    {
        const char* name;
        std::string file;
        int result;
    } cases[] = {
        {"fmt claims 4 GiB", Riff(Chunk("fmt ", FormatBody(1, 8000, 16), 0xFFFFFFF0u) + Chunk("data", "ab")), kWaveShortRead},
        {"list claims more than the file", Riff(Chunk("LIST", "abcd", 4096) + format + Chunk("data", "ab")), kWaveShortRead},
        {"cut inside the fmt chunk", Riff(format).substr(0, 30), kWaveShortRead},
        {"no data chunk", Riff(format), kWaveShortRead},
        {"shorter than a RIFF header", "RIFF", kWaveShortRead},
        {"fmt below 16 bytes", Riff(Chunk("fmt ", FormatBody(1, 8000, 16, 14)) + Chunk("data", "ab")), kWaveNotWave},
        {"data before any format", Riff(Chunk("data", "ab") + format), kWaveNotWave},
        {"not RIFF", "RIFX" + Riff(format).substr(4), kWaveNotWave},
        {"not WAVE", Riff(format, "AVI "), kWaveNotWave},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("bad.wav", c.file);
        WaveHeader header;
        // A stale value, to show that a failed read clears the header instead of leaving the
        // previous file's offset in it.
        header.dataOffset = 99;
        EXPECT_EQ(ReadWaveHeader(path.c_str(), &header), c.result);
        EXPECT_EQ(header.dataOffset, 0u);
        EXPECT_EQ(header.Channels(), 0);
    }
    WaveHeader header;
    EXPECT_EQ(ReadWaveHeader(dir.filePath("missing.wav").toStdString().c_str(), &header), kWaveCannotOpen);
    EXPECT_EQ(ReadWaveHeader(nullptr, &header), kWaveNullArgument);
    const std::string good = Write("good.wav", Riff(format + Chunk("data", "ab")));
    // Leaving out the copy argument is fine, as above, but passing a null pointer for it is an
    // error.
    EXPECT_EQ(ReadWaveHeader(good.c_str(), &header, nullptr), kWaveNullArgument);
}

TEST_F(WaveFileTest, PrependedHeaderReplacesTheFileInPlace)
{
    const std::string pcm(3000, '\x11');
    const std::string path = Write("clip.wav", pcm);
    // Built with a data size of 0; the size written to the file comes from the last argument of
    // PrependWaveHeader, 3000, which makes the RIFF size 3036.
    const WaveHeader format = BuildWaveHeader(2, 44100, 176400, 16, 0);
    ASSERT_EQ(PrependWaveHeader(format, path.c_str(), 3000), 0);

    const std::string written = WaveTestFolder::Read(path);
    ASSERT_EQ(written.size(), 3044u);
    EXPECT_EQ(written.substr(44), pcm);
    WaveHeader header;
    ASSERT_EQ(ReadWaveHeader(path.c_str(), &header), kWaveReadOk);
    EXPECT_EQ(header.dataOffset, 44u);
    EXPECT_EQ(header.DataSize(), 3000u);
    EXPECT_EQ(written.substr(4, 4), Le32(3036));
    EXPECT_EQ(header.BlockAlign(), 4);
    // Nothing is left beside the target, and nothing in the working folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"clip.wav"});
    EXPECT_FALSE(QFile::exists("wavinfo_test"));

    const std::string missing = dir.filePath("missing.pcm").toStdString();
    // A failed call must not create the target, which the folder listing below confirms.
    EXPECT_EQ(PrependWaveHeader(format, missing.c_str(), 10), -1);
    EXPECT_EQ(PrependWaveHeader(format, nullptr, 10), -1);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"clip.wav"});
}

TEST(WaveBytePosition, CutsFallOnWholeSampleFrames)
{
    const WaveHeader stereo16 = BuildWaveHeader(2, 44100, 176400, 16, 0);
    const WaveHeader mono8 = BuildWaveHeader(1, 8000, 8000, 8, 0);
    // No channels means a frame of 0 bytes; the answer is 0 and must not come from a division by
    // it.
    const WaveHeader broken = BuildWaveHeader(0, 8000, 0, 16, 0);
    // A hostile header: its byte rate would not fit 64 bits in milliseconds.
    const WaveHeader huge = BuildWaveHeader(65535, 0xFFFFFFFFu, 0, 32, 0);
    // The offset is time times rate times frame size, rounded down to a whole frame. 4000000000 ms
    // is 4000000 s, times 176400 = 705600000000, which needs more than 32 bits. Results beyond 64
    // bits stop at the largest multiple of the frame size, here 65535 * 4, instead of wrapping
    // round to a small offset. An unknown mode gives 0.
    const struct
    {
        const WaveHeader& header;
        int mode;
        std::uint32_t position;
        std::uint64_t bytes;
    } cases[] = {
        {stereo16, 1, 1000, 176400},
        {stereo16, 1, 2000, 352800},
        {stereo16, 2, 100, 176400},
        {stereo16, 2, 200, 352800},
        {stereo16, 1, 3, 528}, // 529.2 bytes would split a sample frame
        {stereo16, 1, 4000000000u, 705600000000ull},
        {stereo16, 3, 1000, 0},
        {mono8, 1, 3, 24},
        {broken, 1, 1000, 0},
        {huge, 1, 0xFFFFFFFFu, UINT64_MAX - UINT64_MAX % (65535u * 4u)},
        {huge, 2, 0xFFFFFFFFu, UINT64_MAX - UINT64_MAX % (65535u * 4u)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WaveBytePosition(c.header, c.mode, c.position), c.bytes) << c.mode << " " << c.position;
}

TEST(WaveFile, CompareNoCaseNeedsBothTextsLongEnough)
{
    EXPECT_EQ(CompareNoCase("fmt ", "FMT", 3), 0);
    EXPECT_EQ(CompareNoCase("Data", "DATA", 4), 0);
    EXPECT_EQ(CompareNoCase("da", "DATA", 4), -1);
    EXPECT_EQ(CompareNoCase("DATA", "da", 4), -1);
    // The bracket and the brace differ by 0x20, just as upper and lower case letters do, so
    // folding case by that bit alone would wrongly match them.
    EXPECT_EQ(CompareNoCase("dat[", "DAT{", 4), -1);
    EXPECT_EQ(CompareNoCase(nullptr, "DATA", 4), -1);
}

TEST_F(WaveFileTest, EditFileReportsEmptyAndClosedFilesAsUnusable)
{
    // One object is reused for every step. Null arguments answer 1, while files that cannot be
    // opened or used answer -1.
    CEditFile file;
    std::uint32_t done = 7;
    char buffer[8];
    EXPECT_EQ(file.GetSize(), 0xFFFFFFFFull);
    EXPECT_EQ(file.Read(buffer, sizeof buffer, &done), -1);
    EXPECT_EQ(file.Seek(0, 0), -1);
    EXPECT_EQ(file.Open(nullptr, CEditFile::kRead), 1);
    EXPECT_EQ(file.Open(dir.filePath("none").toStdString().c_str(), CEditFile::kRead), -1);

    const std::string empty = Write("empty", "");
    ASSERT_EQ(file.Open(empty.c_str(), CEditFile::kRead), 0);
    // An empty file gives the same size as a closed one, so callers cannot tell the two apart by
    // GetSize.
    EXPECT_EQ(file.GetSize(), 0xFFFFFFFFull);
    EXPECT_EQ(file.Read(buffer, sizeof buffer, &done), -1);
    EXPECT_EQ(file.Read(nullptr, sizeof buffer, &done), 1);

    const std::string made = dir.filePath("made").toStdString();
    ASSERT_EQ(file.Open(made.c_str(), CEditFile::kCreate), 0);
    ASSERT_EQ(file.Write("abcdef", 6, &done), 0);
    EXPECT_EQ(done, 6u);
    EXPECT_EQ(file.GetSize(), 6u);
    file.Close();
    ASSERT_EQ(file.Open(made.c_str(), CEditFile::kRead), 0);
    ASSERT_EQ(file.Seek(2, 0), 0);
    // The second argument picks the base: 0 is the start and 1 the current position. 2 and then 1
    // more lands on byte 3, the "d".
    ASSERT_EQ(file.Seek(1, 1), 0);
    // Asking for 8 bytes when 3 remain still succeeds; done tells how many bytes of the buffer are
    // valid.
    ASSERT_EQ(file.Read(buffer, sizeof buffer, &done), 0);
    EXPECT_EQ(std::string(buffer, done), "def");
}
