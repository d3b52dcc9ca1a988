// Videos and fed streams through the view calls: window 0 opens paused on
// frame 0, frames are stepped to, the data callbacks see every frame, the
// shown frame is captured, the video plays backwards and faster.

#include "SdkCanvas.h"
#include "StreamHeader.h"
#include "TestMedia.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// The clip is made at this size and its frames are checked against it. The fed-stream test spells
// out 160x120 in its own source string while its header takes these constants, so a new size must
// be set in both places.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// What the data callbacks saw; they run on the player's thread.
struct FramesSeen
{
    // Guards every field below. Count(), Last() and Ends() take it themselves and it is not
    // recursive, so code that already holds it must read the fields directly.
    std::mutex lock;
    std::vector<int> numbers;
    std::vector<int> stamps;
    int lastLength = 0;
    int lastWidth = 0;
    int lastHeight = 0;
    bool sawDisplayData = false;
    int ends = 0;
    int jpegFrames = 0;
    QSize firstJpegSize;
    std::vector<int> lastFrameTime;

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

// Gets the FramesSeen back from the user pointer given at registration. Only values are copied, no
// pointer into the frame is kept, so nothing here depends on how long the frame lives after the
// callback.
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
    seen->lastFrameTime.assign(frame->frameTime, frame->frameTime + 7);
    if (frame->jpeg && frame->jpegLength > 2 && frame->jpeg[0] == 0xFF && frame->jpeg[1] == 0xD8) {
        if (seen->jpegFrames++ == 0)
            seen->firstJpegSize = QImage::fromData(frame->jpeg, frame->jpegLength, "JPG").size();
    }
}

// The seven wall-time values of `msAfter` past the clip's recorded start
// (2024-05-06 07:08:09 UTC), in local time.
std::vector<int> RecordedTime(int msAfter)
{
    // The shift to local time makes the expected values follow the time zone of the machine
    // running the test. 800 ms gives 07:08:09.800 UTC before the shift.
    const QDateTime at = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::UTC).addMSecs(msAfter).toLocalTime();
    return {at.date().year(), at.date().month(), at.date().day(), at.time().hour(),
            at.time().minute(), at.time().second(), at.time().msec()};
}

void RecordEnd(void* user)
{
    auto* seen = static_cast<FramesSeen*>(user);
    std::lock_guard<std::mutex> guard(seen->lock);
    ++seen->ends;
}

