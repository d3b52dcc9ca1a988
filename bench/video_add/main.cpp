// Adds five 20 s 1280x720 clips on the video check result page, which
// re-encodes them with Kolvex in the background one after another, and runs
// Kolvex on the same clips directly, one after another, in the same run.
// Prints both total times, their ratio (aim: within 1.1x) and the longest
// stall of the GUI thread while the page works (aim: under 50 ms), measured
// as the longest gap between 1 ms timer ticks. Not a test: run it by hand.
//
//   video_add_bench

#include "model-check-results/CVideoCheckResult.h"

#include "transport/CPublicData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kClips = 5;

bool runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit;
}

bool makeClip(const QString &path)
{
    return runProgram(QStringLiteral("ffmpeg"),
                      {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                       "testsrc2=size=1280x720:rate=25", "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=32000",
                       "-t", "20", "-c:v", "libx264", "-preset", "ultrafast", "-b:v", "4M", "-g", "50", "-bf", "0",
                       "-pix_fmt", "yuv420p", "-c:a", "mp2", "-ac", "1", "-shortest", path})
        && QFileInfo::exists(path);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot create a temporary folder\n");
        return 1;
    }
    // The page runs "<program folder>/Kolvex/Kolvex": the temporary folder
    // stands for the program folder and reaches the built tool.
    const QString kolvexFolder = QStringLiteral(TALVERO_BIN_DIR "/Kolvex");
    if (!QFile::link(kolvexFolder, dir.filePath(QStringLiteral("Kolvex")))) {
        std::fprintf(stderr, "cannot link %s\n", qPrintable(kolvexFolder));
        return 1;
    }
    CPublicData::getInstance()->setModulePath(dir.path().toStdString());

    std::printf("making %d clips of 20 s, 1280x720 H.264...\n", kClips);
    std::fflush(stdout);
    QStringList clips;
    for (int i = 0; i < kClips; ++i) {
        const QString clip = dir.filePath(QStringLiteral("clip%1.mp4").arg(i));
        if (!makeClip(clip)) {
            std::fprintf(stderr, "ffmpeg could not make %s\n", qPrintable(clip));
            return 1;
        }
        clips << clip;
    }

    const QString kolvex = kolvexFolder + QStringLiteral("/Kolvex");
    const QString key = QString::fromStdString(CPublicData::getInstance()->getCheckVideoKey());
    const QString direct = dir.filePath(QStringLiteral("direct.mp4"));
    // A first run brings the tool and the clips into the page cache.
    runProgram(kolvex, {"3", key, "2", clips.first(), direct});
    QElapsedTimer directClock;
    directClock.start();
    for (const QString &clip : clips) {
        if (!runProgram(kolvex, {"3", key, "2", clip, direct}) || !QFileInfo::exists(direct + "-total.txt")) {
            std::fprintf(stderr, "Kolvex failed on %s\n", qPrintable(clip));
            return 1;
        }
    }
    const double directMs = directClock.nsecsElapsed() / 1e6;

    CVideoCheckResult page;
    page.resize(1280, 720);
    page.show();
    page.setFileChooser([&clips](const QString &, const QString &) { return clips; });
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();

    bool done = false;
    QObject::connect(&page, &CVideoCheckResult::signalVideosReencoded, [&done] { done = true; });
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start(1);
    QTimer::singleShot(0, [&page] { page.findChild<QPushButton *>(QStringLiteral("uploadVideoBtn"))->click(); });
    QElapsedTimer pageClock;
    pageClock.start();
    while (!done && pageClock.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double pageMs = pageClock.nsecsElapsed() / 1e6;
    ticker.stop();
    if (!done) {
        std::fprintf(stderr, "the page did not finish\n");
        return 1;
    }
    const auto covers = page.coverPaths();
    if (covers.size() != size_t(kClips)
        || !std::all_of(covers.begin(), covers.end(), [](const QString &cover) { return QFileInfo::exists(cover); })) {
        std::fprintf(stderr, "not every clip got its cover\n");
        return 1;
    }

    std::printf("clips: %d x 20 s 1280x720\n", kClips);
    std::printf("Kolvex directly, one after another: %.0f ms\n", directMs);
    std::printf("added on the page (background, one after another): %.0f ms\n", pageMs);
    std::printf("ratio page / direct: %.3f (aim: within 1.1)\n", pageMs / directMs);
    std::printf("longest GUI-thread stall while re-encoding: %.1f ms (aim: under 50 ms)\n", longest / 1e6);
    return 0;
}
