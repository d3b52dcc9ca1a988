// gui_stall: how long the GUI thread of the real client stands still while a
// user works. The client's own classes run offscreen in this process against
// the fake platform on loopback; the bench
//   1. logs in (500 models of 5 versions, 2,000 data sets on the fake),
//   2. opens the object detection workspace and its data set area,
//   3. uploads a zip of 10,000 pictures (made here) into a detection data set,
//   4. meanwhile pages the data set list and opens the picture page of a
//      data set of 80 pictures, then pages the list again,
// until the upload has finished. Each of these actions of the user runs as
// one event of the loop, as the window system's click does. A timer on the
// GUI thread ticks every 5 ms; a gap between two ticks is a stall. Prints
// the longest stall against the aim and the three longest with what ran in
// them (the event that took most of its own time, and the step of the
// script), and how much of each the GUI thread ran and how much it stood
// runnable waiting for a processor: the rest it slept (on a lock, or with
// nothing to do).
// A timer is not a user: a local event loop that shuts out user input keeps
// it ticking while keys and clicks wait. So a thread of the bench's own, as
// the window system's reader is, hands the focused window a key press every
// 5 ms the way the window system does (queued as input, not posted), on its
// own clock: a press falls inside a stall as a user's would. The bench
// prints the longest wait from handing a press over to its delivery: a
// thread that stands still and a thread that runs but holds input back both
// show in the waits. The machine's load stands beside the figures, and so
// does the late wake-up of a process of the bench's own that only sleeps
// 5 ms at a time in the same span: a wait as long as that is the machine's
// (its scheduler's), not the client's. Each press's wait is also split into
// what the GUI thread ran meanwhile, how long it stood runnable waiting for a
// processor and how long it slept: the first is the client's own work
// holding the press back, which the machine's load does not lengthen, so
// that figure compares two builds even on a busy machine. While the upload
// runs, the processor time of each event the loop delivers is kept too: the
// longest single events and what they were, against the aim of 4 ms, and
// the longest wait of a press handed over from the upload's start on,
// against the aim of 8 ms.
//
//   gui_stall [--pictures N] [--latency-ms N] [--repaints N] [--roundtrips N]
//
// --repaints N uploads nothing: it draws the whole home window N times on
// the data set list and then on the picture page (what a screen change costs
// the GUI thread in one event) and prints the processor time of a drawing,
// least and median.
//
// --roundtrips N uploads nothing: it opens the picture page from the data set
// list (the 查看 click) and goes back N times, each as one event of the loop,
// and prints for each way the longest single event it caused (the click's
// handler itself or a repaint after it) in GUI-thread processor time, least
// and median, and what it most often was.

#include "../BenchZip.h"
#include "FakeContent.h"
#include "NavigationPress.h"
#include "FakeObjectStorage.h"
#include "FakePictureStore.h"
#include "FakePlatform.h"
#include "Tarnet.h"
#include "data-set-management/CDateSetMangerTableView.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "shell/CClientStartup.h"
#include "shell/CHomePage.h"
#include "shell/CLoginPage.h"
#include "shell/CNavigationBar.h"
#include "shell/CNavigetonChildBar.h"
#include "shell/CSingleInstance.h"
#include "shell/TalveroCS.h"
#include "transport/CPublicData.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QMap>
#include <QLineEdit>
#include <QMetaEnum>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const double kAimMs = 50.0;
const int kTickMs = 5;
const int kFrameMs = 16;  // one frame at 60 Hz: a later key or wake-up is felt
const int kUploadKeyAimMs = 8;  // within one 120 Hz frame, while the upload runs
// The GUI thread's own work in one event while the upload runs: a key waits
// behind it, and half a 120 Hz frame leaves the rest for the machine.
const double kEventAimMs = 4.0;

