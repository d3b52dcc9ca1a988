// bench_model_list [--runs N] [--grab FILE]
//
// Offscreen unless QT_QPA_PLATFORM says otherwise. 1,000 detection models
// in the core's cache (no platform):
//  1. load: CModelTableView::showModelInfo, N times; median and worst; and
//     of it, the refill of the search line's 1,000 names;
//  2. page: a change to another page at 40 rows a page, N times, with and
//     without the event loop turn that paints it;
//  3. peer: a plain QTableView whose QStandardItemModel is refilled with the
//     same 40 rows of text (no operation cells), N times.
// Aim: under 50 ms each for 1 and 2. --grab FILE saves the list (1920 x 1080).
#include "../BenchOptions.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "models/CModelTableView.h"
#include "transport/CPublicData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const int kModels = 1000;
const int kPageRows = 40;

// aim > 0: our figure and its aim; otherwise `note` says what the figure is.
void report(const char *name, std::vector<double> times, double aim, const char *note = "peer")
{
    std::sort(times.begin(), times.end());
    if (aim > 0)
        std::printf("%-6s median %.2f ms, worst %.2f ms over %zu runs (aim < %.0f ms)\n", name,
                    times[times.size() / 2], times.back(), times.size(), aim);
    else
        std::printf("%-6s median %.2f ms, worst %.2f ms over %zu runs (%s)\n", name, times[times.size() / 2],
                    times.back(), times.size(), note);
}

std::vector<_ModelInfo_> models()
{
    std::vector<_ModelInfo_> list(kModels);
    for (int i = 0; i < kModels; ++i) {
        _ModelInfo_ &model = list[static_cast<size_t>(i)];
        model.modelID = 1000 + i;
        model.modelType = MODEL_DETECTION;
        model.modelName = "检测模型" + std::to_string(i);
        model.versionNums = i % 7;
        model.authorized = i % 3 == 0;
        model.createTime = "2026-01-01 00:00:00";
        model.versions.resize(static_cast<size_t>(i % 4));
    }
    return list;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchOptions options = readBenchOptions(argc, argv, 40);
    const int runs = options.runs;
    const QString &grab = options.grab;

    QTemporaryDir folder;
    CPublicData::getInstance()->setModulePath(folder.path().toStdString() + "/");
    if (!CDataCenter::instance()->initCore()) {
        std::fprintf(stderr, "no core\n");
        return 1;
    }
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    const std::vector<_ModelInfo_> cached = models();
    CPublicData::getInstance()->setModelList(MODEL_DETECTION, cached);

    CModelTableView list;
    list.resize(1920, 1080);
    list.show();
    app.processEvents();

    std::vector<double> loads;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        list.showModelInfo();
        loads.push_back(timer.nsecsElapsed() / 1e6);
        app.processEvents();
    }
    std::printf("models %d in the cache, %d shown after a load\n", static_cast<int>(list.allModels().size()),
                list.model()->rowCount());
    report("load", loads, 50);
    // Of a load: refilling the search line's drop-down with every name.
    std::vector<double> names;
    for (int run = 0; run < runs; ++run) {
        QStringList strings;
        QElapsedTimer timer;
        timer.start();
        list.saveSearchString(cached, strings);
        names.push_back(timer.nsecsElapsed() / 1e6);
    }
    report("names", names, 0, "part of a load");

    CAIPagingCtrl *paging = list.pagingCtrl();
    paging->setPageSizeIndex(CAIPagingCtrl::defaultPageSizes().indexOf(kPageRows));
    app.processEvents();
    std::vector<double> rows, pages;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        paging->setCurrentPage(1 + run % (kModels / kPageRows - 1));
        rows.push_back(timer.nsecsElapsed() / 1e6);
        app.processEvents();
        pages.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("page   %d rows a page\n", list.model()->rowCount());
    report("rows", rows, 50);
    report("page", pages, 50);

    // Peer: the same texts in a plain table, no operation cells.
    QTableView plain;
    QStandardItemModel plainModel;
    plain.setModel(&plainModel);
    plain.resize(1920, 1080);
    plain.show();
    std::vector<double> peer;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        plainModel.clear();
        const int start = (1 + run % (kModels / kPageRows - 1)) * kPageRows;
        for (int row = 0; row < kPageRows; ++row) {
            const _ModelInfo_ &model = cached[static_cast<size_t>(start + row)];
            plainModel.appendRow({new QStandardItem(QString::fromStdString(model.modelName)),
                                  new QStandardItem(QString::number(model.versionNums)),
                                  new QStandardItem(model.authorized ? QString::fromUtf8("是") : QString::fromUtf8("否")),
                                  new QStandardItem});
        }
        app.processEvents();
        peer.push_back(timer.nsecsElapsed() / 1e6);
    }
    report("plain", peer, 0);

    if (!grab.isEmpty())
        list.grab().save(grab);
    CDataCenter::instance()->finitCore();
    return 0;
}
