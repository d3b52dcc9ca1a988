/*
 * Turns /proc texts and a free-space reading into two status bar gauges and a disk warning. Each
 * gauge tick reads memory and processor figures, compares the processor times with those kept from
 * the tick before, and sets value and colour. The disk check runs on its own slower timer and
 * shares only the status bar. InitStatusGauges has to run before values can show; until then
 * SetGaugeValues returns without doing anything.
 */
#include "StatusGauges.h"

#include "CommonHelper.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimerEvent>

const char kGaugeGreenStyle[] = "QProgressBar::chunk { background-color: rgb(85, 170, 0) }";
const char kGaugeRedStyle[] = "QProgressBar::chunk { background-color: rgb(255, 0, 0) }";
const char kDiskLowMessage[] = "磁盘空间不足10G，请清理空间！";

namespace {

constexpr int kGaugeIntervalMs = 1000;
constexpr int kDiskCheckIntervalMs = 120000;
constexpr quint64 kGiB = quint64(1) << 30;

QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    // /proc files report size 0: read until the end, with a cap.
    return file.open(QIODevice::ReadOnly) ? file.read(1 << 20) : QByteArray();
}

// The name must stand at the start of a line, hence the search for a line break before it; that
// break is skipped again when the value's start is computed. From "MemTotal:  16000 kB" the result
// is 16000, the unit being dropped with the second word. A missing name gives 0.
quint64 meminfoValue(const QByteArray &text, const QByteArray &name)
{
    const int at = text.startsWith(name) ? 0 : text.indexOf("\n" + name);
    if (at < 0)
        return 0;
    const int start = at + (at == 0 ? 0 : 1) + name.size();
    const int end = text.indexOf('\n', start);
    const QList<QByteArray> parts = text.mid(start, end < 0 ? -1 : end - start).simplified().split(' ');
    return parts.isEmpty() ? 0 : parts.first().toULongLong();
}

} // namespace

bool ParseCpuTimes(const QByteArray &procStat, CpuTimes &times)
{
    for (const QByteArray &line : procStat.split('\n')) {
        // The blank after "cpu" picks the line of all processors together; the lines of single
        // ones read "cpu0", "cpu1" and so on.
        if (!line.startsWith("cpu "))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5)
            return false;
        // Columns after the idle time may be missing and then count as 0. For "cpu 100 5 50 800 20
        // 3 2" idle becomes 820, kernel 875 and user 105.
        auto field = [&fields](int index) { return index < fields.size() ? fields.at(index).toULongLong() : 0; };
        const quint64 user = field(1), nice = field(2), system = field(3), idle = field(4), iowait = field(5),
                      irq = field(6), softirq = field(7);
        times.idle = idle + iowait;
        times.kernel = system + irq + softirq + idle + iowait;
        times.user = user + nice;
        return true;
    }
    return false;
}

int CpuSharePercent(const CpuTimes &previous, const CpuTimes &now)
{
    // Differences as signed values: counters that went backwards (a CPU
    // taken offline) must not wrap into huge shares.
    const qint64 idle = qint64(now.idle - previous.idle);
    const qint64 kernel = qint64(now.kernel - previous.kernel);
    const qint64 user = qint64(now.user - previous.user);
    // Kernel time already contains the idle time, so kernel plus user is the whole elapsed time.
    // With differences of idle 80, kernel 100 and user 50 the total is 150 and the share (150 -
    // 80) * 100 / 150 = 46.
    const qint64 total = kernel + user;
    if (total == 0)
        return 0;
    const qint64 share = qAbs((total - idle) * 100 / total);
    return int(qBound<qint64>(0, share, 100));
}

int ParseMemoryLoadPercent(const QByteArray &procMeminfo)
{
    const quint64 total = meminfoValue(procMeminfo, "MemTotal:");
    const quint64 available = meminfoValue(procMeminfo, "MemAvailable:");
    // Checked before the unsigned subtraction below, which would wrap if more were available than
    // the total.
    if (total == 0 || available > total)
        return -1;
    return int((total - available) * 100 / total);
}

bool IsDiskSpaceLow(quint64 freeBytes)
{
    // The division drops the fraction: 9.9 GiB counts as 9 and is low, exactly 10 GiB is not.
    return freeBytes / kGiB < 10;
}

