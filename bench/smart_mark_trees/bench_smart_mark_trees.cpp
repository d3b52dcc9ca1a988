// bench_smart_mark_trees [--runs N]
//
// Offscreen unless QT_QPA_PLATFORM says otherwise. For a mixed tag tree of
// 16 tags x 16 sub-tags x 16 labels (4,368 items) and a flat list of 1,000
// labels, on the GUI thread, each N times:
//  1. fill: the tags into the tree view the auto-mark and pre-annotation
//     pages use (checkable, tristate items with their id roles), shown;
//  2. check all: every item checked;
//  3. collect: the checked tags gathered as the pages send them.
// The same three steps for a plain QStandardItemModel in a QTreeView of the
// same tags, in the same run. Prints the medians and their ratio (aim < 3).
#include "../BenchOptions.h"
#include "auto-marking/MarkTagTree.h"

#include "CTreeView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

// Used for all three levels: 16 tags + 256 sub-tags + 4,096 labels = 4,368 items.
constexpr int kLevel = 16;
constexpr int kFlatLabels = 1000;

// Each ID extends that of its parent, for example t3, t3s5, t3s5l7, so IDs are unique in the whole
// tree while the names of sub-tags and labels repeat under every parent.
std::vector<_BlendOfBlendTag_> mixedTags()
{
    std::vector<_BlendOfBlendTag_> tags;
    for (int t = 0; t < kLevel; ++t) {
        _BlendOfBlendTag_ tag;
        tag.tagName = "标签" + std::to_string(t);
        tag.tagID = "t" + std::to_string(t);
        for (int s = 0; s < kLevel; ++s) {
            _ClassifyOfBlendTag_ sub;
            sub.tagName = "子标签" + std::to_string(s);
            sub.tagID = tag.tagID + "s" + std::to_string(s);
            for (int l = 0; l < kLevel; ++l) {
                _BasicTag_ label;
                label.tagName = "属性" + std::to_string(l);
                label.tagID = sub.tagID + "l" + std::to_string(l);
                sub.items.push_back(label);
            }
            tag.tags.push_back(sub);
        }
        tags.push_back(tag);
    }
    return tags;
}

std::vector<_BasicTag_> flatTags()
{
    std::vector<_BasicTag_> tags;
    for (int i = 0; i < kFlatLabels; ++i) {
        _BasicTag_ tag;
        tag.tagName = "label" + std::to_string(i);
        tag.tagID = std::to_string(i);
        tags.push_back(tag);
    }
    return tags;
}

