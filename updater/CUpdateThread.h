#pragma once

#include "UpdateTypes.h"

#include <QList>
#include <QMutex>
#include <QThread>

#include <functional>
#include <vector>

// One update run: disk check, work folders, stop the client, fetch the file
// list, download and check each newer file, install them over the client
// (keeping a copy of each replaced file to put back on failure), install the
// updater's own files into its other folder, and report the states.
class CUpdateThread : public QThread
{
    Q_OBJECT

public:
    explicit CUpdateThread(QObject* parent = nullptr);
    ~CUpdateThread() override;

    bool getNeedUpdateSelf() const { return m_needUpdateSelf; }
    void stopThread();

    // Version text "V<major>.<minor>.<third>": the third part's last three
    // characters are a build number when it has four or more.
    struct Version
    {
        int major = 0;
        int minor = 0;
        int patch = 0;
        int build = 0;
    };
    static Version parseVersion(const QString& text);
    static bool compareVersion(const QString& a, const QString& b);

    // Seams for tests: the pause before the run, and the free-space probe
    // (bytes free to the user on the volume of a folder; -1 when unknown).
    void setStartDelayMs(int ms) { m_startDelayMs = ms; }
    void setFreeSpaceProbe(std::function<qint64(const QString&)> probe) { m_freeSpaceProbe = std::move(probe); }

    // Stops running processes of that program name that belong to this user
    // and were started from below the client folder. 0 when none is left.
    int stopProcess(const QString& name);

signals:
    void signalUpdateProcess(update_result enState, int iFinishFileNum = -1, int iFileSum = -1,
                             QString strFileName = QString());

protected:
    void run() override;

private:
    struct Replaced
    {
        QString target;
        QString backup;  // empty: nothing stood there before
    };

    bool getDiskFree();
    bool clearTempFolder();
    bool stopClientProcess();
    bool selectUpdateFiles();
    bool getUpdaleFileList(QList<ClientFileInfo>& list);
    int startDownload();
    bool downFile(const ClientFileInfo& file, QString& localPath);
    int startUpgradeClient();
    int upgradeFile(const QString& source, const QString& destination, const QString& backupKey);
    int updateDownTool(int count, int total, const QList<ClientFileInfo>& files);
    void rollBack();
    static bool isUpdateToolFile(const QString& filePath);
    void emitState(update_result state, int done = -1, int total = -1, const QString& name = QString());

    QList<ClientFileInfo> m_downloadList;
    QList<ClientFileInfo> m_selfUpdateList;
    bool m_needUpdateSelf = false;
    QMutex m_stepMutex;
    QString m_programFolder;
    QString m_downloadFolder;
    QString m_clientFolder;
    QString m_backupFolder;
    std::vector<Replaced> m_replaced;
    int m_startDelayMs = 2000;
    std::function<qint64(const QString&)> m_freeSpaceProbe;
};
