// Sound files played through the SDK into the sound library's file output:
// what reaches the output, the pieces the data callback sees, the end report,
// and the changes made while paused (channel, seek, volume).

#include "SdkCanvas.h"
#include "WaveTestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono_literals;

// What the callbacks saw, from the feeder thread.
struct Heard
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> pieceLengths;
    std::vector<int> pieceNumbers;
    int ends = 0;
    // Run-time reports: kind, code and path of each.
    std::vector<std::tuple<int, int, std::string>> reports;

    bool WaitForEnds(int count)
    {
        std::unique_lock<std::mutex> held(lock);
        return changed.wait_for(held, 10s, [&] { return ends >= count; });
    }
    void Clear()
    {
        std::lock_guard<std::mutex> held(lock);
        pieceLengths.clear();
        pieceNumbers.clear();
    }
};

void OnFrame(const MRK_FRAME_DATA* frame, void* user)
{
    Heard* heard = static_cast<Heard*>(user);
    std::lock_guard<std::mutex> held(heard->lock);
    if (frame->kind != 2)
        return;
    heard->pieceLengths.push_back(frame->dataLength);
    heard->pieceNumbers.push_back(frame->frameNo);
}

void OnEnd(void* user)
{
    Heard* heard = static_cast<Heard*>(user);
    std::lock_guard<std::mutex> held(heard->lock);
    ++heard->ends;
    heard->changed.notify_all();
}

void OnHeardReport(MRK_RUNTIME_INFO* info, void* user)
{
    Heard* heard = static_cast<Heard*>(user);
    std::lock_guard<std::mutex> held(heard->lock);
    heard->reports.emplace_back(info->kind, info->code, info->path ? info->path : "");
}

class SdkSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(sdk.handle, nullptr);
        output = folder.Path("heard.pcm");
        setenv("SONAVIK_OUTPUT", ("file:" + output).c_str(), 1);
        ASSERT_EQ(MRK_View_SetDataCallBack(sdk.handle, 2, &OnFrame, &heard), 0);
    }
    void TearDown() override
    {
        MRK_View_Stop(sdk.handle);
        unsetenv("SONAVIK_OUTPUT");
        unsetenv("SONAVIK_FAIL_AFTER");
    }

    // Plays `path` and stops it at once (the feeder may have taken a piece).
    void PlayPaused(const std::string& path)
    {
        ASSERT_EQ(MRK_View_Play(sdk.handle, path.c_str(), nullptr), 0);
        ASSERT_EQ(MRK_View_Pause(sdk.handle, 1), 0);
        std::this_thread::sleep_for(50ms);
    }

    // Everything the output got from now on starts at this size.
    std::size_t Heard() const { return WaveTestFolder::Read(output).size(); }

    ScopedHandle sdk;
    WaveTestFolder folder;
    std::string output;
    struct Heard heard;
};

} // namespace

TEST_F(SdkSoundTest, TheOutputGetsExactlyTheSamplesInPiecesOfTenMilliseconds)
{
    const std::string stereo = Pcm(176400); // 1 s of 16-bit stereo at 44.1 kHz
    const std::string mono8 = Pcm(8000);    // 1 s of 8-bit mono at 8 kHz
    struct Case
    {
        const char* what;
        std::string file;
        const std::string& pcm;
        int pieceLength;
    };
    const Case cases[] = {
        {"canonical", Wave(2, 44100, 16, stereo), stereo, 1764},
        {"LIST chunk before the format", Wave(2, 44100, 16, stereo, 16, true), stereo, 1764},
        {"18-byte format chunk", Wave(2, 44100, 16, stereo, 18), stereo, 1764},
        {"8-bit mono 8 kHz", Wave(1, 8000, 8, mono8), mono8, 80},
    };
    ASSERT_EQ(MRK_View_SetPlayEndCallBack(sdk.handle, &OnEnd, &heard), 0);
    int played = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard.Clear();
        const std::size_t before = Heard();
        const std::string path = folder.Write("sound.wav", c.file);
        ASSERT_EQ(MRK_View_Play(sdk.handle, path.c_str(), nullptr), 0);
        ASSERT_TRUE(heard.WaitForEnds(++played));
        EXPECT_EQ(WaveTestFolder::Read(output).substr(before), c.pcm);
        std::lock_guard<std::mutex> held(heard.lock);
        ASSERT_EQ(heard.pieceLengths.size(), c.pcm.size() / std::size_t(c.pieceLength));
        for (std::size_t i = 0; i < heard.pieceLengths.size(); ++i) {
            EXPECT_EQ(heard.pieceLengths[i], c.pieceLength);
            EXPECT_EQ(heard.pieceNumbers[i], int(i + 1));
        }
    }
}

