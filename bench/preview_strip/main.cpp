// Scrolls a file preview strip of 5,000 picture paths from end to end and
// reports, measured in the same run:
//   - the resident memory of the empty strip, and the peak while the full
//     strip scrolls (only the visible window of pictures may be held);
//   - the most pictures held at once;
//   - the repaint time of the strip's view at each scroll step (longest,
//     median).
// Runs on the offscreen platform.
//   preview_strip_bench [paths]

#include "hub/widgets/PCFilePreviewDelegate.h"
#include "hub/widgets/PCFilePreviewView.h"
#include "hub/widgets/PCFilePreviewWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kDistinctFiles = 64;

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Camera-sized pictures, so that holding too many of them would show.
QStringList makePictures(const QString &folder)
{
    QStringList files;
    for (int i = 0; i < kDistinctFiles; ++i) {
        QImage image(1280, 720, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 160, 210));
        QPainter painter(&image);
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("Sans"), 120));
        painter.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
        painter.end();
        const QString path = folder + QStringLiteral("/pic%1.jpg").arg(i);
        image.save(path, "JPG", 85);
        files << path;
    }
    return files;
}

struct Pass
{
    long peakKb = 0;
    int mostHeld = 0;
    std::vector<double> repaintMs;
    double longestScrollMs = 0;  // moving the bar, decoding the new window included
};

Pass scrollEndToEnd(ShareWidget::PCFilePreviewWidget &strip)
{
    Pass pass;
    QScrollBar *bar = strip.view()->horizontalScrollBar();
    const int stepPx = std::max(1, strip.width() / 2);
    for (int value = 0;; value += stepPx) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(std::min(value, bar->maximum()));
        pass.longestScrollMs = std::max(pass.longestScrollMs, timer.nsecsElapsed() / 1e6);
        timer.restart();
        strip.view()->viewport()->repaint();
        pass.repaintMs.push_back(timer.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
        pass.peakKb = std::max(pass.peakKb, residentKb());
        pass.mostHeld = std::max(pass.mostHeld, int(strip.delegate()->pictureNumbers().size()));
        if (value >= bar->maximum())
            break;
    }
    return pass;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(30, atoi(argv[1])) : 5000;

    QTemporaryDir dir;
    const QStringList files = makePictures(dir.path());

    ShareWidget::PCFilePreviewWidget strip;
    strip.resize(1600, 80);
    strip.show();
    QCoreApplication::processEvents();

    // The empty strip first, scrolled the same way (it has nothing to scroll).
    strip.appendItems(count);
    QCoreApplication::processEvents();
    const Pass empty = scrollEndToEnd(strip);
    const long emptyKb = residentKb();

    QMap<int, QString> paths;
    for (int number = 1; number <= count; ++number)
        paths.insert(number, files.at((number - 1) % files.size()));
    QElapsedTimer fill;
    fill.start();
    strip.setImagesMap(paths);
    const double fillMs = fill.nsecsElapsed() / 1e6;
    QCoreApplication::processEvents();
    const Pass full = scrollEndToEnd(strip);

    std::vector<double> sorted = full.repaintMs;
    std::sort(sorted.begin(), sorted.end());
    const double longest = sorted.empty() ? 0 : sorted.back();
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    const double p99 = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
    const size_t over16 = size_t(std::count_if(sorted.begin(), sorted.end(), [](double ms) { return ms >= 16.0; }));

    QTextStream out(stdout);
    out << "paths: " << count << ", strip 1600 x 80, item 82 x 49\n";
    out << "memory of the empty strip:       " << emptyKb / 1024.0 << " MiB resident (peak while scrolling "
        << empty.peakKb / 1024.0 << " MiB)\n";
    out << "peak while scrolling the full strip: " << full.peakKb / 1024.0 << " MiB resident (+"
        << (full.peakKb - emptyKb) / 1024.0 << " MiB)\n";
    out << "most pictures held at once:      " << full.mostHeld << " (window limit "
        << strip.width() / 86 + 2 << ")\n";
    out << "setImagesMap of all paths:       " << fillMs << " ms\n";
    out << "scroll steps:                    " << full.repaintMs.size() << "\n";
    out << "scroll step with decoding:       longest " << full.longestScrollMs << " ms\n";
    out << "repaint per step:                longest " << longest << " ms, 99th percentile " << p99
        << " ms, median " << median << " ms, " << over16 << " of " << sorted.size() << " at 16 ms or more\n";
    return 0;
}