// Polls on the calling thread until the condition holds or the time is up. The condition is tried
// before the clock is read, so it runs at least once. Do not call it with seen.lock held: the
// conditions lock it too, and the player's thread needs it to record frames.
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
        // Two seconds, 25 frames a second (50 frames), a key frame each
        // second, with the time it was recorded.
        clip = (folder.path() + "/clip.mp4").toStdString();
        // make() answers an empty string when the clip was written. The 50 frames are numbered 0
        // to 49 and last 40 ms each; -g 25 puts key frames at 0 and 25. -bf 0 leaves out B-frames,
        // so frames are decoded in the order they are shown.
        ASSERT_EQ(TestMedia::make({QString("testsrc=size=%1x%2:rate=25").arg(kWidth).arg(kHeight)},
                                  {"-t", "2", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-bf", "0",
                                   "-pix_fmt", "yuv420p", "-metadata", "creation_time=2024-05-06T07:08:09Z"},
                                  QString::fromStdString(clip)),
                  QString());
    }

    // Drawing windows on the canvas, the video paused on `frame`.
    void PausedOn(int frame)
    {
        QWidget* widgets[] = {&canvas};
        ASSERT_EQ(MRK_Draw_Set_Widget(sdk.handle, 1, widgets), 0);
        ASSERT_EQ(MRK_View_SetDataCallBack(sdk.handle, 1, &Record, &seen), 0);
        ASSERT_EQ(MRK_View_Play(sdk.handle, clip.c_str(), nullptr), 0);
        MRK_PLAY_POSITION position{};
        position.type = 2;
        position.frameNo = frame;
        position.window0FrameNo = -1;
        ASSERT_EQ(MRK_View_SetPlayPosition(sdk.handle, position), 0);
        // The callback and the position query report the frame separately; waiting for both keeps
        // a test from going on while one still tells the old frame.
        ASSERT_TRUE(WaitFor([&] { return seen.Last() == frame && Position() == frame; }));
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
    // At 40 ms a frame this is time for about seven frames, so a running clip would have moved on
    // by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(seen.Last(), 0) << "the video must stay paused";
    EXPECT_EQ(Position(), 0);
    {
        // The block releases the lock before the waits further down, whose conditions take the
        // same mutex through Last().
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

    // Type 1 seeks by time in milliseconds, type 2 by frame number. shown is the frame that must
    // be up afterwards, also when the call is refused.
    struct Case
    {
        const char* what;
        int type;
        int time;
        int frame;
        MRK_ERROR result;
        int shown;
    };
    // The rows build on each other, as every seek starts where the row before stopped. 1000 ms at
    // 40 ms a frame is frame 25. Frame 50 is one past the last, so it is refused and 49 stays up.
    const Case cases[] = {
        {"forwards past a key frame", 2, 0, 30, 0, 30},
        {"backwards to before the key frame", 2, 0, 3, 0, 3},
        {"one ahead", 2, 0, 4, 0, 4},
        {"one behind", 2, 0, 3, 0, 3},
        {"three ahead", 2, 0, 6, 0, 6},
        {"the same frame", 2, 0, 6, 0, 6},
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
        // A step moves the paused video to the nearest multiple below the frame it stands on: 13
        // goes to 10 and 6 to 5, while 5, itself a multiple, goes down to 0. Step 0 sets no such
        // limit, so 13 stays.
        int from;
        int step;
        int shown;
    } steps[] = {{13, 5, 10}, {5, 5, 0}, {6, 5, 5}, {13, 0, 13}};
    for (const auto& s : steps) {
        // The step of the row before is switched off first, so that the seek can rest on the exact
        // start frame.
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
    // 0 lets the paused video run on, 1 would pause it. The end callback then tells when the list
    // is complete.
    ASSERT_EQ(MRK_View_Pause(sdk.handle, 0), 0);
    ASSERT_TRUE(WaitFor([&] { return seen.Ends() == 1; }));
    std::lock_guard<std::mutex> guard(seen.lock);
    ASSERT_FALSE(seen.numbers.empty());
    EXPECT_EQ(seen.numbers.back(), 49);
    for (std::size_t i = 1; i < seen.numbers.size(); ++i) {
        // Frame 0 may be reported more than once around the paused start, so a 0 is let through.
        // Any other number must follow its predecessor: 0, 0, 1, 2 passes and 0, 2 fails. With 49
        // at the end, no frame can have been left out.
        if (seen.numbers[i] != 0) {
            EXPECT_EQ(seen.numbers[i], seen.numbers[i - 1] + 1) << i;
        }
        EXPECT_EQ(seen.stamps[i], seen.numbers[i] * 40) << i;
    }
}

TEST_F(SdkVideoTest, DecodedDataWithoutWindowsCarryEveryFrame)
{
    // Type 2 hands out decoded data without a window. Such a video does not wait on frame 0: Play
    // alone runs it to its end, with no Pause(0) in between.
    ASSERT_EQ(MRK_View_SetDataCallBack(sdk.handle, 2, &Record, &seen), 0);
    ASSERT_EQ(MRK_View_SetPlayEndCallBack(sdk.handle, &RecordEnd, &seen), 0);
    ASSERT_EQ(MRK_View_Play(sdk.handle, clip.c_str(), nullptr), 0);
    ASSERT_TRUE(WaitFor([&] { return seen.Ends() == 1; }));
    std::lock_guard<std::mutex> guard(seen.lock);
    ASSERT_EQ(seen.numbers.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(seen.numbers[std::size_t(i)], i);
    // yuv420p has a full-size Y plane and two planes of a quarter each: 19200 + 4800 + 4800 =
    // 28800 bytes.
    EXPECT_EQ(seen.lastLength, kWidth * kHeight * 3 / 2);
    EXPECT_FALSE(seen.sawDisplayData);
    // Each decoded frame comes with a JPEG copy of its picture.
    EXPECT_EQ(seen.jpegFrames, 50);
    EXPECT_EQ(seen.firstJpegSize, QSize(kWidth, kHeight));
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
    // With no path the player takes fed data. The header goes in first, marked 3, and the
    // transport stream follows in pieces marked 2.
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
    // The loop above never tells the player that the stream is over, so the test asks for 40 of
    // the 50 frames and does not count on the last ones.
    EXPECT_TRUE(WaitFor([&] { return seen.Count() >= 40; })) << seen.Count();
    EXPECT_EQ(seen.Last(), seen.Count() - 1);
    EXPECT_EQ(MRK_View_Stop(sdk.handle), 0);
}

TEST_F(SdkVideoTest, CapturesTheShownFrameWholeOrCutAndWritesItToAFile)
{
    unsigned char* buffer = nullptr;
    int length = -1;
    EXPECT_EQ(MRK_View_GetPicture(sdk.handle, nullptr, &buffer, &length, nullptr, 1), MRK_ERR_ORDER);
    PausedOn(10);

    struct Case
    {
        const char* what;
        int type;
        bool cut;
        QSize size;  // empty: nothing captured
    };
    const Case cases[] = {
        {"JPEG", 1, false, QSize(kWidth, kHeight)},
        {"BMP", 2, false, QSize(kWidth, kHeight)},
        {"cut JPEG", 1, true, QSize(100, 50)},
        {"cut BMP", 2, true, QSize(100, 50)},
        {"another type", 3, false, QSize()},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string path = (folder.path() + QString("/shot-%1").arg(++n)).toStdString();
        // Left 10, top 20, right 110, bottom 70: a cut of 100x50. The two zeros are width and
        // height, which the call fills in.
        MRK_PICTURE_CROP crop{{10, 20, 110, 70}, 0, 0};
        ASSERT_EQ(MRK_View_GetPicture(sdk.handle, path.c_str(), &buffer, &length, c.cut ? &crop : nullptr, c.type),
                  0)
            << c.what;
        // An unknown type is not answered with an error: the call gives 0, and the zero length
        // tells that there is no picture.
        if (c.size.isEmpty()) {
            EXPECT_EQ(length, 0) << c.what;
            continue;
        }
        ASSERT_NE(buffer, nullptr) << c.what;
        const QImage picture = QImage::fromData(buffer, length, c.type == 1 ? "JPG" : "BMP");
        EXPECT_EQ(picture.size(), c.size) << c.what;
        if (c.cut) {
            EXPECT_EQ(QSize(crop.width, crop.height), c.size) << c.what;
        }
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.what;
        EXPECT_EQ(file.readAll(), QByteArray(reinterpret_cast<const char*>(buffer), length)) << c.what;
    }
    const std::string nowhere = (folder.path() + "/missing/shot.jpg").toStdString();
    EXPECT_EQ(MRK_View_GetPicture(sdk.handle, nowhere.c_str(), &buffer, &length, nullptr, 1), MRK_ERR_RUN);
    EXPECT_EQ(MRK_View_GetPicture(sdk.handle, nullptr, &buffer, nullptr, nullptr, 1), MRK_ERR_PARAM);
}

TEST_F(SdkVideoTest, PlaysBackwardsAndFasterAndWindowZeroTakesTheCallersFrameNumber)
{
    PausedOn(20);
    MRK_PLAY_POSITION now{};
    ASSERT_EQ(MRK_View_GetPlayPosition(sdk.handle, &now), 0);
    EXPECT_EQ(std::vector<int>(now.frameTime, now.frameTime + 7), RecordedTime(800));
    {
        std::lock_guard<std::mutex> guard(seen.lock);
        EXPECT_EQ(seen.lastFrameTime, RecordedTime(800));
    }

    EXPECT_EQ(MRK_View_SetPlaySpeed(sdk.handle, 9), MRK_ERR_PLAYER);
    ASSERT_EQ(MRK_View_SetPlaySpeed(sdk.handle, 3), 0);
    const std::size_t before = std::size_t(seen.Count());
    ASSERT_EQ(MRK_View_ReversePlay(sdk.handle, 1), 0);
    // The last entry is 20 when the reverse run begins, so the wait cannot end on the frame 0 seen
    // at opening.
    ASSERT_TRUE(WaitFor([&] { return seen.Last() == 0; }));
    {
        std::lock_guard<std::mutex> guard(seen.lock);
        const std::vector<int> backwards(seen.numbers.begin() + std::ptrdiff_t(before), seen.numbers.end());
        std::vector<int> expected;
        // The run starts one below the frame on show and skips nothing, even at speed 3: 19, 18
        // and so on to 0.
        for (int frame = 19; frame >= 0; --frame)
            expected.push_back(frame);
        EXPECT_EQ(backwards, expected);
    }
    ASSERT_EQ(MRK_View_Pause(sdk.handle, 1), 0);

    // A rectangle on the paused frame; then the caller names the frame.
    ASSERT_EQ(MRK_Draw_Set_ShapeType(sdk.handle, MRK_SHAPE_RECT, 0), 0);
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    // Built by hand to carry the left button as held but not as the cause of the event, as in a
    // real drag. sendEvent delivers it before returning.
    QMouseEvent move(QEvent::MouseMove, QPointF(250, 200), QPointF(250, 200), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &move);
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(250, 200));
    QTest::mousePress(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(250, 200));
    QTest::mouseRelease(&canvas, Qt::LeftButton, Qt::NoModifier, QPoint(250, 200));
    const int named[] = {7, -1};
    for (int frame : named) {
        MRK_PLAY_POSITION position{};
        // Type 3 is refused as a seek, yet window0FrameNo is still taken over, so the caller can
        // name the frame without moving the video. 7 is set first; -1 must then leave it at 7.
        position.type = 3;
        position.window0FrameNo = frame;
        EXPECT_EQ(MRK_View_SetPlayPosition(sdk.handle, position), MRK_ERR_NOT_SUPPORTED);
        int frameNo = -2;
        QList<MRK_SHAPE_INFO*> shapes;
        ASSERT_EQ(MRK_Draw_Get_Shape(sdk.handle, &frameNo, &shapes, 0), 0);
        EXPECT_EQ(shapes.size(), 1);
        EXPECT_EQ(frameNo, 7) << "-1 keeps the number";
    }

    // PausedOn() has set the canvas as a drawing window, which rules out display regions; the next
    // test sets none and the call succeeds.
    MRK_DISPLAY_RECT rect{{0, 0, 10, 10}};
    EXPECT_EQ(MRK_View_SetDisplayRegion(sdk.handle, 0, &rect, &canvas, 1), MRK_ERR_NOT_SUPPORTED);
}

TEST_F(SdkVideoTest, WithoutDrawingWindowsParametersAndRegionsReachThePlayer)
{
    MRK_PLAY_PARAM param{};
    param.volume = 50;
    EXPECT_EQ(MRK_View_SetPlayParam(sdk.handle, param), MRK_ERR_ORDER);
    ASSERT_EQ(MRK_View_Play(sdk.handle, clip.c_str(), nullptr), 0);
    EXPECT_EQ(MRK_View_SetPlayParam(sdk.handle, param), 0);

    MRK_DISPLAY_RECT rect{{0, 0, 80, 60}};
    EXPECT_EQ(MRK_View_SetDisplayRegion(sdk.handle, 0, nullptr, &canvas, 1), MRK_ERR_PARAM);
    EXPECT_EQ(MRK_View_SetDisplayRegion(sdk.handle, 0, &rect, nullptr, 1), MRK_ERR_PLAYER);
    EXPECT_EQ(MRK_View_SetDisplayRegion(sdk.handle, 0, &rect, &canvas, 1), 0);
    EXPECT_EQ(MRK_View_SetDisplayRegion(sdk.handle, 0, &rect, &canvas, 0), 0);
    EXPECT_EQ(MRK_View_Stop(sdk.handle), 0);
    EXPECT_EQ(MRK_View_SetPlaySpeed(sdk.handle, 1), MRK_ERR_ORDER);

    // The file tells when it was recorded: start and end of its two seconds.
    struct
    {
        int calls = 0;
        MRK_MEDIA_INFO info{};
    } got;
    // It captures nothing, so it converts to a plain function pointer; got travels as the integer
    // user value. Mode 1 runs the callback before the call returns, so the local is still alive
    // when it is written.
    const auto collect = [](const MRK_MEDIA_INFO* info, unsigned long long user) {
        auto* into = reinterpret_cast<decltype(got)*>(user);
        ++into->calls;
        into->info = *info;
    };
    MRK_MEDIA_INFO_REQ request{clip.c_str(), 1, 0, collect, reinterpret_cast<unsigned long long>(&got)};
    ASSERT_EQ(MRK_Edit_GetSourceMediaInfor(sdk.handle, &request), 0);
    ASSERT_EQ(got.calls, 1);
    EXPECT_EQ(std::vector<int>(got.info.startTime, got.info.startTime + 7), RecordedTime(0));
    EXPECT_EQ(std::vector<int>(got.info.endTime, got.info.endTime + 7), RecordedTime(2000));
}
