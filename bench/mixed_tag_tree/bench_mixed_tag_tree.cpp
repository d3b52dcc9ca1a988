// bench_mixed_tag_tree [--runs N] [--grab FOLDER]
//
// Offscreen unless QT_QPA_PLATFORM says otherwise, against the fake platform
// holding one mixed data set of 65 detection tags x 16 first-level tags x 20
// second-level tags (21,845 nodes):
//  1. show: the tree editor reading the set and painting it, N times, against
//     a plain QTreeView over a QStandardItemModel built from the same tag
//     list in the same run; medians and their ratio (aim < 3);
//  2. scroll: the editor's tree fully expanded, scrolled from top to bottom a
//     page at a time, each frame painted at once; the longest (aim < 16 ms).
// --grab FOLDER writes the creation screens at 1920x1080.
#include "../BenchOptions.h"
#include "FakeContent.h"
#include "FakePlatform.h"
#include "FakeRecords.h"
#include "data-set-browsing/CDataSetVersionWidget.h"
#include "data-set-creation/CDataSetCreatePage.h"
#include "data-set-creation/CDataSetCreateWithPicPackge.h"
#include "data-set-creation/CDataSetNameStep.h"
#include "data-set-creation/CMixedAddDataSetTreeWidget.h"
#include "data-set-creation/CMixedModelAddTipsPrimaryContent.h"
#include "data-set-creation/CObjectCheckUpFileWidget.h"
#include "data-set-creation/CPrimaryShowContent.h"
#include "data-set-creation/CSingleMixedCheckDataSetManger.h"
#include "data-set-creation/CTagItemList.h"
#include "data-set-creation/InsertFilePopDialog.h"
#include "data-set-creation/ManualMarkWidget.h"
#include "data-set-creation/OCRControlWidget.h"
#include "data-set-creation/OCRCreateSetWidget.h"
#include "data-set-creation/ObjcetCheckUpItem.h"
#include "data-set-management/tmpTestClass.h"
#include "hub/CDataCenter.h"
#include "transport/CPublicData.h"

#include "CLineEdit.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CTreeView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

const int kDetections = 65;
const int kFirstLevel = 16;
const int kSecondLevel = 20;

// Holds the state's mutex for the whole build, and returns the id under which both the record and
// its labels are stored, for main() to look the set up by.
int seed(FakePlatform &fake)
{
    std::lock_guard<std::mutex> lock(fake.state().mutex);
    FakeRecords &records = fake.state().records;
    FakeDataSet set;
    set.id = records.newId();
    set.name = "混合数据集";
    set.dataSetType = DATASET_BLEND;
    set.hybridType = BIRD_TYPE_BLEND;
    set.createTime = records.newCreateTime();
    records.dataSets.push_back(set);
    // A reference, so the detections pushed below land in the fake platform's own content and not
    // in a copy.
    auto &labels = FakeContent::of(fake.state()).dataSets[set.id].labels;
    int id = 0;
    // The counter is shared by all three levels, so ids are unique across the whole tree, and a
    // parent is numbered before its children: the first detection is T1, its first child T2, that
    // child's children T3 to T22, and the second detection T338.
    auto node = [&](const std::string &name) {
        FakeTagNode tag;
        tag.id = "T" + std::to_string(++id);
        tag.name = name;
        tag.createTime = records.newCreateTime();
        return tag;
    };
    for (int d = 0; d < kDetections; ++d) {
        FakeTagNode detection = node("检测" + std::to_string(d));
        for (int f = 0; f < kFirstLevel; ++f) {
            // Names repeat under every detection; only the ids tell such nodes apart.
            FakeTagNode first = node("一级" + std::to_string(f));
            for (int s = 0; s < kSecondLevel; ++s)
                first.children.push_back(node("二级" + std::to_string(s)));
            // push_back copies the node, so it is added only once its own children are in place.
            // The same holds for the detection below.
            detection.children.push_back(first);
        }
        labels.push_back(detection);
    }
    return set.id;
}