// Times every event the application delivers on the GUI thread, nested ones
// apart, and sums their own time by kind (event type and receiver class)
// since the last reset: the kind that took most is "what ran" in a gap.
class StallApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Qt hands this the events of every thread (a worker's timers and
        // queued calls, a loader's child objects); the sums and the nesting
        // below are the GUI thread's own, kept without a lock.
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const qint64 start = m_clock.nsecsElapsed();
        // A press reaches the window's shortcut check first, then the window.
        if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) && onKeyDelivered) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == kProbeKey)
                onKeyDelivered(key->nativeScanCode(), start);
        }
        const qint64 nestedBefore = m_nestedNs;
        m_nestedNs = 0;
        // The receiver may be gone once the event is handled; its class is
        // kept, and named only when the figures are printed, so that the
        // probe adds little to the deliveries it measures.
        const KindKey kind{int(event->type()), receiver ? receiver->metaObject() : nullptr};
        // The processor time of a delivery a loop made: what the GUI
        // thread's own work holds every later event back by, whatever the
        // machine's load adds to it. A handler that waits in a loop of its
        // own (a request's wait) lets that loop deliver events, the user's
        // keys among them: those deliveries are events of their own, not
        // the handler's work.
        const bool ofALoop = m_depth == 0 || (!m_turnDepths.empty() && m_turnDepths.back() == m_depth);
        const bool timed = ofALoop && measuresCpu;
        const qint64 cpuStart = timed ? ownCpuNs() : 0;
        const qint64 inLoopsBefore = m_cpuInInnerLoopsNs;
        if (timed)
            m_cpuInInnerLoopsNs = 0;
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        if (timed) {
            const qint64 cpu = ownCpuNs() - cpuStart;
            keepCpu(cpu - m_cpuInInnerLoopsNs, kind);
            if (onTimedDelivery)
                onTimedDelivery(cpu - m_cpuInInnerLoopsNs, describe(kind));
            m_cpuInInnerLoopsNs = inLoopsBefore + (m_depth > 0 ? cpu : 0);
        }
        const qint64 total = m_clock.nsecsElapsed() - start;
        const qint64 own = total - m_nestedNs;
        m_nestedNs = nestedBefore + total;
        Kind &sum = m_kinds[kind];
        sum.ownNs += own;
        ++sum.count;
        // A delivery the loop made (not one inside another) holds every
        // later event back for its whole time, the nested ones included.
        if (m_depth == 0 && total > m_longestDelivery.value(step).first)
            m_longestDelivery[step] = {total, describe(kind)};
        return handled;
    }

    // A turn of an event loop on the GUI thread begins or ends (a glib
    // iteration, the application's loop or one a handler runs).
    void loopTurn(bool begins)
    {
        if (QThread::currentThread() != thread())
            return;
        if (begins)
            m_turnDepths.push_back(m_depth);
        else if (!m_turnDepths.empty())
            m_turnDepths.pop_back();
    }

    // The step of the script the deliveries belong to.
    QString step;
    // Told the processor time of each delivery timed, with what it was.
    std::function<void(qint64 ns, const QString &what)> onTimedDelivery;
    // While set, the processor time of each delivery of the loop is kept:
    // the longest ones, with their kind and step.
    bool measuresCpu = false;
    struct CpuDelivery
    {
        qint64 ns = 0;
        QString what;
        QString step;
        double endedAt = 0;  // monotonic s: where a profile finds it
    };
    static const int kLongestCpuKept = 5;
    // The deliveries that took most of the GUI thread's processor time while
    // measured, most first.
    std::vector<CpuDelivery> longestCpuDeliveries() const
    {
        std::vector<CpuDelivery> longest;
        for (const PendingCpu &kept : m_longestCpu)
            longest.push_back({kept.ns, describe(kept.kind), kept.step, kept.endedAt});
        return longest;
    }
    // Per step, the longest delivery of the loop and its kind.
    QMap<QString, std::pair<qint64, QString>> longestDeliveries() const { return m_longestDelivery; }

    void startClock() { m_clock.start(); }
    qint64 clockNs() const { return m_clock.nsecsElapsed(); }

    // The key the probe presses (no widget of the client acts on it); its
    // scan code numbers the press.
    static const int kProbeKey = Qt::Key_F35;
    std::function<void(quint32 number, qint64 deliveredNs)> onKeyDelivered;
    // The kinds of event that took most own time since the last call, with
    // their time and count, most first (at most `limit`).
    QString takeTop(int limit)
    {
        std::vector<std::pair<qint64, KindKey>> kinds;
        for (auto it = m_kinds.cbegin(); it != m_kinds.cend(); ++it)
            kinds.emplace_back(it.value().ownNs, it.key());
        std::sort(kinds.begin(), kinds.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
        QStringList top;
        for (int i = 0; i < int(kinds.size()) && i < limit; ++i) {
            const KindKey &key = kinds[size_t(i)].second;
            top << QStringLiteral("%1 x%2 %3 ms").arg(describe(key)).arg(m_kinds.value(key).count).arg(kinds[size_t(i)].first / 1e6, 0, 'f', 1);
        }
        return top.join(QStringLiteral("; "));
    }
    // The kind of event that took most own time since the last call, its
    // time and count; then forget them all.
    QString takeLongest(double *ownMs, int *count)
    {
        QString longest;
        qint64 most = -1;
        *count = 0;
        for (auto it = m_kinds.cbegin(); it != m_kinds.cend(); ++it) {
            if (it.value().ownNs > most) {
                most = it.value().ownNs;
                longest = describe(it.key());
                *count = it.value().count;
            }
        }
        *ownMs = most > 0 ? most / 1e6 : 0;
        m_kinds.clear();
        return longest;
    }

private:
    struct Kind
    {
        qint64 ownNs = 0;
        int count = 0;
    };

    struct KindKey
    {
        int type;
        const QMetaObject *receiverClass;
        bool operator==(const KindKey &other) const
        {
            return type == other.type && receiverClass == other.receiverClass;
        }
    };
    friend uint qHash(const KindKey &key, uint seed) { return qHash(key.receiverClass, seed) ^ uint(key.type); }

    static QString describe(const KindKey &kind)
    {
        const char *type = QMetaEnum::fromType<QEvent::Type>().valueToKey(kind.type);
        QString text = type ? QString::fromLatin1(type) : QStringLiteral("event %1").arg(kind.type);
        text += QStringLiteral(" to ") + QString::fromLatin1(kind.receiverClass ? kind.receiverClass->className() : "?");
        return text;
    }

    static qint64 ownCpuNs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }
    // Kept sorted, most first; the kind is named only when printed.
    void keepCpu(qint64 ns, const KindKey &kind)
    {
        if (int(m_longestCpu.size()) == kLongestCpuKept && ns <= m_longestCpu.back().ns)
            return;
        const auto at = std::find_if(m_longestCpu.begin(), m_longestCpu.end(),
                                     [ns](const PendingCpu &kept) { return kept.ns < ns; });
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        m_longestCpu.insert(at, PendingCpu{ns, kind, step, double(now.tv_sec) + double(now.tv_nsec) / 1e9});
        if (int(m_longestCpu.size()) > kLongestCpuKept)
            m_longestCpu.pop_back();
    }

    struct PendingCpu
    {
        qint64 ns;
        KindKey kind;
        QString step;
        double endedAt;
    };
    std::vector<PendingCpu> m_longestCpu;
    std::vector<int> m_turnDepths;  // the delivery depth each running loop turn delivers at
    qint64 m_cpuInInnerLoopsNs = 0;  // of the timed delivery running, spent in loops inside it
    QElapsedTimer m_clock;
    qint64 m_nestedNs = 0;
    int m_depth = 0;
    QMap<QString, std::pair<qint64, QString>> m_longestDelivery;
    QHash<KindKey, Kind> m_kinds;
};

