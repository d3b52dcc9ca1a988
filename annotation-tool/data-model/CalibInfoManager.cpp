#include "CalibInfoManager.h"

#include "CommonHelper.h"
#include "SaveTaskQueue.h"

#include "CalibInfoFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Brannock;

CalibInfoManager *CalibInfoManager::GetInstance()
{
    // Never deleted: the crash save and the save thread may use it to the end.
    static CalibInfoManager *instance = new CalibInfoManager;
    return instance;
}

CalibInfoManager::CalibInfoManager(SaveTaskQueue *saveQueue)
    : m_saveQueue(saveQueue)
{
}

CalibInfoManager::~CalibInfoManager()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openFiles.clear();
}

void CalibInfoManager::SetSaveTaskQueue(SaveTaskQueue *saveQueue)
{
    m_saveQueue.store(saveQueue);
}

QString CalibInfoManager::NormalisePath(const QString &path)
{
    return QDir::fromNativeSeparators(path);
}

clsCalibInfo *CalibInfoManager::OpenRecordLocked(const QString &key) const
{
    const auto found = m_openFiles.constFind(key);
    return found == m_openFiles.constEnd() ? nullptr : found.value().get();
}

QString CalibInfoManager::ResultPathOf(const QString &mediaPath, bool anyAsFolder)
{
    const QFileInfo info(mediaPath);
    QString folder;
    QString name;
    if (info.isFile()) {
        folder = info.path() + QStringLiteral("/Result/");
        name = info.completeBaseName();
    } else if (info.isDir() || anyAsFolder) {
        folder = mediaPath + QStringLiteral("/Result/");
        name = info.fileName();
    } else {
        return QString();
    }
    return folder + name + QStringLiteral(".json");
}

bool CalibInfoManager::AddCalibInfo(QString mediaPath, CalibInfoPtr calibInfo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QString key = NormalisePath(mediaPath);
    if (m_openFiles.contains(key))
        return false;
    m_openFiles.insert(key, calibInfo ? std::move(calibInfo) : std::make_shared<clsCalibInfo>());
    return true;
}

bool CalibInfoManager::GetCalibInfo(QString mediaPath, clsCalibInfo *pCalibInfo)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const clsCalibInfo *stored = OpenRecordLocked(mediaPath);
    if (!stored)
        return false;
    if (pCalibInfo)
        *pCalibInfo = *stored;
    return true;
}

bool CalibInfoManager::RemoveCalibInfo(QString mediaPath, bool keepForSave)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_openFiles.find(mediaPath);
    if (found == m_openFiles.end())
        return false;
    if (keepForSave)
        m_closedFiles.insert(mediaPath, found.value());
    m_openFiles.erase(found);
    return true;
}

bool CalibInfoManager::LoadCalibInfo(QString mediaPath)
{
    if (mediaPath.isEmpty())
        return false;
    {
        // An item closed with a save still queued opens its record again:
        // its file is older than the record, and the queued save would
        // otherwise write the file's content back over the last changes.
        std::lock_guard<std::mutex> lock(m_mutex);
        const QString key = NormalisePath(mediaPath);
        const auto closed = m_closedFiles.find(key);
        if (closed != m_closedFiles.end() && closed.value() && !m_openFiles.contains(key)) {
            m_openFiles.insert(key, closed.value());
            m_closedFiles.erase(closed);
            return true;
        }
    }
    const QString resultPath = ResultPathOf(mediaPath, false);
    if (resultPath.isEmpty() || !QFile::exists(resultPath))
        return false;
    // Read into a record no other thread can see yet, without the lock; a
    // failed read may leave it partly filled, so it is dropped.
    auto calibInfo = std::make_shared<clsCalibInfo>();
    if (!ReadCalibInfoFromLocal(QFile::encodeName(resultPath).constData(), calibInfo.get(), 0))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openFiles.insert(NormalisePath(mediaPath), std::move(calibInfo));
    return true;
}

bool CalibInfoManager::WriteCalibInfo(QString mediaPath, QString resultPath, bool dropClosed)
{
    const QString key = NormalisePath(mediaPath);
    std::lock_guard<std::mutex> lock(m_mutex);
    CalibInfoPtr calibInfo = m_openFiles.value(key);
    if (!m_openFiles.contains(key))
        calibInfo = m_closedFiles.value(key);
    if (!calibInfo)
        return false;
    calibInfo->FormatVersion = "1.0";
    // Held for the whole write, so no other thread changes the record while
    // it is serialised.
    if (!WriteCalibInfoToLocal(QFile::encodeName(resultPath).constData(), calibInfo.get(), 0))
        return false;
    if (dropClosed)
        m_closedFiles.remove(key);
    return true;
}

bool CalibInfoManager::RequestSave(QString mediaPath, QString resultPath)
{
    emit Sig_SetFileInfoAlreadyHasCalibInfoFlag(mediaPath, true, true);
    const QString key = NormalisePath(mediaPath);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_openFiles.contains(key))
            return false;
    }
    if (resultPath.isEmpty()) {
        resultPath = ResultPathOf(key, true);
        const QString folder = QFileInfo(resultPath).path();
        if (!QDir(folder).exists())
            QDir().mkpath(folder); // a failure shows as the save thread's failed write
    }
    SaveTaskQueue *queue = m_saveQueue.load();
    return queue && queue->AddTask(key, resultPath);
}
