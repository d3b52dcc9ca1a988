// bench_multilabel [--runs N] [--grab FILE]
//
// Offscreen unless QT_QPA_PLATFORM says otherwise.
//
// chooser: logs in against the fake platform on loopback, makes a
//   multi-label data set with 16 first-level tags and 1,000 second-level tags
//   spread over them; each run makes a new chooser (tag choice, with the last
//   first-level tag's last second-level tag preset), shown at 633 x 651,
//   until the events settle. Median and worst (aim: under 500 ms).
// canvas: a canvas showing a 4000 x 3000 picture is resized through a cycle
//   of sizes; each resize is timed against a plain QImage::scaled of the
//   decoded picture to the size the canvas shows it at, in the same run.
//   Median per size and the worst ratio (aim: each within 1.2 x).
//
// With --grab, the last chooser is saved to FILE.
#include "../BenchOptions.h"

#include "multi-label-marking/CMultiClassifyCutWidget.h"
#include "multi-label-marking/CMultiClassifyPictureWidget.h"
#include "multi-label-marking/MultiClassfyTipsShowLayOut.h"

#include "FakeContent.h"
#include "FakePlatform.h"
#include "Tarnet.h"
#include "hub/CDataCenter.h"
#include "transport/CHttpClient.h"
#include "transport/CPublicData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

int benchChooser(int runs, const QString &grab)
{
    QTemporaryDir dir;
    FakePlatform fake;
    std::string error;
    if (!dir.isValid() || !fake.start(&error) || !fake.writeClientConfig(dir.path().toStdString())) {
        std::fprintf(stderr, "cannot start the fake platform: %s\n", error.c_str());
        return 1;
    }
    CPublicData::getInstance()->setModulePath(dir.path().toStdString());
    tarnetSetLogFolder((dir.path() + QStringLiteral("/log")).toStdString());
    CDataCenter *center = CDataCenter::instance();
    _LoginParam_ param;
    param.account = "tester";
    param.password = "Passw0rd";
    _LoginInfo_ login;
    _DataSetVerInfo_ record;
    int code = 0;
    if (!center->initCore() || CHttpClient::getInstance()->LoginPlateAPI(param, login, true) != 0
        || !center->CreateDataSet("multi", DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL, DATASET_NATURE_TRAIN, record,
                                  code, error)) {
        std::fprintf(stderr, "cannot log in and make a data set: %s %s\n", login.message.c_str(), error.c_str());
        return 1;
    }
    center->setApplicationType(APPLICATION_MULTI_CLASSIFY);
    std::string lastFirst;
    std::string lastSecond;
    {
        std::lock_guard<std::mutex> lock(fake.state().mutex);
        std::vector<FakeTagNode> &labels = FakeContent::of(fake.state()).dataSets[record.dataSetID].labels;
        for (int first = 0; first < 16; ++first) {
            FakeTagNode node;
            node.id = "S" + std::to_string(first);
            node.name = "一级标签" + std::to_string(first);
            // 1,000 in all: 62 or 63 under each.
            const int count = 1000 / 16 + (first < 1000 % 16 ? 1 : 0);
            for (int second = 0; second < count; ++second) {
                FakeTagNode item;
                item.id = node.id + "_" + std::to_string(second);
                item.name = "二级标签" + std::to_string(second);
                node.children.push_back(item);
            }
            lastFirst = node.id;
            lastSecond = node.children.back().id;
            labels.push_back(node);
        }
    }
    std::vector<double> open;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        MultiClassfyTipsShowLayOut chooser;
        chooser.setFixedSize(633, 651);
        chooser.initWithSelectedTags(record.dataSetID, {{lastFirst, lastSecond}}, MultiClassfyTipsShowLayOut::ModeChoose);
        chooser.show();
        settle();
        open.push_back(timer.nsecsElapsed() / 1e6);
        int seconds = 0;
        for (const auto &entry : chooser.classifyEntries())
            seconds += entry.basicTags.size();
        if (chooser.classifyEntries().size() != 16 || seconds != 1000) {
            std::fprintf(stderr, "the chooser shows %d first-level and %d second-level tags\n",
                         int(chooser.classifyEntries().size()), seconds);
            return 1;
        }
        if (run + 1 == runs && !grab.isEmpty() && !chooser.grab().save(grab))
            std::fprintf(stderr, "cannot save %s\n", qPrintable(grab));
    }
    center->finitCore();
    fake.stop();
    std::sort(open.begin(), open.end());
    std::printf("chooser, 16 first-level and 1,000 second-level tags:\n");
    std::printf("  open    median %.1f ms, worst %.1f ms over %zu runs (aim < 500 ms)\n", median(open), open.back(),
                open.size());
    return 0;
}

int benchCanvas(int runs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.jpeg"));
    QImage source(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(source.scanLine(y));
        for (int x = 0; x < source.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, (x + y) % 256);
    }
    if (!dir.isValid() || !source.save(path)) {
        std::fprintf(stderr, "cannot write the picture\n");
        return 1;
    }
    CMultiClassifyCutWidget canvas;
    canvas.resize(800, 600);
    canvas.show();
    canvas.showPicturePath(path.toStdString());
    settle();
    const QImage decoded = QImage(path).convertToFormat(QImage::Format_RGB32);
    const QSize sizes[] = {{1200, 900}, {800, 600}, {1600, 700}, {640, 480}, {1000, 1000}};
    const int repeats = std::max(5, runs * 5);
    std::printf("canvas, 4000 x 3000 picture (each resize against QImage::scaled to the shown size):\n");
    double worstRatio = 0.0;
    for (const QSize &size : sizes) {
        std::vector<double> ours;
        std::vector<double> plain;
        QSize shown;
        for (int i = 0; i < repeats; ++i) {
            // From another size each time, so every resize rescales.
            canvas.resize(size.width() / 2, size.height() / 2);
            QElapsedTimer timer;
            timer.start();
            canvas.resize(size);
            ours.push_back(timer.nsecsElapsed() / 1e6);
            shown = canvas.pictureView()->size();
            timer.restart();
            const QImage scaled = decoded.scaled(shown, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            plain.push_back(timer.nsecsElapsed() / 1e6);
            if (scaled.isNull())
                return 1;
        }
        const double ratio = median(ours) / std::max(1e-6, median(plain));
        worstRatio = std::max(worstRatio, ratio);
        std::printf("  %4d x %-4d shown %4d x %-4d  canvas %.2f ms, QImage::scaled %.2f ms, ratio %.2f\n",
                    size.width(), size.height(), shown.width(), shown.height(), median(ours), median(plain), ratio);
    }
    std::printf("  worst ratio %.2f (aim <= 1.20)\n", worstRatio);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchOptions options = readBenchOptions(argc, argv, 5);
    if (benchCanvas(options.runs) != 0)
        return 1;
    return benchChooser(options.runs, options.grab);
}
