#pragma once

#include "UpdateTypes.h"

#include <QMap>
#include <QThread>

// Publishes a client version: every file below a root folder is announced to
// the platform (an upload task, one policy per file) and sent as a form
// upload to the object storage the policy names.
class CUploadFileThread : public QThread
{
    Q_OBJECT

public:
    explicit CUploadFileThread(QObject* parent = nullptr);
    ~CUploadFileThread() override;

    void setUploadPath(const QString& folder);
    void stopThread();

    // The version the files are published with: "ClientVersion" of the
    // published folder's "VAVare.dll", else the "PublishVersion" setting;
    // empty when neither names a well-formed version.
    static QString publishVersion(const QString& root);

signals:
    void signalUploadFileResult(upload_file_result enState, QString strErrorMsg = QString());

protected:
    void run() override;

private:
    void stopLastUploadId();
    bool startUploadTask(QString& uploadId);
    bool GetUploadPolicy(const ClientFileInfo& file, const QString& uploadId, UploadPolicy& policy);
    bool finishUploadTask(const QString& uploadId);
    bool uploadFile(const ClientFileInfo& file, const QString& uploadId);
    void getLocalFileList(const QString& folder, QMap<QString, ClientFileInfo>& files) const;
    void stopped(const QString& uploadId);

    QString m_root;
};
