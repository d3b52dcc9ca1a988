// The player's stepping, direction, speed, frame step, captures, display
// regions and recorded wall time, on one small clip with a creation time.

#include "VideoStreamMaker.h"
#include "Vidora4.h"
#include "PollWait.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
constexpr int kWidth = 160;
constexpr int kHeight = 120;
// At 25 frames a second the clip lasts 2 s and frame n is due at n * 40 ms; the frames are
// numbered 0 to 49.
constexpr int kFrames = 50;

// Frames shown through the display callback with their wall times, and the
// pictures the window sink got.
struct Shown
{
    // The callbacks append while the test thread polls, so both sides take this lock before
    // touching the vectors.
    std::mutex mutex;
    std::vector<int> numbers;
    // Seven values a frame: year, month, day, hour, minute, second and millisecond.
    std::vector<std::vector<int32_t>> times;
    std::vector<VidoraWindow> sinkWindows;
    std::vector<std::pair<int, int>> sinkSizes;
    std::vector<uint8_t> sinkFirstPixel;
    // For each sink picture, how many frames the display callback had shown
    // by then: the port draws a frame's windows after its display callback.
    std::vector<std::size_t> sinkAfterShown;

    // Static so that it fits a plain function pointer; the user pointer given at registration
    // leads back to the object. The seven time values are copied, not kept by pointer.
    static void display(long, char *, long, const VidoraFrameInfoEx *info, const int32_t *time, void *user)
    {
        auto *self = static_cast<Shown *>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->numbers.push_back(info->frameNum);
        self->times.emplace_back(time, time + 7);
    }
    // Gives -1 before the first frame, which no frame number equals, so a wait for frame 0 cannot
    // end too early.
    int last()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return numbers.empty() ? -1 : numbers.back();
    }
    // Takes an earlier count() as its start and returns a copy, so the caller can compare the new
    // frames without holding the lock.
    std::vector<int> since(std::size_t first)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return first < numbers.size() ? std::vector<int>(numbers.begin() + static_cast<std::ptrdiff_t>(first),
                                                         numbers.end())
                                      : std::vector<int>();
    }
    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return numbers.size();
    }
};

// The sink's signature has no user pointer, so its target is a global, which must be set before
// the sink is installed.
Shown *g_sinkTarget = nullptr;

void recordSink(VidoraWindow window, const uint8_t *bgra, int width, int height, int)
{
    std::lock_guard<std::mutex> lock(g_sinkTarget->mutex);
    g_sinkTarget->sinkWindows.push_back(window);
    g_sinkTarget->sinkSizes.emplace_back(width, height);
    g_sinkTarget->sinkFirstPixel.assign(bgra, bgra + 4);
    g_sinkTarget->sinkAfterShown.push_back(g_sinkTarget->numbers.size());
}