// Takes a copy because it sorts. For an even number of values it returns the upper of the two
// middle ones: with 4 values, index 2. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Returns milliseconds. Events are processed before the clock is read, so that layout and painting
// the work has only posted count towards the step and do not leak into the next one.
double timed(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    QApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

// Sets the state of every item itself, parents before their children, so both models get the same
// calls whether or not a view or model passes a check on to other items.
void checkAll(QStandardItemModel &model)
{
    // A std::function, because the lambda has to call itself by name. It captures itself by
    // reference and is used only while this function runs.
    std::function<void(QStandardItem *)> check = [&check](QStandardItem *item) {
        item->setCheckState(Qt::Checked);
        for (int r = 0; r < item->rowCount(); ++r)
            check(item->child(r));
    };
    for (int r = 0; r < model.rowCount(); ++r)
        check(model.item(r));
}

// The plain tree: the same names in plain checkable items.
void plainMixed(QStandardItemModel &model, const std::vector<_BlendOfBlendTag_> &tags)
{
    // Clearing is part of the timed fill: from the second run on it includes deleting the flat
    // list that the previous run left in the same model.
    model.clear();
    for (const _BlendOfBlendTag_ &tag : tags) {
        auto *top = new QStandardItem(QString::fromStdString(tag.tagName));
        top->setCheckable(true);
        for (const _ClassifyOfBlendTag_ &sub : tag.tags) {
            auto *middle = new QStandardItem(QString::fromStdString(sub.tagName));
            middle->setCheckable(true);
            for (const _BasicTag_ &label : sub.items) {
                auto *leaf = new QStandardItem(QString::fromStdString(label.tagName));
                leaf->setCheckable(true);
                // Each branch is built before it is attached to the model, so the model announces
                // one inserted row per top tag, 16 in all, instead of one per item. appendRow
                // takes ownership, so nothing is deleted here.
                middle->appendRow(leaf);
            }
            top->appendRow(middle);
        }
        model.appendRow(top);
    }
}

// Here each item goes straight into the model, which means one announced insertion per label,
// 1,000 in all. The clear before it drops the mixed tree of the same run.
void plainFlat(QStandardItemModel &model, const std::vector<_BasicTag_> &tags)
{
    model.clear();
    for (const _BasicTag_ &tag : tags) {
        auto *item = new QStandardItem(QString::fromStdString(tag.tagName));
        item->setCheckable(true);
        model.appendRow(item);
    }
}

// The plain collection: the names of the checked leaves, as a plain tree
// would hand them on.
int plainCollect(const QStandardItemModel &model)
{
    std::vector<std::string> names;
    // Only items without children count, so a fully checked mixed tree yields 4,096 names and not
    // 4,368. In the flat list the top items are leaves themselves and yield 1,000.
    std::function<void(const QStandardItem *)> walk = [&](const QStandardItem *item) {
        if (!item->hasChildren()) {
            if (item->checkState() == Qt::Checked)
                names.push_back(item->text().toStdString());
            return;
        }
        for (int r = 0; r < item->rowCount(); ++r)
            walk(item->child(r));
    };
    for (int r = 0; r < model.rowCount(); ++r)
        walk(model.item(r));
    return int(names.size());
}

// One entry per run in each list, in milliseconds as timed() returns them.
struct Figures
{
    std::vector<double> fill, check, collect;
};

void report(const char *what, const Figures &ours, const Figures &plain)
{
    // The rows refer to the lists of the two arguments without copying them, and they are used
    // only within this call.
    const struct
    {
        const char *step;
        const std::vector<double> &a;
        const std::vector<double> &b;
    } rows[] = {{"fill", ours.fill, plain.fill}, {"check all", ours.check, plain.check},
                {"collect", ours.collect, plain.collect}};
    for (const auto &row : rows) {
        const double a = median(row.a);
        const double b = median(row.b);
        // A median of 0 for the plain tree prints a ratio of 0 instead of dividing by it.
        std::printf("%-12s %-10s ours %8.2f ms   plain QTreeView %8.2f ms   ratio %5.2f   (aim < 3)\n", what,
                    row.step, a, b, b > 0 ? a / b : 0.0);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    // Has to be set before the QApplication is constructed, because the platform plugin is chosen
    // there. A value from the caller's environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchOptions options = readBenchOptions(argc, argv, 7);
    const std::vector<_BlendOfBlendTag_> mixed = mixedTags();
    const std::vector<_BasicTag_> flat = flatTags();

    Lumafold::CTreeView ourView;
    // The view is the parent, yet the model lives on the stack. Declared after the view, it is
    // destroyed first and leaves its parent in time; in the reverse order the view would delete an
    // object it did not allocate.
    QStandardItemModel ourModel(&ourView);
    ourView.setCheckBoxSeparation(true);
    ourView.setModel(&ourModel);
    ourView.resize(491, 600);
    ourView.show();
    // The peer has the same size as our view and is shown as well, so that both pay for layout and
    // painting.
    QTreeView plainView;
    QStandardItemModel plainModel;
    plainView.setModel(&plainModel);
    plainView.resize(491, 600);
    plainView.show();
    QApplication::processEvents();

    Figures oursMixed, plainMixedFigures, oursFlat, plainFlatFigures;
    // Adds up the sizes of the collected results, so that the collecting has a visible use and
    // cannot be dropped by the optimiser. It also decides the exit code.
    int sink = 0;
    for (int run = 0; run < options.runs; ++run) {
        // The order within a group matters: the check works on the items just filled, and the
        // collection finds what the check has marked. Our view and the plain one take turns within
        // a run, so a change in machine load touches both.
        oursMixed.fill.push_back(timed([&] { marktags::fillMixedTags(&ourModel, mixed); }));
        oursMixed.check.push_back(timed([&] { checkAll(ourModel); }));
        oursMixed.collect.push_back(timed([&] {
            // The result list is created and destroyed inside the timed step, as plainCollect()
            // does with its own.
            std::vector<_BlendOfBlendTag_> out;
            marktags::checkedMixedTags(&ourModel, out);
            sink += int(out.size());
        }));
        plainMixedFigures.fill.push_back(timed([&] { plainMixed(plainModel, mixed); }));
        plainMixedFigures.check.push_back(timed([&] { checkAll(plainModel); }));
        plainMixedFigures.collect.push_back(timed([&] { sink += plainCollect(plainModel); }));

        // The flat list goes into the same two models that held the mixed tree a moment before.
        oursFlat.fill.push_back(timed([&] { marktags::fillFlatTags(&ourModel, flat); }));
        oursFlat.check.push_back(timed([&] { checkAll(ourModel); }));
        oursFlat.collect.push_back(timed([&] {
            std::vector<_BasicTag_> out;
            marktags::checkedFlatTags(&ourModel, out);
            sink += int(out.size());
        }));
        plainFlatFigures.fill.push_back(timed([&] { plainFlat(plainModel, flat); }));
        plainFlatFigures.check.push_back(timed([&] { checkAll(plainModel); }));
        plainFlatFigures.collect.push_back(timed([&] { sink += plainCollect(plainModel); }));
    }
    std::printf("smart-mark tag trees, %d runs, medians (GUI thread)\n", options.runs);
    report("mixed 16^3", oursMixed, plainMixedFigures);
    report("list 1000", oursFlat, plainFlatFigures);
    // The plain collections alone add 4,096 + 1,000 = 5,096 per run when everything is checked; a
    // sum of 0 means that nothing was collected, and the bench fails.
    return sink > 0 ? 0 : 1;
}
