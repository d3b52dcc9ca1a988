/*
 * Runs CWaveClip on real files in a temporary folder and compares the cut output byte for byte
 * with the PCM that went in. Start only launches the job; the outcome is learned by polling
 * GetPercent until the progress reaches 1. The fixture writes a ten-second source and holds the
 * one output path that the tests share, so each run replaces or removes the result of the one
 * before.
 */
#include "CWaveClip.h"
#include "WaveTestFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class WaveClipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // 16-bit stereo 44.1 kHz behind a LIST chunk, so the sound starts at 78.
        pcm = Pcm(176400 * 10);
        const WaveHeader format = BuildWaveHeader(2, 44100, 176400, 16, std::uint32_t(pcm.size()));
        // The first 36 bytes are the RIFF header (12) and the fmt chunk (24). The data chunk
        // header is left off because it has to follow the inserted LIST chunk: 12 + 34 + 24 + 8 =
        // 78.
        std::string file(reinterpret_cast<const char*>(format.bytes), 36);
        file.insert(12, "LIST" + Le32(26) + std::string(26, 'x'));
        file += "data" + Le32(std::uint32_t(pcm.size())) + pcm;
        // The RIFF size counts everything after its own field, so it is set again once the file
        // has its final length.
        file.replace(4, 4, Le32(std::uint32_t(file.size() - 8)));
        wavePath = Write("source.wav", file);
        outputPath = dir.filePath("out.wav").toStdString();
    }

    std::string Write(const char* name, const std::string& bytes) { return folder.Write(name, bytes); }
    std::string Output() { return WaveTestFolder::Read(outputPath); }

    // Runs one clip to its end and answers what GetPercent answered then.
    int Run(CWaveClip& clip, const std::string& source, int mode, std::uint32_t start, std::uint32_t end)
    {
        ClipDescriptor descriptor;
        descriptor.sourcePath = source.c_str();
        descriptor.mode = mode;
        descriptor.start = start;
        descriptor.end = end;
        // A range that cannot be cut still starts with 0. Such a failure shows only in the polled
        // answer, and the progress reaches 1 then as well.
        EXPECT_EQ(clip.Start(&descriptor, outputPath.c_str(), 0, 0), 0);
        float percent = 0.0f;
        const int answer = WaitForJobEnd(clip, percent);
        EXPECT_EQ(percent, 1.0f);
        return answer;
    }

    WaveTestFolder folder;
    // Refers into folder, so folder has to be declared first.
    QTemporaryDir& dir = folder.dir;
    std::string pcm;
    std::string wavePath;
    std::string outputPath;
};

} // namespace

TEST_F(WaveClipTest, CutsWholeSampleFramesBehindTheRealHeader)
{
    // Mode 1 counts milliseconds and mode 2 hundredths of a second, so 1000 and 100 both mean byte
    // 176400. 3 ms is 529.2 bytes, cut to 528 to keep four-byte frames whole; 10 ms is exactly
    // 1764. An end equal to the sound's length is allowed.
    const struct
    {
        int mode;
        std::uint32_t start;
        std::uint32_t end;
        std::size_t firstByte;
        std::size_t length;
    } cases[] = {
        {1, 1000, 2000, 176400, 176400},
        {2, 100, 200, 176400, 176400},
        {1, 3, 10, 528, 1764 - 528},
        {1, 0, 10000, 0, 1764000}, // more than one copy block
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.start << ".." << c.end);
        CWaveClip clip;
        ASSERT_EQ(Run(clip, wavePath, c.mode, c.start, c.end), 0);
        const std::string out = Output();
        // The output has a plain 44-byte header; the source's LIST chunk is not carried over.
        ASSERT_EQ(out.size(), 44 + c.length);
        EXPECT_EQ(out.substr(4, 4), Le32(std::uint32_t(c.length + 36)));
        EXPECT_EQ(out.substr(40, 4), Le32(std::uint32_t(c.length)));
        // Two channels, 44100 Hz, 176400 bytes per second, frames of 4 bytes, 16 bits. The length
        // is given because the literal contains zero bytes.
        EXPECT_EQ(out.substr(22, 14), std::string("\x02\x00\x44\xac\x00\x00\x10\xb1\x02\x00\x04\x00\x10\x00", 14));
        EXPECT_TRUE(out.compare(44, std::string::npos, pcm, c.firstByte, c.length) == 0);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"out.wav", "source.wav"}));
}

