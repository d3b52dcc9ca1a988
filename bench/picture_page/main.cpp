// The picture pages (the data set pages' viewDataSetPgae and the enterprise
// data service's EDSViewDataSetPgae) under pictures of 4000 x 3000, fed as
// the core feeds them (its downloadPicRes signal), on the offscreen platform.
// Reports for each page:
//   - page change until the 40 placeholders of the new page show;
//   - page change until all 40 pictures show, against reading and scaling
//     the same files with QImageReader alone in the same run (ratio);
//   - the longest stall of the GUI thread while the page fills;
// and for EDSViewDataSetPgae the first result of a 10,000-picture set until
// its placeholders, its paging bar and its first page show.
//   bench_picture_page [--runs N]

#include "../BenchOptions.h"
#include "FakePlatform.h"
#include "data-set-browsing/PicFlowOutWidget.h"
#include "data-set-browsing/singleviewpart.h"
#include "data-set-browsing/viewDataSetPgae.h"
#include "eds/EDSViewDataSetPgae.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "transport/CPublicData.h"

#include "TalveroCore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kPage = 40;
constexpr int kTotal = 2 * kPage;
constexpr int kLargeSet = 10000;

QStringList makePictures(const QString &folder)
{
    QStringList files;
    for (int i = 0; i < kPage; ++i) {
        QImage image(4000, 3000, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 160, 210));
        QPainter painter(&image);
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("Sans"), 600));
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
        painter.end();
        const QString path = folder + QStringLiteral("/pic%1.jpg").arg(i);
        image.save(path, "JPG", 90);
        files << path;
    }
    return files;
}

// Runs the event loop until done() holds; the longest gap between two ticks
// of a 1 ms timer meanwhile is the longest stall of the GUI thread.
double waitUntil(const std::function<bool()> &done, double *longestStallMs)
{
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer tick;
    tick.start();
    double longest = 0;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&]() {
        longest = std::max(longest, tick.nsecsElapsed() / 1e6);
        tick.restart();
    });
    probe.start();
    while (!done() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (longestStallMs)
        *longestStallMs = std::max(*longestStallMs, longest);
    return clock.nsecsElapsed() / 1e6;
}

