// Rotating backups of saved annotation files, and the save of every record
// when the tool crashes.

#include "CalibInfoManager.h"

#include "CommonHelper.h"
#include "RunEnvironment.h"

#include "CalibInfoFile.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace Brannock;

namespace {

constexpr int kBackupsKept = 5;

// The media's name in its backup files: the complete base name of a file,
// the name of a folder, otherwise the last part of the path.
QString backupMediaNameOf(const QString &normalisedPath)
{
    const QFileInfo info(normalisedPath);
    return info.isFile() ? info.completeBaseName() : info.fileName();
}

// A name that cannot leave the backup folder or name nothing.
bool isUsableBackupName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

// The folder of a media's backups below "backup/": its name and a short hash
// of its whole path, so that clip.mp4 of two folders, and clip.jpg beside
// clip.mp4, keep backups of their own.
QString backupFolderNameOf(const QString &normalisedPath, const QString &name)
{
    const QByteArray hash = QCryptographicHash::hash(normalisedPath.toUtf8(), QCryptographicHash::Sha1);
    return name + QLatin1Char('_') + QString::fromLatin1(hash.toHex().left(8));
}

QString backupFileName(const QString &name, int number)
{
    return (number > 0 ? name + QStringLiteral("#ID") + QString::number(number) : name) + QStringLiteral(".json");
}

// Writes one record to the annotation file named by its first channel's
// media; for the crash save, so no lock and nothing reported.
void writeRecordForCrash(clsCalibInfo &calibInfo)
{
    calibInfo.FormatVersion = "1.0";
    if (calibInfo.VideoChannels.empty())
        return;
    const QString mediaFile = CommonHelper::FromLocal8Bit(calibInfo.VideoChannels.front().MediaInfo.FilePath);
    if (mediaFile.isEmpty())
        return; // would name a "Result" folder at the root
    const QFileInfo info(mediaFile);
    const QString folder = info.isFile() ? info.path() + QStringLiteral("/Result/") : mediaFile + QStringLiteral("/Result/");
    const QString name = info.isFile() ? info.completeBaseName() : info.fileName();
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    WriteCalibInfoToLocal(QFile::encodeName(folder + name + QStringLiteral(".json")).constData(), &calibInfo, 0);
}

} // namespace

QString CalibInfoManager::BackupFolderOf(const QString &mediaPath)
{
    const QString key = NormalisePath(mediaPath);
    const QString name = backupMediaNameOf(key);
    if (!isUsableBackupName(name))
        return QString();
    return RunEnvironment::ProgramFolder() + QStringLiteral("/backup/") + backupFolderNameOf(key, name);
}

void CalibInfoManager::ListBackupFiles(QString mediaPath)
{
    const QString key = NormalisePath(mediaPath);
    const QString name = backupMediaNameOf(key);
    const QString folder = BackupFolderOf(key);
    if (folder.isEmpty())
        return;
    if (!QDir(folder).exists())
        QDir().mkpath(folder);
    const QStringList entries = QDir(folder).entryList({QStringLiteral("*.json")},
                                                       QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                                       QDir::Name | QDir::IgnoreCase);
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<int> &numbers = m_backupIndex[backupFolderNameOf(key, name)];
    for (const QString &entry : entries) {
        const int idAt = entry.lastIndexOf(QLatin1String("#ID"), -1, Qt::CaseSensitive);
        const int dotAt = entry.lastIndexOf(QLatin1Char('.'));
        QString base;
        int number = 0;
        if (idAt < 0) {
            base = entry.left(dotAt);
        } else {
            base = entry.left(idAt);
            bool ok = false;
            number = entry.mid(idAt + 3, dotAt - idAt - 3).toInt(&ok, 10);
            if (!ok)
                number = 0;
        }
        // Listing a media again registers nothing twice.
        if (base == name && !numbers.contains(number))
            numbers.append(number);
    }
}

QString CalibInfoManager::PrepareBackupPath(QString mediaPath)
{
    const QString key = NormalisePath(mediaPath);
    const QString name = backupMediaNameOf(key);
    const QString folder = BackupFolderOf(key);
    if (folder.isEmpty())
        return QString();
    QString path;
    bool deleteFailed = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_openFiles.contains(key))
            return QString();
        QList<int> &numbers = m_backupIndex[backupFolderNameOf(key, name)];
        std::sort(numbers.begin(), numbers.end());
        const int next = numbers.isEmpty() ? 1 : numbers.last() + 1;
        path = QDir::fromNativeSeparators(folder + QLatin1Char('/') + backupFileName(name, next));
        numbers.append(next);
        if (numbers.size() > kBackupsKept) {
            const int oldest = numbers.takeFirst();
            deleteFailed = !QFile::remove(folder + QLatin1Char('/') + backupFileName(name, oldest));
        }
    }
    if (deleteFailed)
        qDebug() << "SaveCalibInfo : 删除文件失败";
    return path;
}

void CalibInfoManager::SaveAllCalibInfo()
{
    // Records closed with a pending save first, so that the open record wins
    // when both name the same file.
    for (auto it = m_closedFiles.constBegin(); it != m_closedFiles.constEnd(); ++it) {
        if (it.value() && !m_openFiles.contains(it.key()))
            writeRecordForCrash(*it.value());
    }
    for (auto it = m_openFiles.constBegin(); it != m_openFiles.constEnd(); ++it) {
        if (it.value())
            writeRecordForCrash(*it.value());
    }
}

void CalibInfoManager::SaveAllCalibInfoForCrash(int waitMs)
{
    std::unique_lock<std::mutex> lock(m_mutex, std::defer_lock);
    for (int waited = 0; !lock.try_lock() && waited < waitMs; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SaveAllCalibInfo();
}

void CalibInfoManager::SaveAllCalibInfoLocked()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    SaveAllCalibInfo();
}
