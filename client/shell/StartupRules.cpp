/*
 * Holds start-up decisions as free functions without stored state: whether to skip the version
 * check, which updater folder is the spare one, how to delete a folder, and which updater file may
 * be run.
 */
#include "StartupRules.h"

#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace StartupRules {

bool skipsVersionCheck(const QStringList &arguments)
{
    if (arguments.size() != 1)
        return false;
    const QByteArray text = arguments.first().toLocal8Bit();
    // atoi reads leading digits, so "1", "01" and "1x" all skip the check, while "abc" gives 0 and
    // does not.
    return std::atoi(text.constData()) == 1;
}

QString spareUpdaterFolder(const QString &updateToolPath)
{
    const int slash = updateToolPath.lastIndexOf(QLatin1Char('/'));
    const QString folderPart = slash < 0 ? updateToolPath : updateToolPath.left(slash);
    // The two folders alternate: "ClientUpdate/tool" gives "ClientUpdateA", and
    // "ClientUpdateA/tool" or an unknown folder gives "ClientUpdate".
    return folderPart == QLatin1String("ClientUpdate") ? QStringLiteral("ClientUpdateA")
                                                       : QStringLiteral("ClientUpdate");
}

bool deleteDirectory(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // A link named like the folder is removed as a link, never followed.
    if (info.isSymLink())
        return QFile::remove(path);
    // A missing folder counts as deleted. A plain file also returns true and is left in place.
    if (!info.isDir())
        return true;
    // removeRecursively() removes links as entries and does not descend into
    // linked folders.
    return QDir(path).removeRecursively();
}

QString resolveUpdaterProgram(const QString &programFolder, const QString &updateToolPath, QString *error)
{
    // Stores the reason if the caller passed a pointer and returns a null string, so an empty
    // result means failure.
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return QString();
    };
    if (updateToolPath.trimmed().isEmpty())
        return fail(QStringLiteral("no updater path is stored"));
    if (QDir::isAbsolutePath(updateToolPath) || updateToolPath.contains(QLatin1Char('\\'))
        || updateToolPath.contains(QChar(0)))
        return fail(QStringLiteral("the updater path is not a relative path: %1").arg(updateToolPath));
    const QStringList parts = updateToolPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Compares whole path parts: "a/../b" is refused, "a..b/c" is not.
    if (parts.contains(QStringLiteral("..")))
        return fail(QStringLiteral("the updater path leaves the program folder: %1").arg(updateToolPath));

    // Links are resolved on both sides, so the prefix test below compares real locations; the
    // result is empty if the folder does not exist.
    const QString folder = QFileInfo(programFolder).canonicalFilePath();
    if (folder.isEmpty())
        return fail(QStringLiteral("the program folder does not exist: %1").arg(programFolder));
    const QFileInfo program(QDir(folder).filePath(updateToolPath));
    const QString canonical = program.canonicalFilePath();
    if (canonical.isEmpty())
        return fail(QStringLiteral("the updater does not exist: %1").arg(program.filePath()));
    // The added slash keeps a sibling out: "/opt/app2/tool" does not start with "/opt/app/".
    if (!canonical.startsWith(folder + QLatin1Char('/')))
        return fail(QStringLiteral("the updater lies outside the program folder: %1").arg(canonical));
    const QFileInfo target(canonical);
    if (!target.isFile() || !target.isExecutable())
        return fail(QStringLiteral("the updater is not an executable file: %1").arg(canonical));
    return canonical;
}

} // namespace StartupRules
