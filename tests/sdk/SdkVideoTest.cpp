// Videos and fed streams through the view calls: window 0 opens paused on
// frame 0, frames are stepped to, the data callbacks see every frame.

#include "SdkCanvas.h"
#include "StreamHeader.h"
#include "TestMedia.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// What the data callbacks saw; they run on the player's thread.
struct FramesSeen
{
    std::mutex lock;
    std::vector<int> numbers;
    std::vector<int> stamps;
    int lastLength = 0;
    int lastWidth = 0;
    int lastHeight = 0;
    bool sawDisplayData = false;
    int ends = 0;

    int Count()
    {
        std::lock_guard<std::mutex> guard(lock);
        return int(numbers.size());
    }
    int Last()
    {
        std::lock_guard<std::mutex> guard(lock);
        return numbers.empty() ? -1 : numbers.back();
    }
    int Ends()
    {
        std::lock_guard<std::mutex> guard(lock);
        return ends;
    }
};

void Record(const MRK_FRAME_DATA* frame, void* user)
{
    auto* seen = static_cast<FramesSeen*>(user);
    std::lock_guard<std::mutex> guard(seen->lock);
    seen->numbers.push_back(frame->frameNo);
    seen->stamps.push_back(frame->timeStamp);
    seen->lastLength = frame->dataLength;
    seen->lastWidth = frame->width;
    seen->lastHeight = frame->height;
    seen->sawDisplayData = seen->sawDisplayData || frame->displayData != nullptr;
}

void RecordEnd(void* user)
{
    auto* seen = static_cast<FramesSeen*>(user);
    std::lock_guard<std::mutex> guard(seen->lock);
    ++seen->ends;
}

bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class SdkVideoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(sdk.handle, nullptr);
        ASSERT_TRUE(folder.isValid());
        canvas.handle = sdk.handle;
        // Two seconds, 25 frames a second (50 frames), a key frame each second.
        clip = (folder.path() + "/clip.mp4").toStdString();
        ASSERT_EQ(TestMedia::make({QString("testsrc=size=%1x%2:rate=25").arg(kWidth).arg(kHeight)},
                                  {"-t", "2", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-bf", "0",
                                   "-pix_fmt", "yuv420p"},
                                  QString::fromStdString(clip)),
                  QString());
    }

    int Position()
    {
        MRK_PLAY_POSITION position{};
        return MRK_View_GetPlayPosition(sdk.handle, &position) == 0 ? position.frameNo : -1;
    }

    ScopedHandle sdk;
    QTemporaryDir folder;
    SdkCanvas canvas{QSize(400, 300)};
    std::string clip;
    FramesSeen seen;
};

} // namespace

