#include "CArchiveUnpacker.h"

#include "COutsideProgram.h"
#include "CPackageListing.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>

namespace {

// The names of the files left out travel on 7za's command line.
const qsizetype kMaxLeftOutBytes = 256 * 1024;

// 7za's exit codes: 1 a warning, 2 an error in some entries (or in the
// whole package); the others (a wrong command, no memory, stopped) mean
// nothing it wrote can be relied on.
const int kSevenZipWarning = 1;
const int kSevenZipError = 2;

} // namespace

bool CArchiveUnpacker::runSevenZip(const QStringList& arguments, int timeoutMs,
                                   const COutsideProgram::OutputReader& reader, QString& error, const QString& late,
                                   const QString& failed, const std::atomic<bool>* stop)
{
    int exitCode = -1;
    switch (COutsideProgram::runForOutput(QStringLiteral("7za"), arguments, timeoutMs, reader, &exitCode, nullptr,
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

std::vector<CPackageListing::File> CArchiveUnpacker::namedAsFailed(const QByteArray& report,
                                                                   const std::vector<CPackageListing::File>& files)
{
    QHash<QString, std::size_t> byPath;
    for (std::size_t i = 0; i < files.size(); ++i)
        byPath.insert(files[i].path, i);
    // A name may hold " : " itself: every tail after one is tried, the
    // longest first.
    const QString separator = QStringLiteral(" : ");
    std::vector<bool> named(files.size(), false);
    for (QString line : QString::fromUtf8(report).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.startsWith(QStringLiteral("ERROR: ")))
            continue;
        for (int at = line.indexOf(separator); at >= 0; at = line.indexOf(separator, at + 1)) {
            const auto found = byPath.constFind(line.mid(at + separator.size()));
            if (found != byPath.constEnd()) {
                named[found.value()] = true;
                break;
            }
        }
    }
    std::vector<CPackageListing::File> failed;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (named[i])
            failed.push_back(files[i]);
    }
    return failed;
}

bool CArchiveUnpacker::unpack(const QString& zipPath, const QString& folder, QString& error, int timeoutMs,
                              const std::atomic<bool>* stop, quint64 maxEntryBytes,
                              std::vector<CPackageListing::File>* skipped, bool* noSpace,
                              std::vector<CPackageListing::File>* damaged)
{
    if (noSpace)
        *noSpace = false;
    if (skipped)
        skipped->clear();
    if (damaged)
        damaged->clear();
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
    // out by its full path in the package. The errors come with the output
    // (-bse1), without the progress lines (-bd).
    QStringList arguments{QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-spd"), QStringLiteral("-bd"),
                          QStringLiteral("-bse1"), QStringLiteral("-o") + folder};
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
    QByteArray report;
    int exitCode = -1;
    switch (COutsideProgram::runForOutput(QStringLiteral("7za"), arguments, timeoutMs, &report, &exitCode, nullptr,
                                          stop)) {
    case COutsideProgram::NotStarted:
        error = QStringLiteral("cannot start 7za");
        return false;
    case COutsideProgram::TimedOut:
        error = QStringLiteral("7za did not finish unpacking the package");
        return false;
    case COutsideProgram::Ended:
        break;
    }
    // A link that leads out of the folder is refused, whatever else 7za did.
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
    std::vector<CPackageListing::File> failed;
    if (exitCode != 0) {
        if (exitCode != kSevenZipWarning && exitCode != kSevenZipError) {
            error = QStringLiteral("the package cannot be unpacked");
            return false;
        }
        // What 7za names as failed, and what it never wrote (it gave up
        // before reaching it), could not be unpacked.
        std::vector<CPackageListing::File> expected;
        for (const CPackageListing::File& file : listing.files()) {
            if (file.size <= maxEntryBytes)
                expected.push_back(file);
        }
        const std::vector<CPackageListing::File> named = namedAsFailed(report, expected);
        std::size_t next = 0;
        const QDir into(folder);
        for (const CPackageListing::File& file : expected) {
            const bool isNamed = next < named.size() && named[next].path == file.path;
            if (isNamed)
                ++next;
            const QString path = into.filePath(file.path);
            if (isNamed || !QFileInfo(path).isFile()) {
                // Damaged content is never taken for the file.
                QFile::remove(path);
                failed.push_back(file);
            }
        }
        if (failed.size() == expected.size()) {
            error = QStringLiteral("the package cannot be unpacked");
            return false;
        }
    }
    if (skipped)
        *skipped = tooLarge;
    if (damaged)
        *damaged = std::move(failed);
    return true;
}
