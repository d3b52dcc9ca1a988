/*
 * Hashes, compares, copies, replaces and removes files for callers that install or publish
 * folders. New content is built under a temporary name beside its target and renamed over it, both
 * for files (replaceFile) and for links (copyEntry). Checks that must see a link itself use lstat
 * or isSymLink, since exists() reports on what the link points to. The methods share no state, and
 * their results are plain values or success flags. Two calls for the same target must not overlap,
 * because they would use the same temporary name.
 */
#include "CUpdateFileUtil.h"

#include "CUpdateConfig.h"
#include "Tarnet.h"
#include "UpdaterLogModule.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const qint64 kChunk = 10240;

} // namespace

// The size taken at the start bounds the reading: 25,000 bytes are read as 10,240, 10,240 and
// 4,520 when no read falls short. An empty file skips the loop and yields the MD5 of no data,
// which differs from the empty text for a file that cannot be opened.
QString CUpdateFileUtil::getFileMd5(const QString& path)
{
    QFile file(path);
    const qint64 size = file.size();
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    char buffer[kChunk];
    qint64 remaining = size;
    qint64 chunk = std::min(remaining, kChunk);
    while (chunk >= 1) {
        const qint64 got = file.read(buffer, chunk);
        if (got < 1)
            break;
        remaining -= got;
        hash.addData(buffer, static_cast<int>(got));
        chunk = std::min(remaining, kChunk);
    }
    file.close();
    return QString::fromLatin1(hash.result().toHex());
}

bool CUpdateFileUtil::clearPath(const QString& folder, const char* function)
{
    if (folder.isEmpty()) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] path [%s] empty", function, __LINE__, "");
        return false;
    }
    const QFileInfo info(folder);
    // Comes before the exists() test, which would report a link leading nowhere as missing and
    // leave it in place.
    if (info.isSymLink()) {
        // A link in the place of a work folder is removed, never followed.
        return QFile::remove(folder);
    }
    if (!info.exists()) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] path [%s] not exist", function, __LINE__,
                  folder.toUtf8().constData());
        return true;
    }
    tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] path [%s] exist", function, __LINE__,
              folder.toUtf8().constData());
    QDir dir(folder);
    // removeRecursively() removes links as entries and never descends into them.
    const bool removed = dir.removeRecursively();
    if (removed)
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] delete file success [%s]", function, __LINE__,
                  folder.toUtf8().constData());
    else
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] delete file failed [%s]", function, __LINE__,
                  folder.toUtf8().constData());
    return removed;
}

bool CUpdateFileUtil::checkPath(const QString& folder, const char* function)
{
    bool ok = true;
    if (!QFileInfo(folder).isDir())
        ok = QDir().mkpath(folder);
    tarnetLog(TARNET_TRACE, kModule, "[%s line=%d] dir:%s", function, __LINE__,
              CUpdateConfig::utf8ToAnsi(folder.toUtf8()).constData());
    return ok;
}

bool CUpdateFileUtil::copyDirectoryFiles(const QString& from, const QString& to, bool cover,
                                         bool stopOnFolderFailure)
{
    QDir target(to);
    if (!target.exists() && !QDir().mkdir(target.absolutePath()))
        return false;
    // Without the Hidden and System filters, names beginning with "." and links that lead nowhere
    // are not listed and so not copied.
    const QFileInfoList entries = QDir(from).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                                                           QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        const QString destination = target.absolutePath() + QLatin1Char('/') + entry.fileName();
        // Links to folders are not entered, so the walk cannot leave the tree or circle through a
        // link.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!copyDirectoryFiles(entry.absoluteFilePath(), destination, cover, stopOnFolderFailure)
                && stopOnFolderFailure) {
                return false;
            }
            continue;
        }
        // exists() is false for a link leading nowhere, hence the second test. The old entry has
        // to go first because QFile::copy does not overwrite.
        if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink()) {
            if (!cover)
                continue;
            QFile::remove(destination);
        }
        if (!QFile::copy(entry.absoluteFilePath(), destination))
            return false;
    }
    return true;
}

QString CUpdateFileUtil::safeRelativePath(const QString& filePath)
{
    QString path = filePath;
    // Done before the checks, so that "/..\x" becomes "/../x" and is refused below. A zero byte is
    // refused because system calls would end the path there.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return QString();
    // The leading "/" is dropped, as it would yield an empty first part. "/a//b" and "/a/" each
    // give an empty part and are refused.
    const QStringList parts = path.mid(1).split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    }
    return path;
}

