#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QProgressBar>

#include <functional>

class QLabel;
class QStatusBar;

// The system's accumulated processor times, in the sense of a "kernel"
// time that includes the idle time, as the gauge formula expects.
struct CpuTimes
{
    quint64 idle = 0;
    quint64 kernel = 0;
    quint64 user = 0;
};

// The "cpu" line of /proc/stat as CpuTimes: idle = idle + iowait, kernel =
// system + irq + softirq + idle + iowait, user = user + nice. False when the
// text has no such line.
bool ParseCpuTimes(const QByteArray &procStat, CpuTimes &times);
// The share of busy time between two samples, 0..100: 0 when no time passed.
int CpuSharePercent(const CpuTimes &previous, const CpuTimes &now);
// The memory load of /proc/meminfo, (MemTotal - MemAvailable) x 100 /
// MemTotal; -1 when the text lacks either line or the total is 0.
int ParseMemoryLoadPercent(const QByteArray &procMeminfo);
// Whether the free bytes are below 10 GiB (counted in whole GiB).
bool IsDiskSpaceLow(quint64 freeBytes);

extern const char kGaugeGreenStyle[];
extern const char kGaugeRedStyle[];
extern const char kDiskLowMessage[]; // "磁盘空间不足10G，请清理空间！"

// The status bar's CPU and memory gauges and the disk check of the main
// window. Reads /proc and the free space through replaceable functions, so
// tests can feed them.
class StatusGauges : public QObject
{
    Q_OBJECT
public:
    using FileReader = std::function<QByteArray(const QString &path)>;
    using FreeSpaceReader = std::function<bool(const QString &path, quint64 *freeBytes)>;

    explicit StatusGauges(QStatusBar *statusBar, QObject *parent = nullptr);
    ~StatusGauges() override;

    // Adds "CPU占用率" and "内存占用率" with their gauges to the status bar.
    void InitStatusGauges();
    // Starts the gauge timer (1,000 ms) and the disk check timer (120,000 ms).
    void StartGaugeTimer();
    void StartDiskCheckTimer();
    void StopTimers();

    // One gauge tick: samples both values and shows them.
    void SampleGauges();
    void SetGaugeValues(int cpuPercent, int memoryPercent);
    // One disk check of the program folder.
    void CheckDiskSpace();

    void setFileReader(FileReader reader) { m_readFile = std::move(reader); }
    void setFreeSpaceReader(FreeSpaceReader reader) { m_readFreeSpace = std::move(reader); }
    void setCheckedFolder(const QString &folder) { m_checkedFolder = folder; }

    QProgressBar *cpuGauge() const { return m_cpuGauge; }
    QProgressBar *memoryGauge() const { return m_memoryGauge; }
    bool gaugeTimerRunning() const { return m_gaugeTimer != 0; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QProgressBar *makeGauge(const QString &title);

    QStatusBar *m_statusBar;
    // Owned by the status bar until the gauges end with this object.
    QPointer<QProgressBar> m_cpuGauge;
    QPointer<QProgressBar> m_memoryGauge;
    int m_gaugeTimer = 0;
    int m_diskTimer = 0;
    CpuTimes m_previous;
    FileReader m_readFile;
    FreeSpaceReader m_readFreeSpace;
    QString m_checkedFolder;
};