// Sorts its own copy. For an even count it returns the upper of the two middle values: 1, 2, 3, 4
// gives 3. The list must not be empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void plainTree(const std::vector<_BlendOfBlendTag_> &list, QStandardItemModel &model)
{
    model.clear();
    auto *root = new QStandardItem(QStringLiteral("混合数据集"));
    for (const auto &detection : list) {
        auto *level1 = new QStandardItem(QString::fromStdString(detection.tagName));
        for (const auto &first : detection.tags) {
            auto *level2 = new QStandardItem(QString::fromStdString(first.tagName));
            for (const auto &second : first.items)
                level2->appendRow(new QStandardItem(QString::fromStdString(second.tagName)));
            level1->appendRow(level2);
        }
        root->appendRow(level1);
    }
    // The root joins the model last, so an attached view hears of one insertion instead of one for
    // each node. The model then owns the whole tree.
    model.appendRow(root);
}

// Resizes before showing and lets pending events run, so the layout has the final size when the
// picture is taken. The folder must already exist, since QPixmap::save does not create it.
void save(QWidget *widget, const QString &folder, const char *name)
{
    widget->resize(1920, 1080);
    widget->show();
    QApplication::processEvents();
    widget->grab().save(folder + QLatin1Char('/') + QLatin1String(name));
}

