#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <map>
#include <memory>
#include <string>

class QThreadPool;

// The process-wide entry to model package exports: runs each export as a
// job on a pool of two threads and reports only the latest export's end.
// cancel() drops that report while the export goes on to its end; stop()
// also ends the export, leaves nothing of it in the chosen folder and says
// so with signalDownloadModelStopped once its job has ended.
class DownloadModelMgr : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPoolThreads = 2;

    static DownloadModelMgr* getInstance();

    void downloadModel(long modelId, long versionId, int algType, std::string saveFolder);
    bool isRunning() const;
    void cancel();
    // Ends the latest export and drops its report. signalDownloadModelStopped
    // follows once its job has ended and removed what it wrote, or at once
    // (queued) when no reported export is pending.
    void stop();
    // Waits for every export; used at shutdown and by tests.
    void waitForDone();

signals:
    void signalDownloadModelFinish(bool ok, QString message);
    void signalDownloadModelStopped();

public slots:
    // packagePath: where a successful job put the archive.
    void slotDownloadModelFinish(int iTaskID, bool bRes, QString strErrorMsg, QString packagePath);

private:
    DownloadModelMgr();

    QThreadPool* m_pool = nullptr;
    int m_currentTaskId = -1;
    int m_stoppingTaskId = -1;
    int m_nextTaskId = 1;
    // The stop flags of the jobs not reported yet, by task id.
    std::map<int, std::shared_ptr<std::atomic<bool>>> m_stopFlags;
};
