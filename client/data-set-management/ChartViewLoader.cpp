#include "data-set-management/ChartViewLoader.h"

#include "hub/ClientConstants.h"

#include "data-set-management/IChartView.h"

#include "Tarnet.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QString>

#include <vector>

namespace {

const char kPlugin[] = "TalveroChartView";
const char kEntry[] = "talveroCreateChartView";

using CreateFunction = IChartView *(*)(QWidget *);

struct LoaderState
{
    QString folder;
    ChartViewLoader::Factory factory;
    QString loadedFrom;
    CreateFunction create = nullptr;
    QString failedFolder;  // a folder whose plug-in did not load: not tried again
    // The libraries loaded, held (never unloaded) for the life of the program.
    std::vector<QLibrary *> libraries;
};

LoaderState &state()
{
    // Never destroyed, like the libraries it holds: views made from them may
    // live until the very end, after static objects are gone.
    static LoaderState *s = new LoaderState;
    return *s;
}

CreateFunction pluginEntry()
{
    LoaderState &s = state();
    const QString folder = ChartViewLoader::folder();
    if (s.create && s.loadedFrom == folder)
        return s.create;
    if (s.failedFolder == folder)
        return nullptr;
    // The library stays loaded for the life of the program: views made from
    // it may live until the end.
    auto *library = new QLibrary(folder + QLatin1Char('/') + QLatin1String(kPlugin));
    auto entry = reinterpret_cast<CreateFunction>(library->resolve(kEntry));
    if (!entry) {
        TARNET_LOG(TARNET_ERROR, kModule, "charts cannot be drawn: %s", library->errorString().toUtf8().constData());
        delete library;
        s.failedFolder = folder;
        return nullptr;
    }
    s.libraries.push_back(library);
    s.loadedFrom = folder;
    s.create = entry;
    return entry;
}

}  // namespace

IChartView *ChartViewLoader::create(QWidget *parent)
{
    if (state().factory)
        return state().factory(parent);
    const CreateFunction entry = pluginEntry();
    return entry ? entry(parent) : nullptr;
}

QString ChartViewLoader::folder()
{
    return state().folder.isEmpty() ? QCoreApplication::applicationDirPath() : state().folder;
}

void ChartViewLoader::setFolder(const QString &folder)
{
    state().folder = folder;
}

void ChartViewLoader::setFactory(Factory factory)
{
    state().factory = std::move(factory);
}