TEST_F(WaveClipTest, RawSourceTakesTheCallersFormat)
{
    const std::string raw = Write("source.pcm", pcm.substr(0, 16000));
    CWaveClip clip;
    // Bits per sample sit from bit 48 up and the rate in the low bits. At 16000 bytes per second,
    // 250..500 ms is bytes 4000..8000, counted from the file's start as there is no header to
    // skip.
    clip.SetAudioFormat((std::uint64_t(16) << 48) | 8000u); // channels value 0: mono
    ASSERT_EQ(Run(clip, raw, 1, 250, 500), 0);
    const std::string out = Output();
    ASSERT_EQ(out.size(), 44u + 4000u);
    EXPECT_EQ(out.substr(22, 14), std::string("\x01\x00\x40\x1f\x00\x00\x80\x3e\x00\x00\x02\x00\x10\x00", 14));
    EXPECT_EQ(out.substr(44), pcm.substr(4000, 4000));
}

TEST_F(WaveClipTest, FailedCopiesLeaveNoOutputAndSayTheyFailed)
{
    const struct
    {
        const char* name;
        int mode;
        std::uint32_t start;
        std::uint32_t end;
    } cases[] = {
        {"empty range", 1, 1000, 1000},
        {"end after the sound", 1, 9000, 11000},
        {"unknown mode", 3, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A leftover output must be gone after a failed job, or a caller could take it for the new
        // result.
        Write("out.wav", "stale");
        CWaveClip clip;
        EXPECT_EQ(Run(clip, wavePath, c.mode, c.start, c.end), CWaveClip::kJobFailed);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(outputPath)));
        // A new job forgets the failure.
        EXPECT_EQ(Run(clip, wavePath, 1, 0, 10), 0);
        EXPECT_EQ(Output().size(), 44u + 1764u);
    }
}

TEST_F(WaveClipTest, StartRefusesWhatCannotBeClipped)
{
    CWaveClip clip;
    ClipDescriptor descriptor;
    EXPECT_EQ(clip.Start(&descriptor, outputPath.c_str(), 0, 0), CWaveClip::kBadArgument);
    descriptor.sourcePath = wavePath.c_str();
    EXPECT_EQ(clip.Start(nullptr, outputPath.c_str(), 0, 0), CWaveClip::kBadArgument);
    EXPECT_EQ(clip.Start(&descriptor, nullptr, 0, 0), CWaveClip::kBadArgument);
    const std::string notWave = Write("text.wav", "plain text, no sound here");
    descriptor.sourcePath = notWave.c_str();
    EXPECT_EQ(clip.Start(&descriptor, outputPath.c_str(), 0, 0), CWaveClip::kCannotStart);
    // Starts at an impossible value to show that GetPercent writes 0. A refused Start leaves no
    // failed job behind, so the answer is 0 and not kJobFailed.
    float percent = 5.0f;
    EXPECT_EQ(clip.GetPercent(&percent), 0);
    EXPECT_EQ(percent, 0.0f);
    EXPECT_EQ(clip.GetPercent(nullptr), CWaveClip::kBadArgument);
    EXPECT_EQ(clip.GetResult(nullptr, nullptr, nullptr, nullptr), CWaveClip::kNotSupported);
    EXPECT_EQ(clip.Query(0), 1);
    EXPECT_EQ(clip.Init(nullptr), 0);
}
