// Feeds arbitrary bytes, as a shape template's INI file, to the tool's
// reader and writer of those files (a folder the user may edit by hand).
// Whatever the file holds, looking a template up must find this file or
// none; writing a template into it must succeed, and reading the file back
// must give that template's keys and find the file by the template's name.

#include "TemplateFile.h"
#include "TemplateManager.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

namespace {

QString ValueIn(const QString &path, const char *key)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setIniCodec("GBK");
    return settings.value(QStringLiteral("ShapeConfig/") + QLatin1String(key)).toString();
}

ShapeTemplate Gate()
{
    ShapeTemplate gate;
    gate.TemplateName = QStringLiteral("gate");
    gate.TemplateDescript = QStringLiteral("闸机");
    gate.Shapes[0] = {1, QStringLiteral("Person"), {}};
    gate.Shapes[1] = {8, QStringLiteral("Head"), {}};
    return gate;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A new name each run: QSettings keeps files it read in a cache that
    // tells a changed file by its size and time, which two runs can share.
    static int run = 0;
    const QString folder = QDir::tempPath() + QStringLiteral("/marquell-fuzz-%1-templates/").arg(getpid());
    const QString path = folder + QStringLiteral("t%1.ini").arg(++run);
    if (!QDir().mkpath(folder))
        std::abort();
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) != static_cast<qint64>(size))
            std::abort();
    }

    if (size % 2 == 0) {
        // Half the runs look the file up first, half write it first: the
        // reader keeps what it read of a file in a cache.
        const QString found = FindTemplateFile(folder, QStringLiteral("gate"));
        if (!found.isEmpty() && found != path)
            std::abort();
    }

    // The file can always be written: whatever it held, writing succeeds.
    const ShapeTemplate gate = Gate();
    const QString vertex = QStringLiteral("0.1 0.2 | 0.3 0.4");
    if (!WriteTemplateFile(path, gate, vertex, true) || ValueIn(path, "TemplateName") != gate.TemplateName
        || ValueIn(path, "TemplateDescript") != gate.TemplateDescript
        || ValueIn(path, "ShapeType") != QStringLiteral("1 | 8")
        || ValueIn(path, "PropertyPageName") != QStringLiteral("Person | Head") || ValueIn(path, "ShapeVertex") != vertex
        || FindTemplateFile(folder, gate.TemplateName) != path)
        std::abort();
    const QString moved = QStringLiteral("0.5 0.6 | 0.7 0.8");
    if (!WriteTemplateFile(path, gate, moved, false) || ValueIn(path, "ShapeVertex") != moved
        || ValueIn(path, "TemplateName") != gate.TemplateName)
        std::abort();
    QFile::remove(path);
    return 0;
}
