// The video marking work that grows with a video, on the offscreen platform:
//   - store: loading the marks of 1,000 sampled frames with 10 boxes each
//     (10 behaviours over the whole video) and building the saved record
//     (aim < 50 ms);
//   - step: showing the next of 200 sampled 1080p frames (ten JPEG files
//     taken in turn) with its 20 boxes in a frame view of 1600 x 900 and
//     painting it (aim < 50 ms), and one paint of the canvas (aim < 16 ms).
// The steps run twice in the same run: with the 1 KB pixmap cache that the
// switch tile sets for the whole program, and with Qt's default cache, as
// the peer figure. Medians of --runs runs.
//   bench_video_marking [--runs N] [--grab FILE]
#include "../BenchOptions.h"

#include "video-marking/MainMarkVideoWidget.h"
#include "video-marking/MarkVideo.h"
#include "video-marking/VideoBehaviorMarkStore.h"
#include "video-marking/videoSwitchWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFrames = 1000;
constexpr int kBoxes = 10;
constexpr int kSteps = 200;
constexpr int kStepBoxes = 20;
constexpr int kFiles = 10;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

VedioRectMarkInfo randomBox(QRandomGenerator &random, int behavior)
{
    VedioRectMarkInfo box;
    box.x1 = float(random.bounded(0.8));
    box.y1 = float(random.bounded(0.8));
    box.x2 = box.x1 + 0.05f + float(random.bounded(0.1));
    box.y2 = box.y1 + 0.05f + float(random.bounded(0.1));
    box.behaviorId = behavior;
    box.tag.labelTagId = "T" + std::to_string(behavior % 4);
    box.tag.labelName = "行为" + std::to_string(behavior % 4);
    return box;
}

struct StoreFigures
{
    double load = 0;
    double record = 0;
};

StoreFigures storeRun()
{
    QRandomGenerator random(7);
    std::map<int, _SingleFrameMark_> marks;
    for (int i = 0; i < kFrames; ++i) {
        _SingleFrameMark_ &frame = marks[5 * i + 1];
        for (int b = 1; b <= kBoxes; ++b)
            frame.marks.push_back(randomBox(random, b));
    }
    std::vector<BasicTag> tags(4);
    for (int t = 0; t < 4; ++t) {
        tags[t].tagID = "T" + std::to_string(t);
        tags[t].tagName = "行为" + std::to_string(t);
    }
    QElapsedTimer timer;
    timer.start();
    VideoBehaviorMarkStore store;
    store.setFrameSize(1920, 1080);
    store.load(marks);
    StoreFigures figures;
    figures.load = timer.nsecsElapsed() / 1e6;
    timer.restart();
    std::string record;
    QString message;
    if (!store.buildVideoMarkJson("video", 5, tags, record, message, false, std::string()))
        std::fprintf(stderr, "record refused: %s\n", message.toUtf8().constData());
    figures.record = timer.nsecsElapsed() / 1e6;
    return figures;
}

QStringList makeFrames(const QString &folder)
{
    QStringList files;
    QRandomGenerator random(11);
    for (int i = 0; i < kFiles; ++i) {
        QImage image(1920, 1080, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 41) % 360, 90, 170));
        QPainter painter(&image);
        for (int block = 0; block < 300; ++block)
            painter.fillRect(random.bounded(1860), random.bounded(1020), 60, 60, QColor::fromRgb(random.generate()));
        painter.end();
        const QString path = folder + QStringLiteral("/%1.jpeg").arg(5 * i + 1);
        image.save(path, "JPG", 90);
        files << path;
    }
    return files;
}

struct StepFigures
{
    double step = 0;
    double paint = 0;
};

StepFigures stepRun(MarkVideo &view, const QStringList &files)
{
    QRandomGenerator random(3);
    std::vector<double> steps, paints;
    QImage screen(view.size(), QImage::Format_ARGB32_Premultiplied);
    QImage canvasImage(view.holder()->size(), QImage::Format_ARGB32_Premultiplied);
    for (int i = 0; i < kSteps; ++i) {
        _SingleFrameMark_ marks;
        for (int b = 1; b <= kStepBoxes; ++b)
            marks.marks.push_back(randomBox(random, b));
        QElapsedTimer timer;
        timer.start();
        view.setFramePicture(files[i % files.size()]);
        view.setShownMarks(marks);
        // The offscreen platform defers window paints: render as the screen would.
        view.render(&screen);
        steps.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        view.canvas()->render(&canvasImage);
        paints.push_back(timer.nsecsElapsed() / 1e6);
    }
    return {median(steps), median(paints)};
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchOptions options = readBenchOptions(argc, argv, 5);
    QTemporaryDir dir;
    const QStringList files = makeFrames(dir.path());

    std::vector<double> load, record, store;
    for (int run = 0; run < options.runs; ++run) {
        const StoreFigures figures = storeRun();
        load.push_back(figures.load);
        record.push_back(figures.record);
        store.push_back(figures.load + figures.record);
    }

    // The tile sets the program-wide 1 KB cache, as on the marking page.
    videoSwitchWidget tile;
    MarkVideo view;
    view.resize(1600, 900);
    view.setVideoMode(true);
    view.show();
    std::vector<double> smallStep, smallPaint, defaultStep, defaultPaint;
    for (int run = 0; run < options.runs; ++run) {
        QPixmapCache::setCacheLimit(1);
        const StepFigures small = stepRun(view, files);
        QPixmapCache::setCacheLimit(10240);
        const StepFigures standard = stepRun(view, files);
        smallStep.push_back(small.step);
        smallPaint.push_back(small.paint);
        defaultStep.push_back(standard.step);
        defaultPaint.push_back(standard.paint);
    }
    if (!options.grab.isEmpty())
        view.grab().save(options.grab);

    std::printf("store: load + record, %d frames x %d boxes: %.2f ms (load %.2f, record %.2f; aim < 50 ms)\n",
                kFrames, kBoxes, median(store), median(load), median(record));
    std::printf("step, 1 KB pixmap cache: %.2f ms (aim < 50 ms); Qt default cache: %.2f ms\n", median(smallStep),
                median(defaultStep));
    std::printf("paint, 1 KB pixmap cache: %.2f ms (aim < 16 ms); Qt default cache: %.2f ms\n", median(smallPaint),
                median(defaultPaint));
    return 0;
}
