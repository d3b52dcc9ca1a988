// bench_dataset_list [--runs N] [--grab FOLDER]
//
// Offscreen unless QT_QPA_PLATFORM says otherwise, against the fake platform:
//  1. page: the detection list with 2,000 data sets at 40 rows a page; a
//     switch to another page, N times; median and worst (aim < 50 ms);
//  2. search: the failed-upload page given 100,000 entries; one search by a
//     reason pattern against a bare scan of the same entries that, as the
//     page, matches the 28 reason texts once with QRegularExpression and
//     keeps the entries by that table, same run; the ratio (aim < 1.2);
//  3. progress: 1,000 upload progress signals a second for one second while
//     the list is shown; the longest gap between two event-loop turns
//     (aim < 16 ms).
// --grab FOLDER writes list.png, failed.png, scenes.png, tags.png and tree.png
// of the pages (1920x1000, the tag pages 1920x1080), and under a display
// quality-overview.png, quality-pictures.png and quality-targets.png.
#include "../BenchOptions.h"
#include "../BenchStyle.h"
#include "FakeContent.h"
#include "FakePlatform.h"
#include "FakeRecords.h"
#include "TalveroCore.h"
#include "data-set-management/CDateSetMangerTableView.h"
#include "data-set-management/BlendClafSetView.h"
#include "data-set-management/CDataQualityMainWidget.h"
#include "data-set-management/CDataSetTipsView.h"
#include "data-set-management/ChartViewLoader.h"
#include "data-set-management/ImageSceneGather.h"
#include "data-set-management/showUpLoadFailedPicture.h"
#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "transport/CPublicData.h"

#include "CFancyTabWidget.h"
#include "CSearchLine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

// At 40 rows a page these fill 50 pages, so pages 1 to 40, which the page switches below ask for,
// all exist.
const int kDataSets = 2000;
// Shared out over the 28 reasons by remainder: 100,000 is 28 x 3,571 + 12, so reasons 0 to 11 get
// 3,572 entries each and the others 3,571.
const int kFailedEntries = 100000;
// The reasons a failed upload gives, each with its text.
const int kReasonTexts = 28;

// Sorts its own copy, so the caller's times keep their run order. There must be at least one time.
// With an even count the median is the upper of the two middle values: of 20 runs it is the 11th
// smallest. The aim is only printed; missing it fails nothing.
void report(const char *name, std::vector<double> times, double aim)
{
    std::sort(times.begin(), times.end());
    std::printf("%-8s median %.2f ms, worst %.2f ms over %zu runs (aim < %.0f ms)\n", name, times[times.size() / 2],
                times.back(), times.size(), aim);
}

