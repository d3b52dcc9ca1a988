// bench_client_blend_tags [--runs N]
//
// Offscreen unless QT_QPA_PLATFORM says otherwise. Each run makes a new filter
// panel with its tag row, shown at 1053 x 240:
//  1. fill: showParticularTagInfo with 20 detection tags x 10 first-level
//     tags x 100 second-level tags (20,000 chips), until the events settle;
//  2. choose: a press on the last detection tag, then on its last first-level
//     tag (100 labels laid out), until the events settle.
// Median and worst per step (aim: fill under 2 s), and the process's peak
// resident memory at the end (aim: under 300 MB).
#include "tags/AICloseTagScrollFrame.h"
#include "tags/AIMultiLabelWidget.h"
#include "tags/BlendGroupFilterFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

_DataSetTagInfo_ tree(int detections, int firstLevel, int secondLevel)
{
    _DataSetTagInfo_ info;
    for (int i = 0; i < detections; ++i) {
        _BlendOfBlendTag_ blend;
        blend.tagName = "检测标签" + std::to_string(i);
        blend.tagID = std::to_string(i);
        for (int j = 0; j < firstLevel; ++j) {
            _ClassifyOfBlendTag_ classify;
            classify.tagName = "一级标签" + std::to_string(i) + "_" + std::to_string(j);
            classify.tagID = blend.tagID + "_" + std::to_string(j);
            for (int k = 0; k < secondLevel; ++k) {
                _BasicTag_ basic;
                basic.tagName = "二级标签" + std::to_string(k);
                basic.tagID = classify.tagID + "_" + std::to_string(k);
                classify.items.push_back(basic);
            }
            blend.tags.push_back(classify);
        }
        info.blendTags.push_back(blend);
    }
    return info;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

AIMultiLabelWidget *visibleChip(QWidget &panel, const QString &text)
{
    for (AIMultiLabelWidget *chip : panel.findChildren<AIMultiLabelWidget *>()) {
        if (chip->text() == text && chip->isVisible())
            return chip;
    }
    return nullptr;
}

void press(QWidget *widget)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(4, 4), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void report(const char *name, std::vector<double> times, double aim)
{
    std::sort(times.begin(), times.end());
    std::printf("%-7s median %.0f ms, worst %.0f ms over %zu runs (aim < %.0f ms)\n", name, times[times.size() / 2],
                times.back(), times.size(), aim);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 3;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    const _DataSetTagInfo_ info = tree(20, 10, 100);
    std::vector<double> fill;
    std::vector<double> choose;
    for (int run = 0; run < runs; ++run) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *row = new AICloseTagScrollFrame;
        row->setFixedHeight(24);
        row->setMaxHeight(80);
        layout->addWidget(row);
        auto *panel = new BlendGroupFilterFrame;
        panel->setFixedHeight(240);
        layout->addWidget(panel);
        panel->setCloseTagFrame(row);
        window.resize(1053, 330);
        window.show();
        settle();

        QElapsedTimer timer;
        timer.start();
        panel->showParticularTagInfo(info);
        settle();
        fill.push_back(timer.nsecsElapsed() / 1e6);

        timer.restart();
        AIMultiLabelWidget *blend = visibleChip(*panel, QStringLiteral("检测标签19"));
        if (!blend) {
            std::fprintf(stderr, "the detection tag did not show\n");
            return 1;
        }
        press(blend);
        settle();
        AIMultiLabelWidget *classify = visibleChip(*panel, QStringLiteral("一级标签19_9"));
        if (!classify) {
            std::fprintf(stderr, "the first-level tag did not show\n");
            return 1;
        }
        press(classify);
        settle();
        choose.push_back(timer.nsecsElapsed() / 1e6);
    }
    report("fill", fill, 2000);
    report("choose", choose, 200);
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory %.0f MB (aim < 300 MB)\n", usage.ru_maxrss / 1024.0);
    return 0;
}
