// The picture marking page on the offscreen platform, in a window of
// 1920 x 1080, with 200 picture records of 4000 x 3000 (ten JPEG files taken
// in turn) that carry 50 tagged boxes each; each step starts once the page
// has settled from the one before, as a user's would. Reports, as medians:
//   - step: showing the next record on the page (decode at the fitted size,
//     the marks on the pane, the side bar refilled) and painting the page,
//     against reading the same file with QImageReader at the fitted size in
//     the same run (aim: at most 1.5 times);
//   - paint: one paint of the marked pane (aim < 16 ms);
//   - cut: the OCR cut of a slanted text region of a picture, five times
//     (aim < 300 ms).
//   bench_picture_marking [--steps N]
#include "hub/CDataCenter.h"
#include "mark-editing/CActiveLearnCutPictureWidget.h"
#include "mark-editing/CActiveLearnPictureWidget.h"
#include "picture-marking/CActiveLearnMarkWidget.h"
#include "tags/MarkSideBar.h"

#include "picture-marking/ocr-cut/OcrRegionCut.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int kFiles = 10;
constexpr int kMarks = 50;

QStringList makePictures(const QString &folder)
{
    QStringList files;
    QRandomGenerator random(5);
    for (int i = 0; i < kFiles; ++i) {
        QImage image(4000, 3000, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 120, 200));
        QPainter painter(&image);
        for (int block = 0; block < 600; ++block)
            painter.fillRect(random.bounded(3900), random.bounded(2900), 100, 100, QColor::fromRgb(random.generate()));
        painter.setPen(Qt::black);
        painter.setFont(QFont(QStringLiteral("Sans"), 200));
        painter.drawText(QRect(600, 1100, 2800, 600), Qt::AlignCenter, QStringLiteral("TEXT %1").arg(i));
        painter.end();
        const QString path = folder + QStringLiteral("/pic%1.jpg").arg(i);
        image.save(path, "JPG", 90);
        files << path;
    }
    return files;
}

