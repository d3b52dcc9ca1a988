// bench_train_records [--runs N] [--grab FILE]
//
// Offscreen unless QT_QPA_PLATFORM says otherwise. 500 detection models with
// 20 versions each (10,000) in the core's cache (no platform), 40 rows a page:
//  1. load: CTrainModelTableView::showModelItemInfo with its first page;
//  2. search: one model's name through "查询";
//  3. page: a change to another page of all versions;
//  4. peer: a plain QTableView refilled with the same 40 rows of text.
// Aim: the load under 300 ms, the search and the page change under 100 ms,
// the page change within 5 x the plain table.
// --grab FILE saves the records (1920 x 1080).
#include "../BenchOptions.h"
#include "hub/CDataCenter.h"
#include "training/CTrainModelTableView.h"
#include "transport/CPublicData.h"

#include "CAdviseLineEdit.h"
#include "CBaseComboBox.h"
#include "CGoPagingCtrl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// 500 x 20 = 10,000 versions fill exactly 250 pages of 40 rows.
const int kModels = 500;
const int kVersionsPerModel = 20;
const int kPageRows = 40;
// What a page change may cost beside a plain table refilled with the same texts.
const double kAimPageToPlain = 5.0;

// aim > 0: our figure and its aim; otherwise it is the peer's.
void report(const char *name, std::vector<double> times, double aim)
{
    // Sorts its own copy, so the caller's list keeps the order of the runs. The list must not be
    // empty, as the median and the last value are read without a check.
    std::sort(times.begin(), times.end());
    if (aim > 0)
        std::printf("%-7s median %.2f ms, worst %.2f ms over %zu runs (aim < %.0f ms)\n", name,
                    times[times.size() / 2], times.back(), times.size(), aim);
    else
        std::printf("%-7s median %.2f ms, worst %.2f ms over %zu runs (peer)\n", name, times[times.size() / 2],
                    times.back(), times.size());
}

// Builds the same list on every call. The counter clock runs on over all models from 0 to 9,999
// and drives ID, target, state, task and time. As 20 is a multiple of 5, every model gets four
// versions in each of the five states.
std::vector<_ModelInfo_> models()
{
    static const int kStates[] = {TRAIN_STATE_FINISHED, TRAIN_STATE_TRAINING, TRAIN_STATE_FAILED,
                                  TRAIN_STATE_STOPPED, TRAIN_STATE_INIT};
    static const int kTargets[] = {1, 3, 5, 6, 10};
    std::vector<_ModelInfo_> list(kModels);
    int clock = 0;
    for (int i = 0; i < kModels; ++i) {
        _ModelInfo_ &model = list[static_cast<size_t>(i)];
        model.modelID = 1000 + i;
        model.modelType = MODEL_DETECTION;
        model.modelName = "检测模型" + std::to_string(i);
        model.createTime = "2026-01-01 00:00:00";
        for (int v = 0; v < kVersionsPerModel; ++v, ++clock) {
            _ModelVerInfo_ version;
            version.modelName = model.modelName;
            version.modelID = model.modelID;
            version.modelType = MODEL_DETECTION;
            version.versionID = 100000 + clock;
            version.version = "V" + std::to_string(v + 1);
            version.platform = kTargets[clock % 5];
            version.trainState = static_cast<MODELVER_TRAIN_STATE>(kStates[clock % 5]);
            // Every eleventh version has no task ID: 0, 11, 22 and so on, 910 of the 10,000.
            version.taskId = clock % 11 == 0 ? std::string() : "task-" + std::to_string(clock);
            char time[32];
            // The counter is read as minutes, with the day wrapping after 28 so that it is valid
            // in any month. For 1501 that gives day 2 (1501 / 1440 = 1), hour 1 (25 % 24) and
            // minute 1. The times of all 10,000 versions differ.
            std::snprintf(time, sizeof time, "2026-%02d-%02d %02d:%02d:00", 1 + clock / 40000 % 12,
                          1 + clock / 1440 % 28, clock / 60 % 24, clock % 60);
            version.createTime = time;
            version.trainingTime = time;
            model.versions.push_back(version);
        }
        // Stored apart from the list, so it has to agree with the number of versions added above.
        model.versionNums = kVersionsPerModel;
    }
    return list;
}

}  // namespace