TEST_F(SdkSoundTest, TheEndIsReportedOnceAndAgainOnlyAfterASeekBack)
{
    const std::string path = folder.Write("short.wav", Wave(1, 8000, 16, Pcm(3200)));
    ASSERT_EQ(MRK_View_SetPlayEndCallBack(sdk.handle, &OnEnd, &heard), 0);
    ASSERT_EQ(MRK_View_Play(sdk.handle, path.c_str(), nullptr), 0);
    ASSERT_TRUE(heard.WaitForEnds(1));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(heard.ends, 1);

    MRK_PLAY_POSITION start{};
    start.type = 1;
    ASSERT_EQ(MRK_View_SetPlayPosition(sdk.handle, start), 0);
    ASSERT_TRUE(heard.WaitForEnds(2));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(heard.ends, 2);
}

// Changes made while paused apply to everything played after them.
TEST_F(SdkSoundTest, ChangesWhilePausedShapeWhatIsPlayedNext)
{
    const std::string pcm = Pcm(3 * 176400);
    const std::string path = folder.Write("long.wav", Wave(2, 44100, 16, pcm));
    auto secondChannel = [&](std::size_t from) {
        std::string kept;
        for (std::size_t at = from; at + 4 <= pcm.size(); at += 4)
            kept += pcm.substr(at + 2, 2);
        return kept;
    };
    auto halfVolume = [&](std::size_t from) {
        std::string scaled = pcm.substr(from);
        for (std::size_t at = 0; at + 2 <= scaled.size(); at += 2) {
            const std::int16_t sample = std::int16_t(std::uint8_t(scaled[at]) | (std::uint8_t(scaled[at + 1]) << 8));
            const std::int16_t half = std::int16_t(sample * 128 / 256);
            scaled[at] = char(half);
            scaled[at + 1] = char(half >> 8);
        }
        return scaled;
    };
    struct Case
    {
        const char* what;
        std::vector<MRK_PLAY_PARAM> params;
        int seekMs;
        std::string expected;
        int pieceLength;
    };
    const Case cases[] = {
        {"channel 1 halves every piece", {{nullptr, 0, 0, 1, 0}}, 0, secondChannel(0), 882},
        // 3 ms is 529.2 bytes in: the seek keeps whole sample frames.
        {"a seek lands on a whole frame", {}, 3, pcm.substr(528), 1764},
        {"volume 0 keeps the volume set before", {{nullptr, 0, 50, 3, 0}, {nullptr, 0, 0, 3, 0}}, 0, halfVolume(0),
         1764},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayPaused(path);
        for (const MRK_PLAY_PARAM& param : c.params)
            ASSERT_EQ(MRK_View_SetPlayParam(sdk.handle, param), 0);
        MRK_PLAY_POSITION position{};
        position.type = 1;
        position.playedTime = c.seekMs;
        ASSERT_EQ(MRK_View_SetPlayPosition(sdk.handle, position), 0);
        if (c.seekMs == 3) {
            MRK_PLAY_POSITION now{};
            ASSERT_EQ(MRK_View_GetPlayPosition(sdk.handle, &now), 0);
            EXPECT_EQ(now.playedTime, 2);
            EXPECT_EQ(now.frameNo, 0);
        }
        const std::size_t before = Heard();
        heard.Clear();
        const int ends = heard.ends;
        ASSERT_EQ(MRK_View_SetPlayEndCallBack(sdk.handle, &OnEnd, &heard), 0);
        ASSERT_EQ(MRK_View_Pause(sdk.handle, 0), 0);
        ASSERT_TRUE(heard.WaitForEnds(ends + 1));
        EXPECT_TRUE(WaveTestFolder::Read(output).substr(before) == c.expected);
        std::lock_guard<std::mutex> held(heard.lock);
        ASSERT_FALSE(heard.pieceLengths.empty());
        EXPECT_EQ(heard.pieceLengths.front(), c.pieceLength);
    }
}

TEST_F(SdkSoundTest, RawPcmPlaysInTheFormatTheCallerGave)
{
    const std::string pcm = Pcm(16000); // 1 s of 16-bit mono at 8 kHz
    const std::string path = folder.Write("voice.pcm", pcm);
    MRK_SOURCE_ENCODE_INFO info{};
    info.encoding = 0x7001;
    info.channels = 0;
    info.bitsPerSample = 16;
    info.sampleRate = 8000;
    ASSERT_EQ(MRK_View_SetSourceEncodeInfor(sdk.handle, info), 0);
    ASSERT_EQ(MRK_View_SetPlayEndCallBack(sdk.handle, &OnEnd, &heard), 0);
    ASSERT_EQ(MRK_View_Play(sdk.handle, path.c_str(), nullptr), 0);
    ASSERT_TRUE(heard.WaitForEnds(1));
    EXPECT_TRUE(WaveTestFolder::Read(output) == pcm);
    std::lock_guard<std::mutex> held(heard.lock);
    ASSERT_EQ(heard.pieceLengths.size(), 100u);
    EXPECT_EQ(heard.pieceLengths.front(), 160);
}