std::vector<_PicMark_> makeMarks(quint32 seed)
{
    QRandomGenerator random(seed);
    std::vector<_PicMark_> marks;
    for (int i = 0; i < kMarks; ++i) {
        _PicMark_ mark;
        mark.shape = MARKTYPE_RECT;
        const float x = float(random.bounded(0.9)), y = float(random.bounded(0.9));
        mark.rect.x1 = x;
        mark.rect.y1 = y;
        mark.rect.x2 = x + 0.02f + float(random.bounded(0.08));
        mark.rect.y2 = y + 0.02f + float(random.bounded(0.08));
        mark.rect.markLabel.labelTagId = std::to_string(i % 8);
        mark.rect.markLabel.labelName = "目标类别" + std::to_string(i % 8);
        mark.markLabel = mark.rect.markLabel;
        marks.push_back(mark);
    }
    return marks;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double worst(const std::vector<double> &values)
{
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// CPU time of the whole process in ms (all its threads): on a loaded
// machine the wall time also counts the waits for a core, this does not.
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// The same for the calling thread.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

QString machineLoad()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("unknown");
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int steps = 200;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--steps"))
            steps = std::max(1, args[i + 1].toInt());
    }
    std::printf("load average before: %s\n", qPrintable(machineLoad()));

    QTemporaryDir dir;
    const QStringList files = makePictures(dir.path());
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);

    CActiveLearnMarkWidget page;
    page.resize(1920, 1080);
    page.show();
    page.setHostMode(1);
    page.resetPage();
    _DataSetVerInfo_ dataSet;
    dataSet.dataSetID = 1;
    dataSet.dataName = "bench";
    dataSet.dataSetType = DATASET_DETECTION;
    dataSet.taggingMode = MARKTYPE_RECT;
    page.setDataSetInfo(dataSet);
    QCoreApplication::processEvents();

    CActiveLearnCutPictureWidget *pane = page.pane();
    const QSize fitted = QSize(4000, 3000).scaled(pane->size(), Qt::KeepAspectRatio);
    std::printf("pane %dx%d, pictures fitted to %dx%d\n", pane->width(), pane->height(), fitted.width(),
                fitted.height());

    std::vector<double> stepMs;
    std::vector<double> stepCpuMs;
    std::vector<double> decodeCpuMs;
    std::vector<double> showMs;
    std::vector<double> decodeMs;
    std::vector<double> paintMs;
    QImage target(page.size(), QImage::Format_ARGB32_Premultiplied);
    QImage paneTarget(pane->size(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < steps; ++i) {
        const QString file = files[i % kFiles];
        _DownloadPicInfo_ record;
        record.PicID = i + 1;
        record.dataSetID = 1;
        record.fileID = "F" + std::to_string(i);
        record.localPath = file.toStdString();
        record.width = 4000;
        record.height = 3000;
        record.marks = makeMarks(quint32(i));

        QElapsedTimer timer;
        timer.start();
        double cpu = threadCpuMs();
        page.setPictureInfo(record);
        showMs.push_back(timer.nsecsElapsed() / 1e6);
        page.render(&target);
        stepMs.push_back(timer.nsecsElapsed() / 1e6);
        stepCpuMs.push_back(threadCpuMs() - cpu);
        // The pane's full-detail copy decodes in the background meanwhile.
        pane->pictureWidget()->waitForDetail();

        timer.restart();
        cpu = threadCpuMs();
        QImageReader reader(file);
        reader.setScaledSize(fitted);
        const QImage plain = reader.read();
        decodeMs.push_back(timer.nsecsElapsed() / 1e6);
        decodeCpuMs.push_back(threadCpuMs() - cpu);
        if (plain.isNull())
            std::printf("cannot decode %s\n", qPrintable(file));

        timer.restart();
        pane->render(&paneTarget);
        paintMs.push_back(timer.nsecsElapsed() / 1e6);

        // A user's next step comes after the page has settled: the pane's
        // full-detail copy decoded, deferred layouts and deletions done.
        pane->pictureWidget()->waitForDetail();
        QCoreApplication::processEvents();
    }
    std::printf("side bar groups on the last picture: %d\n", int(page.sideBar()->groups().size()));

    // The OCR cut of a slanted region covering a line of text, once the
    // pane's own decoding has ended. The page loads the cut's engine in the
    // background when an OCR data set opens; here it is loaded first.
    QThreadPool::globalInstance()->waitForDone();
    QElapsedTimer loadTimer;
    loadTimer.start();
    const bool engine = ocrcut::loadEngine();
    const double loadMs = loadTimer.nsecsElapsed() / 1e6;
    const ocrcut::Point region[4] = {{0.14f, 0.36f}, {0.86f, 0.33f}, {0.87f, 0.58f}, {0.15f, 0.61f}};
    const int grey[3] = {245, 245, 245};
    std::vector<double> cutMs;
    std::vector<double> cutCpuMs;
    ocrcut::Result cut;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer cutTimer;
        cutTimer.start();
        const double cpu = processCpuMs();
        cut = ocrcut::cutTextRegion(files[i % kFiles].toStdString(), region, dir.path().toStdString(), grey);
        cutMs.push_back(cutTimer.nsecsElapsed() / 1e6);
        cutCpuMs.push_back(processCpuMs() - cpu);
    }

    const double step = median(stepMs);
    const double decode = median(decodeMs);
    std::printf("step   median %.1f ms, worst %.1f ms over %d steps; plain QImageReader at fitted size median "
                "%.1f ms; ratio %.2f (aim <= 1.5)\n",
                step, worst(stepMs), steps, decode, decode > 0 ? step / decode : 0.0);
    std::printf("       of which showing the record (decode, marks, side bar) median %.1f ms\n", median(showMs));
    std::printf("       GUI-thread CPU median %.1f ms a step, %.1f ms a plain decode; ratio %.2f\n",
                median(stepCpuMs), median(decodeCpuMs),
                median(decodeCpuMs) > 0 ? median(stepCpuMs) / median(decodeCpuMs) : 0.0);
    std::printf("paint  median %.2f ms, worst %.2f ms (aim < 16 ms)\n", median(paintMs), worst(paintMs));
    std::printf("cut    median %.1f ms, worst %.1f ms over %zu cuts, %s (aim < 300 ms); loading the engine %s "
                "took %.1f ms\n",
                median(cutMs), worst(cutMs), cutMs.size(), cut.ok() ? "four pictures" : "FAILED",
                engine ? "once" : "FAILED", loadMs);
    std::printf("       CPU of all threads median %.1f ms a cut\n", median(cutCpuMs));
    std::printf("load average after: %s\n", qPrintable(machineLoad()));
    return cut.ok() ? 0 : 1;
}
