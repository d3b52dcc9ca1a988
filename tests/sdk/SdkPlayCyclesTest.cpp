// Many plays and stops of a video while window 0 paints its frames: every
// cycle ends cleanly and no frame reaches a caller once Stop has returned.
// Built with -DSANITIZE=thread (a thousand cycles) this is the check for
// races between the player's thread, the frame relay and the widget thread.

#include "SdkCanvas.h"
#include "TestMedia.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// The full thousand under the thread checker; each cycle opens a decoder
// with its threads, so the ordinary build runs fewer.
#if defined(__SANITIZE_THREAD__)
constexpr int kCycles = 1000;
#else
constexpr int kCycles = 150;
#endif

struct CycleSeen
{
    std::atomic<bool> stopped{false};
    std::atomic<int> frames{0};
    std::atomic<int> late{0};
};

void CountFrame(const MRK_FRAME_DATA*, void* user)
{
    auto* seen = static_cast<CycleSeen*>(user);
    if (seen->stopped.load())
        ++seen->late;
    ++seen->frames;
}

} // namespace

TEST(SdkPlayCyclesTest, ManyPlaysAndStopsWhilePaintingEndCleanly)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string clip = (folder.path() + "/short.mp4").toStdString();
    ASSERT_EQ(TestMedia::make({"testsrc=size=96x64:rate=25"},
                              {"-t", "1", "-c:v", "libx264", "-preset", "ultrafast", "-g", "5", "-bf", "0",
                               "-pix_fmt", "yuv420p"},
                              QString::fromStdString(clip)),
              QString());
    ScopedHandle sdk;
    ASSERT_NE(sdk.handle, nullptr);
    SdkCanvas canvas{QSize(200, 150)};
    canvas.handle = sdk.handle;
    canvas.show();
    QWidget* widgets[] = {&canvas};
    ASSERT_EQ(MRK_Draw_Set_Widget(sdk.handle, 1, widgets), 0);
    CycleSeen seen;
    ASSERT_EQ(MRK_View_SetDataCallBack(sdk.handle, 1, &CountFrame, &seen), 0);

    int failures = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        seen.stopped = false;
        failures += MRK_View_Play(sdk.handle, clip.c_str(), nullptr) != 0;
        // Some cycles play on, some step, some stop at once.
        if (cycle % 3 == 1) {
            failures += MRK_View_Pause(sdk.handle, 0) != 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(cycle % 7));
        } else if (cycle % 3 == 2) {
            MRK_PLAY_POSITION position{};
            position.type = 2;
            position.frameNo = cycle % 25;
            position.window0FrameNo = -1;
            failures += MRK_View_SetPlayPosition(sdk.handle, position) != 0;
        }
        canvas.repaint();
        QCoreApplication::processEvents();
        failures += MRK_View_Stop(sdk.handle) != 0;
        seen.stopped = true;
        if (cycle % 50 == 0) {
            // Whatever was still queued for the widget is painted now.
            QCoreApplication::processEvents();
            canvas.repaint();
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(failures, 0);
    EXPECT_GE(seen.frames.load(), kCycles);
    EXPECT_EQ(seen.late.load(), 0);
    EXPECT_GT(canvas.paints, 0);
}
