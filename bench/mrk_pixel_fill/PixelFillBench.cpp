// Region fill of the pixel-annotation mask: time and peak memory of a fill
// that covers a whole 1920 x 1080 picture and of one inside a 500 x 500
// outline, each checked against a plain breadth-first search over a set of
// points hashed with PointHash, as the mask's painted set was first kept.

#include "CPixelMask.h"
#include "GeometryHelpers.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <unordered_set>

namespace {

struct PointHasher
{
    size_t operator()(const QPoint& p) const { return PointHash(p, 0); }
};
using PointSet = std::unordered_set<QPoint, PointHasher>;

long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The search as written for the mask: a queue, 4 neighbours, a point set.
PointSet ReferenceRegion(const QSize& size, const PointSet& painted, const QPoint& seed)
{
    PointSet region{seed};
    std::deque<QPoint> queue{seed};
    const QRect bounds(QPoint(0, 0), size);
    while (!queue.empty()) {
        const QPoint q = queue.front();
        queue.pop_front();
        for (const QPoint& n : {QPoint(q.x(), q.y() + 1), QPoint(q.x(), q.y() - 1), QPoint(q.x() - 1, q.y()),
                                QPoint(q.x() + 1, q.y())}) {
            if (bounds.contains(n) && !painted.count(n) && !region.count(n)) {
                region.insert(n);
                queue.push_back(n);
            }
        }
    }
    return region;
}

struct Case
{
    const char* name;
    int outline; // side of the square outline around the centre, 0 for none
};

bool Run(const Case& c)
{
    const QSize size(1920, 1080);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    CPixelMask mask;
    mask.InitMask(picture);
    PointSet painted;
    if (c.outline > 0) {
        const int left = (size.width() - c.outline) / 2;
        const int top = (size.height() - c.outline) / 2;
        for (int i = 0; i < c.outline; ++i) {
            for (const QPoint& p : {QPoint(left + i, top), QPoint(left + i, top + c.outline - 1), QPoint(left, top + i),
                                    QPoint(left + c.outline - 1, top + i)}) {
                mask.PaintPixel(p, Qt::red, 1);
                painted.insert(p);
            }
        }
    }
    const QPoint seed(size.width() / 2, size.height() / 2);
    const int before = mask.PaintedCount();
    const long peakBefore = PeakKiB();
    const auto start = std::chrono::steady_clock::now();
    mask.FillRegion(seed, Qt::green, 1);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peakAfter = PeakKiB();
    const int filled = mask.PaintedCount() - before;

    const PointSet expected = ReferenceRegion(size, painted, seed);
    bool same = int(expected.size()) == filled;
    for (const QPoint& p : expected)
        same = same && mask.IsPainted(p) && mask.GetMask().pixel(p) == QColor(Qt::green).rgba();
    std::printf("%-22s %9d pixels  %8.3f s  peak %6.1f MB (+%.1f MB during the fill)  %s\n", c.name, filled, seconds,
                peakAfter / 1024.0, (peakAfter - peakBefore) / 1024.0, same ? "same pixels" : "DIFFERENT PIXELS");
    return same;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    bool ok = true;
    // The outline case first: its reference check is the smaller one, so the
    // process peak printed for the whole picture stays that of the fill.
    for (const Case& c : {Case{"inside 500x500 outline", 500}, Case{"whole 1920x1080", 0}})
        ok = Run(c) && ok;
    return ok ? 0 : 1;
}
