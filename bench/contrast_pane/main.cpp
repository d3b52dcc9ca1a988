// Resizes the comparison picture pane (the marking page's picture with both
// overlays) showing a 4096 x 4096 JPEG 50 times, alternating between two
// sizes, and reports the mean time per resize with every decode it does,
// per run; a plain decode and fit of the same file is the peer figure.
//   contrast_pane_bench [--runs N]

#include "BenchOptions.h"

#include "compare-marking/CContrastCutWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kResizes = 50;
constexpr int kSide = 4096;

QString makePicture(const QString &folder)
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(QColor(120, 160, 200));
    QPainter painter(&image);
    for (int i = 0; i < 64; ++i)
        painter.fillRect(QRect((i * 613) % (kSide - 300), (i * 379) % (kSide - 300), 300, 300),
                         QColor::fromHsv((i * 37) % 360, 120, 200));
    painter.end();
    const QString path = folder + QStringLiteral("/scene.jpg");
    image.save(path, "JPG", 90);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const BenchOptions options = readBenchOptions(argc, argv, 3);
    QTemporaryDir dir;
    const QString path = makePicture(dir.path());

    // A child of a shown window, so that every resize reaches the pane and
    // its picture container at once, as in the page.
    QWidget host;
    host.resize(1400, 1000);
    auto *pane = new CContrastCutWidget(&host);
    pane->setForegroundMode(true);
    pane->resize(960, 720);
    host.show();
    QApplication::processEvents();
    pane->setPicturePath(path.toStdString());

    for (int run = 1; run <= options.runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < kResizes; ++i) {
            pane->resize(i % 2 ? QSize(960, 720) : QSize(1280, 900));
            QApplication::processEvents();
        }
        const double paneMs = clock.nsecsElapsed() / 1e6 / kResizes;

        clock.restart();
        for (int i = 0; i < kResizes; ++i) {
            const QImage picture(path);
            picture.scaled(i % 2 ? 960 : 1280, 720, Qt::KeepAspectRatio, Qt::FastTransformation);
        }
        const double decodeMs = clock.nsecsElapsed() / 1e6 / kResizes;
        std::printf("run %d: pane resize %.1f ms each (decodes included); one decode and fit alone %.1f ms; aim: "
                    "under 50 ms per resize\n",
                    run, paneMs, decodeMs);
    }
    return 0;
}
