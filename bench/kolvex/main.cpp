// Times Kolvex repackaging and encrypting a 60 s 720p H.264 clip of about
// 50 MB beside
// "ffmpeg -c copy" into an MPEG program stream, in the same run on the same
// clip, and prints the wall-time ratio. Not a test: run it by hand. The clip's
// sound is MP2, which both outputs can carry unchanged (a program stream
// cannot carry AAC).
//
//   kolvex_bench [runs]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool runProgram(const QString &program, const QStringList &args, qint64 *elapsedMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, args);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (elapsedMs)
        *elapsedMs = timer.elapsed();
    return true;
}

double loadAverage()
{
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString kolvex = QStringLiteral(TALVERO_BIN_DIR "/Kolvex/Kolvex");

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    const QString clip = dir.filePath("clip.mp4");
    std::printf("making a 60 s 1280x720 H.264 clip with MP2 sound...\n");
    std::fflush(stdout);
    if (!runProgram("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y",
                               "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25",
                               "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=32000",
                               "-t", "60", "-c:v", "libx264", "-preset", "ultrafast", "-b:v", "6600k",
                               "-maxrate", "6600k", "-bufsize", "6600k",
                               "-g", "50", "-bf", "0", "-pix_fmt", "yuv420p", "-c:a", "mp2", "-ac", "1",
                               "-shortest", clip},
                    nullptr)) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    std::printf("\nclip: %lld bytes\n", static_cast<long long>(QFileInfo(clip).size()));

    const double loadBefore = loadAverage();
    std::vector<qint64> kolvexMs, ffmpegMs;
    for (int i = 0; i < runs; ++i) {
        qint64 ms = 0;
        const QString out = dir.filePath("kolvex.mp4");
        if (!runProgram(kolvex, {"3", "0123456789abcdef", "2", clip, out}, &ms) || !QFileInfo::exists(out + "-total.txt")) {
            std::fprintf(stderr, "Kolvex failed\n");
            return 1;
        }
        kolvexMs.push_back(ms);
        // "fatal": the program stream muxer complains about its buffer model
        // at this bit rate, which does not matter for the timing.
        if (!runProgram("ffmpeg", {"-hide_banner", "-loglevel", "fatal", "-y", "-i", clip, "-c", "copy", "-f", "mpeg",
                                   dir.filePath("copy.mpg")},
                        &ms)) {
            std::fprintf(stderr, "ffmpeg -c copy failed\n");
            return 1;
        }
        ffmpegMs.push_back(ms);
    }
    const qint64 k = median(kolvexMs);
    const qint64 f = median(ffmpegMs);
    std::printf("Kolvex (repackage, AES-128, side files, cover): %lld ms (median of %d), output %lld bytes\n",
                static_cast<long long>(k), runs, static_cast<long long>(QFileInfo(dir.filePath("kolvex.mp4")).size()));
    std::printf("ffmpeg -c copy to MPEG-PS:                      %lld ms (median of %d), output %lld bytes\n",
                static_cast<long long>(f), runs, static_cast<long long>(QFileInfo(dir.filePath("copy.mpg")).size()));
    std::printf("ratio Kolvex / ffmpeg: %.2f (aim: at most 1.2), load %.2f before, %.2f after\n",
                f > 0 ? double(k) / double(f) : 0.0, loadBefore, loadAverage());
    return 0;
}