std::atomic<StallApplication *> g_stallApplication{nullptr};

} // namespace

// Every turn of a glib event loop passes here (Qt's dispatcher calls glib
// through the dynamic linker, and the program's definition comes first): the
// probe learns which deliveries a loop made, whatever handler runs it.
extern "C" int g_main_context_iteration(void *context, int mayBlock)
{
    using Iteration = int (*)(void *, int);
    static const auto real = reinterpret_cast<Iteration>(::dlsym(RTLD_NEXT, "g_main_context_iteration"));
    StallApplication *app = g_stallApplication;
    if (app)
        app->loopTurn(true);
    const int dispatched = real(context, mayBlock);
    if (app)
        app->loopTurn(false);
    return dispatched;
}

namespace {

// CPU time of the calling thread, in ms.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Time the GUI thread has spent runnable but waiting for a processor, in ms
// (the kernel's run-queue wait; -1 where it is not kept): a gap with little
// CPU is either this or a sleep (a lock, a wait). The file is opened once, by
// the GUI thread's first call, and read again in place: opening a /proc file
// on every tick cost the GUI thread more than reading it.
double threadQueueMs()
{
    static const int file = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return -1;
    char text[128];
    const ssize_t size = ::pread(file, text, sizeof text - 1, 0);
    if (size <= 0)
        return -1;
    text[size] = '\0';
    unsigned long long ranNs = 0;
    unsigned long long waitedNs = 0;
    return std::sscanf(text, "%llu %llu", &ranNs, &waitedNs) == 2 ? double(waitedNs) / 1e6 : -1;
}

// The CPU clock of the calling thread, which any thread may read.
clockid_t threadCpuClock()
{
    clockid_t clock = CLOCK_THREAD_CPUTIME_ID;
    if (pthread_getcpuclockid(pthread_self(), &clock) != 0)
        clock = CLOCK_THREAD_CPUTIME_ID;
    return clock;
}

qint64 clockNs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The run-queue wait of a thread, read by any thread from its schedstat
// file (opened once; -1 where it is not kept), in ns.
qint64 queueNs(int file)
{
    if (file < 0)
        return -1;
    char text[128];
    const ssize_t size = ::pread(file, text, sizeof text - 1, 0);
    if (size <= 0)
        return -1;
    text[size] = '\0';
    unsigned long long ranNs = 0;
    unsigned long long waitedNs = 0;
    return std::sscanf(text, "%llu %llu", &ranNs, &waitedNs) == 2 ? qint64(waitedNs) : -1;
}

struct Stall
{
    double ms = 0;
    double cpuMs = 0;    // the GUI thread's CPU time in the gap
    double queueMs = 0;  // its wait for a processor in the gap
    QString step;
    QString what;
    QString detail;  // the top kinds of event, with GUI_STALL_DETAIL=N
    double ownMs = 0;
    int count = 0;
};

// The ticking timer and the three longest gaps it saw; the key presses a
// thread of its own hands over, and the longest wait of one.
class StallProbe : public QObject
{
public:
    explicit StallProbe(StallApplication *app) : m_app(app)
    {
        // Made on the GUI thread: its clocks, for the presser to read.
        m_guiCpuClock = threadCpuClock();
        m_guiSchedstat = ::open(QStringLiteral("/proc/self/task/%1/schedstat").arg(long(::syscall(SYS_gettid)))
                                    .toLocal8Bit().constData(),
                                O_RDONLY | O_CLOEXEC);
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this]() { tick(); });
        m_app->onKeyDelivered = [this](quint32 number, qint64 deliveredNs) { keyDelivered(number, deliveredNs); };
    }
    ~StallProbe() override
    {
        stopPressing();
        m_app->onKeyDelivered = nullptr;
        if (m_guiSchedstat >= 0)
            ::close(m_guiSchedstat);
    }

    void start()
    {
        m_since.start();
        m_cpuAtTick = threadCpuMs();
        m_queueAtTick = threadQueueMs();
        m_timer.start();
        m_pressing = true;
        m_presser = std::thread([this]() { pressKeys(); });
    }
    // The index of the step set last, in the script's order.
    int stepIndex() const
    {
        std::lock_guard<std::mutex> lock(m_pressMutex);
        return m_stepIndex;
    }
    void setStep(const QString &step)
    {
        m_step = step;
        m_app->step = step;
        {
            std::lock_guard<std::mutex> lock(m_pressMutex);
            m_steps.append(step);
            m_stepIndex = m_steps.size() - 1;
        }
        // With the detail on, the monotonic clock of each step's start lines
        // the steps up with a profile recorded with that clock.
        if (m_detail > 0) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::fprintf(stderr, "step %ld.%06ld %s\n", long(now.tv_sec), long(now.tv_nsec / 1000), qPrintable(step));
        }
    }
    const std::vector<Stall> &longest() const { return m_longest; }
    int ticks() const { return m_ticks; }
    // Presses stop at the end of the script; the ones still queued may
    // then arrive.
    void stopPressing()
    {
        m_pressing = false;
        if (m_presser.joinable())
            m_presser.join();
    }
    double longestKeyWaitMs() const { return m_longestKeyWaitNs / 1e6; }
    QString longestKeyWaitStep() const
    {
        std::lock_guard<std::mutex> lock(m_pressMutex);
        return m_steps.value(m_longestKeyWaitStep);
    }
    int keysPressed() const { return m_nextKey.load(); }
    int keysDelivered() const { return m_keysDelivered; }
    int keysLate() const { return m_keysLate; }
    struct KeyWait
    {
        QString step;
        qint64 ns = 0;
        double deliveredAt = 0;  // monotonic s, with the detail on
        int stepIndex = 0;       // in the script's order
    };
    // A press's wait split by what the GUI thread did meanwhile.
    struct WaitSplit
    {
        qint64 ns = 0;
        qint64 cpuNs = 0;    // it ran: the client's own work
        qint64 queueNs = -1; // it stood runnable, waiting for a processor
    };
    struct StepSplit
    {
        QString step;
        WaitSplit longest;  // the longest wait of the step
        WaitSplit mostCpu;  // the wait with the most GUI-thread CPU in it
    };
    // Per step, in the steps' order.
    std::vector<StepSplit> keyWaitSplitByStep() const
    {
        std::lock_guard<std::mutex> lock(m_pressMutex);
        std::vector<StepSplit> splits;
        for (auto it = m_splitByStep.cbegin(); it != m_splitByStep.cend(); ++it)
            splits.push_back({m_steps.value(it.key()), it.value().first, it.value().second});
        return splits;
    }
    // The longest wait of a press handed over in each step, in the steps' order.
    std::vector<KeyWait> keyWaitByStep() const
    {
        std::lock_guard<std::mutex> lock(m_pressMutex);
        std::vector<KeyWait> waits;
        for (auto it = m_keyWaitByStep.cbegin(); it != m_keyWaitByStep.cend(); ++it)
            waits.push_back({m_steps.value(it.key()), it.value(), m_keyWaitAtByStep.value(it.key()), it.key()});
        return waits;
    }

