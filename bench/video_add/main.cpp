// Adds five 20 s 1280x720 clips on the video check result page, which
// re-encodes them with Kolvex in the background one after another, and runs
// Kolvex on the same clips directly, one after another, in the same run:
// three rounds of each, alternating, each with the same 1 ms timer on the GUI
// thread that measures its stalls. Prints the median total times, their
// ratio (aim: within 1.1x) and the longest stall of the GUI thread while the
// page works (aim: under 50 ms), measured as the longest gap between 1 ms
// timer ticks. Not a test: run it by hand.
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
#include <QtConcurrent>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kClips = 5;
constexpr int kRounds = 3;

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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Gaps between 1 ms timer ticks on the GUI thread while `work` runs there
// (spinning the event loop itself); the longest one, in nanoseconds.
class StallMeter
{
public:
    StallMeter()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_ticker.start(1);
    }
    qint64 longest() const { return m_longest; }

private:
    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// Runs Kolvex on each clip in turn from a thread, as a caller that keeps its
// window alive would, with the GUI thread's event loop and timer going.
bool runDirectly(const QString &kolvex, const QString &key, const QStringList &clips, const QString &output,
                 double *elapsedMs, qint64 *longestStall)
{
    StallMeter meter;
    QElapsedTimer clock;
    clock.start();
    QFuture<bool> all = QtConcurrent::run([=] {
        for (const QString &clip : clips) {
            if (!runProgram(kolvex, {"3", key, "2", clip, output}) || !QFileInfo::exists(output + "-total.txt"))
                return false;
        }
        return true;
    });
    while (!all.isFinished())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    *elapsedMs = clock.nsecsElapsed() / 1e6;
    *longestStall = meter.longest();
    return all.result();
}

// Adds the clips on a fresh page and waits until the page has re-encoded
// them all; the wall time and the longest stall of the GUI thread.
bool addOnPage(const QStringList &clips, double *elapsedMs, qint64 *longestStall)
{
    CVideoCheckResult page;
    page.resize(1280, 720);
    page.show();
    page.setFileChooser([&clips](const QString &, const QString &) { return clips; });
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();

    bool done = false;
    QObject::connect(&page, &CVideoCheckResult::signalVideosReencoded, [&done] { done = true; });
    StallMeter meter;
    QElapsedTimer clock;
    clock.start();
    QTimer::singleShot(0, [&page] { page.findChild<QPushButton *>(QStringLiteral("uploadVideoBtn"))->click(); });
    while (!done && clock.elapsed() < 600000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    *elapsedMs = clock.nsecsElapsed() / 1e6;
    *longestStall = meter.longest();
    const auto covers = page.coverPaths();
    if (!done || covers.size() != size_t(clips.size())
        || !std::all_of(covers.begin(), covers.end(), [](const QString &cover) { return QFileInfo::exists(cover); })) {
        std::fprintf(stderr, "the page did not re-encode every clip\n");
        return false;
    }
    return true;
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
    const QString output = dir.filePath(QStringLiteral("direct.mp4"));
    // A first run brings the tool and the clips into the page cache.
    runProgram(kolvex, {"3", key, "2", clips.first(), output});

    // Rounds alternate the two ways, so that a change of the machine's load
    // falls on both.
    std::vector<double> directMs;
    std::vector<double> pageMs;
    qint64 longest = 0;
    qint64 longestIdle = 0;
    for (int round = 0; round < kRounds; ++round) {
        double direct = 0;
        qint64 idleStall = 0;
        if (!runDirectly(kolvex, key, clips, output, &direct, &idleStall)) {
            std::fprintf(stderr, "Kolvex failed\n");
            return 1;
        }
        directMs.push_back(direct);
        longestIdle = std::max(longestIdle, idleStall);

        double ms = 0;
        qint64 stall = 0;
        if (!addOnPage(clips, &ms, &stall))
            return 1;
        pageMs.push_back(ms);
        longest = std::max(longest, stall);
        std::printf("round %d: Kolvex directly %.0f ms (GUI thread idle, longest stall %.1f ms), on the page %.0f ms "
                    "(longest stall %.1f ms)\n",
                    round + 1, direct, idleStall / 1e6, ms, stall / 1e6);
        std::fflush(stdout);
    }

    std::printf("clips: %d x 20 s 1280x720, %d rounds\n", kClips, kRounds);
    std::printf("Kolvex directly, one after another (median): %.0f ms\n", median(directMs));
    std::printf("added on the page, in the background one after another (median): %.0f ms\n", median(pageMs));
    std::printf("ratio page / direct: %.3f (aim: within 1.1)\n", median(pageMs) / median(directMs));
    std::printf("longest GUI-thread stall while the page re-encodes: %.1f ms (aim: under 50 ms)\n", longest / 1e6);
    std::printf("longest GUI-thread stall of an idle GUI thread beside Kolvex alone: %.1f ms (the machine's share)\n",
                longestIdle / 1e6);
    return 0;
}
