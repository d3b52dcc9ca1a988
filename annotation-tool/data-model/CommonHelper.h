#pragma once

#include <QString>

#include <string>

class QIODevice;

// Stateless helpers of the annotation tool for paths, disk space and the
// local 8-bit code page. The local code page is UTF-8 here; annotation files
// made on Windows may hold GBK text, which FromLocal8Bit reads as such.
class CommonHelper
{
public:
    // The folder in native separators with exactly one separator added when
    // it does not end with one, then the relative path without one leading
    // separator (only one is taken off). Empty when either part is empty.
    static QString JoinPath(QString folder, QString relativePath);

    // The free bytes of the disk that holds the path (or, for a path that
    // does not exist yet, its nearest existing parent folder). False, with
    // *pFreeBytes untouched, for an empty path or a disk that cannot be read.
    static bool GetDiskFreeSpace(QString path, quint64 *pFreeBytes);

    // Converts the zero-terminated wide text into the local code page.
    // `capacity` counts the bytes without the terminating zero, so the
    // buffer must hold capacity + 1 bytes. False, the buffer untouched, for a
    // missing pointer, a capacity below 1 or a text that would not fit.
    static bool WideToMultiByte(const wchar_t *source, char *buffer, int capacity);

    // Record text (paths, frame texts, class and tag texts) to Qt text: UTF-8,
    // or GBK when the bytes are not valid UTF-8.
    static QString FromLocal8Bit(const std::string &text);
    // Qt text to record text in the local code page (UTF-8).
    static std::string ToLocal8Bit(const QString &text);

    // The next line of a path file such as "prev_open_path.txt", read as
    // record text without its line end and outer blanks; empty at the end.
    static QString ReadPathLine(QIODevice &file);
};
