#pragma once

#include "PictureDefine.h"

#include <QObject>
#include <QRunnable>
#include <QString>

#include <atomic>
#include <memory>
#include <string>

// One picture of a data set export or one single picture download: fetches
// the enciphered file from storage, deciphers it and writes the plain picture
// into the target folder. It reports exactly once, on every path.
class ExporeDataThread : public QObject, public QRunnable
{
    Q_OBJECT

public:
    static constexpr int kTries = 6;

    explicit ExporeDataThread(QObject* parent = nullptr);

    // `ownName` false names the file after the picture id and the extension,
    // true after the picture's own name (made a plain file name).
    void setTask(const _DownloadPicInfo_& picture, const QString& folder, bool ownName);
    // Extra TLS authorities and a flag that ends transfers at shutdown.
    void setContext(const std::string& caFile, std::shared_ptr<const std::atomic<bool>> cancel);

    void run() override;

    // The target file of a picture, always inside `folder`; empty when the
    // platform's id or name cannot be a file name.
    static QString targetPath(const _DownloadPicInfo_& picture, const QString& folder, bool ownName);

signals:
    void signalFinish(bool bRes);

private:
    bool work();

    _DownloadPicInfo_ m_picture;
    QString m_folder;
    bool m_ownName = false;
    std::string m_caFile;
    std::shared_ptr<const std::atomic<bool>> m_cancel;
};
