#include "CArchiveUnpacker.h"

#include "COutsideProgram.h"
#include "common/CEventPumpingWait.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

// Runs 7za with `arguments` and gives its output; false with `error` set
// when it cannot start, is still running after `timeoutMs` (`late`) or
// fails (`failed`). Started without a fork of this process: see
// COutsideProgram.
bool runSevenZip(const QStringList& arguments, int timeoutMs, QByteArray* output, QString& error, const QString& late,
                 const QString& failed)
{
    int exitCode = -1;
    switch (COutsideProgram::runForOutput(QStringLiteral("7za"), arguments, timeoutMs, output, &exitCode)) {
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

// Names as 7za lists them ("Path = ..." lines of its technical listing).
bool listEntries(const QString& zipPath, QStringList& entries, QString& error, int timeoutMs)
{
    QByteArray listing;
    if (!runSevenZip({QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-ba"), QStringLiteral("--"), zipPath},
                     timeoutMs, &listing, error, QStringLiteral("7za did not finish listing the package"),
                     QStringLiteral("the package cannot be read")))
        return false;
    const QStringList lines = QString::fromUtf8(listing).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("Path = ")))
            entries << line.mid(7).trimmed();
    }
    return true;
}

bool entryIsConfined(const QString& entry)
{
    QString name = entry;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')) || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return false;
    for (const QString& part : name.split(QLatin1Char('/')))
        if (part == QStringLiteral(".."))
            return false;
    return true;
}

} // namespace

bool CArchiveUnpacker::unpack(const QString& zipPath, const QString& folder, QString& error, int timeoutMs)
{
    // A package of thousands of pictures takes seconds to unpack; a caller on
    // the GUI thread keeps painting meanwhile.
    bool unpacked = false;
    CEventPumpingWait::run([&] { unpacked = unpackHere(zipPath, folder, error, timeoutMs); });
    return unpacked;
}

bool CArchiveUnpacker::unpackHere(const QString& zipPath, const QString& folder, QString& error, int timeoutMs)
{
    QStringList entries;
    if (!listEntries(zipPath, entries, error, timeoutMs))
        return false;
    for (const QString& entry : entries) {
        if (!entryIsConfined(entry)) {
            error = QStringLiteral("the package holds an entry outside its folder: ") + entry;
            return false;
        }
    }
    if (!QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create the folder ") + folder;
        return false;
    }
    // -snl off by default: links are stored as plain files, never followed.
    QByteArray progress;
    if (!runSevenZip({QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-o") + folder, QStringLiteral("--"),
                      zipPath},
                     timeoutMs, &progress, error, QStringLiteral("7za did not finish unpacking the package"),
                     QStringLiteral("the package cannot be unpacked")))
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

bool CArchiveUnpacker::containsFiles(const QString& folder, const QStringList& patterns, int maxDepth)
{
    if (maxDepth < 0) {
        QDirIterator it(folder, patterns, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        return it.hasNext();
    }
    const QDir dir(folder);
    if (!dir.entryList(patterns, QDir::Files | QDir::NoDotAndDotDot).isEmpty())
        return true;
    if (maxDepth == 0)
        return false;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (containsFiles(dir.filePath(name), patterns, maxDepth - 1))
            return true;
    }
    return false;
}
