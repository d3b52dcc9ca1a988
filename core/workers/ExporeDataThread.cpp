/*
 * Carries one picture from its storage address to a file, as a pool job. The path is settled
 * first, then the enciphered bytes are fetched into memory with retries, deciphered there and
 * written out in one step. work() returns false at the first stage that fails, and run() turns its
 * result into the single signal that the manager counts.
 */
#include "ExporeDataThread.h"

#include "CCurlDownload.h"
#include "DownloadPicThread.h"
#include "JobLog.h"
#include "Tarnet.h"
#include "common/CoreLogModule.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <cstdio>

namespace {

// A name from the platform as one plain file name: no folder part, no
// control characters, not "." or "..".
QString plainFileName(const std::string& name)
{
    // Backslashes become slashes first, so one cut removes folders of either style: "a\b:c.jpg"
    // turns into "b:c.jpg" and then "b_c.jpg". A name that ends in a slash leaves nothing and
    // yields a null string.
    QString text = QString::fromStdString(name);
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    text = text.section(QLatin1Char('/'), -1);
    QString result;
    for (const QChar c : text)
        result += (c.unicode() < 0x20 || c == QLatin1Char(':')) ? QLatin1Char('_') : c;
    if (result.isEmpty() || result == QLatin1String(".") || result == QLatin1String(".."))
        return QString();
    return result;
}

} // namespace

ExporeDataThread::ExporeDataThread(QObject* parent) : QObject(parent)
{
    // The pool deletes the job after run(), so callers must not touch it once it is started.
    setAutoDelete(true);
}

void ExporeDataThread::setTask(const _DownloadPicInfo_& picture, const QString& folder, bool ownName)
{
    m_picture = picture;
    m_folder = folder;
    m_ownName = ownName;
}

void ExporeDataThread::setContext(const std::string& caFile, std::shared_ptr<const std::atomic<bool>> cancel)
{
    m_caFile = caFile;
    m_cancel = std::move(cancel);
}

QString ExporeDataThread::targetPath(const _DownloadPicInfo_& picture, const QString& folder, bool ownName)
{
    QString name;
    if (ownName) {
        name = plainFileName(picture.imgName);
    } else if (DownloadPicThread::validFileId(picture.fileID)) {
        // Pictures that share an imgName still get separate files here as long as their ids
        // differ. A rejected id leaves the name empty.
        name = QString::fromStdString(picture.fileID + DownloadPicThread::localExtension(picture.imgName));
    }
    if (name.isEmpty() || folder.isEmpty())
        return QString();
    return QDir(folder).filePath(name);
}

void ExporeDataThread::run()
{
    const bool written = work();
    emit signalFinish(written);
}

bool ExporeDataThread::work()
{
    const QString target = targetPath(m_picture, m_folder, m_ownName);
    if (target.isEmpty()) {
        JOB_LOG(TARNET_ERROR, "unusable picture name, id:%s", m_picture.fileID.c_str());
        return false;
    }

    CCurlDownload::Request request;
    request.url = m_picture.imgUrl;
    if (!request.url.empty() && request.url.find("://") == std::string::npos)
        request.url = "http://" + request.url;
    request.caFile = m_caFile;
    request.maxBytes = DownloadPicThread::kMaxFileBytes;
    request.lowSpeedLimit = 1000;
    request.lowSpeedTimeS = 20;
    // A raw pointer is enough because m_cancel keeps the flag alive for as long as the job exists.
    request.cancel = m_cancel.get();

    std::string stored;
    bool downloaded = false;
    for (int attempt = 0; attempt < kTries && !downloaded; ++attempt) {
        // Tested before each of the kTries attempts, so a shutdown also ends the retries; a job
        // without a context has no flag to test.
        if (m_cancel && m_cancel->load())
            return false;
        const CCurlDownload::Outcome outcome = CCurlDownload::toMemory(request, stored);
        downloaded = outcome.ok;
        if (downloaded)
            break;
        // Another try would meet the same size limit, so this failure ends the job at once.
        if (outcome.tooLarge) {
            JOB_LOG(TARNET_INFO, "[%s]pisture size over 8M", m_picture.fileID.c_str());
            return false;
        }
        if (outcome.timedOut)
            JOB_LOG(TARNET_ERROR, "download pic timeout");
        else
            JOB_LOG(TARNET_ERROR, "download failed, errorCode:%d, http:%ld", outcome.curlCode, outcome.httpStatus);
    }
    if (!downloaded)
        return false;

    JOB_LOG(TARNET_INFO, "decode:%s,%s", m_picture.fileID.c_str(), target.toUtf8().constData());
    std::string bytes;
    std::string error;
    // Deciphering comes before the target is opened, so a failure here leaves the folder
    // untouched.
    if (!DownloadPicThread::decipher(stored, m_picture.key, bytes, error)) {
        JOB_LOG(TARNET_ERROR, "aes_decrypt failed, sourceSize:%d, errorMsg:%s", int(stored.size()), error.c_str());
        return false;
    }

    QSaveFile file(target);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). A failed
    // open, a short write or a failed commit therefore leaves an existing file of that name as it
    // was.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !file.commit()) {
        JOB_LOG(TARNET_ERROR, "open file failde errorCode:%s", file.errorString().toUtf8().constData());
        return false;
    }
    return true;
}