StatusGauges::StatusGauges(QStatusBar *statusBar, QObject *parent)
    : QObject(parent)
    , m_statusBar(statusBar)
    , m_readFile(readProcFile)
    , m_readFreeSpace([](const QString &path, quint64 *freeBytes) { return CommonHelper::GetDiskFreeSpace(path, freeBytes); })
    , m_checkedFolder(QCoreApplication::applicationDirPath())
{
}

StatusGauges::~StatusGauges()
{
    StopTimers();
    // The pointers are null when the status bar has already deleted its gauges, so nothing is
    // deleted twice.
    delete m_cpuGauge;
    delete m_memoryGauge;
}

QProgressBar *StatusGauges::makeGauge(const QString &title)
{
    // Permanent widgets: a status message (the disk warning) stands beside
    // the gauges instead of being painted over them.
    m_statusBar->addPermanentWidget(new QLabel(title, m_statusBar));
    auto *gauge = new QProgressBar(m_statusBar);
    gauge->setRange(0, 100);
    gauge->setValue(0);
    gauge->setFixedSize(60, 20);
    gauge->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    gauge->setStyleSheet(QString::fromLatin1(kGaugeGreenStyle));
    m_statusBar->addPermanentWidget(gauge);
    return gauge;
}

void StatusGauges::InitStatusGauges()
{
    // A gauge that exists is kept, so a second call adds no duplicates.
    if (!m_cpuGauge)
        m_cpuGauge = makeGauge(QStringLiteral("CPU占用率"));
    if (!m_memoryGauge)
        m_memoryGauge = makeGauge(QStringLiteral("内存占用率"));
}

void StatusGauges::StartGaugeTimer()
{
    if (m_gaugeTimer == 0)
        m_gaugeTimer = startTimer(kGaugeIntervalMs);
}

void StatusGauges::StartDiskCheckTimer()
{
    if (m_diskTimer == 0)
        m_diskTimer = startTimer(kDiskCheckIntervalMs);
}

void StatusGauges::StopTimers()
{
    if (m_gaugeTimer != 0)
        killTimer(m_gaugeTimer);
    if (m_diskTimer != 0)
        killTimer(m_diskTimer);
    m_gaugeTimer = m_diskTimer = 0;
}

void StatusGauges::SampleGauges()
{
    const int memory = ParseMemoryLoadPercent(m_readFile(QStringLiteral("/proc/meminfo")));
    CpuTimes now;
    int cpu = 0;
    if (ParseCpuTimes(m_readFile(QStringLiteral("/proc/stat")), now)) {
        // On the first tick the previous times are all 0, so the share is the average since the
        // counters began.
        cpu = CpuSharePercent(m_previous, now);
        m_previous = now;
    }
    // A memory load of -1, meaning it could not be determined, is shown as 0.
    SetGaugeValues(cpu, qMax(memory, 0));
}

void StatusGauges::SetGaugeValues(int cpuPercent, int memoryPercent)
{
    if (!m_cpuGauge || !m_memoryGauge)
        return;
    m_cpuGauge->setValue(cpuPercent);
    // Both gauges turn red from 90 on; for whole numbers the two differently written conditions
    // agree.
    m_cpuGauge->setStyleSheet(QString::fromLatin1(cpuPercent < 90 ? kGaugeGreenStyle : kGaugeRedStyle));
    m_memoryGauge->setValue(memoryPercent);
    m_memoryGauge->setStyleSheet(QString::fromLatin1(memoryPercent > 89 ? kGaugeRedStyle : kGaugeGreenStyle));
}

void StatusGauges::CheckDiskSpace()
{
    quint64 freeBytes = 0;
    // A failed reading counts as no free space, so the warning appears then too.
    if (!m_readFreeSpace(m_checkedFolder, &freeBytes))
        freeBytes = 0;
    if (IsDiskSpaceLow(freeBytes))
        m_statusBar->showMessage(QString::fromUtf8(kDiskLowMessage));
}

void StatusGauges::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_gaugeTimer)
        SampleGauges();
    else if (event->timerId() == m_diskTimer)
        CheckDiskSpace();
    else
        QObject::timerEvent(event);
}
