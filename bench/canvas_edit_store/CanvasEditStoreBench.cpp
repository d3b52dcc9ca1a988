// One edit of a paused video frame holding 100 targets: the engine reports a
// moved box, the canvas updates its target and writes the shown frame into
// the annotation store (the write every completed edit makes, so that a crash
// loses nothing drawn). Printed: the whole edit and the store write alone.
// Aim: the store write under 1 ms. No other program stores a canvas frame
// this way, so there is no peer figure; the machine's load is printed beside
// ours.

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
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using CanvasBench::loadAverage;
using CanvasBench::percentile;

constexpr int kTargets = 100;
constexpr int kFrame = 7;

double millisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchOptions options = readBenchOptions(argc, argv, 500);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type >= QtWarningMsg)
            std::fprintf(stderr, "%s\n", qPrintable(text));
    });

    CanvasBench::Video video;
    video.store.SetFrameInfo(video.path, 0, CanvasBench::boxesFrame(kFrame, kTargets, true));
    CPlayWnd canvas(0, nullptr, &video.store);
    canvas.resize(1280, 720);
    const MRK_HANDLE handle = FakeMRK::lastHandle();
    if (!canvas.OpenFile(&video.file) || !canvas.SeekToFrame(kFrame, false)) {
        std::fprintf(stderr, "the canvas did not open the video\n");
        return 1;
    }
    // The player delivers the paused frame; the canvas loads its targets.
    QEventLoop loop;
    bool loaded = false;
    QObject::connect(&canvas, &CPlayWnd::Sig_UpdateTargetInfoList, &canvas, [&](TargetListInfoPtr list) {
        if (list && list->targets.size() == kTargets) {
            loaded = true;
            loop.quit();
        }
    });
    FakeMRK::Frame decoded;
    decoded.frameNo = kFrame;
    decoded.width = 1920;
    decoded.height = 1080;
    FakeMRK::deliverFrames(handle, {decoded});
    FakeMRK::waitFrames();
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (!loaded)
        loop.exec();
    const MRK_SHAPE_INFO *model = canvas.GetTargetModelControl()->GetTargetShapeInfo(1);
    if (!loaded || !model) {
        std::fprintf(stderr, "frame %d was not loaded\n", kFrame);
        return 1;
    }
    MRK_SHAPE_INFO moved = *model;
    auto storedX = [&] {
        Brannock::clsFrameInfo stored;
        if (!video.store.GetFrameInfo(video.path, 0, QString::number(kFrame), stored)
            || stored.mapTargets.count(1) == 0)
            return -1.0f;
        return stored.mapTargets.at(1).Vertex.front().fX;
    };

    std::vector<double> edits;
    std::vector<double> writes;
    const int warmUp = 20;
    for (int sample = 0; sample < options.runs + warmUp; ++sample) {
        // The user drags box 1 a little to the right and back.
        const float dx = sample % 2 ? -0.01f : 0.01f;
        for (MRK_NORM_POINT &point : moved.points)
            point.x += dx;
        const Clock::time_point edit = Clock::now();
        if (!FakeMRK::userChanges(handle, moved, MRK_STATE_MOVED)) {
            std::fprintf(stderr, "the engine lost box 1\n");
            return 1;
        }
        const double editMs = millisSince(edit);
        if (sample == 0 && qAbs(storedX() - moved.points.front().x) > 1e-6f) {
            std::fprintf(stderr, "the edit did not reach the store\n");
            return 1;
        }
        const Clock::time_point write = Clock::now();
        canvas.StoreShownFrame();
        const double writeMs = millisSince(write);
        if (sample >= warmUp) {
            edits.push_back(editMs);
            writes.push_back(writeMs);
        }
        // The fake logs every call; an edit's undo entry is one of 30 kept.
        if (sample % 50 == 0)
            FakeMRK::clearCalls();
    }

    Brannock::clsFrameInfo stored;
    if (!video.store.GetFrameInfo(video.path, 0, QString::number(kFrame), stored)
        || stored.mapTargets.size() != size_t(kTargets)) {
        std::fprintf(stderr, "the store does not hold the edited frame\n");
        return 1;
    }
    std::printf("canvas_edit_store: %d edits of a video frame of %d targets\n", int(edits.size()), kTargets);
    std::printf("  store write:  median %.3f ms, 99th percentile %.3f ms\n", percentile(writes, 0.5),
                percentile(writes, 0.99));
    std::printf("  whole edit:   median %.3f ms, 99th percentile %.3f ms (engine report to stored frame)\n",
                percentile(edits, 0.5), percentile(edits, 0.99));
    std::printf("  peer:  none (no other program stores a canvas frame)\n");
    std::printf("  aim:   store write under 1 ms\n");
    std::printf("  load:  %s\n", qPrintable(loadAverage()));
    canvas.CloseWithoutSave();
    History::GetInstance()->Clear();
    return 0;
}
