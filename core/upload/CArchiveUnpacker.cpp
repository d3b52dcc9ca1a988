#include "CArchiveUnpacker.h"

#include "COutsideProgram.h"
#include "CPackageListing.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// The names of the files left out travel on 7za's command line.
const qsizetype kMaxLeftOutBytes = 256 * 1024;

} // namespace

bool CArchiveUnpacker::runSevenZip(const QStringList& arguments, int timeoutMs, QByteArray* output, QString& error,
                                   const QString& late, const QString& failed, const std::atomic<bool>* stop)
{
    int exitCode = -1;
    switch (COutsideProgram::runForOutput(QStringLiteral("7za"), arguments, timeoutMs, output, &exitCode, nullptr,
                                          stop)) {
    case COutsideProgram::NotStarted:
        error = QStringLiteral("cannot start 7za");
        return false;
    case COutsideProgram::TimedOut:
        error = late;
        return false;
    case COutsideProgram::Ended:
        break;
    }
    if (exitCode != 0) {
        error = failed;
        return false;
    }
    return true;
}

bool CArchiveUnpacker::fitsFreeSpace(const QString& folder, quint64 bytes)
{
    QFileInfo at(folder);
    while (!at.exists() && !at.isRoot() && at.absoluteFilePath() != at.absolutePath())
        at = QFileInfo(at.absolutePath());
    const QStorageInfo disk(at.absoluteFilePath());
    return disk.isValid() && disk.bytesAvailable() >= 0 && bytes <= quint64(disk.bytesAvailable());
}

bool CArchiveUnpacker::unpack(const QString& zipPath, const QString& folder, QString& error, int timeoutMs,
                              const std::atomic<bool>* stop, quint64 maxEntryBytes,
                              std::vector<CPackageListing::File>* skipped, bool* noSpace)
{
    if (noSpace)
        *noSpace = false;
    if (skipped)
        skipped->clear();
    // 7za's own view of the names decides what lands where.
    CPackageListing listing;
    if (!listing.read(zipPath, error, CPackageListing::SevenZip, timeoutMs, stop))
        return false;
    // 7za writes no more of an entry than the directory declares, so these
    // sizes bound what lands on the disk.
    const std::vector<CPackageListing::File> tooLarge = listing.filesLargerThan(maxEntryBytes);
    const quint64 needed = listing.unpackedBytes(maxEntryBytes);
    if (!fitsFreeSpace(folder, needed)) {
        if (noSpace)
            *noSpace = true;
        error = QStringLiteral("the package unpacks to %1 bytes, more than the disk has free").arg(needed);
        return false;
    }
    // The names are taken as they stand (-spd: no wildcards), each one left
    // out by its full path in the package.
    QStringList arguments{QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-spd"),
                          QStringLiteral("-o") + folder};
    qsizetype argumentBytes = 0;
    for (const CPackageListing::File& file : tooLarge) {
        arguments.append(QStringLiteral("-x!") + file.path);
        argumentBytes += file.path.size() + 4;
    }
    // Far more large files than any package of pictures holds: a command
    // line that long would not start.
    if (argumentBytes > kMaxLeftOutBytes) {
        error = QStringLiteral("the package holds %1 files too large to upload").arg(tooLarge.size());
        return false;
    }
    arguments << QStringLiteral("--") << zipPath;
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create the folder ") + folder;
        return false;
    }
    // -snl off by default: links are stored as plain files, never followed.
    QByteArray progress;
    if (!runSevenZip(arguments, timeoutMs, &progress, error, QStringLiteral("7za did not finish unpacking the package"),
                     QStringLiteral("the package cannot be unpacked"), stop))
        return false;
    if (skipped)
        *skipped = tooLarge;
    // A link that leads out of the folder is refused as well.
    const QString root = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isSymLink() && !info.canonicalFilePath().startsWith(root)) {
            QDir(folder).removeRecursively();
            error = QStringLiteral("the package holds a link outside its folder");
            return false;
        }
    }
    return true;
}