int count(const PicFlowOutWidget &flow, bool (singleviewpart::*state)() const)
{
    int n = 0;
    for (singleviewpart *part : flow.thumbnails())
        n += (part->*state)() ? 1 : 0;
    return n;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A result that only sizes the list (as a download's first one does): it
// names no picture of the list yet.
DownloadPicInfo listSizing(int dataSetId, int taskId, int total)
{
    DownloadPicInfo sizing;
    sizing.dataSetID = dataSetId;
    sizing.taskId = taskId;
    sizing.total = total;
    sizing.PicID = total + 1;
    return sizing;
}

struct PageFigures
{
    std::vector<double> placeholders, complete, alone;
    double stall = 0;
};

double timeReadingAlone(const QStringList &files)
{
    QElapsedTimer reading;
    reading.start();
    for (const QString &file : files) {
        QImageReader reader(file);
        reader.setScaledSize(reader.size().scaled(singleviewpart::pictureSize(), Qt::KeepAspectRatio));
        const QImage image = reader.read();
        if (image.isNull())
            std::fprintf(stderr, "unreadable %s\n", qPrintable(file));
    }
    return reading.nsecsElapsed() / 1e6;
}

// Turns `page` between its first two pages `runs` times, feeding each new
// page's results as the core does, and adds the times to `figures`.
template <class Page>
void measurePageChanges(Page &page, TalveroCore *core, int dataSetId, int total, const QStringList &files, int runs,
                        PageFigures &figures)
{
    PicFlowOutWidget *flow = page.flow();
    for (int run = 0; run < runs; ++run) {
        const int target = (run + 1) % 2;
        const int before = page.taskId();
        QElapsedTimer change;
        change.start();
        page.pagingCtrl()->setCurrentPage(target);
        // The page asks the core for the new page: its first result
        // sizes the list and places the page's placeholders.
        waitUntil([&]() { return page.taskId() != before; }, &figures.stall);
        DownloadPicInfo first = listSizing(dataSetId, page.taskId(), total);
        emit core->downloadPicRes(first);
        waitUntil([&]() { return count(*flow, &singleviewpart::isOccupied) == kPage; }, &figures.stall);
        figures.placeholders.push_back(change.nsecsElapsed() / 1e6);
        for (int i = 0; i < kPage; ++i) {
            DownloadPicInfo record = first;
            record.PicID = target * kPage + i + 1;
            record.imgName = "pic" + std::to_string(i) + ".jpg";
            record.localPath = files.at(i).toStdString();
            emit core->downloadPicRes(record);
        }
        waitUntil([&]() { return count(*flow, &singleviewpart::hasPicture) == kPage; }, &figures.stall);
        figures.complete.push_back(change.nsecsElapsed() / 1e6);
        figures.alone.push_back(timeReadingAlone(files));
    }
}

void printPageFigures(const char *name, const PageFigures &figures)
{
    const double complete = median(figures.complete);
    const double alone = median(figures.alone);
    std::printf("%s\n", name);
    std::printf("  page change to placeholders shown   median %.1f ms (aim < 100)\n", median(figures.placeholders));
    std::printf("  page change to all %d shown         median %.1f ms\n", kPage, complete);
    std::printf("  QImageReader alone, same %d files   median %.1f ms\n", kPage, alone);
    std::printf("  ratio                                %.2f (aim < 1.5)\n", alone > 0 ? complete / alone : 0.0);
    std::printf("  longest GUI-thread stall             %.1f ms (aim < 16)\n", figures.stall);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = readBenchOptions(argc, argv, 5).runs;

    QTemporaryDir folder;
    const QStringList files = makePictures(folder.path());
    FakePlatform fake;
    std::string error;
    if (!fake.start(&error)) {
        std::fprintf(stderr, "fake platform: %s\n", error.c_str());
        return 1;
    }
    fake.writeClientConfig(folder.path().toStdString());
    CPublicData::getInstance()->setModulePath(folder.path().toStdString() + "/");
    if (!CDataCenter::instance()->initCore()) {
        std::fprintf(stderr, "no core\n");
        return 1;
    }
    CPublicData::getInstance()->setToken(fake.issueToken());
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    _DataSetVerInfo_ set;
    set.dataSetID = 7;
    set.dataSetType = DATASET_DETECTION;
    set.fileNum = kTotal;
    _DataSetVerInfo_ large = set;
    large.dataSetID = 8;
    large.fileNum = kLargeSet;
    CPublicData::getInstance()->setDataSetList(DATASET_DETECTION, {set, large});
    TalveroCore *core = CDataCenter::instance()->getCore();

    PageFigures browsing;
    {
        viewDataSetPgae page;
        page.resize(1920, 1080);
        page.show();
        page.pagingCtrl()->setPageSizeIndex(3);
        page.showPicInfo(set.dataSetID, QString(), QString(), QString(), 0);
        // The list's size comes with the first result of a download.
        DownloadPicInfo sizing = listSizing(set.dataSetID, page.taskId(), kTotal);
        emit core->downloadPicRes(sizing);
        waitUntil([&]() { return page.storedCount() == kTotal; }, nullptr);
        measurePageChanges(page, core, set.dataSetID, kTotal, files, runs, browsing);
    }

    PageFigures material;
    std::vector<double> firstResult, firstListed;
    double firstStall = 0;
    {
        EDSViewDataSetPgae page;
        page.resize(1920, 1080);
        page.show();
        PicFlowOutWidget *flow = page.flow();
        for (int run = 0; run < runs; ++run) {
            // Opening the set lists its first page at the first page size.
            page.showPicInfo(large.dataSetID, QString(), QString());
            QCoreApplication::processEvents();
            const int shown = page.pagingCtrl()->pageSize();
            // The first result of a large set: 10,000 placeholders, the
            // paging bar's total and pages, the first page's places.
            DownloadPicInfo first;
            first.dataSetID = large.dataSetID;
            first.taskId = page.taskId();
            first.total = kLargeSet;
            first.PicID = 1;
            first.imgName = "pic0.jpg";
            first.localPath = files.at(0).toStdString();
            QElapsedTimer handling;
            handling.start();
            emit core->downloadPicRes(first);
            double listed = -1;
            waitUntil(
                [&]() {
                    if (page.cache().size() != kLargeSet || page.pagingCtrl()->totalCount() != kLargeSet)
                        return false;
                    if (listed < 0)
                        listed = handling.nsecsElapsed() / 1e6;
                    return count(*flow, &singleviewpart::isOccupied) == shown;
                },
                &firstStall);
            firstResult.push_back(handling.nsecsElapsed() / 1e6);
            firstListed.push_back(listed);
        }
        // Forty a page, as for the data set pages: the page lists again.
        const int before = page.taskId();
        page.pagingCtrl()->setPageSizeIndex(3);
        waitUntil([&]() { return page.taskId() != before; }, nullptr);
        DownloadPicInfo sizing = listSizing(large.dataSetID, page.taskId(), kLargeSet);
        emit core->downloadPicRes(sizing);
        waitUntil([&]() { return count(*flow, &singleviewpart::isOccupied) == kPage; }, nullptr);
        measurePageChanges(page, core, large.dataSetID, kLargeSet, files, runs, material);
    }

    printPageFigures("viewDataSetPgae (80 pictures)", browsing);
    printPageFigures("EDSViewDataSetPgae (10,000 pictures)", material);
    std::printf("  first result to page shown           median %.1f ms (aim < 50)\n", median(firstResult));
    std::printf("    of which placeholders and paging bar median %.1f ms\n", median(firstListed));
    std::printf("  longest GUI-thread stall meanwhile   %.1f ms\n", firstStall);
    CDataCenter::instance()->finitCore();
    return 0;
}
