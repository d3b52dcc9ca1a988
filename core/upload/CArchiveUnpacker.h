#pragma once

#include "COutsideProgram.h"
#include "CPackageListing.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <limits>
#include <vector>

class QByteArray;

// Unpacks a zip package into a folder with the system's 7-Zip ("7za"),
// started with an argument list and a bounded wait. Entries that would land
// outside the folder (".." or absolute names, links leading out) are refused.
// Unpacking thousands of pictures takes seconds: it runs on the calling
// thread, which is never the GUI thread (the upload's parse task unpacks).
class CArchiveUnpacker
{
public:
    // False with a reason when the tool fails, stalls past `timeoutMs`, is
    // stopped through `stop`, unpacks none of the files it was to unpack, or
    // the package holds an entry outside the folder (the folder is then
    // emptied).
    //
    // Sizes are taken from the package's directory first (7za writes no more
    // of an entry than it declares): files larger than `maxEntryBytes` are
    // not unpacked (`skipped` gets them), and a package whose other files do
    // not fit the free space of the folder's disk is refused before anything
    // is written (`noSpace` set).
    //
    // A package 7za unpacks only in part (a damaged entry: a checksum or data
    // error) is unpacked as far as it goes: the files 7za names as failed,
    // and those it never wrote, go to `damaged`, and whatever it wrote of
    // them is removed, so that no damaged content is taken for a file.
    static bool unpack(const QString& zipPath, const QString& folder, QString& error, int timeoutMs = 600000,
                       const std::atomic<bool>* stop = nullptr,
                       quint64 maxEntryBytes = std::numeric_limits<quint64>::max(),
                       std::vector<CPackageListing::File>* skipped = nullptr, bool* noSpace = nullptr,
                       std::vector<CPackageListing::File>* damaged = nullptr);

    // The files of `files` that the report of an unpacking 7za (its error
    // lines, "ERROR: <what> : <name>") names as failed, in the order of `files`.
    static std::vector<CPackageListing::File> namedAsFailed(const QByteArray& report,
                                                             const std::vector<CPackageListing::File>& files);

    // Whether files of `bytes` in all fit the free space of the disk that
    // holds `folder` (or its nearest existing parent).
    static bool fitsFreeSpace(const QString& folder, quint64 bytes);

    // Runs 7za with `arguments`, its output handed to `reader` as it comes;
    // false with `error` set when it cannot start, is still running after
    // `timeoutMs` or stopped (`late`), or fails (`failed`). Started without a
    // fork of this process: see COutsideProgram.
    static bool runSevenZip(const QStringList& arguments, int timeoutMs, const COutsideProgram::OutputReader& reader,
                            QString& error, const QString& late, const QString& failed,
                            const std::atomic<bool>* stop = nullptr);
};
