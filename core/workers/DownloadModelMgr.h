#pragma once

#include <QObject>
#include <QString>

#include <string>

class QThreadPool;

// The process-wide entry to model package exports: runs each export as a
// job on a pool of two threads and reports only the latest export's end; a
// cancel drops that report while the export goes on to its end.
class DownloadModelMgr : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPoolThreads = 2;

    static DownloadModelMgr* getInstance();

    void downloadModel(long modelId, long versionId, int algType, std::string saveFolder);
    bool isRunning() const;
    void cancel();
    // Waits for every export; used at shutdown and by tests.
    void waitForDone();

signals:
    void signalDownloadModelFinish(bool ok, QString message);

public slots:
    void slotDownloadModelFinish(int iTaskID, bool bRes, QString strErrorMsg);

private:
    DownloadModelMgr();

    QThreadPool* m_pool = nullptr;
    int m_currentTaskId = -1;
    int m_nextTaskId = 1;
};