private:
    void tick()
    {
        ++m_ticks;
        const double gap = m_since.nsecsElapsed() / 1e6;
        m_since.restart();
        const double cpu = threadCpuMs();
        Stall stall;
        stall.ms = gap;
        stall.cpuMs = cpu - m_cpuAtTick;
        m_cpuAtTick = cpu;
        const double queue = threadQueueMs();
        stall.queueMs = queue >= 0 && m_queueAtTick >= 0 ? queue - m_queueAtTick : -1;
        m_queueAtTick = queue;
        stall.step = m_step;
        if (m_detail > 0)
            stall.detail = m_app->takeTop(m_detail);
        stall.what = m_app->takeLongest(&stall.ownMs, &stall.count);
        m_longest.push_back(stall);
        std::sort(m_longest.begin(), m_longest.end(), [](const Stall &a, const Stall &b) { return a.ms > b.ms; });
        if (m_longest.size() > 3)
            m_longest.resize(3);
    }

    // On the presser's thread, every tick of its own clock, whatever the GUI
    // thread does: queued as the window system queues a user's key, for the
    // focused window (shortcut check on delivery, as a real press), so that a
    // loop that excludes user input holds it too.
    void pressKeys()
    {
        auto next = std::chrono::steady_clock::now();
        while (m_pressing.load()) {
            next += std::chrono::milliseconds(kTickMs);
            std::this_thread::sleep_until(next);
            const quint32 number = quint32(m_nextKey++);
            {
                std::lock_guard<std::mutex> lock(m_pressMutex);
                m_pressedNs.insert(number, {m_app->clockNs(), m_stepIndex});
                m_pressedGui.insert(number, {clockNs(m_guiCpuClock), queueNs(m_guiSchedstat)});
            }
            QWindowSystemInterface::handleExtendedKeyEvent(nullptr, QEvent::KeyPress, StallApplication::kProbeKey,
                                                           Qt::NoModifier, number, 0, 0, QString(), false, 1, false);
            QWindowSystemInterface::handleExtendedKeyEvent(nullptr, QEvent::KeyRelease, StallApplication::kProbeKey,
                                                           Qt::NoModifier, number, 0, 0, QString(), false, 1, false);
        }
    }

    void keyDelivered(quint32 number, qint64 deliveredNs)
    {
        std::lock_guard<std::mutex> lock(m_pressMutex);
        const auto pressed = m_pressedNs.find(number);
        if (pressed == m_pressedNs.end())
            return;  // its shortcut check came first
        ++m_keysDelivered;
        const qint64 wait = deliveredNs - pressed.value().first;
        WaitSplit split;
        split.ns = wait;
        const auto gui = m_pressedGui.constFind(number);
        if (gui != m_pressedGui.cend()) {
            split.cpuNs = clockNs(CLOCK_THREAD_CPUTIME_ID) - gui.value().first;
            const qint64 queue = queueNs(m_guiSchedstat);
            split.queueNs = queue >= 0 && gui.value().second >= 0 ? queue - gui.value().second : -1;
            m_pressedGui.erase(gui);
        }
        auto &stepSplit = m_splitByStep[pressed.value().second];
        if (split.ns > stepSplit.first.ns)
            stepSplit.first = split;
        if (split.cpuNs > stepSplit.second.cpuNs)
            stepSplit.second = split;
        m_keysLate += wait > qint64(kFrameMs) * 1000000 ? 1 : 0;
        const int step = pressed.value().second;
        if (wait > m_longestKeyWaitNs) {
            m_longestKeyWaitNs = wait;
            m_longestKeyWaitStep = step;
        }
        if (wait > m_keyWaitByStep.value(step)) {
            m_keyWaitByStep[step] = wait;
            // With the detail on, when the press was delivered, on the clock
            // a profile can be recorded with.
            if (m_detail > 0) {
                timespec now{};
                clock_gettime(CLOCK_MONOTONIC, &now);
                m_keyWaitAtByStep[step] = double(now.tv_sec) + double(now.tv_nsec) / 1e9;
            }
        }
        m_pressedNs.erase(pressed);
    }

    StallApplication *m_app;
    std::thread m_presser;
    std::atomic<bool> m_pressing{false};
    std::atomic<int> m_nextKey{0};
    int m_keysDelivered = 0;
    int m_keysLate = 0;  // waited more than a frame
    // What the presser and the GUI thread share.
    mutable std::mutex m_pressMutex;
    QStringList m_steps;
    int m_stepIndex = -1;
    QHash<quint32, std::pair<qint64, int>> m_pressedNs;  // number: handed over, step
    // number: the GUI thread's CPU and run-queue wait at the hand-over, ns
    QHash<quint32, std::pair<qint64, qint64>> m_pressedGui;
    QMap<int, std::pair<WaitSplit, WaitSplit>> m_splitByStep;  // longest, most CPU
    clockid_t m_guiCpuClock = CLOCK_THREAD_CPUTIME_ID;
    int m_guiSchedstat = -1;
    qint64 m_longestKeyWaitNs = 0;
    int m_longestKeyWaitStep = -1;
    QMap<int, qint64> m_keyWaitByStep;
    QMap<int, double> m_keyWaitAtByStep;  // monotonic s, with the detail on
    int m_detail = qEnvironmentVariableIntValue("GUI_STALL_DETAIL");
    QTimer m_timer;
    QElapsedTimer m_since;
    double m_cpuAtTick = 0;
    double m_queueAtTick = -1;
    QString m_step;
    std::vector<Stall> m_longest;
    int m_ticks = 0;
};

