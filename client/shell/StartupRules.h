#pragma once

#include <QString>
#include <QStringList>

// The decisions of the client's start-up and updater hand-over, kept apart
// from the windows so that they can be tested with tables.
namespace StartupRules {

// The updater restarts the client with the single argument "1" after it has
// replaced files; that start skips the version check. `arguments` are the
// command-line arguments after the program name. The value is read as C's
// atoi reads it, so "01", "+1", " 1" and "1x" count as 1 as well.
bool skipsVersionCheck(const QStringList &arguments);

// Of the two updater folders "ClientUpdate" and "ClientUpdateA", the one the
// stored updater path ("<folder>/<program>") does not name. Only a folder part
// of exactly "ClientUpdate" makes "ClientUpdateA" the spare one.
QString spareUpdaterFolder(const QString &updateToolPath);

// Removes a folder and everything in it, hidden entries included. Symbolic
// links inside are removed as links; what they point to stays untouched.
// False for an empty path or when something could not be removed; true when
// the folder does not exist.
bool deleteDirectory(const QString &path);

// The updater program that `updateToolPath` names, as an absolute path, or
// an empty text with `error` set. Accepted is only a relative path that stays
// inside the program folder (after resolving links) and names an existing
// executable file.
QString resolveUpdaterProgram(const QString &programFolder, const QString &updateToolPath, QString *error);

} // namespace StartupRules