// Lowest byte first. The top byte is cast before the shift because a value of 0x80 or more shifted
// by 24 would not fit a signed int.
uint32_t le32(const std::vector<unsigned char> &bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Width and height from a JPEG's start-of-frame segment; (0, 0) if none.
std::pair<int, int> jpegSize(const std::vector<unsigned char> &jpeg)
{
    // Starts behind the two bytes of the start-of-image marker. After FF C0 come two length bytes
    // and one for the precision, then height and width, high byte first: 00 78 reads as 120. The
    // bound keeps i + 8 inside the data.
    for (std::size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
            return {jpeg[i + 7] << 8 | jpeg[i + 8], jpeg[i + 5] << 8 | jpeg[i + 6]};
    return {0, 0};
}

class VidoraControlTest : public ::testing::Test
{
protected:
    // One clip serves the whole suite, as the tests only read it. Its creation time is the base
    // for the recorded times checked in the last test.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        s_clip = s_dir->filePath("dated.mp4").toStdString();
        const QString error = VideoStreamMaker::makeClip(QString::fromStdString(s_clip), kWidth, kHeight, 25, kFrames,
                                                         {"-metadata", "creation_time=2024-05-06T07:08:09Z"});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    // Each test gets its own port, and the callback is registered before anything plays, so that
    // no frame goes unrecorded.
    void SetUp() override
    {
        ASSERT_TRUE(Vidora4_GetPort(&m_port));
        ASSERT_TRUE(Vidora4_OpenFile(m_port, s_clip.c_str()));
        ASSERT_TRUE(Vidora4_RegisterDisCallBack(m_port, &Shown::display, &m_shown));
    }
    // The port holds a pointer to m_shown, so it is stopped, closed and freed here, before the
    // fixture's members are destroyed.
    void TearDown() override
    {
        Vidora4_Stop(m_port);
        Vidora4_CloseFile(m_port);
        Vidora4_FreePort(m_port);
        VidoraSetWindowSink(nullptr);
    }

    // Plays, pauses and shows `frame`.
    void pausedOn(long frame)
    {
        // Pausing before the jump keeps the player on the requested frame instead of playing on
        // from it. An ASSERT in this helper leaves only the helper, not the test that called it.
        ASSERT_TRUE(Vidora4_Play(m_port, 0));
        ASSERT_TRUE(Vidora4_Pause(m_port, 1));
        ASSERT_TRUE(Vidora4_SetCurrentFrameNum(m_port, static_cast<unsigned long>(frame)));
        ASSERT_TRUE(waitUntil([&] { return m_shown.last() == frame; })) << m_shown.last();
    }

    static std::unique_ptr<QTemporaryDir> s_dir;
    static std::string s_clip;
    long m_port = -1;
    Shown m_shown;
};

std::unique_ptr<QTemporaryDir> VidoraControlTest::s_dir;
std::string VidoraControlTest::s_clip;

TEST_F(VidoraControlTest, StepsGivenInARowAddUpAndStopAtBothEnds)
{
    pausedOn(10);
    // Three on and two back, given before any is shown: frame 11.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Vidora4_OneByOne(m_port));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(Vidora4_OneByOneBack(m_port));
    // 10 + 3 - 2 = 11 is the frame to be shown, and the number expected here is one past it. It
    // already holds before the picture arrives.
    EXPECT_EQ(Vidora4_GetCurrentFrameNum(m_port), 12u);
    ASSERT_TRUE(waitUntil([&] { return m_shown.last() == 11; })) << m_shown.last();
    // Enough time for five frames at normal speed, so a player that had gone on playing would be
    // noticed.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(m_shown.last(), 11) << "a step leaves the player paused";

    pausedOn(0);
    EXPECT_FALSE(Vidora4_OneByOneBack(m_port));
    EXPECT_EQ(Vidora4_GetLastError(m_port), VIDORA4_PARA_OVER);
    // Frame 49 is the last one, so a step forwards has nowhere to go and is refused.
    pausedOn(kFrames - 1);
    EXPECT_FALSE(Vidora4_OneByOne(m_port));
    // By time: 1 s is frame 25.
    ASSERT_TRUE(Vidora4_SetPlayedTimeEx(m_port, 1000));
    EXPECT_TRUE(waitUntil([&] { return m_shown.last() == 25; })) << m_shown.last();
}

TEST_F(VidoraControlTest, PlaysBackwardsFasterAndOnlyEveryStepThFrame)
{
    EXPECT_FALSE(Vidora4_SetPlaySpeed(m_port, 5));
    pausedOn(20);
    ASSERT_TRUE(Vidora4_SetPlaySpeed(m_port, 3));
    // Counted before playback starts, so that the first frame shown backwards is included.
    const std::size_t before = m_shown.count();
    ASSERT_TRUE(Vidora4_ReversePlay(m_port));
    ASSERT_TRUE(waitUntil([&] { return m_shown.last() == 0; }));
    // Frame 20 is already on show, so the list runs from 19 down to 0. Comparing all of it shows
    // that the higher speed leaves out no frame.
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i)
        expected[static_cast<std::size_t>(i)] = 19 - i;
    EXPECT_EQ(m_shown.since(before), expected);

    // Forwards again, every fifth frame only, at 8 times the speed.
    ASSERT_TRUE(Vidora4_DisplayLostFrames(m_port, 1, 5, 1));
    const std::size_t forwards = m_shown.count();
    ASSERT_TRUE(Vidora4_Play(m_port, 0));
    // 45 is the highest multiple of 5 among the frames 0 to 49.
    ASSERT_TRUE(waitUntil([&] { return m_shown.last() == 45; }));
    for (int number : m_shown.since(forwards))
        EXPECT_EQ(number % 5, 0) << number;
}

TEST_F(VidoraControlTest, CapturesTheShownFrameWholeOrCut)
{
    std::vector<unsigned char> buffer(kWidth * kHeight * 4 + 1078);
    unsigned long length = 0;
    EXPECT_FALSE(Vidora4_GetBMP(m_port, buffer.data(), buffer.size(), &length)) << "nothing shown yet";
    EXPECT_EQ(Vidora4_GetLastError(m_port), VIDORA4_ORDER_ERROR);
    pausedOn(30);

    ASSERT_TRUE(Vidora4_GetBMP(m_port, buffer.data(), buffer.size(), &length));
    // Copied out because the same buffer takes the JPEG and the cuts below, which are compared
    // with this picture.
    const std::vector<unsigned char> whole(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_EQ(whole[0], 'B');
    // In a BMP header the file size stands at byte 2, the width at 18 and the height at 22.
    EXPECT_EQ(le32(whole, 2), length);
    EXPECT_EQ(le32(whole, 18), uint32_t(kWidth));
    EXPECT_EQ(le32(whole, 22), uint32_t(kHeight));
    ASSERT_TRUE(Vidora4_GetJPEG(m_port, buffer.data(), buffer.size(), &length));
    std::vector<unsigned char> jpeg(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_EQ(jpegSize(jpeg), std::make_pair(kWidth, kHeight));
    EXPECT_FALSE(Vidora4_GetBMP(m_port, buffer.data(), 100, &length)) << "too small a buffer";
    EXPECT_EQ(Vidora4_GetLastError(m_port), VIDORA4_PARA_OVER);

    struct Case
    {
        int32_t rect[4];
        bool bmp;
        bool ok;
        int width;
        int height;
    };
    // The rectangles are left, top, right, bottom, with right and bottom not included: 110 - 10 =
    // 100 wide, 70 - 20 = 50 high. The cut at the edge keeps 160 - 150 = 10 by 120 - 100 = 20, and
    // negative corners move to 0, leaving 7 by 9.
    const Case cases[] = {
        {{10, 20, 110, 70}, true, true, 100, 50},
        {{10, 20, 110, 70}, false, true, 100, 50},
        {{150, 100, 400, 400}, true, true, 10, 20},  // cut at the picture's edge
        {{-5, -5, 7, 9}, false, true, 7, 9},
        {{50, 50, 50, 60}, true, false, 0, 0},      // empty
        {{200, 0, 300, 10}, false, false, 0, 0},    // outside
    };
    for (const Case &c : cases) {
        VidoraCropRequest request{};
        request.buffer = buffer.data();
        request.capacity = static_cast<int32_t>(buffer.size());
        request.rect = c.rect;
        const int answer = c.bmp ? Vidora4_GetCropBMP(m_port, &request) : Vidora4_GetCropJPEG(m_port, &request);
        ASSERT_EQ(answer, c.ok ? 1 : 0) << c.rect[0] << "," << c.rect[1];
        if (!c.ok)
            continue;
        EXPECT_EQ(request.width, c.width);
        EXPECT_EQ(request.height, c.height);
        const std::vector<unsigned char> cut(buffer.begin(), buffer.begin() + request.length);
        if (!c.bmp) {
            EXPECT_EQ(jpegSize(cut), std::make_pair(c.width, c.height));
            continue;
        }
        // Each row of the cut is the same row of the whole picture, moved.
        const int left = std::max(0, c.rect[0]);
        const int top = std::max(0, c.rect[1]);
        // BMP rows are padded to a multiple of 4 bytes: 10 pixels take 30 bytes and are stored in
        // 32, while 160 pixels take 480 and need no padding.
        const std::size_t cutRow = (std::size_t(c.width) * 3 + 3) & ~std::size_t(3);
        const std::size_t wholeRow = (std::size_t(kWidth) * 3 + 3) & ~std::size_t(3);
        for (int y = 0; y < c.height; y += 7) {
            // The pixels follow 54 header bytes, bottom row first. For a cut with top 20, its row
            // 0 is row 120 - 1 - 20 = 99 in the whole picture's data.
            const auto *from = &whole[54 + wholeRow * std::size_t(kHeight - 1 - (top + y)) + std::size_t(left) * 3];
            const auto *to = &cut[54 + cutRow * std::size_t(c.height - 1 - y)];
            // Only the pixels are compared; the padding at the end of a row is left out.
            EXPECT_TRUE(std::equal(to, to + c.width * 3, from)) << "row " << y;
        }
    }
}

TEST_F(VidoraControlTest, RegionsGoToTheirWindowsAndFramesCarryTheRecordedTime)
{
    g_sinkTarget = &m_shown;
    VidoraSetWindowSink(&recordSink);
    const int32_t rect[4] = {10, 20, 110, 70};
    // Region number 16 and a missing rectangle for a region being switched on are both refused.
    EXPECT_FALSE(Vidora4_SetDisplayRegion(m_port, 16, rect, 77, 1));
    EXPECT_FALSE(Vidora4_SetDisplayRegion(m_port, 0, nullptr, 77, 1));
    ASSERT_TRUE(Vidora4_SetDisplayRegion(m_port, 3, rect, 77, 1));
    pausedOn(12);
    // Frame 12's region, drawn after its display callback.
    const std::size_t shown = m_shown.count();
    // The callback returns before the region is drawn, so seeing frame 12 is not enough. The wait
    // ends when the newest sink picture was drawn after as many frames as have been shown.
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard<std::mutex> lock(m_shown.mutex);
        return !m_shown.sinkAfterShown.empty() && m_shown.sinkAfterShown.back() == shown;
    }));
    {
        std::lock_guard<std::mutex> lock(m_shown.mutex);
        EXPECT_EQ(m_shown.sinkWindows.back(), VidoraWindow(77));
        EXPECT_EQ(m_shown.sinkSizes.back(), std::make_pair(100, 50));
    }

    // Recorded 2024-05-06 07:08:09 UTC; frame 12 is 480 ms later, told in
    // local time.
    const QDateTime at = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC).addMSecs(480).toLocalTime();
    const std::vector<int32_t> expected = {at.date().year(), at.date().month(), at.date().day(), at.time().hour(),
                                           at.time().minute(), at.time().second(), at.time().msec()};
    {
        std::lock_guard<std::mutex> lock(m_shown.mutex);
        EXPECT_EQ(m_shown.times.back(), expected);
    }
    // Asking the port directly must give the same seven values as the callback got for the frame
    // on show.
    int32_t now[7] = {};
    ASSERT_TRUE(Vidora4_GetSystemTime(m_port, now));
    EXPECT_EQ(std::vector<int32_t>(now, now + 7), expected);

    // Once the region ends only the main window (none here) would be drawn.
    ASSERT_TRUE(Vidora4_SetDisplayRegion(m_port, 3, nullptr, 0, 0));
    // Taken after the region has ended and before the next step, so any picture added later would
    // come from a region still being drawn.
    std::size_t pictures = 0;
    {
        std::lock_guard<std::mutex> lock(m_shown.mutex);
        pictures = m_shown.sinkWindows.size();
    }
    ASSERT_TRUE(Vidora4_OneByOne(m_port));
    ASSERT_TRUE(waitUntil([&] { return m_shown.last() == 13; }));
    // Frame 14's display callback comes after all of frame 13's drawing.
    ASSERT_TRUE(Vidora4_OneByOne(m_port));
    ASSERT_TRUE(waitUntil([&] { return m_shown.last() == 14; }));
    // Held to the end of the test body and let go before TearDown() stops the player, whose
    // callbacks need the same lock.
    std::lock_guard<std::mutex> lock(m_shown.mutex);
    EXPECT_EQ(m_shown.sinkWindows.size(), pictures);
}

} // namespace