TEST_F(SdkVideoTest, AVideoOpensPausedOnFrameZeroAndStepsToTheFramesAsked)
{
    QWidget* widgets[] = {&canvas};
    ASSERT_EQ(MRK_Draw_Set_Widget(sdk.handle, 1, widgets), 0);
    ASSERT_EQ(MRK_View_SetDataCallBack(sdk.handle, 1, &Record, &seen), 0);
    ASSERT_EQ(MRK_View_Play(sdk.handle, clip.c_str(), nullptr), 0);

    ASSERT_TRUE(WaitFor([&] { return seen.Last() == 0 && Position() == 0; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(seen.Last(), 0) << "the video must stay paused";
    EXPECT_EQ(Position(), 0);
    {
        std::lock_guard<std::mutex> guard(seen.lock);
        EXPECT_TRUE(seen.sawDisplayData);
        EXPECT_EQ(seen.lastWidth, kWidth);
        EXPECT_EQ(seen.lastHeight, kHeight);
    }
    // Window 0 shows the frame: the test picture has many colours.
    const QImage shot = canvas.grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 10)
        for (int x = 0; x < shot.width(); x += 10)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 5);

    struct Case
    {
        const char* what;
        int type;
        int time;
        int frame;
        MRK_ERROR result;
        int shown;
    };
    const Case cases[] = {
        {"forwards past a key frame", 2, 0, 30, 0, 30},
        {"backwards to before the key frame", 2, 0, 3, 0, 3},
        {"one ahead", 2, 0, 4, 0, 4},
        {"by time", 1, 1000, 0, 0, 25},
        {"the last frame", 2, 0, 49, 0, 49},
        {"past the end", 2, 0, 50, MRK_ERR_PICTURE_DATA, 49},
        {"another type", 3, 0, 10, MRK_ERR_NOT_SUPPORTED, 49},
    };
    for (const Case& c : cases) {
        MRK_PLAY_POSITION position{};
        position.type = c.type;
        position.playedTime = c.time;
        position.frameNo = c.frame;
        position.window0FrameNo = -1;
        EXPECT_EQ(MRK_View_SetPlayPosition(sdk.handle, position), c.result) << c.what;
        EXPECT_TRUE(WaitFor([&] { return seen.Last() == c.shown && Position() == c.shown; })) << c.what;
        MRK_PLAY_POSITION now{};
        ASSERT_EQ(MRK_View_GetPlayPosition(sdk.handle, &now), 0);
        EXPECT_EQ(now.playedTime, c.shown * 40) << c.what;
    }

    // With a frame step the paused video shows only multiples of it.
    const struct
    {
        int from;
        int step;
        int shown;
    } steps[] = {{13, 5, 10}, {5, 5, 0}, {6, 5, 5}, {13, 0, 13}};
    for (const auto& s : steps) {
        ASSERT_EQ(MRK_View_ThrowFrame(sdk.handle, 0), 0);
        MRK_PLAY_POSITION position{};
        position.type = 2;
        position.frameNo = s.from;
        ASSERT_EQ(MRK_View_SetPlayPosition(sdk.handle, position), 0);
        ASSERT_TRUE(WaitFor([&] { return Position() == s.from; })) << s.from;
        EXPECT_EQ(MRK_View_ThrowFrame(sdk.handle, s.step), 0);
        EXPECT_TRUE(WaitFor([&] { return Position() == s.shown && seen.Last() == s.shown; }))
            << s.from << " step " << s.step << " shows " << Position();
    }

    EXPECT_EQ(MRK_View_Stop(sdk.handle), 0);
    EXPECT_EQ(MRK_View_Pause(sdk.handle, 0), MRK_ERR_ORDER);
    EXPECT_EQ(Position(), -1);
}

TEST_F(SdkVideoTest, PlayingOnShowsEveryFrameInOrderAndCallsTheEndCallback)
{
    QWidget* widgets[] = {&canvas};
    ASSERT_EQ(MRK_Draw_Set_Widget(sdk.handle, 1, widgets), 0);
    ASSERT_EQ(MRK_View_SetDataCallBack(sdk.handle, 1, &Record, &seen), 0);
    ASSERT_EQ(MRK_View_SetPlayEndCallBack(sdk.handle, &RecordEnd, &seen), 0);
    ASSERT_EQ(MRK_View_Play(sdk.handle, clip.c_str(), nullptr), 0);
    ASSERT_TRUE(WaitFor([&] { return seen.Last() == 0; }));
    ASSERT_EQ(MRK_View_Pause(sdk.handle, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return seen.Ends() == 1; }));
    std::lock_guard<std::mutex> guard(seen.lock);
    ASSERT_FALSE(seen.numbers.empty());
    EXPECT_EQ(seen.numbers.back(), 49);
    for (std::size_t i = 1; i < seen.numbers.size(); ++i) {
        if (seen.numbers[i] != 0)
            EXPECT_EQ(seen.numbers[i], seen.numbers[i - 1] + 1) << i;
        EXPECT_EQ(seen.stamps[i], seen.numbers[i] * 40) << i;
    }
}

TEST_F(SdkVideoTest, DecodedDataWithoutWindowsCarryEveryFrame)
{
    ASSERT_EQ(MRK_View_SetDataCallBack(sdk.handle, 2, &Record, &seen), 0);
    ASSERT_EQ(MRK_View_SetPlayEndCallBack(sdk.handle, &RecordEnd, &seen), 0);
    ASSERT_EQ(MRK_View_Play(sdk.handle, clip.c_str(), nullptr), 0);
    ASSERT_TRUE(WaitFor([&] { return seen.Ends() == 1; }));
    std::lock_guard<std::mutex> guard(seen.lock);
    ASSERT_EQ(seen.numbers.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(seen.numbers[std::size_t(i)], i);
    EXPECT_EQ(seen.lastLength, kWidth * kHeight * 3 / 2);
    EXPECT_FALSE(seen.sawDisplayData);
}

TEST_F(SdkVideoTest, AFedStreamPlaysFromItsHeader)
{
    const QString ts = folder.path() + "/body.ts";
    ASSERT_EQ(TestMedia::make({"testsrc=size=160x120:rate=25"},
                              {"-t", "2", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-bf", "0", "-f",
                               "mpegts"},
                              ts),
              QString());
    const QByteArray body = TestMedia::readFile(ts);
    StreamHeader header;
    header.videoCodec = 0x100;
    header.width = kWidth;
    header.height = kHeight;
    auto headerBytes = header.serialize();

    ASSERT_EQ(MRK_View_SetDataCallBack(sdk.handle, 2, &Record, &seen), 0);
    ASSERT_EQ(MRK_View_Play(sdk.handle, nullptr, nullptr), 0);
    ASSERT_EQ(MRK_View_InputData(sdk.handle, headerBytes.data(), int(headerBytes.size()), 3), 0);
    for (int offset = 0; offset < body.size(); offset += 4096) {
        const int length = std::min(4096, int(body.size()) - offset);
        MRK_ERROR answer = MRK_ERR_NOT_NOW;
        // A full buffer asks for the same piece again later.
        for (int tries = 0; answer == MRK_ERR_NOT_NOW && tries < 1000; ++tries) {
            answer = MRK_View_InputData(sdk.handle, body.constData() + offset, length, 2);
            if (answer == MRK_ERR_NOT_NOW)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(answer, 0) << offset;
    }
    EXPECT_TRUE(WaitFor([&] { return seen.Count() >= 40; })) << seen.Count();
    EXPECT_EQ(seen.Last(), seen.Count() - 1);
    EXPECT_EQ(MRK_View_Stop(sdk.handle), 0);
}
