// bench_client_mark_overlay [--runs N] [--grab FOLDER]
//
// Offscreen unless QT_QPA_PLATFORM says otherwise:
//  1. paint: the overlay at 1920x1080 holding 500 tagged rectangles is
//     rendered into an image, N times; median and worst in ms (aim < 16 ms);
//  2. zoom: the pane shows a 6000x4000 JPEG fitted into 1920x1080; one
//     zoom step in, then out, N times each, with the repaint that shows it;
//     median and worst (aim < 200 ms).
// --grab writes overlay.png and pane.png of a small marked scene.
#include "mark-editing/CActiveLearnCutPictureWidget.h"
#include "mark-editing/CActiveLearnMarkOverly.h"
#include "mark-editing/CActiveLearnPictureWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Clipboard text of `count` rectangles with tags, for the overlay's paste.
QString regions(int count, quint32 seed)
{
    QRandomGenerator random(seed);
    QJsonArray list;
    for (int i = 0; i < count; ++i) {
        const double x = random.bounded(0.9), y = random.bounded(0.9);
        QJsonObject tag;
        tag.insert("labelID", QString::number(i));
        tag.insert("labelName", QStringLiteral("车辆类别%1").arg(i));
        QJsonObject region;
        region.insert("fx1", x);
        region.insert("fy1", y);
        region.insert("fx2", x + 0.02 + random.bounded(0.08));
        region.insert("fy2", y + 0.02 + random.bounded(0.08));
        region.insert("markTagInfo", tag);
        list.append(region);
    }
    QJsonObject root;
    root.insert("dataSetID", -1);
    root.insert("isRect", 1);
    root.insert("Region", list);
    return QString::fromUtf8(QJsonDocument(root).toJson());
}

// CPU time of the calling thread in ms: on a loaded machine the wall time
// also counts the waits for a core, this does not.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void report(const char *name, std::vector<double> times, std::vector<double> cpu, double aim)
{
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf("%-6s median %.2f ms, worst %.2f ms over %zu runs (aim < %.0f ms); thread CPU median %.2f ms\n", name,
                times[times.size() / 2], times.back(), times.size(), aim, cpu[cpu.size() / 2]);
}

void sendMove(QWidget *widget, const QPoint &at)
{
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void sendClick(QWidget *widget, const QPoint &at)
{
    sendMove(widget, at);
    QMouseEvent press(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void grabScene(const QString &folder, const QString &picture)
{
    CActiveLearnCutPictureWidget pane;
    pane.resize(1920, 1080);
    pane.show();
    _DownloadPicInfo_ info;
    info.localPath = picture.toStdString();
    pane.showPicture(info);
    CActiveLearnMarkOverly *overlay = pane.pictureWidget()->markOverly();
    QString error;
    overlay->pasteMark(regions(6, 7), error);
    // A mixed mark with sub-tags, current in select mode with its tag panel.
    overlay->setToolType(2);
    const QPoint at(overlay->width() / 2, overlay->height() / 2);
    QJsonObject tag;
    tag.insert("labelID", "P");
    tag.insert("labelName", QStringLiteral("行人"));
    QJsonObject root;
    root.insert("dataSetID", -1);
    root.insert("isRect", 1);
    QJsonObject region;
    region.insert("fx1", 0.45);
    region.insert("fy1", 0.45);
    region.insert("fx2", 0.6);
    region.insert("fy2", 0.7);
    region.insert("markTagInfo", tag);
    root.insert("Region", QJsonArray{region});
    overlay->pasteMark(QString::fromUtf8(QJsonDocument(root).toJson()), error);
    sendClick(overlay, at + QPoint(overlay->width() / 40, overlay->height() / 20));
    _MarkLabel_ label;
    label.labelTagId = "P";
    label.labelName = "行人";
    label.labelItems = {{"上衣颜色", "S1", "红色", "I1"}, {"是否戴帽", "S2", "是", "I2"}, {"性别", "S3", "女", "I3"}};
    overlay->setSelectMarkTag(label);
    pane.grab().save(folder + "/pane.png");

    // A quadrilateral in progress whose fourth corner makes it concave.
    overlay->cancelMark();
    overlay->setToolType(1);
    overlay->setMarkType(MARKTYPE_QUAD);
    const int w = overlay->width(), h = overlay->height();
    sendClick(overlay, QPoint(w / 10, h / 10));
    sendClick(overlay, QPoint(w * 4 / 10, h / 10));
    sendClick(overlay, QPoint(w * 4 / 10, h * 4 / 10));
    sendMove(overlay, QPoint(w * 3 / 10, h * 2 / 10));
    overlay->grab().save(folder + "/overlay.png");
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 20;
    QString grabFolder;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--runs")
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--grab")
            grabFolder = args[i + 1];
    }

    QTemporaryDir dir;
    const QString jpeg = dir.path() + "/big.jpg";
    {
        QImage image(6000, 4000, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 6000, 4000);
        gradient.setColorAt(0, QColor(30, 60, 90));
        gradient.setColorAt(1, QColor(200, 180, 120));
        painter.fillRect(image.rect(), gradient);
        QRandomGenerator random(3);
        for (int i = 0; i < 4000; ++i)
            painter.fillRect(random.bounded(6000), random.bounded(4000), 40, 40, QColor::fromRgb(random.generate()));
        painter.end();
        image.save(jpeg, "JPG", 90);
    }
    if (!grabFolder.isEmpty())
        grabScene(grabFolder, jpeg);

    CActiveLearnMarkOverly overlay;
    overlay.resize(1920, 1080);
    QString error;
    overlay.pasteMark(regions(500, 11), error);
    std::printf("overlay holds %zu rectangles\n", overlay.rects().size());
    QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> paint;
    std::vector<double> paintCpu;
    for (int i = 0; i < runs; ++i) {
        target.fill(Qt::transparent);
        QElapsedTimer timer;
        timer.start();
        const double cpu = threadCpuMs();
        overlay.render(&target);
        paintCpu.push_back(threadCpuMs() - cpu);
        paint.push_back(timer.nsecsElapsed() / 1e6);
    }
    report("paint", paint, paintCpu, 16);

    CActiveLearnCutPictureWidget pane;
    pane.resize(1920, 1080);
    pane.show();
    _DownloadPicInfo_ info;
    info.localPath = jpeg.toStdString();
    pane.showPicture(info);
    // The full-detail copy is decoded in the background once per picture;
    // the steps below measure the steady state, each with its repaint.
    QElapsedTimer detailTimer;
    detailTimer.start();
    pane.pictureWidget()->waitForDetail();
    std::printf("detail decoded in the background in %.2f ms\n", detailTimer.nsecsElapsed() / 1e6);
    std::vector<double> zoom;
    std::vector<double> zoomCpu;
    for (int i = 0; i < runs; ++i) {
        for (bool enlarge : {true, false}) {
            QElapsedTimer timer;
            timer.start();
            const double cpu = threadCpuMs();
            pane.zoomPicture(enlarge);
            pane.grab();  // renders what the step shows
            zoomCpu.push_back(threadCpuMs() - cpu);
            zoom.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    report("zoom", zoom, zoomCpu, 200);
    return 0;
}
