// The time line of a long, densely annotated video: 10,000 frame flags made
// to match the store's list (and laid out), and one paint of the view at
// full-HD width, as a user sees after opening such a file.

#include "BenchOptions.h"
#include "EditWndContainer.h"
#include "SliceView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int kFlags = 10000;
const int kViewWidth = 1920;

SliceInfo longVideo()
{
    SliceInfo info;
    info.type = Timeline::kSliceTypeVideo;
    info.frameInterval = 40;
    info.frameCount = 90000; // one hour at 25 frames per second
    info.duration = 3600 * 1000;
    info.endFrame = int(info.frameCount);
    info.endTime = info.duration;
    return info;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const BenchOptions options = readBenchOptions(argc, argv, 5);

    SliceScene::FrameList frames;
    for (int i = 0; i < kFlags; ++i)
        frames.append({i * 9, 1 + i % 4});

    std::vector<double> firstUpdate, reuse, paints;
    for (int run = 0; run < options.runs; ++run) {
        EditWndContainer container;
        container.resize(kViewWidth + 42, 65);
        container.show();
        QApplication::processEvents();
        SliceScene *scene = container.Scene();
        scene->AddSliceItem(longVideo());

        QElapsedTimer clock;
        clock.start();
        scene->UpdateFrameFlags(frames); // every flag made
        firstUpdate.push_back(clock.nsecsElapsed() / 1e6);

        clock.restart();
        scene->UpdateFrameFlags(frames); // every flag reused
        reuse.push_back(clock.nsecsElapsed() / 1e6);

        SliceView *view = container.View();
        QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        clock.restart();
        {
            QPainter painter(&image);
            view->render(&painter);
        }
        paints.push_back(clock.nsecsElapsed() / 1e6);
        if (run == 0 && !options.grab.isEmpty())
            image.save(options.grab);
    }

    std::printf("timeline: %d frame flags, view %d px, %d runs (median)\n", kFlags, kViewWidth, options.runs);
    std::printf("  UpdateFrameFlags with layout, flags made:   %8.2f ms   aim < 50 ms\n", median(firstUpdate));
    std::printf("  UpdateFrameFlags with layout, flags reused: %8.2f ms   aim < 50 ms\n", median(reuse));
    std::printf("  one paint of the view:                      %8.2f ms   aim < 16 ms\n", median(paints));
    std::printf("  (no peer figure: no other time line in this suite)\n");
    return 0;
}
