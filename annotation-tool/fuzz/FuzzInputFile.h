#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

// This process's folder for the targets' input files, made on first use and
// removed with everything in it when the process exits (a replay or a
// fuzzing run that ends normally leaves nothing; a crash keeps the files
// for a look). It lies in memory (/dev/shm) where the machine has it, else
// in the temporary folder: a file on a disk costs every input a write to
// the disk where a writer syncs it (the template files' writer does, as it
// must), which makes that most of a run.
inline QString FuzzScratchFolder()
{
    static const QString folder = [] {
        const QString base = ::access("/dev/shm", W_OK | X_OK) == 0 ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString own = base + QStringLiteral("/marquell-fuzz-%1").arg(getpid());
        if (!QDir().mkpath(own))
            std::abort();
        // Made before the handler is registered, so it outlives the handler.
        static std::string removal;
        removal = QFile::encodeName(own).toStdString();
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removal, ignored);
        });
        return own;
    }();
    return folder;
}

// The fuzz input as a file in the scratch folder (the readers under test
// take a path), named with the suffix; the same file each run. Aborts the
// run when it cannot be written.
inline QString WriteFuzzInputFile(const char *suffix, const std::uint8_t *data, std::size_t size)
{
    const QString path = FuzzScratchFolder() + QStringLiteral("/input%1").arg(QLatin1String(suffix));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        std::abort();
    return path;
}