TEST_F(SdkSoundTest, SoundRefusesWhatOnlyVideoDoes)
{
    const std::string path = folder.Write("sound.wav", Wave(2, 44100, 16, Pcm(17640)));
    PlayPaused(path);
    EXPECT_EQ(MRK_View_InputData(sdk.handle, "x", 1, 2), MRK_ERR_NOT_SUPPORTED);
    EXPECT_EQ(MRK_View_ThrowFrame(sdk.handle, 2), MRK_ERR_NOT_SUPPORTED);
    EXPECT_EQ(MRK_View_SetPlaySpeed(sdk.handle, 1), MRK_ERR_NOT_SUPPORTED);
    EXPECT_EQ(MRK_View_ReversePlay(sdk.handle, 1), MRK_ERR_NOT_SUPPORTED);
    unsigned char* picture = nullptr;
    int pictureLength = 0;
    EXPECT_EQ(MRK_View_GetPicture(sdk.handle, nullptr, &picture, &pictureLength, nullptr, 0), MRK_ERR_NOT_SUPPORTED);
    MRK_PLAY_POSITION badType{};
    badType.type = 5;
    EXPECT_EQ(MRK_View_SetPlayPosition(sdk.handle, badType), MRK_ERR_NOT_SUPPORTED);
    EXPECT_EQ(MRK_View_Stop(sdk.handle), 0);
    // Stopped: the player stays but has nothing to play.
    EXPECT_EQ(MRK_View_Pause(sdk.handle, 0), MRK_ERR_NOT_SUPPORTED);
}

// Without a card the sound still takes its own time, so a feeder is paced.
TEST_F(SdkSoundTest, TheSilentOutputTakesAsLongAsTheSound)
{
    setenv("SONAVIK_OUTPUT", "silent", 1);
    const std::string path = folder.Write("third.wav", Wave(1, 8000, 16, Pcm(4800))); // 300 ms
    ASSERT_EQ(MRK_View_SetPlayEndCallBack(sdk.handle, &OnEnd, &heard), 0);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(MRK_View_Play(sdk.handle, path.c_str(), nullptr), 0);
    ASSERT_TRUE(heard.WaitForEnds(1));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    EXPECT_EQ(Heard(), 0u);
}

// A device that fails while playing (a headset pulled out) ends the play as
// its end does, after a run-time report that says why; playing on reopens it
// and the output gets every sample once, the refused piece included. Failing
// on the last piece still ends the resumed play.
class SdkSoundFailure : public SdkSoundTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(SdkSoundFailure, AnOutputFailingWhilePlayingEndsThePlayAndIsReported)
{
    const int taken = GetParam(); // pieces the output takes before it fails
    const std::string pcm = Pcm(176400); // 100 pieces of 1764 bytes
    const std::string path = folder.Write("unplugged.wav", Wave(2, 44100, 16, pcm));
    setenv("SONAVIK_FAIL_AFTER", std::to_string(taken * 1764).c_str(), 1);
    ASSERT_EQ(MRK_Syst_SetRunTimeInfoCB(sdk.handle, &OnHeardReport, &heard), 0);
    ASSERT_EQ(MRK_View_SetPlayEndCallBack(sdk.handle, &OnEnd, &heard), 0);
    ASSERT_EQ(MRK_View_Play(sdk.handle, path.c_str(), nullptr), 0);
    ASSERT_TRUE(heard.WaitForEnds(1));
    {
        std::lock_guard<std::mutex> held(heard.lock);
        ASSERT_EQ(heard.reports.size(), 1u);
        EXPECT_EQ(std::get<0>(heard.reports[0]), 2);
        EXPECT_EQ(std::get<1>(heard.reports[0]), int(MRK_ERR_RUN));
        EXPECT_EQ(std::get<2>(heard.reports[0]), path);
        // Only what the output took reached the data callback.
        EXPECT_EQ(heard.pieceLengths.size(), std::size_t(taken));
    }
    EXPECT_TRUE(WaveTestFolder::Read(output) == pcm.substr(0, std::size_t(taken) * 1764));

    // The device works again: going on plays the rest and ends once more.
    unsetenv("SONAVIK_FAIL_AFTER");
    ASSERT_EQ(MRK_View_Pause(sdk.handle, 0), 0);
    ASSERT_TRUE(heard.WaitForEnds(2));
    EXPECT_TRUE(WaveTestFolder::Read(output) == pcm);
    std::lock_guard<std::mutex> held(heard.lock);
    EXPECT_EQ(heard.reports.size(), 1u);
    EXPECT_EQ(heard.pieceLengths.size(), 100u);
}

INSTANTIATE_TEST_SUITE_P(MidwayAndOnTheLastPiece, SdkSoundFailure, ::testing::Values(3, 99));
