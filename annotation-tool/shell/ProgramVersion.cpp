/*
 * Builds the window title; the version text is fixed at build time, and the file argument only
 * decides whether it appears.
 */
#include "ProgramVersion.h"

#include "MarquellVersion.h"

#include <QFileInfo>

QString GetFileVersionString(const QString &filePath)
{
    if (filePath.isEmpty() || !QFileInfo(filePath).isFile())
        return QString();
    return QStringLiteral(MARQUELL_VERSION_TEXT);
}

QString MarquellWindowTitle(const QString &programFile)
{
    return QStringLiteral("Marquell V") + GetFileVersionString(programFile);
}
