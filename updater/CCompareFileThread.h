#pragma once

#include "UpdateTypes.h"

#include <QMap>
#include <QThread>

// Prepares a release: every file of the new client folder that is missing
// from the old one or differs by MD5 is copied into the export folder,
// keeping its relative path.
class CCompareFileThread : public QThread
{
    Q_OBJECT

public:
    explicit CCompareFileThread(QObject* parent = nullptr);
    ~CCompareFileThread() override;

    void setPaths(const QString& oldFolder, const QString& newFolder, const QString& exportFolder);
    void stopThread();

signals:
    void signalCheckFileResult(upload_file_result enState, QString strErrorMsg = QString());

protected:
    void run() override;

private:
    static void getFileList(const QString& folder, const QString& root, QMap<QString, ClientFileInfo>& list);
    static bool upgradeFile(const QString& source, const QString& target);

    QString m_oldFolder;
    QString m_newFolder;
    QString m_exportFolder;
};
