#include "CArchiveUnpacker.h"

#include "COutsideProgram.h"
#include "CPackageListing.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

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

bool CArchiveUnpacker::unpack(const QString& zipPath, const QString& folder, QString& error, int timeoutMs,
                              const std::atomic<bool>* stop)
{
    // 7za's own view of the names decides what lands where.
    CPackageListing listing;
    if (!listing.read(zipPath, error, CPackageListing::SevenZip, timeoutMs, stop))
        return false;
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create the folder ") + folder;
        return false;
    }
    // -snl off by default: links are stored as plain files, never followed.
    QByteArray progress;
    if (!runSevenZip({QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-o") + folder, QStringLiteral("--"),
                      zipPath},
                     timeoutMs, &progress, error, QStringLiteral("7za did not finish unpacking the package"),
                     QStringLiteral("the package cannot be unpacked"), stop))
        return false;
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