int main(int argc, char **argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchOptions options = readBenchOptions(argc, argv, 20);
    const int runs = options.runs;

    QTemporaryDir folder;
    // Points the store to an empty temporary folder before the core is initialised. The folder
    // object lives until main returns, so it still exists when the core is shut down.
    CPublicData::getInstance()->setModulePath(folder.path().toStdString() + "/");
    if (!CDataCenter::instance()->initCore()) {
        std::fprintf(stderr, "no core\n");
        return 1;
    }
    // The same kind as the cached models below, which are all of type MODEL_DETECTION.
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    const std::vector<_ModelInfo_> cached = models();
    CPublicData::getInstance()->setModelList(MODEL_DETECTION, cached);

    CTrainModelTableView table;
    table.resize(1920, 1080);
    table.show();
    app.processEvents();
    // 40 rows a page, as the user chooses it in the paging control.
    table.showModelItemInfo();
    // Both widgets are found by type and object name, so renaming either in the table makes the
    // bench stop here with code 1 instead of using a null pointer.
    auto *pagectrl = table.findChild<Lumafold::CGoPagingCtrl *>(QStringLiteral("pagectrl"));
    auto *search = table.findChild<Lumafold::CAdviseLineEdit *>(QStringLiteral("searchlineEdit"));
    if (!pagectrl || !search) {
        std::fprintf(stderr, "no paging control or search box\n");
        return 1;
    }
    // QComboBox emits activated only for a choice by the user, not for an index set in code, so
    // the signal is sent by hand with the index of the entry whose data is 40.
    if (auto *sizes = pagectrl->findChild<Lumafold::CBaseComboBox *>())
        emit sizes->activated(sizes->findData(kPageRows));
    app.processEvents();

    // The table has already been filled once above, so these figures are for refilling a table in
    // use, not for the very first showing.
    std::vector<double> loads;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        table.showModelItemInfo();
        app.processEvents();
        loads.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("versions %zu listed, %d rows a page\n", table.shownVersions().size(),
                table.itemModel()->rowCount());
    report("load", loads, 300);

    std::vector<double> searches;
    for (int run = 0; run < runs; ++run) {
        // Steps of 7 search for models 0, 7, 14 and so on; as 7 and 500 share no factor, no name
        // repeats within 500 runs. The text is set before the timer starts, so the figure covers
        // onSearch() and the events after it.
        search->setText(QString::fromStdString(cached[static_cast<size_t>(run * 7 % kModels)].modelName));
        QElapsedTimer timer;
        timer.start();
        table.onSearch();
        app.processEvents();
        searches.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("search %zu versions found\n", table.shownVersions().size());
    report("search", searches, 100);

    // An empty search brings all versions back. The page count below and the rows the plain table
    // copies both depend on that.
    search->clear();
    table.onSearch();
    app.processEvents();
    std::vector<double> pages;
    // Rounds down, so a partly filled last page is left out and the plain table can read 40 rows
    // from any page used.
    const int pageCount = static_cast<int>(table.shownVersions().size()) / kPageRows;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Jumps by 37 pages so that each change lands on a different page: with 250 pages, run 0
        // goes to 1, run 1 to 38, and run 7 to 1 + 259 % 249 = 11. The result stays between 1 and
        // 249. At least two pages are needed, or the remainder would be taken by zero.
        pagectrl->setCurrrentPage(1 + run * 37 % (pageCount - 1));
        app.processEvents();
        pages.push_back(timer.nsecsElapsed() / 1e6);
    }
    report("page", pages, 100);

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
        // The same page sequence as above, turned into a row offset: page 38 starts at version
        // 1,520. The highest offset, 249 x 40 = 9,960, still leaves 40 rows.
        const size_t start = static_cast<size_t>((1 + run * 37 % (pageCount - 1)) * kPageRows);
        for (int row = 0; row < kPageRows; ++row) {
            const _ModelVerInfo_ &version = table.shownVersions()[start + static_cast<size_t>(row)];
            QList<QStandardItem *> items;
            for (const std::string &text : {version.modelName, version.taskId, version.createTime,
                                            version.trainingTime, version.version})
                items << new QStandardItem(QString::fromStdString(text));
            plainModel.appendRow(items);
        }
        app.processEvents();
        peer.push_back(timer.nsecsElapsed() / 1e6);
    }
    report("plain", peer, 0);
    // report() has sorted only its copies, so both lists are sorted here before their middle
    // values are compared.
    std::sort(pages.begin(), pages.end());
    std::sort(peer.begin(), peer.end());
    std::printf("page change: %.1f x the plain table (aim <= %.0f x)\n", pages[pages.size() / 2] / peer[peer.size() / 2],
                kAimPageToPlain);

    // Shows the table on the last page of the page runs, since the plain table's loop only reads
    // from it.
    if (!options.grab.isEmpty())
        table.grab().save(options.grab);
    CDataCenter::instance()->finitCore();
    return 0;
}
