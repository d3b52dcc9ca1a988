// Puts the program folder's plug-ins first on the library paths as the
// application starts, before any icon is made: the SVG icon engine there
// (kepticons/) then takes the SVG icons in place of Qt's own.

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

void putProgramPluginsFirst()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&putProgramPluginsFirst), &info) == 0 || !info.dli_fname)
        return;
    const QString plugins = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QStringLiteral("/plugins");
    if (QDir(plugins + QStringLiteral("/iconengines")).exists())
        QCoreApplication::addLibraryPath(plugins);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(putProgramPluginsFirst)
