// The annotation tool's background player (CPlayControl, as the capture and
// thumbnail workers drive it) on a 60 s 1080p H.264 clip: the time from the
// open to the first decoded frame, and the decode rate of the whole clip
// beside "ffmpeg -f null -" decoding the same clip in the same run.
// Not a test: run it by hand.
//
//   background_player_bench [runs]

#include "CPlayControl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

// Sets both the length of the generated clip and the count playThrough demands; the 60 s named in
// the clip and in the printed text holds just for 1500.
constexpr int kFrames = 1500; // 60 s at 25 frames per second

// Blocks until the program exits. A failed start, 15 minutes without an end, a crash or a non-zero
// exit code gives false and prints its standard error. elapsedMs may be null and is written only
// on success; it includes process start-up.
bool runProgram(const QString &program, const QStringList &args, qint64 *elapsedMs)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    if (!process.waitForFinished(900000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    if (elapsedMs)
        *elapsedMs = timer.elapsed();
    return true;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; an even count gives
// the upper middle, so 10, 20, 30, 40 yields 30.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Written by the player's callbacks and polled by playThrough, hence the atomics. The clock is
// started before the callbacks are registered and is only read after that.
struct Progress
{
    std::atomic<int> frames{0};
    std::atomic<qint64> firstFrameNs{-1};
    std::atomic<bool> ended{false};
    QElapsedTimer clock;

    static void decode(long, char *, long, const VidoraFrameInfo *info, void *user)
    {
        auto *self = static_cast<Progress *>(user);
        if (info->type != VIDORA4_T_YV12)
            return;
        // fetch_add returns the count before the addition, so just the first picture sees 0 and
        // records the time.
        if (self->frames.fetch_add(1) == 0)
            self->firstFrameNs.store(self->clock.nsecsElapsed());
    }
    static void fileEnd(long, void *user) { static_cast<Progress *>(user)->ended.store(true); }
};

// One play of the clip through the player, as the capture worker does it.
bool playThrough(CPlayControl &control, const QString &clip, double *openMs, double *firstFrameMs, double *decodeMs)
{
    Progress progress;
    PlayCallbackInfo callbacks;
    callbacks.pDecCallBack = &Progress::decode;
    callbacks.pFileEndCallBack = &Progress::fileEnd;
    callbacks.pUser = &progress;
    progress.clock.start();
    if (!control.SetCallbackParam(&callbacks) || !control.OpenLocalFile(&clip))
        return false;
    *openMs = progress.clock.nsecsElapsed() / 1e6;
    if (!control.PlayNotSync())
        return false;
    // Polling each millisecond can add about 1 ms to the result; the ten-minute limit keeps a
    // missing end report from hanging the benchmark.
    while (!progress.ended.load() && progress.clock.elapsed() < 600000)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Taken before Close, so shutting down is not counted, while the open is: the clock has run
    // since before it.
    const qint64 endNs = progress.clock.nsecsElapsed();
    control.Close();
    // main divides kFrames by the time, not the counted frames, so a play with any other count
    // would give a false rate.
    if (progress.frames.load() != kFrames) {
        std::fprintf(stderr, "the player decoded %d of %d frames\n", progress.frames.load(), kFrames);
        return false;
    }
    *firstFrameMs = progress.firstFrameNs.load() / 1e6;
    *decodeMs = endNs / 1e6;
    return true;
}

double loadAverage()
{
    double load = -1;
    if (FILE *file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1;
        std::fclose(file);
    }
    return load;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Without an argument there are 3 runs; zero, negative or non-numeric text gives 1, so median
    // never gets an empty list.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip1080-60s.mp4"));
    // Encoded once and shared by all runs, with a keyframe at least every 50 frames, which is two
    // seconds of video.
    if (!runProgram(QStringLiteral("ffmpeg"),
                    {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                     "testsrc2=size=1920x1080:rate=25", "-frames:v", QString::number(kFrames), "-c:v", "libx264",
                     "-preset", "veryfast", "-g", "50", "-pix_fmt", "yuv420p", clip},
                    nullptr))
        return 1;

    CPlayControl control;
    std::vector<double> first;
    std::vector<double> player;
    std::vector<double> ffmpeg;
    for (int run = 0; run < runs; ++run) {
        double openMs = 0;
        double firstMs = 0;
        double decodeMs = 0;
        if (!playThrough(control, clip, &openMs, &firstMs, &decodeMs))
            return 1;
        qint64 ffmpegMs = 0;
        if (!runProgram(QStringLiteral("ffmpeg"), {"-hide_banner", "-loglevel", "error", "-i", clip, "-f", "null", "-"},
                        &ffmpegMs))
            return 1;
        first.push_back(firstMs);
        player.push_back(decodeMs);
        ffmpeg.push_back(static_cast<double>(ffmpegMs));
        std::printf("run %d (load %.2f): open %.1f ms, first frame %.1f ms, player %.0f ms, ffmpeg %lld ms\n",
                    run + 1, loadAverage(), openMs, firstMs, decodeMs, static_cast<long long>(ffmpegMs));
    }
    // Clip frames over median seconds: a median of 3000 ms gives 1500 * 1000 / 3000 = 500
    // frames/s.
    const double playerFps = kFrames * 1000.0 / median(player);
    const double ffmpegFps = kFrames * 1000.0 / median(ffmpeg);
    std::printf("1080p H.264, %d frames (60 s), median of %d runs\n", kFrames, runs);
    std::printf("  first decoded frame  %8.1f ms (aim: under 300 ms)\n", median(first));
    std::printf("  player decode        %8.1f frames/s\n", playerFps);
    std::printf("  ffmpeg -f null -     %8.1f frames/s\n", ffmpegFps);
    std::printf("  ratio                %8.2f (aim: at least 0.8)\n", playerFps / ffmpegFps);
    return 0;
}
