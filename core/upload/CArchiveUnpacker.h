#pragma once

#include <QString>
#include <QStringList>

// Unpacks a zip package into a folder with the system's 7-Zip ("7za"),
// started with an argument list and a bounded wait. Entries that would land
// outside the folder (".." or absolute names, links leading out) are refused.
class CArchiveUnpacker
{
public:
    // False with a reason when the tool fails, stalls past `timeoutMs`, or
    // the package holds an entry outside the folder (the folder is then
    // emptied). Called on the GUI thread, it unpacks on a thread of its own
    // and keeps the GUI's events (user input aside) going meanwhile.
    static bool unpack(const QString& zipPath, const QString& folder, QString& error, int timeoutMs = 600000);
    // Whether any file below `folder` matches one of the name patterns
    // (case ignored), at any depth; with `maxDepth` >= 0 only files at most
    // that many folder levels below `folder` count (0: its own files).
    static bool containsFiles(const QString& folder, const QStringList& patterns, int maxDepth = -1);

private:
    static bool unpackHere(const QString& zipPath, const QString& folder, QString& error, int timeoutMs);
};