// A child process that does nothing but sleep in poll() for 5 ms and wake,
// as an idle GUI thread does between events, and keeps how late it woke up
// between begin() and end(). Forked before any thread of the bench exists.
class WakeProbe
{
public:
    bool fork()
    {
        int toChild[2];
        int fromChild[2];
        if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0)
            return false;
        m_child = ::fork();
        if (m_child < 0)
            return false;
        if (m_child == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            ::_exit(run(toChild[0], fromChild[1]));
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_control = toChild[1];
        m_result = fromChild[0];
        return true;
    }
    void begin()
    {
        if (m_child > 0)
            (void)!::write(m_control, "b", 1);
    }
    struct Wakes
    {
        double worstLateMs = -1;  // -1: no child
        long late = 0;             // wake-ups more than a frame late
        long count = 0;
    };
    Wakes end()
    {
        Wakes wakes;
        if (m_child <= 0)
            return wakes;
        (void)!::write(m_control, "e", 1);
        if (::read(m_result, &wakes, sizeof wakes) != ssize_t(sizeof wakes))
            wakes = Wakes();
        ::close(m_control);
        ::close(m_result);
        ::waitpid(m_child, nullptr, 0);
        m_child = -1;
        return wakes;
    }

private:
    static double nowMs()
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }
    static int run(int control, int result)
    {
        char command = 0;
        if (::read(control, &command, 1) != 1)
            return 0;
        Wakes wakes;
        wakes.worstLateMs = 0;
        for (;;) {
            pollfd wait{control, POLLIN, 0};
            const double before = nowMs();
            if (::poll(&wait, 1, kTickMs) != 0)
                break;
            const double lateMs = nowMs() - before - kTickMs;
            wakes.worstLateMs = std::max(wakes.worstLateMs, lateMs);
            wakes.late += lateMs > kFrameMs ? 1 : 0;
            ++wakes.count;
        }
        return ::write(result, &wakes, sizeof wakes) == ssize_t(sizeof wakes) ? 0 : 1;
    }

    pid_t m_child = -1;
    int m_control = -1;
    int m_result = -1;
};

double loadAverage()
{
    double load[1] = {0};
    return ::getloadavg(load, 1) == 1 ? load[0] : -1;
}

