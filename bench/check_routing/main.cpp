// Routes 200 picture check results of 50 detection targets each through the
// checking area, emitted from a worker thread and delivered queued, as the
// core's check worker delivers them. Prints the time the GUI thread spent
// handling events from the first result until the result page is laid out
// (aim: under 1 s in all) and the longest stall of the GUI thread while the
// results arrive (aim: no stall over 50 ms), measured as the longest gap
// between 1 ms timer ticks; the median of the runs. There is no
// peer to compare with. Not a test: run it by hand.
//
//   check_routing_bench [--runs N] [--grab FILE]

#include "../BenchOptions.h"

#include "hub/CDataCenter.h"
#include "model-check-results/CCheckModelResult.h"
#include "model-checking-flow/CCheckModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Times every outermost event the GUI thread handles, except the ticks of
// the stall probe itself.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Qt hands this the events of every thread too; the busy time and the
        // depth are the GUI thread's own, kept without a lock.
        if (QThread::currentThread() != thread() || !m_timing || m_depth > 0 || receiver == m_probe)
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer clock;
        clock.start();
        const bool handled = QApplication::notify(receiver, event);
        m_busyNs += clock.nsecsElapsed();
        --m_depth;
        return handled;
    }

    void startTiming(QObject *probe)
    {
        m_probe = probe;
        m_busyNs = 0;
        m_timing = true;
    }
    qint64 stopTiming()
    {
        m_timing = false;
        return m_busyNs;
    }

private:
    QObject *m_probe = nullptr;
    bool m_timing = false;
    int m_depth = 0;
    qint64 m_busyNs = 0;
};

constexpr int kPictures = 200;
constexpr int kTargets = 50;

// Stands for the core's check worker: emits the results from its own thread.
class ResultSource : public QObject
{
    Q_OBJECT
public:
    void emitAll(const QStringList &paths, const QString &text)
    {
        for (const QString &path : paths) {
            CheckModelResult result;
            result.modelType = MODEL_DETECTION;
            result.state = 2;
            result.filePath = path;
            result.result = text;
            emit checkResult(result);
        }
    }

signals:
    void checkResult(CheckModelResult result);
};

QString resultText()
{
    QString targets;
    for (int i = 0; i < kTargets; ++i) {
        if (i)
            targets += QLatin1Char(',');
        targets += QStringLiteral(R"({"name":"target%1","confidence":%2,"rect":{"x":"%3","y":"%4","w":"20","h":"30"}})")
                       .arg(i % 7)
                       .arg(500 + i)
                       .arg(i * 10)
                       .arg(i * 5);
    }
    return QStringLiteral(R"({"data":[%1]})").arg(targets);
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Run
{
    double routingMs = 0;
    double longestStallMs = 0;
    bool switched = false;
};

Run routeOnce(TimedApplication &app, const QString &grab)
{
    Run run;
    CCheckModel page;
    page.resize(1400, 800);
    page.show();
    QStringList paths;
    for (int i = 0; i < kPictures; ++i)
        paths << QStringLiteral("/bench/picture%1.jpg").arg(i);
    page.SlotSelectCheckPic(paths);  // without a core nothing is uploaded
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();

    ResultSource source;
    QThread worker;
    source.moveToThread(&worker);
    // Connected as the core's signal is: queued into the page's slot.
    QObject::connect(&source, &ResultSource::checkResult, &page, &CCheckModel::SlotCheckModelResult);

    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    worker.start();
    clock.start();
    ticker.start(1);
    app.startTiming(&ticker);
    const QString text = resultText();
    QMetaObject::invokeMethod(&source, [&source, paths, text] { source.emitAll(paths, text); });
    while ((page.resultCount() < kPictures || page.pendingResultCount() > 0) && clock.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // The list and the picture are laid out after the switch: count that too.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    run.routingMs = app.stopTiming() / 1e6;
    ticker.stop();
    worker.quit();
    worker.wait();

    run.longestStallMs = longest / 1e6;
    run.switched = page.currentPage() == CCheckModel::PictureResultPage
                   && page.pictureResultPage()->results().size() == size_t(kPictures);
    if (!grab.isEmpty())
        page.grab().save(grab);
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    TimedApplication app(argc, argv);
    const BenchOptions options = readBenchOptions(argc, argv, 3);
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    std::vector<double> routing;
    std::vector<double> stalls;
    for (int i = 0; i < options.runs; ++i) {
        const Run run = routeOnce(app, i + 1 == options.runs ? options.grab : QString());
        if (!run.switched) {
            std::fprintf(stderr, "the results page did not open with every result\n");
            return 1;
        }
        std::printf("run %d: GUI-thread time %.1f ms, longest stall %.1f ms\n", i + 1, run.routingMs,
                    run.longestStallMs);
        routing.push_back(run.routingMs);
        stalls.push_back(run.longestStallMs);
    }
    std::printf("check_routing: %d results x %d targets\n", kPictures, kTargets);
    std::printf("  GUI-thread time (median):         %.1f ms   aim: under 1000 ms\n", median(routing));
    std::printf("  longest GUI stall (median):       %.1f ms   aim: under 50 ms\n", median(stalls));
    std::printf("  peer: none (no other implementation to run)\n");
    return 0;
}

#include "main.moc"
