// The sound of a video file: decoded, resampled and written to the sound
// output (a file here) in step with the picture, and silent once stopped.

#include "TestMedia.h"
#include "Vidora4.h"
#include "PollWait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The standard clip: two seconds of a 440 Hz sine, mono, at 32000 Hz.
constexpr int kRate = 32000;
constexpr double kClipSeconds = 2.0;

// Counts the shown frames: how far the picture has played is the measure of
// the tests, not the clock, so a loaded machine only makes them slower.
void shown(long, char *, long, const VidoraFrameInfoEx *, const int32_t *, void *user)
{
    ++*static_cast<std::atomic<int> *>(user);
}

void ended(long, void *user)
{
    static_cast<std::atomic<bool> *>(user)->store(true);
}

class VidoraSoundTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_clip = m_dir.filePath("clip.mp4").toStdString();
        const QString error = TestMedia::makeStandardClip(QString::fromStdString(m_clip));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        m_sound = m_dir.filePath("sound.pcm");
        ASSERT_EQ(setenv("SONAVIK_OUTPUT", ("file:" + m_sound.toStdString()).c_str(), 1), 0);
        ASSERT_TRUE(Vidora4_GetPort(&m_port));
        ASSERT_TRUE(Vidora4_OpenFile(m_port, m_clip.c_str()));
        // Shown frames are paced, as in a window.
        ASSERT_TRUE(Vidora4_RegisterDisCallBack(m_port, &shown, &m_shown));
        ASSERT_TRUE(Vidora4_SetFileEndCallback(m_port, &ended, &m_ended));
    }
    void TearDown() override
    {
        Vidora4_StopSound();
        Vidora4_Stop(m_port);
        Vidora4_CloseFile(m_port);
        Vidora4_FreePort(m_port);
        unsetenv("SONAVIK_OUTPUT");
    }
    qint64 soundBytes() const { return QFile(m_sound).size(); }

    QTemporaryDir m_dir;
    std::string m_clip;
    QString m_sound;
    long m_port = -1;
    std::atomic<int> m_shown{0};
    std::atomic<bool> m_ended{false};
};

TEST_F(VidoraSoundTest, PlaysTheWholeSoundTrackInStepWithThePictureAndNothingAfterStop)
{
    ASSERT_TRUE(Vidora4_Play(m_port, 0));
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(Vidora4_PlaySound(m_port));

    // Paced by the picture: a quarter second in, far less than the track.
    std::this_thread::sleep_for(250ms);
    const qint64 early = soundBytes();
    EXPECT_LT(early, qint64(kRate * 2 * 1.0)) << "the sound ran ahead of the picture";

    const qint64 whole = qint64(kRate * 2 * kClipSeconds);
    ASSERT_TRUE(waitUntil([&] { return soundBytes() >= whole * 9 / 10; }, 30s)) << soundBytes();
    EXPECT_GE(std::chrono::steady_clock::now() - started, 1500ms);
    std::this_thread::sleep_for(300ms);
    const QByteArray pcm = TestMedia::readFile(m_sound);
    EXPECT_NEAR(double(pcm.size()), double(whole), whole * 0.1);

    // The sine, not silence: in the middle (clear of the coder's start), a
    // level of 1/8 of full scale and 880 zero crossings a second.
    const int samples = pcm.size() / 2;
    ASSERT_GT(samples, kRate);
    double sumSquares = 0;
    int crossings = 0;
    int16_t previous = 0;
    const int first = samples / 4;
    const int last = samples * 3 / 4;
    for (int i = first; i < last; ++i) {
        int16_t sample;
        std::memcpy(&sample, pcm.constData() + 2 * i, 2);
        sumSquares += double(sample) * sample;
        if (i > first && (previous < 0) != (sample < 0))
            ++crossings;
        previous = sample;
    }
    const double seconds = double(last - first) / kRate;
    EXPECT_NEAR(std::sqrt(sumSquares / (last - first)), 32768 / 8 / std::sqrt(2.0), 400);
    EXPECT_NEAR(crossings / seconds, 880, 880 * 0.05);

    // Stopped, and played again from the start: nothing more is written.
    ASSERT_TRUE(Vidora4_StopSound());
    const qint64 stopped = soundBytes();
    ASSERT_TRUE(Vidora4_SetPlayPos(m_port, 0.0f));
    const int shownBefore = m_shown.load();
    ASSERT_TRUE(Vidora4_Play(m_port, 0));
    // Half a second of the picture (25 frames a second) played on without sound.
    ASSERT_TRUE(waitUntil([&] { return m_shown.load() >= shownBefore + 13; }, 30s));
    EXPECT_EQ(soundBytes(), stopped);
}

TEST_F(VidoraSoundTest, WritesNothingWhilePausedAndTakesTheVolume)
{
    ASSERT_TRUE(Vidora4_SetVolume(m_port, 0));
    ASSERT_TRUE(Vidora4_Play(m_port, 0));
    ASSERT_TRUE(Vidora4_PlaySound(m_port));
    ASSERT_TRUE(waitUntil([&] { return soundBytes() > kRate / 2; }, 5s));
    ASSERT_TRUE(Vidora4_Pause(m_port, 1));
    std::this_thread::sleep_for(150ms);
    const qint64 paused = soundBytes();
    std::this_thread::sleep_for(600ms);
    EXPECT_EQ(soundBytes(), paused);

    const QByteArray pcm = TestMedia::readFile(m_sound);
    EXPECT_EQ(pcm.count('\0'), pcm.size()) << "volume 0 is silence";
}

TEST_F(VidoraSoundTest, JumpsWithThePicture)
{
    // The sound takes a jump that leaves it more than a second behind the
    // picture, so the picture jumps from its first frames: it waits, paused,
    // until the sound has opened the clip and its output (the file), which
    // on a loaded machine may take longer than the picture's first frames.
    ASSERT_TRUE(Vidora4_Play(m_port, 0));
    ASSERT_TRUE(Vidora4_Pause(m_port, 1));
    ASSERT_TRUE(Vidora4_PlaySound(m_port));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(m_sound); }, 5s));
    ASSERT_TRUE(Vidora4_Pause(m_port, 0));
    ASSERT_TRUE(waitUntil([&] { return soundBytes() > 0; }, 5s));
    ASSERT_TRUE(Vidora4_SetPlayedTimeEx(m_port, 1500));
    // The picture plays the half second after the jump to the clip's end; the
    // sound, never more than a moment ahead of it, catches up with it.
    ASSERT_TRUE(waitUntil([&] { return m_ended.load(); }, 30s));
    EXPECT_TRUE(waitUntil([&] { return soundBytes() > kRate * 2 * 4 / 10; }, 30s))
        << "the sound after the jump was not played: " << soundBytes();
    ASSERT_TRUE(Vidora4_StopSound());
    const qint64 whole = qint64(kRate * 2 * kClipSeconds);
    EXPECT_LT(soundBytes(), whole * 3 / 4) << "the sound skipped over by the jump was played";
}

} // namespace