// Runs the event loop until `done` holds or `timeoutMs` passed. The thread
// sleeps between events, as in the client's own loop: a loop that polls
// without end keeps the GUI thread on the processor, and a loaded scheduler
// then serves it after the threads that wait, which no user's client does.
bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer check;
    check.setInterval(10);
    bool finished = false;
    QObject::connect(&check, &QTimer::timeout, &loop, [&]() {
        finished = done();
        if (finished || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    check.start();
    loop.exec();
    return finished;
}

void runFor(int ms)
{
    runUntil([] { return false; }, ms);
}

// A user's action (a click, a press of an entry) runs as one event of the
// loop, as the window system's click does, not from the script between two
// turns: its handler is then an event among the others (timed as one during
// the upload), and a key pressed meanwhile is delivered when the loop comes
// to it, as a user's is.
void act(QObject *context, std::function<void()> action)
{
    QMetaObject::invokeMethod(context, std::move(action), Qt::QueuedConnection);
}

// The GUI thread's processor time of `count` whole repaints of `window`,
// one at a time with the loop turning between them, least and median.
void measureRepaints(QWidget *window, int count, const char *what)
{
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        timespec before{};
        timespec after{};
        // Drawn whole into a picture of the window's kind: a repaint of the
        // window leaves a widget that says it is opaque as the window's
        // buffer holds it, which a screen change does not.
        QImage picture(window->size() * window->devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(window->devicePixelRatioF());
        picture.fill(Qt::transparent);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
        window->render(&picture);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
        ms.push_back((after.tv_sec - before.tv_sec) * 1e3 + (after.tv_nsec - before.tv_nsec) / 1e6);
        runFor(5);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("a whole repaint of the home window on %s: %.2f ms of GUI-thread processor time least, %.2f ms median "
                "(%d repaints, %dx%d)\n",
                what, ms.front(), ms[ms.size() / 2], count, window->width(), window->height());
    std::fflush(stdout);
}

void fillFake(FakePlatform &fake)
{
    std::lock_guard<std::mutex> lock(fake.state().mutex);
    fake.state().records.addLoginLoad(500, 5, 2000);
}

// A detection data set of the fake, newest of all; its id.
int addDetectionSet(FakePlatform &fake, const std::string &name, int files)
{
    std::lock_guard<std::mutex> lock(fake.state().mutex);
    FakeRecords &records = fake.state().records;
    FakeDataSet set;
    set.id = records.newId();
    set.name = name;
    set.dataSetType = 2;
    set.createTime = records.newCreateTime();
    set.fileNum = files;
    records.dataSets.insert(records.dataSets.begin(), set);
    return set.id;
}

QByteArray jpeg(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((seed * 37) % 360, 150, 200));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(seed));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

// A zip of `count` pictures (links to a few distinct files, stored whole).
bool makeZip(const QString &folder, int count, QString *zip)
{
    const QString pictures = folder + QStringLiteral("/pictures");
    QDir().mkpath(pictures);
    const int distinct = 50;
    for (int i = 0; i < distinct; ++i) {
        QFile file(pictures + QStringLiteral("/d%1.jpg").arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(jpeg(640, 480, i)) <= 0)
            return false;
    }
    for (int i = distinct; i < count; ++i)
        QFile::copy(pictures + QStringLiteral("/d%1.jpg").arg(i % distinct),
                    pictures + QStringLiteral("/p%1.jpg").arg(i));
    *zip = folder + QStringLiteral("/pictures.zip");
    return packStoredZip(pictures, *zip, 300000);
}

} // namespace

// Opens the picture page and goes back `count` times, each way as one event
// of the loop (as the window system's click is); the longest single event of
// each way in GUI-thread processor time, least and median, and its most
// frequent kind.
void measureRoundtrips(StallApplication &app, int count, const std::function<void()> &open,
                       const std::function<void()> &back, QObject *openContext, QObject *backContext)
{
    struct Way
    {
        const char *what;
        std::vector<double> longestMs;
        QMap<QString, int> kinds;
    } ways[2] = {{"open the picture page (the 查看 click)", {}, {}}, {"back to the data set list", {}, {}}};
    qint64 longest = 0;
    QString longestWhat;
    app.onTimedDelivery = [&longest, &longestWhat](qint64 ns, const QString &what) {
        if (ns > longest) {
            longest = ns;
            longestWhat = what;
        }
    };
    app.measuresCpu = true;
    for (int i = 0; i < count; ++i) {
        for (int w = 0; w < 2; ++w) {
            longest = 0;
            act(w == 0 ? openContext : backContext, w == 0 ? open : back);
            runFor(250);
            ways[w].longestMs.push_back(longest / 1e6);
            ++ways[w].kinds[longestWhat];
        }
    }
    app.measuresCpu = false;
    app.onTimedDelivery = nullptr;
    for (Way &way : ways) {
        std::sort(way.longestMs.begin(), way.longestMs.end());
        QString most;
        int times = 0;
        for (auto it = way.kinds.cbegin(); it != way.kinds.cend(); ++it) {
            if (it.value() > times) {
                most = it.key();
                times = it.value();
            }
        }
        std::printf("%s: longest single event %.2f ms least, %.2f ms median of GUI-thread processor time "
                    "(%d times; most often %s, %d times)\n",
                    way.what, way.longestMs.front(), way.longestMs[way.longestMs.size() / 2], count,
                    qPrintable(most), times);
    }
}

int main(int argc, char *argv[])
{
    WakeProbe sleeper;
    if (!sleeper.fork())
        std::fprintf(stderr, "no wake-up probe: %s\n", std::strerror(errno));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    qputenv("WAYLAND_DISPLAY", "talvero-stall-" + QByteArray::number(::getpid()));
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    StallApplication app(argc, argv);
    g_stallApplication = &app;
    // Gone before the application is.
    struct Forget
    {
        ~Forget() { g_stallApplication = nullptr; }
    } forget;
    int pictures = 10000;
    int latencyMs = 0;
    int repaints = 0;
    int roundtrips = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--pictures") == 0)
            pictures = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--latency-ms") == 0)
            latencyMs = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--repaints") == 0)
            repaints = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--roundtrips") == 0)
            roundtrips = std::max(0, std::atoi(argv[++i]));
    }
    if (repaints > 0 || roundtrips > 0)
        pictures = 1;

    QTemporaryDir folder;
    std::printf("making %d pictures...\n", pictures);
    std::fflush(stdout);
    QString zip;
    if (!makeZip(folder.path(), pictures, &zip)) {
        std::fprintf(stderr, "cannot make the zip of pictures\n");
        return 1;
    }

    // The platform and the storage host keep connections open between
    // requests, as the real ones do.
    FakePlatform::Options platformOptions;
    platformOptions.keepAlive = true;
    FakePlatform fake(platformOptions);
    FakeObjectStorage::Options storageOptions;
    storageOptions.keepAlive = true;
    FakeObjectStorage storage(fake, storageOptions);
    std::string error;
    if (!fake.start(&error) || !storage.start(&error)) {
        std::fprintf(stderr, "fake platform: %s\n", error.c_str());
        return 1;
    }
    fillFake(fake);
    const int viewed = addDetectionSet(fake, "viewed", 80);
    for (int i = 0; i < 80; ++i) {
        FakeFile file;
        file.id = "V" + std::to_string(i);
        file.name = file.id + ".jpg";
        file.key = "0123456789abcdef";
        file.width = 640;
        file.height = 480;
        if (!FakePictureStore::add(fake, storage, viewed, file,
                                   FakePictureStore::encipher(jpeg(640, 480, i).toStdString(), file.key))) {
            std::fprintf(stderr, "cannot store a picture\n");
            return 1;
        }
    }
    const int target = addDetectionSet(fake, "upload target", 0);
    fake.setLatencyMs(latencyMs);

    const QString program = folder.path() + QStringLiteral("/program");
    QDir().mkpath(program + QStringLiteral("/rcc"));
    fake.writeClientConfig(program.toStdString());
    QFile::copy(QStringLiteral(TALVERO_BIN_DIR "/rcc/guiresource.rcc"), program + QStringLiteral("/rcc/guiresource.rcc"));
    CPublicData::getInstance()->setModulePath(program.toStdString());
    tarnetSetLogFolder((program + QStringLiteral("/log")).toStdString());

    const double loadAtStart = loadAverage();
    app.startClock();
    CSingleInstance instance;
    instance.acquire();
    int failed = 0;
    QElapsedTimer whole;
    QString keyWaitStep;
    double keyWaitMs = 0;
    std::vector<Stall> longest;
    std::vector<StallProbe::KeyWait> keyWaitByStep;
    int uploadStep = 0;
    std::vector<StallProbe::StepSplit> keyWaitSplits;
    int ticks = 0;
    int keysPressed = 0;
    int keysDelivered = 0;
    int keysLate = 0;
    WakeProbe::Wakes sleeperWakes;
    {
        CClientStartup startup(program, {QStringLiteral("1")}, &instance);
        startup.start();
        CLoginPage *login = startup.loginPage();
        // The user's keys go to the focused window, as the window system's do.
        StallProbe probe(&app);
        if (!QTest::qWaitForWindowExposed(login, 10000))
            return 1;
        probe.start();
        sleeper.begin();
        whole.start();

        probe.setStep(QStringLiteral("log in"));
        login->findChild<QLineEdit *>(QStringLiteral("user_qle"))->setText(QStringLiteral("tester"));
        login->findChild<QLineEdit *>(QStringLiteral("psw_qle"))->setText(QStringLiteral("Passw0rd"));
        act(login, [login] {
            QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("login_qpb")), Qt::LeftButton);
        });
        CHomePage *home = startup.homePage();
        if (!runUntil([home] { return home->isVisible(); }, 60000)) {
            std::fprintf(stderr, "no home window\n");
            return 1;
        }
        runFor(300);

        probe.setStep(QStringLiteral("open the detection workspace"));
        act(home, [home] { home->switchToParticularWidget(1); });
        runFor(300);
        probe.setStep(QStringLiteral("open the data set area"));
        TalveroCS *workspace = home->workspace();
        bool pressed = false;
        act(workspace, [workspace, &pressed] {
            clienttest::pressEntry(workspace->navigationBar()->entry(AREA_DATA_SET));
            pressed = true;
        });
        // The area is made over the next turns, as a user waits for it to show.
        runUntil([workspace, &pressed] { return pressed && !workspace->isDataSetAreaPending(); }, 30000);
        CDateSetMangerTableView *list = workspace->dataSetPage()->dataSetList();
        runUntil([list] { return list->pagingCtrl()->pageCount() > 1; }, 30000);
        runFor(300);

        if (roundtrips > 0) {
            measureRoundtrips(
                app, roundtrips,
                [list, viewed] {
                    emit list->signalsingleSetViewed(viewed, QString(), QStringLiteral("viewed"), QString());
                },
                [workspace] { workspace->dataSetPage()->slotsCancelBtnClicked(); }, list, workspace);
            probe.stopPressing();
            sleeper.end();
            instance.release();
            fake.stop();
            return 0;
        }
        if (repaints > 0) {
            measureRepaints(home, repaints, "the data set list");
            emit list->signalsingleSetViewed(viewed, QString(), QStringLiteral("viewed"), QString());
            runFor(3000);
            measureRepaints(home, repaints, "the picture page");
            workspace->dataSetPage()->slotsCancelBtnClicked();
            runFor(1000);
            measureRepaints(home, repaints, "the data set list again");
            probe.stopPressing();
            sleeper.end();
            instance.release();
            fake.stop();
            return 0;
        }

        probe.setStep(QStringLiteral("start the upload of the zip"));
        uploadStep = probe.stepIndex();
        app.measuresCpu = true;
        list->setUploadFileChooser([zip]() { return zip; });
        act(list, [list, target] { emit list->signalUploadPicZip(target); });
        // Asked on the GUI thread: it must not wait there for the fake's lock,
        // which the fake's threads hold (and a loaded machine takes from them
        // midway); a busy lock is asked again on the next check.
        const auto uploaded = [&fake, target, pictures]() {
            std::unique_lock<std::mutex> lock(fake.state().mutex, std::try_to_lock);
            return lock.owns_lock() && int(FakeContent::of(fake.state()).dataSets[target].files.size()) >= pictures;
        };

        probe.setStep(QStringLiteral("page the list while uploading"));
        for (int page = 2; page <= 6 && !uploaded(); ++page) {
            act(list, [list, page] { list->pagingCtrl()->setCurrentPage(page); });
            runFor(400);
        }
        probe.setStep(QStringLiteral("open the picture page while uploading"));
        act(list, [list, viewed] {
            emit list->signalsingleSetViewed(viewed, QString(), QStringLiteral("viewed"), QString());
        });
        runFor(3000);
        probe.setStep(QStringLiteral("back to the list while uploading"));
        act(workspace, [workspace] { workspace->dataSetPage()->slotsCancelBtnClicked(); });
        runFor(500);
        for (int page = 1; page <= 5 && !uploaded(); ++page) {
            act(list, [list, page] { list->pagingCtrl()->setCurrentPage(page); });
            runFor(400);
        }
        probe.setStep(QStringLiteral("wait for the upload's end"));
        if (!runUntil(uploaded, 600000)) {
            std::fprintf(stderr, "the upload did not end within 10 minutes\n");
            failed = 1;
        }
        app.measuresCpu = false;
        probe.stopPressing();
        sleeperWakes = sleeper.end();
        runFor(1000);
        keyWaitMs = probe.longestKeyWaitMs();
        keyWaitStep = probe.longestKeyWaitStep();
        keysPressed = probe.keysPressed();
        keysDelivered = probe.keysDelivered();
        keysLate = probe.keysLate();
        longest = probe.longest();
        keyWaitByStep = probe.keyWaitByStep();
        keyWaitSplits = probe.keyWaitSplitByStep();
        ticks = probe.ticks();
    }
    instance.release();
    fake.stop();

    const double worst = longest.empty() ? 0 : longest.front().ms;
    std::printf("gui_stall: %d pictures uploaded while paging and opening the picture page, %.1f s, %d ticks of %d ms\n",
                pictures, whole.nsecsElapsed() / 1e9, ticks, kTickMs);
    std::printf("longest GUI-thread stall: %.1f ms (aim < %.0f ms)\n", worst, kAimMs);
    std::printf("longest key-press wait: %.1f ms (aim < %d ms at load under 4, < %.0f ms at load 16-20) during \"%s\"; "
                "%d of %d presses delivered, %d of them more than %d ms late (load %.2f at start, %.2f at end)\n",
                keyWaitMs, kFrameMs, kAimMs, qPrintable(keyWaitStep), keysDelivered, keysPressed, keysLate, kFrameMs,
                loadAtStart, loadAverage());
    {
        // The issue's own figure: the presses handed over from the upload's
        // start on (the steps come in the script's order).
        const StallProbe::KeyWait *worstUploading = nullptr;
        for (const auto &step : keyWaitByStep) {
            if (step.stepIndex >= uploadStep && (!worstUploading || step.ns > worstUploading->ns))
                worstUploading = &step;
        }
        if (worstUploading)
            std::printf("longest key-press wait during the upload: %.1f ms (aim < %d ms at best of three on a quiet "
                        "machine) during \"%s\"\n",
                        worstUploading->ns / 1e6, kUploadKeyAimMs, qPrintable(worstUploading->step));
    }
    if (sleeperWakes.worstLateMs >= 0)
        std::printf("the machine's own share: a process that only sleeps %d ms at a time woke up to %.1f ms late "
                    "in the same span, %ld of %ld times more than %d ms late\n",
                    kTickMs, sleeperWakes.worstLateMs, sleeperWakes.late, sleeperWakes.count, kFrameMs);
    for (const auto &step : keyWaitByStep) {
        std::printf("  %7.1f ms: longest key-press wait during \"%s\"", step.ns / 1e6, qPrintable(step.step));
        if (step.deliveredAt > 0)
            std::printf(" (delivered at %.6f)", step.deliveredAt);
        std::printf("\n");
    }
    for (const Stall &stall : longest)
        std::printf("  %7.1f ms (%.1f ms of GUI-thread CPU, %.1f ms waiting for a processor) during \"%s\": "
                    "mostly %s (%d of them, %.1f ms)\n",
                    stall.ms, stall.cpuMs, stall.queueMs, qPrintable(stall.step),
                    qPrintable(stall.what.isEmpty() ? QStringLiteral("nothing delivered") : stall.what), stall.count,
                    stall.ownMs);
    // The client's own share of the waits: what the GUI thread ran while a
    // press waited, which the machine's load does not lengthen.
    std::printf("key-press waits by what the GUI thread did meanwhile (ran / stood waiting for a processor / slept):\n");
    const auto split = [](const StallProbe::WaitSplit &wait) {
        const double queueMs = wait.queueNs >= 0 ? wait.queueNs / 1e6 : -1;
        const double sleptMs = wait.queueNs >= 0 ? std::max(0.0, (wait.ns - wait.cpuNs - wait.queueNs) / 1e6) : -1;
        return QStringLiteral("%1 ms (%2 / %3 / %4)")
            .arg(wait.ns / 1e6, 0, 'f', 1)
            .arg(wait.cpuNs / 1e6, 0, 'f', 1)
            .arg(queueMs, 0, 'f', 1)
            .arg(sleptMs, 0, 'f', 1);
    };
    for (const auto &step : keyWaitSplits)
        std::printf("  %7.1f ms of GUI-thread work at most held a press during \"%s\": that press %s; the longest %s\n",
                    step.mostCpu.cpuNs / 1e6, qPrintable(step.step), qPrintable(split(step.mostCpu)),
                    qPrintable(split(step.longest)));
    // The GUI thread's own work, one event at a time, while the upload ran.
    const auto cpuDeliveries = app.longestCpuDeliveries();
    std::printf("longest single event during the upload: %.1f ms of GUI-thread processor time (aim < %.0f ms)%s\n",
                cpuDeliveries.empty() ? 0.0 : cpuDeliveries.front().ns / 1e6, kEventAimMs,
                cpuDeliveries.empty() ? "" : qPrintable(QStringLiteral(": ") + cpuDeliveries.front().what + QStringLiteral(" during \"")
                                                        + cpuDeliveries.front().step + QLatin1Char('"')));
    for (const auto &delivery : cpuDeliveries) {
        std::printf("  %7.1f ms of processor time: %s during \"%s\"", delivery.ns / 1e6, qPrintable(delivery.what),
                    qPrintable(delivery.step));
        if (qEnvironmentVariableIntValue("GUI_STALL_DETAIL") > 0)
            std::printf(" (ended at %.6f)", delivery.endedAt);
        std::printf("\n");
    }
    const auto deliveries = app.longestDeliveries();
    for (auto it = deliveries.cbegin(); it != deliveries.cend(); ++it)
        std::printf("  %7.1f ms: longest delivery during \"%s\": %s\n", it.value().first / 1e6, qPrintable(it.key()),
                    qPrintable(it.value().second));
    for (const Stall &stall : longest)
        if (!stall.detail.isEmpty())
            std::printf("  %7.1f ms: %s\n", stall.ms, qPrintable(stall.detail));
    return failed;
}
