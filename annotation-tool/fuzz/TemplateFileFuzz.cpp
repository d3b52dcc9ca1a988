// Feeds arbitrary bytes, as a shape template's INI file, to the tool's
// reader and writer of those files (a folder the user may edit by hand).
// Whatever the file holds, looking a template up must find this file or
// none; writing a template into it must succeed, and reading the file back
// must give that template's keys and find the file by the template's name.

#include "FuzzInputFile.h"
#include "TemplateFile.h"
#include "TemplateManager.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

ShapeTemplate Gate()
{
    ShapeTemplate gate;
    gate.TemplateName = QStringLiteral("gate");
    gate.TemplateDescript = QStringLiteral("闸机");
    gate.Shapes[0] = {1, QStringLiteral("Person"), {}};
    gate.Shapes[1] = {8, QStringLiteral("Head"), {}};
    return gate;
}

// The input as the template file, with a modification time of its own.
// QSettings keeps what it read of a file and reads it again only when its
// size or time changed: two inputs of one size written within the same
// millisecond would otherwise read as the first. One file name for every
// run: a new name each run grows that cache, and libFuzzer then takes every
// run for a possible leak and scans the whole heap after it.
void WriteInput(const QByteArray &path, const std::uint8_t *data, std::size_t size)
{
    static long run = 0;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, data, size) != static_cast<ssize_t>(size))
        std::abort();
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000 + ++run, 0}};
    if (::futimens(fd, times) != 0)
        std::abort();
    ::close(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString folder = FuzzScratchFolder() + QStringLiteral("/templates/");
    static const QString path = folder + QStringLiteral("t.ini");
    static const QByteArray encodedPath = QFile::encodeName(path);
    static const bool made = QDir().mkpath(folder);
    if (!made)
        std::abort();
    WriteInput(encodedPath, data, size);

    // Half the runs look the file up before writing it, half after: the
    // reader keeps what it read of a file in a cache.
    const bool findFirst = size % 2 == 0;
    if (findFirst) {
        const QString found = FindTemplateFile(folder, QStringLiteral("gate"));
        if (!found.isEmpty() && found != path)
            std::abort();
    }

    // The file can always be written, whatever it held: a quarter of the
    // runs record only the vertices into the file as it stands, as a
    // template's vertices recorded later are written into its own file
    // (which the user may have edited by then).
    const ShapeTemplate gate = Gate();
    const bool allKeys = size % 4 != 3;
    const QString vertex = allKeys ? QStringLiteral("0.1 0.2 | 0.3 0.4") : QStringLiteral("0.5 0.6 | 0.7 0.8");
    if (!WriteTemplateFile(path, gate, vertex, allKeys))
        std::abort();
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setIniCodec("GBK");
        settings.beginGroup(QStringLiteral("ShapeConfig"));
        if (settings.value(QStringLiteral("ShapeVertex")).toString() != vertex)
            std::abort();
        if (allKeys
            && (settings.value(QStringLiteral("TemplateName")).toString() != gate.TemplateName
                || settings.value(QStringLiteral("TemplateDescript")).toString() != gate.TemplateDescript
                || settings.value(QStringLiteral("ShapeType")).toString() != QStringLiteral("1 | 8")
                || settings.value(QStringLiteral("PropertyPageName")).toString() != QStringLiteral("Person | Head")))
            std::abort();
    }
    if (allKeys && !findFirst && FindTemplateFile(folder, gate.TemplateName) != path)
        std::abort();
    return 0;
}
