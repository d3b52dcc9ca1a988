#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

// Where the targets keep their input files: in memory (/dev/shm) where the
// machine has it, else the temporary folder. A file on a disk costs every
// input a write to the disk where a writer syncs it (the template files'
// writer does, as it must), which makes that most of a run.
inline QString FuzzScratchFolder()
{
    static const QString folder = [] {
        const QString memory = QStringLiteral("/dev/shm");
        return ::access("/dev/shm", W_OK | X_OK) == 0 ? memory : QDir::tempPath();
    }();
    return folder;
}

// The fuzz input as a file of this process in the scratch folder (the
// readers under test take a path), named with the suffix; the same file each
// run. Aborts the run when it cannot be written.
inline QString WriteFuzzInputFile(const char *suffix, const std::uint8_t *data, std::size_t size)
{
    const QString path = FuzzScratchFolder() + QStringLiteral("/marquell-fuzz-%1%2").arg(getpid()).arg(QLatin1String(suffix));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        std::abort();
    return path;
}
