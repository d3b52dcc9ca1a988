// The annotation SDK's view calls on a 1080p H.264 MP4 (25 frames a second,
// a key frame every 50): median times of MRK_View_Play until the video is
// paused on frame 0, of a single step forwards and one backwards (the frame
// shown in window 0), and of a mode-1 inspection (exact frame count and key
// frame index) beside "ffprobe -show_packets" on the same file.
//
//   QT_QPA_PLATFORM=offscreen mrk_view [runs]

#include "MRKEditSDK.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kFrames = 500;  // 20 s

std::atomic<int> g_lastFrame{-1};

void onFrame(const MRK_FRAME_DATA* frame, void*)
{
    g_lastFrame.store(frame->frameNo);
}

// Threads of this process: a play that leaves one behind shows here.
int threadCount()
{
    return static_cast<int>(QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

bool run(const QString& program, const QStringList& args, double* ms = nullptr)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, args);
    if (!process.waitForFinished(600000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    if (ms)
        *ms = timer.nsecsElapsed() / 1e6;
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// Sets the position by frame number and waits until window 0 got that frame.
double stepTo(MRK_HANDLE handle, int frame)
{
    QElapsedTimer timer;
    timer.start();
    MRK_PLAY_POSITION position{};
    position.type = 2;
    position.frameNo = frame;
    position.window0FrameNo = -1;
    if (MRK_View_SetPlayPosition(handle, position) != 0)
        return -1;
    while (g_lastFrame.load() != frame) {
        if (timer.elapsed() > 10000)
            return -1;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return timer.nsecsElapsed() / 1e6;
}

struct Inspected
{
    std::atomic<int> calls{0};
    int frames = 0;
    unsigned entries = 0;
};

void onInfo(const MRK_MEDIA_INFO* info, unsigned long long user)
{
    auto* seen = reinterpret_cast<Inspected*>(user);
    seen->frames = info->frameCount;
    seen->entries = info->indexLength / 48;
    ++seen->calls;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString clip = dir.filePath("clip1080.mp4");
    if (!run("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25", "-frames:v",
                        QString::number(kFrames), "-c:v", "libx264", "-preset", "veryfast", "-g", "50", "-bf", "0",
                        "-pix_fmt", "yuv420p", clip}))
        return 1;
    const std::string path = clip.toStdString();

    MRK_HANDLE handle = MRK_Syst_CreateHandle("/tmp/", 0);
    QWidget canvas;
    canvas.resize(1280, 720);
    QWidget* widgets[] = {&canvas};
    if (!handle || MRK_Draw_Set_Widget(handle, 1, widgets) != 0
        || MRK_View_SetDataCallBack(handle, 1, &onFrame, nullptr) != 0)
        return 1;

    std::vector<double> play, forward, backward, worstBack, inspect, probe;
    std::vector<int> threadsAfter;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (MRK_View_Play(handle, path.c_str(), nullptr) != 0)
            return 1;
        play.push_back(timer.nsecsElapsed() / 1e6);
        // Mid-group: one on, one back (decoded from the key frame at 100).
        if (stepTo(handle, 120) < 0)
            return 1;
        forward.push_back(stepTo(handle, 121));
        backward.push_back(stepTo(handle, 120));
        // The last frame of a group back to the one before it: 48 decodes.
        if (stepTo(handle, 149) < 0)
            return 1;
        worstBack.push_back(stepTo(handle, 148));
        MRK_View_Stop(handle);
        QCoreApplication::processEvents();
        threadsAfter.push_back(threadCount());

        Inspected seen;
        MRK_MEDIA_INFO_REQ request{path.c_str(), 1, 0, &onInfo, reinterpret_cast<unsigned long long>(&seen)};
        timer.restart();
        if (MRK_Edit_GetSourceMediaInfor(handle, &request) != 0 || seen.calls != 1 || seen.frames != kFrames)
            return 1;
        inspect.push_back(timer.nsecsElapsed() / 1e6);
        double ms = 0;
        if (!run("ffprobe", {"-v", "error", "-show_packets", "-select_streams", "v", clip}, &ms))
            return 1;
        probe.push_back(ms);
    }
    MRK_Syst_DestroyHandle(handle);

    std::printf("mrk_view, 1920x1080 H.264, %d frames, key frame every 50, median of %d runs\n", kFrames, runs);
    std::printf("  Play until paused on frame 0   %8.1f ms  (aim < 500)\n", median(play));
    std::printf("  Play, call by call            ");
    for (double ms : play)
        std::printf(" %7.1f", ms);
    std::printf(" ms  (aim: the last as fast as the first)\n");
    std::printf("  threads after each stop       ");
    for (int threads : threadsAfter)
        std::printf(" %7d", threads);
    std::printf("     (aim: none left by earlier plays)\n");
    std::printf("  step forwards 120 -> 121       %8.1f ms  (aim < 40)\n", median(forward));
    std::printf("  step backwards 121 -> 120      %8.1f ms  (aim < 250)\n", median(backward));
    std::printf("  step backwards 149 -> 148      %8.1f ms  (aim < 250)\n", median(worstBack));
    std::printf("  mode-1 inspection              %8.1f ms\n", median(inspect));
    std::printf("  ffprobe -show_packets          %8.1f ms  (ratio %.2f, aim < 1.5)\n", median(probe),
                median(inspect) / std::max(1.0, median(probe)));
    return 0;
}
