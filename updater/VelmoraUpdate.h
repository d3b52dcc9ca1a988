#pragma once

#include "UpdateTypes.h"

#include <QObject>

#include <map>
#include <string>

class CCompareFileThread;
class CUpdateThread;
class CUploadFileThread;

// The updater's platform client: token login, version query and log-out,
// the version publishing, and the owner of the update, upload and compare
// threads, whose results it passes on under its own name.
class VelmoraUpdate : public QObject
{
    Q_OBJECT

public:
    explicit VelmoraUpdate(QObject* parent = nullptr);
    ~VelmoraUpdate() override;

    // Token login (up to 5 calls), then the version query (up to 5 calls).
    // Blocks while the platform answers: run it off the GUI thread.
    void Init();
    void startUpdateClient();
    QString getDownloadAddr() const;
    void startUploadFiles(const QString& folder);
    void stopUploadFiles();
    void startCompareFiles(const QString& oldFolder, const QString& newFolder, const QString& exportFolder);
    // 0 success, 1 failure; `message` tells the user which.
    int uploadClientVerInfo(const QString& filePath, QString& message);
    bool getClientVerInfo(QString& downloadAddr);
    bool loginPlatformAKSK(const std::string& accessKey, const std::string& secretKey);
    void logOutPlatform();
    void synchroLog();

    CUpdateThread* updateThread() const { return m_updateThread; }
    static void parseVersionInfo(const QString& document, QString& downloadAddr);
    // Copies the tree; with `cover` files of the same name are replaced. A
    // failing sub-folder does not stop the rest.
    static bool copyDirectoryFiles(const QString& from, const QString& to, bool cover);

signals:
    void signalUpdateProcess(update_result enState, int iFinishFileNum = -1, int iFileSum = -1,
                             QString strFileName = QString());
    void signalUploadFileResult(upload_file_result enState, QString strErrorMsg = QString());
    void signalCheckFileResult(upload_file_result enState, QString strErrorMsg = QString());

private:
    CUpdateThread* m_updateThread = nullptr;
    CUploadFileThread* m_uploadThread = nullptr;
    CCompareFileThread* m_compareThread = nullptr;
    QString m_downloadAddr;
};
