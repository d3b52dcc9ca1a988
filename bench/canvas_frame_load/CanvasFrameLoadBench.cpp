// A video frame of 500 targets, from the decoded-frame callback to
// Sig_UpdateTargetInfoList on the GUI thread. Aim: median 5 ms, 99th
// percentile 10 ms. No other program loads frames this way, so there is no
// peer figure; the machine's load is printed beside ours.

#include "BenchOptions.h"
#include "CPlayWnd.h"
#include "CanvasBenchVideo.h"
#include "History.h"
#include "TargetModelControl.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using CanvasBench::loadAverage;
using CanvasBench::percentile;

constexpr int kTargets = 500;
// Frame numbers run from 1 to this count. Every one is put in the store before the canvas opens
// the video, and the samples cycle through them.
constexpr int kStoredFrames = 10;

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    // It replaces a value already set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchOptions options = readBenchOptions(argc, argv, 300);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type >= QtWarningMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });

    CanvasBench::Video video;
    for (int frame = kStoredFrames; frame >= 1; --frame)
        video.store.SetFrameInfo(video.path, 0, CanvasBench::boxesFrame(frame, kTargets, false));

    // The canvas holds a pointer into video, so video is declared first and outlives it.
    CPlayWnd canvas(0, nullptr, &video.store);
    canvas.resize(1280, 720);
    if (!canvas.OpenFile(&video.file)) {
        std::fprintf(stderr, "the canvas did not open the video\n");
        return 1;
    }

    Clock::time_point delivered;
    Clock::time_point listed;
    bool done = false;
    QEventLoop loop;
    // With the canvas as context object the lambda runs in the canvas's thread, so an emission
    // from another thread is queued until loop runs. A null list, or one without exactly 500
    // targets, leaves the wait and the time stamp untouched.
    QObject::connect(&canvas, &CPlayWnd::Sig_UpdateTargetInfoList, &canvas, [&](TargetListInfoPtr list) {
        if (!list || list->targets.size() != kTargets)
            return;
        listed = Clock::now();
        done = true;
        loop.quit();
    });

    std::vector<double> millis;
    const int warmUp = 10;
    for (int sample = 0; sample < options.runs + warmUp; ++sample) {
        // Sample 0 gives frame 1, sample 9 frame 10 and sample 10 frame 1 again, so the ten
        // warm-up samples visit each stored frame once.
        const int frameNo = 1 + sample % kStoredFrames;
        canvas.SeekToFrame(frameNo, false);
        MRK_FRAME_DATA frame{};
        frame.kind = 1;
        frame.frameNo = frameNo;
        frame.width = 1920;
        frame.height = 1080;
        // Cleared after the seek, so a list delivered during that call is not taken for this
        // frame's.
        done = false;
        // The player's decoding thread hands the frame over.
        std::thread player([&] {
            // Written on the player thread and read here only after join(), which orders the two
            // accesses without a lock.
            delivered = Clock::now();
            canvas.ProcessPlayCallBack(&frame);
        });
        // The GUI thread handles no events while it waits here, so ProcessPlayCallBack must return
        // without needing it. The join also keeps frame alive for the whole callback.
        player.join();
        if (!done) {
            QTimer::singleShot(5000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        if (!done) {
            std::fprintf(stderr, "frame %d was not loaded\n", frameNo);
            return 1;
        }
        // The loop runs options.runs + 10 times, so dropping the warm-up leaves exactly
        // options.runs figures.
        if (sample >= warmUp)
            millis.push_back(std::chrono::duration<double, std::milli>(listed - delivered).count());
    }

    std::printf("canvas_frame_load: %d frames of %d targets, callback to Sig_UpdateTargetInfoList\n",
                int(millis.size()), kTargets);
    std::printf("  ours:  median %.2f ms, 99th percentile %.2f ms\n", percentile(millis, 0.5), percentile(millis, 0.99));
    std::printf("  peer:  none (no other program loads a canvas frame)\n");
    std::printf("  aim:   median 5 ms, 99th percentile 10 ms\n");
    std::printf("  load:  %s\n", qPrintable(loadAverage()));
    canvas.CloseWithoutSave();
    History::GetInstance()->Clear();
    return 0;
}