// Upper case is refused, which matches the lower-case output of getFileMd5, so the two can be
// compared as plain text.
bool CUpdateFileUtil::isMd5Text(const QString& text)
{
    if (text.size() != 32)
        return false;
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))))
            return false;
    }
    return true;
}

bool CUpdateFileUtil::isSameOrInside(const QString& inner, const QString& outer)
{
    auto resolve = [](const QString& path) {
        // A folder still to be made is judged by its nearest existing parent.
        QFileInfo info(path);
        QString tail;
        // Moves missing names into the tail until something exists. With only "/opt/app" present,
        // "/opt/app/new/x" collects "/new/x", and the links in "/opt/app" are then resolved.
        while (!info.exists() && !info.absoluteFilePath().isEmpty() && info.absoluteFilePath() != QLatin1String("/")) {
            tail = QLatin1Char('/') + info.fileName() + tail;
            info = QFileInfo(info.absolutePath());
        }
        // Cleaning also removes the double slash that arises when the existing part is "/".
        return QDir::cleanPath((info.exists() ? info.canonicalFilePath() : info.absoluteFilePath()) + tail);
    };
    const QString a = resolve(inner);
    const QString b = resolve(outer);
    // The added slash keeps "/opt/app2" from counting as inside "/opt/app"; an outer "/" already
    // has it.
    return a == b || a.startsWith(b.endsWith(QLatin1Char('/')) ? b : b + QLatin1Char('/'));
}

mode_t CUpdateFileUtil::installMode(const QString& installedFile, int previousMode)
{
    // Zero is a valid mode; only negative values, such as the -1 from fileMode, mean there was
    // none.
    if (previousMode >= 0)
        return static_cast<mode_t>(previousMode);
    QFile file(installedFile);
    QByteArray head;
    if (file.open(QIODevice::ReadOnly))
        head = file.read(4);
    // The literal is split because E is a hex digit and would otherwise become part of the escape.
    // An unreadable file leaves the head empty and gets 0644.
    if (head.startsWith("\x7f" "ELF") || head.startsWith("#!"))
        return 0755;
    return 0644;
}

bool CUpdateFileUtil::replaceFile(const QString& source, const QString& target, mode_t mode, int tries)
{
    // Beside the target, so both names are in one folder and the rename can replace the target in
    // a single step.
    const QString temporary = target + QStringLiteral(".tvnew");
    for (int i = 0; i < tries; ++i) {
        // Clears what an interrupted run may have left, since QFile::copy refuses an existing
        // destination.
        QFile::remove(temporary);
        if (!QFile::copy(source, temporary))
            continue;
        // The mode is set before the rename, so the target does not appear with wrong permissions.
        // chmod ignores the umask, so the mode is exact.
        if (::chmod(QFile::encodeName(temporary).constData(), mode) != 0
            || ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
            QFile::remove(temporary);
            continue;
        }
        return true;
    }
    return false;
}

int CUpdateFileUtil::fileMode(const QString& path)
{
    struct stat info;
    // lstat does not follow links, so a link gives -1, as does a folder.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    // Drops the file type and keeps the permission, setuid, setgid and sticky bits: 0100755
    // becomes 0755.
    return static_cast<int>(info.st_mode & 07777);
}

bool CUpdateFileUtil::entryExists(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0
        && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode));
}

bool CUpdateFileUtil::copyEntry(const QString& source, const QString& target, int tries)
{
    const QByteArray from = QFile::encodeName(source);
    struct stat info;
    if (::lstat(from.constData(), &info) != 0)
        return false;
    if (S_ISREG(info.st_mode))
        return replaceFile(source, target, info.st_mode & 07777, tries);
    if (!S_ISLNK(info.st_mode))
        return false;
    // The link's own text, so that a relative link stays relative.
    // (Some file systems report a link's size as 0.)
    QByteArray linkText(info.st_size > 0 ? static_cast<int>(info.st_size) + 1 : PATH_MAX, '\0');
    const ssize_t length = ::readlink(from.constData(), linkText.data(), static_cast<size_t>(linkText.size()));
    if (length <= 0 || length >= linkText.size())
        return false;
    linkText.truncate(static_cast<int>(length));
    const QByteArray temporary = QFile::encodeName(target + QStringLiteral(".tvnew"));
    // symlink() cannot replace an existing name, so a leftover is unlinked first and the finished
    // link is renamed over the target.
    for (int i = 0; i < tries; ++i) {
        ::unlink(temporary.constData());
        if (::symlink(linkText.constData(), temporary.constData()) != 0)
            continue;
        if (::rename(temporary.constData(), QFile::encodeName(target).constData()) == 0)
            return true;
        ::unlink(temporary.constData());
    }
    return false;
}