// Sets the application type on the shared CDataCenter before building the screens that go with it.
// Each screen lives in its own block and is destroyed before the next one is built.
void grabScreens(const QString &folder, int mixedId)
{
    CDataCenter *center = CDataCenter::instance();
    center->setApplicationType(APPLICATION_BLEND_DETECTION);
    {
        CPrimaryShowContent frame;
        frame.prepareForCreate();
        save(&frame, folder, "detection1.png");
        frame.page()->nameStep()->nameEdit()->setText(QStringLiteral("车辆检测"));
        frame.nextButton()->click();
        for (const char *tag : {"car", "bus", "truck"}) {
            frame.page()->tagList()->addButton()->click();
            // tagCount() is read after the click and is itself the index, not the count less one.
            frame.page()->tagList()->item(frame.page()->tagList()->tagCount())->setTagName(QLatin1String(tag));
        }
        save(&frame, folder, "detection2.png");
        frame.nextButton()->click();
        save(&frame, folder, "detection3.png");
    }
    center->setApplicationType(APPLICATION_BLEND);
    {
        CMixedModelAddTipsPrimaryContent frame;
        frame.showWiddgetWithAlreadySet(mixedId);
        save(&frame, folder, "mixed.png");
    }
    {
        ManualMarkWidget page;
        page.showSet(mixedId);
        save(&page, folder, "manual.png");
    }
    center->setApplicationType(APPLICATION_OCR);
    {
        OCRControlWidget frame;
        frame.prepareForCreate();
        frame.page()->nameStep()->nameEdit()->setText(QStringLiteral("票据"));
        frame.nextButton()->click();
        save(&frame, folder, "ocr.png");
    }
    center->setApplicationType(APPLICATION_VIDEO_CLASSIFY);
    {
        CDataSetCreateWithPicPackge page;
        page.setDataSetKind(28);
        save(&page, folder, "zip_video.png");
        // The same page is switched to another kind, so the second picture shows it after a change
        // and not freshly built.
        page.setDataSetKind(22);
        save(&page, folder, "zip_classify.png");
    }
    center->setApplicationType(APPLICATION_DETECTION);
    {
        CObjectCheckUpFileWidget frame;
        save(&frame, folder, "object.png");
    }
    {
        InsertFilePopDialog dialog;
        dialog.show();
        QApplication::processEvents();
        // Grabbed directly and not through save(), which would stretch the dialog to 1920x1080.
        dialog.grab().save(folder + QStringLiteral("/import.png"));
    }
    {
        tmpTestClass page;
        for (int tab = 0; tab < 3; ++tab) {
            page.tabWidget()->setCurrentIndex(tab);
            // The temporary byte array behind constData() lives until this call returns. Keeping
            // the pointer in a variable for a later statement would leave it dangling.
            save(&page, folder, (QStringLiteral("testpage%1.png").arg(tab + 1)).toLatin1().constData());
        }
    }
}

}  // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen when QApplication is constructed, so the default has to be in
    // place first.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const BenchOptions options = readBenchOptions(argc, argv, 5);
    const int runs = options.runs;
    const QString &grab = options.grab;

    QTemporaryDir folder;
    FakePlatform fake;
    std::string error;
    if (!fake.start(&error)) {
        std::fprintf(stderr, "fake platform: %s\n", error.c_str());
        return 1;
    }
    const int id = seed(fake);
    fake.writeClientConfig(folder.path().toStdString());
    // Points at the folder the client configuration was just written to. Both steps come before
    // initCore(), and the folder is deleted when main() returns.
    CPublicData::getInstance()->setModulePath(folder.path().toStdString() + "/");
    if (!CDataCenter::instance()->initCore()) {
        std::fprintf(stderr, "no core\n");
        return 1;
    }
    // The token comes from the running fake platform and is set before the first data set request.
    CPublicData::getInstance()->setToken(fake.issueToken());
    CDataCenter *center = CDataCenter::instance();
    center->setApplicationType(APPLICATION_BLEND);
    std::vector<_DataSetVerInfo_> sets;
    center->getDataSetList(DATASET_BLEND, BIRD_TYPE_BLEND, sets, DATASET_NATURE_TRAIN);
    _DataSetVerInfo_ set;
    if (!center->getDataSetByID(id, set)) {
        std::fprintf(stderr, "data set not listed\n");
        return 1;
    }

    if (!grab.isEmpty()) {
        grabScreens(grab, id);
        return 0;
    }

    _DataSetTagInfo_ tags;
    // Read once, outside any timing, so that the editor's list run and the plain view build from
    // the same tags without a platform read.
    center->getDataSetTag(set, tags, false);
    // The node count is worked out from the constants: 1 root, 65 detections, 1,040 first-level
    // and 20,800 second-level tags make 21,906.
    std::printf("tree    %zu detection tags, %d nodes\n", tags.blendTags.size(),
                1 + kDetections * (1 + kFirstLevel * (1 + kSecondLevel)));

    std::vector<double> ours, oursFromList, plain;
    for (int run = 0; run < runs; ++run) {
        {
            // A new editor for each run, shown before the timer starts, so opening the window is
            // not counted and no run inherits an earlier tree.
            CMixedAddDataSetTreeWidget editor;
            editor.resize(1200, 900);
            editor.show();
            QElapsedTimer timer;
            timer.start();
            editor.showTreeViewInfo(set);
            editor.repaint();
            ours.push_back(timer.nsecsElapsed() / 1e6);
            editor.clearTree();
            // Copied before the timer restarts, so the copy is not measured and whatever the
            // editor does to its list leaves the shared tags as they are for the plain view and
            // later runs.
            std::vector<_BlendOfBlendTag_> list = tags.blendTags;
            timer.restart();
            editor.CreateTreeViewItem(list);
            editor.repaint();
            oursFromList.push_back(timer.nsecsElapsed() / 1e6);
        }
        {
            QTreeView view;
            QStandardItemModel model;
            view.setModel(&model);
            view.resize(1200, 900);
            view.show();
            QElapsedTimer timer;
            timer.start();
            plainTree(tags.blendTags, model);
            // Expanding is part of the timed work, so the plain figure includes laying out the
            // rows of all levels.
            view.expandAll();
            view.repaint();
            plain.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    // The ratio divides the two medians and uses the editor's time from the list, because the
    // plain view also starts from tags already in memory. The time with the platform read is
    // printed only for information.
    std::printf("show    editor %.1f ms with the platform read, %.1f ms from the list; plain view %.1f ms; "
                "ratio %.2f (aim < 3)\n",
                median(ours), median(oursFromList), median(plain), median(oursFromList) / median(plain));

    CMixedAddDataSetTreeWidget editor;
    editor.resize(1200, 900);
    editor.show();
    editor.showTreeViewInfo(set);
    editor.treeView()->expandAll();
    // Lets work left over from expanding finish before the first timed frame.
    app.processEvents();
    QScrollBar *bar = editor.treeView()->verticalScrollBar();
    double longest = 0;
    int frames = 0;
    // The step is at least 1, so the loop always moves on. With a maximum of 100 and a page of 30
    // it paints at 0, 30, 60 and 90.
    for (int value = 0; value <= bar->maximum(); value += std::max(1, bar->pageStep())) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(value);
        editor.treeView()->viewport()->repaint();
        longest = std::max(longest, timer.nsecsElapsed() / 1e6);
        ++frames;
    }
    std::printf("scroll  %d frames over %d rows, longest %.2f ms (aim < 16 ms)\n", frames, bar->maximum(), longest);
    // The core is shut down while the platform it talks to is still running.
    CDataCenter::instance()->finitCore();
    fake.stop();
    return 0;
}
