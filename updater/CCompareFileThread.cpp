/*
 * Compares two client folders in a worker thread and exports what a release has to carry. The
 * caller sets the three paths, starts the thread and waits for signalCheckFileResult, which run()
 * emits once on each way out. Both trees are first listed into maps keyed by the path below their
 * root, then hashed, and each new or changed file is copied to the same relative path under the
 * export folder. The paths are shared with the thread without a lock, so they must be set before
 * start().
 */
#include "CCompareFileThread.h"

#include "CUpdateFileUtil.h"
#include "Tarnet.h"
#include "UpdaterLogModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

CCompareFileThread::CCompareFileThread(QObject* parent) : QThread(parent)
{
    // The result signal is emitted from run()'s thread, and queued delivery to a receiver
    // elsewhere needs its enum type known to Qt.
    registerUpdateTypes();
}

CCompareFileThread::~CCompareFileThread()
{
    // Destroying a QThread that is still running aborts the program, so the destructor blocks
    // until run() has returned.
    if (isRunning())
        stopThread();
}

void CCompareFileThread::setPaths(const QString& oldFolder, const QString& newFolder, const QString& exportFolder)
{
    // Relative paths are cut at the root's length: absolute, no trailing "/".
    auto normal = [](const QString& folder) {
        // An empty path stays empty because QDir would turn it into the current folder, and run()
        // could no longer report it as unset.
        return folder.isEmpty() ? folder : QDir::cleanPath(QDir(folder).absolutePath());
    };
    m_oldFolder = normal(oldFolder);
    m_newFolder = normal(newFolder);
    m_exportFolder = normal(exportFolder);
}

void CCompareFileThread::stopThread()
{
    requestInterruption();
    quit();
    wait();
}

void CCompareFileThread::run()
{
    TARNET_LOG(TARNET_ERROR, kModule, "[check upload file]");
    if (m_oldFolder.isEmpty()) {
        emit signalCheckFileResult(UPLOAD_FAILURE, QStringLiteral("老版本客户端路径为空"));
        return;
    }
    if (m_newFolder.isEmpty()) {
        emit signalCheckFileResult(UPLOAD_FAILURE, QStringLiteral("新版本客户端路径为空"));
        return;
    }
    if (m_exportFolder.isEmpty()) {
        emit signalCheckFileResult(UPLOAD_FAILURE, QStringLiteral("输出路径为空"));
        return;
    }
    // The export folder is emptied first: it must not hold, or lie in, what
    // is being compared.
    for (const QString& input : {m_oldFolder, m_newFolder}) {
        // Checked both ways: an export folder inside an input would wipe part of that input, and
        // one around it would wipe it whole.
        if (CUpdateFileUtil::isSameOrInside(m_exportFolder, input) || CUpdateFileUtil::isSameOrInside(input, m_exportFolder)) {
            emit signalCheckFileResult(UPLOAD_FAILURE, QStringLiteral("输出路径不能与新旧版本路径相同或相互包含"));
            return;
        }
    }
    // Leftovers of an earlier export would otherwise end up in the new release. The folder is
    // emptied even if a file list below turns out empty.
    CUpdateFileUtil::clearPath(m_exportFolder, "CCompareFileThread::clearPath");
    CUpdateFileUtil::checkPath(m_exportFolder, "CCompareFileThread::checkPath");

    QMap<QString, ClientFileInfo> oldList;
    getFileList(m_oldFolder, m_oldFolder, oldList);
    // A folder that does not exist also gives an empty list and ends here.
    if (oldList.isEmpty()) {
        emit signalCheckFileResult(UPLOAD_FAILURE, QStringLiteral("老版本客户端文件列表为空"));
        return;
    }
    QMap<QString, ClientFileInfo> newList;
    getFileList(m_newFolder, m_newFolder, newList);
    if (newList.isEmpty()) {
        emit signalCheckFileResult(UPLOAD_FAILURE, QStringLiteral("新版本客户端文件列表为空"));
        return;
    }
    // Hashing reads every file in full, so it waits until both lists are known to hold something.
    for (ClientFileInfo& file : oldList)
        file.md5 = CUpdateFileUtil::getFileMd5(file.localPath);
    for (ClientFileInfo& file : newList)
        file.md5 = CUpdateFileUtil::getFileMd5(file.localPath);

    int total = 0;
    int failed = 0;
    for (const ClientFileInfo& file : newList) {
        const auto old = oldList.constFind(file.filePath);
        // With a and b in the old tree, and a unchanged, b changed and c added in the new one, b
        // and c are exported and total is 2. Files found only in the old tree are not reported.
        if (old != oldList.constEnd() && old->md5 == file.md5)
            continue;
        ++total;
        if (!upgradeFile(m_newFolder + file.filePath, m_exportFolder + file.filePath))
            ++failed;
    }
    TARNET_LOG(TARNET_ERROR, kModule, "finish compare task,sum:%d,failed:%d", total, failed);
    // Two identical trees count as a failure, since there is nothing to release.
    if (total == 0)
        emit signalCheckFileResult(UPLOAD_FAILURE, QStringLiteral("没有找到需要更新的文件"));
    else if (failed == 0)
        emit signalCheckFileResult(UPLOAD_SUCCESS, QStringLiteral("需要更新%1个文件，全部导出成功").arg(total));
    else
        emit signalCheckFileResult(UPLOAD_FAILURE,
                                   QStringLiteral("需要更新%1个文件，有%2个文件导出失败").arg(total).arg(failed));
}

// Recurses with the same root throughout, so keys from any depth are relative to the top folder
// and comparable between the trees.
void CCompareFileThread::getFileList(const QString& folder, const QString& root, QMap<QString, ClientFileInfo>& list)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::Drives
                                                             | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            // Linked folders are not entered, which keeps a link to a parent from recursing
            // forever.
            if (!entry.isSymLink())
                getFileList(entry.absoluteFilePath(), root, list);
            continue;
        }
        ClientFileInfo file;
        file.localPath = entry.absoluteFilePath();
        file.fileName = entry.fileName();
        // With root "/srv/new", "/srv/new/bin/a.so" becomes "/bin/a.so"; the leading slash lets
        // run() append it directly to a folder.
        file.filePath = file.localPath.mid(root.size());
        list.insert(file.filePath, file);
    }
}

bool CCompareFileThread::upgradeFile(const QString& source, const QString& target)
{
    // QFile::copy() never overwrites. If the removal fails it is only logged here, and the copy
    // attempts below then fail and return false.
    if (QFileInfo::exists(target) && !QFile::remove(target))
        TARNET_LOG(TARNET_ERROR, kModule, "msg:remove file err,fileName = %s", target.toUtf8().constData());
    if (!QFileInfo::exists(source)) {
        TARNET_LOG(TARNET_ERROR, kModule, "back file is not exists %s", source.toUtf8().constData());
        return false;
    }
    // QFile::copy() does not create folders, so the target's parent, "/out/bin" for
    // "/out/bin/a.so", has to exist first.
    CUpdateFileUtil::checkPath(target.left(target.lastIndexOf(QLatin1Char('/'))), "CCompareFileThread::checkPath");
    for (int i = 0; i < 5; ++i) {
        if (QFile::copy(source, target))
            return true;
    }
    TARNET_LOG(TARNET_ERROR, kModule, "msg:copy file err,srcFilePath= %s,desFilePath=%s", source.toUtf8().constData(),
               target.toUtf8().constData());
    return false;
}