// Writes the data sets straight into the fake's records instead of creating them through requests.
// It must run before the list is loaded, since the list shows what the fake holds at that time.
void seed(FakePlatform &fake)
{
    // The fake has already been started when this runs, so its records are changed only under its
    // lock.
    std::lock_guard<std::mutex> lock(fake.state().mutex);
    FakeRecords &records = fake.state().records;
    for (int i = 0; i < kDataSets; ++i) {
        FakeDataSet set;
        set.id = records.newId();
        set.name = "数据集" + std::to_string(i);
        set.dataSetType = DATASET_DETECTION;
        set.hybridType = BIRD_TYPE_ONE_LEVEL;
        set.createTime = records.newCreateTime();
        // Gives every row a different file count, from 0 to 1,999. Only the number is set; no
        // files are added behind it.
        set.fileNum = i;
        records.dataSets.push_back(set);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform plugin when it is constructed.
    // A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt takes this attribute into account only if it is set before the application object exists;
    // the web engine behind the quality tabs needs the shared contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    applyProgramStyle();
    const BenchOptions options = readBenchOptions(argc, argv, 20);
    const int runs = options.runs;
    const QString &grab = options.grab;

    QTemporaryDir folder;
    FakePlatform fake;
    std::string error;
    if (!fake.start(&error)) {
        std::fprintf(stderr, "fake platform: %s\n", error.c_str());
        return 1;
    }
    seed(fake);
    fake.writeClientConfig(folder.path().toStdString());
    CPublicData::getInstance()->setModulePath(folder.path().toStdString() + "/");
    if (!CDataCenter::instance()->initCore()) {
        std::fprintf(stderr, "no core\n");
        return 1;
    }
    // No login page is run here: the fake issues the token itself and the client is handed it
    // directly, before the first list is requested.
    CPublicData::getInstance()->setToken(fake.issueToken());
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);

    // 1. Page switches.
    {
        CDateSetMangerTableView list;
        list.resize(1920, 1000);
        list.show();
        // The list reads off the GUI thread: the load ends when its rows are in.
        QEventLoop arrived;
        // Connected before the load starts, so that the arrival of the rows cannot be missed.
        QObject::connect(&list, &CDateSetMangerTableView::rowsArrived, &arrived, &QEventLoop::quit);
        QElapsedTimer load;
        load.start();
        list.showSetInfo();
        // Waits only while the load is still running. If the rows were already in, quit() would
        // have found no running loop, and exec() would then wait for a signal that does not come
        // again.
        if (list.isLoading())
            arrived.exec();
        std::printf("load    %d data sets in %.1f ms\n", static_cast<int>(list.fullList().size()),
                    load.nsecsElapsed() / 1e6);
        // Index 3 is the choice of 40 rows a page. The events are handled before the timing
        // begins, so that the first switch is not charged with the change of page size.
        list.pagingCtrl()->setPageSizeIndex(3);
        app.processEvents();
        std::vector<double> times, rebuild;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer timer;
            timer.start();
            // Walks through pages 1 to 40 and starts again: run 0 asks for page 1, run 39 for page
            // 40, run 40 for page 1.
            list.pagingCtrl()->setCurrentPage(1 + run % 40);
            // One timer gives both figures: here the time of the call alone, and after the events
            // are handled the whole switch with its repaint. A "page" time therefore contains the
            // "rows" time of the same run.
            rebuild.push_back(timer.nsecsElapsed() / 1e6);
            app.processEvents();
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        report("rows", rebuild, 50);
        report("page", times, 50);

        // 3. Progress signals while the list is shown.
        TalveroCore *core = CDataCenter::instance()->getCore();
        // The progress is reported for the data set in the first row of the list's model, so that
        // the signals concern a row the list holds.
        const long id = list.model()->index(0, 0).data(CDateSetMangerTableView::DataSetIdRole).toLongLong();
        int sent = 0;
        QTimer feed;
        // One signal per millisecond is the most this can give. A Qt timer does not make up for
        // time-outs it missed, so slow turns lower the number sent, which is why the real count is
        // printed.
        feed.setInterval(1);
        QObject::connect(&feed, &QTimer::timeout, [&]() {
            // Emits the core's own signal in place of a real upload. The value differs from one
            // signal to the next, and 499 is followed by 0.
            emit core->uploadPicProcess(id, sent % 500, 0, 1000, true, false);
            ++sent;
        });
        double longest = 0;
        QElapsedTimer clock;
        clock.start();
        qint64 last = clock.nsecsElapsed();
        feed.start();
        // Never sleeps: processEvents() returns at once when nothing is pending, so the time
        // between two readings is the length of one turn. A turn of 18,500,000 ns counts as 18.5
        // ms and would miss the aim of 16 ms.
        while (clock.elapsed() < 1000) {
            app.processEvents();
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, (now - last) / 1e6);
            last = now;
        }
        feed.stop();
        std::printf("progress %d signals in 1 s, longest frame %.2f ms (aim < 16 ms)\n", sent, longest);
        if (!grab.isEmpty())
            list.grab().save(grab + QStringLiteral("/list.png"));
    }

    // 2. Failed-upload search against a bare scan.
    {
        // Has to outlive the search runs: the bare scan keeps pointers into this vector, which
        // must not be resized meanwhile.
        std::vector<_UploadPicInfo_> entries(kFailedEntries);
        for (int i = 0; i < kFailedEntries; ++i) {
            entries[i].filePath = "/data/p" + std::to_string(i) + ".jpg";
            entries[i].failReason = i % kReasonTexts;
        }
        showUpLoadFailedPicture page;
        page.setFailedList(1, entries);
        if (!grab.isEmpty()) {
            page.resize(1920, 1000);
            page.show();
            app.processEvents();
            page.grab().save(grab + QStringLiteral("/failed.png"));
        }
        const QString pattern = QString::fromUtf8("视频.*失败");
        std::vector<double> pageTimes, bareTimes;
        // A quarter of the runs, but at least three so that the median means something: 20 runs
        // give 5 searches, 8 runs give 3.
        for (int run = 0; run < std::max(3, runs / 4); ++run) {
            QElapsedTimer timer;
            timer.start();
            // Starts the search through the search line's signal, as the page's own input would.
            // No events are handled before shownList() is read below, so both the timing and the
            // comparison count on the search being finished when this emit returns.
            emit page.searchLine()->signalSearchText(pattern);
            pageTimes.push_back(timer.nsecsElapsed() / 1e6);

            // Like with like: the bare scan, as the page, matches each of the
            // 28 reason texts once and keeps the entries by that table.
            timer.restart();
            // Compiling the pattern belongs to the timed part of the bare scan.
            const QRegularExpression bare(pattern);
            std::vector<bool> matches(kReasonTexts);
            for (int reason = 0; reason < kReasonTexts; ++reason)
                matches[size_t(reason)] = bare.match(showUpLoadFailedPicture::failReasonText(reason)).hasMatch();
            std::vector<const _UploadPicInfo_ *> kept;
            for (const _UploadPicInfo_ &entry : entries) {
                // The range check comes first because the reason is used as an index into the
                // table.
                if (entry.failReason >= 0 && entry.failReason < kReasonTexts && matches[size_t(entry.failReason)])
                    kept.push_back(&entry);
            }
            // Read before the comparison of the results, so that the check is not charged to the
            // scan.
            bareTimes.push_back(timer.nsecsElapsed() / 1e6);
            const int keptCount = int(kept.size());
            // Both sides apply the same pattern to the same entries, so their counts must agree;
            // otherwise the ratio compares different work. A mismatch is printed and the runs go
            // on.
            if (keptCount != static_cast<int>(page.shownList().size()))
                std::printf("search mismatch: %d vs %zu\n", keptCount, page.shownList().size());
        }
        std::sort(pageTimes.begin(), pageTimes.end());
        std::sort(bareTimes.begin(), bareTimes.end());
        const double pageMedian = pageTimes[pageTimes.size() / 2];
        const double bareMedian = bareTimes[bareTimes.size() / 2];
        // For example 3.3 ms for the page against 3.0 ms for the scan gives 1.10, within the aim.
        std::printf("search  page %.2f ms, bare scan %.2f ms over %d entries: ratio %.2f (aim < 1.2)\n", pageMedian,
                    bareMedian, kFailedEntries, pageMedian / bareMedian);
    }

    // Each page below is prepared in the same order: a data set of its kind is added to the fake,
    // the application type is switched, the list of that kind is fetched, and only then is the
    // page given the id and shown.
    if (!grab.isEmpty()) {
        int id = 0;
        {
            // The block ends the lock before the list is requested. The fake needs this mutex to
            // answer, so holding it across the request would leave both sides waiting.
            std::lock_guard<std::mutex> lock(fake.state().mutex);
            FakeDataSet set;
            // The id is also kept outside the block, for the page that is opened with it.
            set.id = id = fake.state().records.newId();
            set.name = "图像比对";
            set.dataSetType = DATASET_IMAGE_CONTRAST;
            set.hybridType = BIRD_TYPE_NONE;
            fake.state().records.dataSets.push_back(set);
            for (const char *name : {"场景一", "场景二"}) {
                FakeTagNode node;
                node.id = name;
                node.name = name;
                FakeContent::of(fake.state()).dataSets[id].labels.push_back(node);
            }
        }
        CDataCenter::instance()->setApplicationType(APPLICATION_IMAGE_CONTRAST);
        std::vector<_DataSetVerInfo_> sets;
        // Fetched after the set was added, so that the answer includes it. The bench itself does
        // not read the returned list.
        CDataCenter::instance()->getDataSetList(DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE, sets, DATASET_NATURE_TRAIN);
        ImageSceneGather scenes;
        scenes.resize(1920, 1000);
        scenes.showParticularSetInfo(id);
        scenes.show();
        app.processEvents();
        scenes.grab().save(grab + QStringLiteral("/scenes.png"));

        {
            std::lock_guard<std::mutex> lock(fake.state().mutex);
            FakeDataSet set;
            set.id = id = fake.state().records.newId();
            set.name = "分类";
            set.dataSetType = DATASET_SINGLE_CLASSIFY;
            set.hybridType = BIRD_TYPE_ONE_LEVEL;
            fake.state().records.dataSets.push_back(set);
            for (int i = 1; i <= 14; ++i) {
                FakeTagNode node;
                node.id = "T" + std::to_string(i);
                node.name = "分类标签" + std::to_string(i);
                // Makes the counts differ from label to label, from 40 for T1 to 560 for T14.
                node.fileNum = 40 * i;
                FakeContent::of(fake.state()).dataSets[id].labels.push_back(node);
            }
        }
        CDataCenter::instance()->setApplicationType(APPLICATION_SINGLE_CLASSIFY);
        CDataCenter::instance()->getDataSetList(DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, sets, DATASET_NATURE_TRAIN);
        CDataSetTipsView tags;
        tags.resize(1920, 1080);
        tags.showParticularSetInfo(DATASET_SINGLE_CLASSIFY, id);
        tags.show();
        app.processEvents();
        tags.grab().save(grab + QStringLiteral("/tags.png"));

        {
            std::lock_guard<std::mutex> lock(fake.state().mutex);
            FakeDataSet set;
            set.id = id = fake.state().records.newId();
            set.name = "多标签";
            set.dataSetType = DATASET_MULTI_CLASSIFY;
            set.hybridType = BIRD_TYPE_ONE_LEVEL;
            fake.state().records.dataSets.push_back(set);
            for (int i = 1; i <= 3; ++i) {
                FakeTagNode node;
                node.id = "M" + std::to_string(i);
                node.name = "一级标签" + std::to_string(i);
                // Gives the tree one label of each shape: M1 has no children, M2 has M2_1, and M3
                // has M3_1 and M3_2.
                for (int j = 1; j < i; ++j) {
                    FakeTagNode item;
                    item.id = node.id + "_" + std::to_string(j);
                    item.name = "二级标签" + std::to_string(j);
                    node.children.push_back(item);
                }
                // The list gets a copy of the node, so its children have to be complete by now.
                FakeContent::of(fake.state()).dataSets[id].labels.push_back(node);
            }
        }
        CDataCenter::instance()->setApplicationType(APPLICATION_MULTI_CLASSIFY);
        CDataCenter::instance()->getDataSetList(DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL, sets, DATASET_NATURE_TRAIN);
        BlendClafSetView tree;
        tree.resize(1920, 1080);
        tree.showParticularSetInfo(id);
        tree.show();
        app.processEvents();
        tree.grab().save(grab + QStringLiteral("/tree.png"));

        // The quality tabs draw in the web engine: a display is needed
        // (QT_QPA_PLATFORM=xcb under a virtual X server).
        {
            // The id is still that of the multi-label set, whose labels are given their counts
            // here, after tree.png was taken.
            std::lock_guard<std::mutex> lock(fake.state().mutex);
            auto &content = FakeContent::of(fake.state()).dataSets[id];
            // The result is JSON text inside a string, not a nested object. The counts agree with
            // each other: the resolution, img_wh and boxesdense groups each add up to 767, the two
            // obj groups to 1,084.
            content.quality = QJsonObject{
                {"status", 2},
                {"createTime", "2026-12-14 21:08:17"},
                {"result",
                 "[{\"img_resolution\":{\"1920*1080\":420,\"1280*720\":260,\"640*480\":75,\"4096*2160\":12},"
                 "\"img_wh\":{\"16:9\":680,\"4:3\":75,\"1:1\":12},"
                 "\"obj_ratio\":{\"0-0.01\":90,\"0.01-0.1\":640,\"0.1-0.5\":310,\"0.5-1\":44},"
                 "\"obj_wh_ratio\":{\"0-0.5\":120,\"0.5-1\":530,\"1-2\":380,\"2+\":54},"
                 "\"boxesdense\":{\"1\":300,\"2-5\":380,\"6-10\":70,\"10+\":17}}]"}};
            // Relies on the three labels added above. M1 has no children to change, the child of
            // M2 gets 35 files and both children of M3 get 50.
            for (int i = 0; i < 3; ++i) {
                for (FakeTagNode &item : content.labels[i].children)
                    item.fileNum = 20 + 15 * i;
            }
        }
        ChartViewLoader::setFolder(QStringLiteral(TALVERO_BIN_DIR));
        CDataQualityMainWidget quality;
        quality.resize(1920, 1080);
        // As the workspace does: the data first, then the page is shown.
        quality.showSetInfo(id);
        quality.show();
        const char *tabFiles[] = {"quality-overview.png", "quality-pictures.png", "quality-targets.png"};
        for (int tab = 0; tab < 3; ++tab) {
            quality.tabs()->setCurrentIndex(tab);
            QElapsedTimer drawing;
            drawing.start();
            // Nothing here tells when a chart is drawn, so each tab is given a full 4 s of event
            // handling before it is grabbed, about 12 s for the three.
            while (drawing.elapsed() < 4000)
                app.processEvents(QEventLoop::AllEvents, 50);
            quality.grab().save(grab + QLatin1Char('/') + QLatin1String(tabFiles[tab]));
        }
    }

    // The core is ended while the fake still runs, and after the pages above have gone out of
    // scope.
    CDataCenter::instance()->finitCore();
    fake.stop();
    // Missed aims and search mismatches show only in the printed text; the exit code is 1 only
    // when the fake or the core does not start.
    return 0;
}
