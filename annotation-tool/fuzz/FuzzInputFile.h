#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

// The fuzz input as a file of this process in the temporary folder (the
// readers under test take a path), named with the suffix; the same file each
// run. Aborts the run when it cannot be written.
inline QString WriteFuzzInputFile(const char *suffix, const std::uint8_t *data, std::size_t size)
{
    const QString path = QDir::tempPath() + QStringLiteral("/marquell-fuzz-%1%2").arg(getpid()).arg(QLatin1String(suffix));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
        std::abort();
    return path;
}
