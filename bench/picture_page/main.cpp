// The picture page under 40 pictures of 4000 x 3000, fed as the core feeds
// them (its downloadPicRes signal), on the offscreen platform. Reports:
//   - page change until the 40 placeholders of the new page show;
//   - page change until all 40 pictures show, against reading and scaling
//     the same files with QImageReader alone in the same run (ratio);
//   - the longest stall of the GUI thread while the page fills.
//   bench_picture_page [--runs N]

#include "FakePlatform.h"
#include "data-set-browsing/PicFlowOutWidget.h"
#include "data-set-browsing/singleviewpart.h"
#include "data-set-browsing/viewDataSetPgae.h"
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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));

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
    CPublicData::getInstance()->setDataSetList(DATASET_DETECTION, {set});
    TalveroCore *core = CDataCenter::instance()->getCore();

    std::vector<double> placeholders, complete, alone;
    double stall = 0;
    {
        viewDataSetPgae page;
        page.resize(1920, 1080);
        page.show();
        page.pagingCtrl()->setPageSizeIndex(3);
        page.showPicInfo(set.dataSetID, QString(), QString(), QString(), 0);
        // The list's size comes with the first result of a download.
        DownloadPicInfo sizing;
        sizing.dataSetID = set.dataSetID;
        sizing.taskId = page.taskId();
        sizing.total = kTotal;
        sizing.PicID = kTotal + 1;
        emit core->downloadPicRes(sizing);
        waitUntil([&]() { return page.storedCount() == kTotal; }, nullptr);
        PicFlowOutWidget *flow = page.flow();
        for (int run = 0; run < runs; ++run) {
            const int target = (run + 1) % 2;
            const int before = page.taskId();
            QElapsedTimer change;
            change.start();
            page.pagingCtrl()->setCurrentPage(target);
            // The page asks the core for the new page: its first result
            // sizes the list and places the page's placeholders.
            waitUntil([&]() { return page.taskId() != before; }, &stall);
            DownloadPicInfo first;
            first.dataSetID = set.dataSetID;
            first.taskId = page.taskId();
            first.total = kTotal;
            first.PicID = kTotal + 1;  // no picture of the list yet
            emit core->downloadPicRes(first);
            waitUntil([&]() { return count(*flow, &singleviewpart::isOccupied) == kPage; }, &stall);
            placeholders.push_back(change.nsecsElapsed() / 1e6);
            for (int i = 0; i < kPage; ++i) {
                DownloadPicInfo record = first;
                record.PicID = target * kPage + i + 1;
                record.imgName = "pic" + std::to_string(i) + ".jpg";
                record.localPath = files.at(i).toStdString();
                emit core->downloadPicRes(record);
            }
            waitUntil([&]() { return count(*flow, &singleviewpart::hasPicture) == kPage; }, &stall);
            complete.push_back(change.nsecsElapsed() / 1e6);

            QElapsedTimer reading;
            reading.start();
            for (const QString &file : files) {
                QImageReader reader(file);
                reader.setScaledSize(reader.size().scaled(singleviewpart::pictureSize(), Qt::KeepAspectRatio));
                const QImage image = reader.read();
                if (image.isNull())
                    std::fprintf(stderr, "unreadable %s\n", qPrintable(file));
            }
            alone.push_back(reading.nsecsElapsed() / 1e6);
        }
    }
    std::printf("page change to placeholders shown   median %.1f ms (aim < 100)\n", median(placeholders));
    std::printf("page change to all %d shown         median %.1f ms\n", kPage, median(complete));
    std::printf("QImageReader alone, same %d files   median %.1f ms\n", kPage, median(alone));
    std::printf("ratio                                %.2f (aim < 1.5)\n", median(complete) / median(alone));
    std::printf("longest GUI-thread stall             %.1f ms (aim < 16)\n", stall);
    CDataCenter::instance()->finitCore();
    return 0;
}
