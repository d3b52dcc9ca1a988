#pragma once

#include <QString>

#include <sys/types.h>

// File helpers shared by the update run, the publishing upload and the folder
// comparison. None of them follows a link out of the folder it works on.
class CUpdateFileUtil
{
public:
    // MD5 of the content in lower-case hex, read in 10,240-byte chunks
    // through one buffer; empty when the file cannot be opened.
    static QString getFileMd5(const QString& path);

    // Removes the folder with everything in it. Links are removed as links,
    // never followed; parents are left alone. Empty text: false; a missing
    // folder: true. `function` names the caller in the log.
    static bool clearPath(const QString& folder, const char* function);

    // Creates the folder with its missing parents; true when it exists.
    static bool checkPath(const QString& folder, const char* function);

    // Copies the tree `from` into `to`, creating `to` (one level) when
    // missing. With `cover` an existing file of the same name is replaced.
    // A failed file copy ends the copy with false; a failed sub-folder copy
    // does so only with `stopOnFolderFailure`.
    static bool copyDirectoryFiles(const QString& from, const QString& to, bool cover, bool stopOnFolderFailure);

    // A listed file path made safe to join below a folder: "\" becomes "/",
    // it must begin with "/" and hold no empty, "." or ".." part. Returns the
    // empty text for a path that would leave the folder.
    static QString safeRelativePath(const QString& filePath);

    // 32 lower-case hexadecimal digits.
    static bool isMd5Text(const QString& text);

    // True when `inner` is `outer` or lies inside it (after resolving links).
    static bool isSameOrInside(const QString& inner, const QString& outer);

    // The mode an installed file gets: the mode of the file it replaces when
    // there was one (`previousMode` >= 0), else 0755 for programs (ELF or
    // "#!") and 0644 for everything else.
    static mode_t installMode(const QString& installedFile, int previousMode);

    // Copies `source` to `target` through a temporary file beside the target
    // that is renamed over it, so that the target is either the old or the
    // new file. Sets `mode` on the result. Up to `tries` attempts.
    static bool replaceFile(const QString& source, const QString& target, mode_t mode, int tries);

    // The permission bits of a file, or -1 when it does not exist.
    static int fileMode(const QString& path);

    // True when a file or a link (even one that leads nowhere) stands at the
    // path itself.
    static bool entryExists(const QString& path);

    // Puts at `target` a copy of what stands at `source`, as it is: a link as
    // a link to the same place, never followed; a file with its bytes and
    // permission bits. Replaces the target as `replaceFile` does. False when
    // neither stands at `source` or every one of `tries` attempts fails.
    static bool copyEntry(const QString& source, const QString& target, int tries);
};
