/*
 * Checks the dialog that starts auto marking and the tag trees behind it. The dialog tests fill
 * the fake platform with models, open the page with initDataSet, choose tags and press the begin
 * button; they then compare the emitted signal, the dialogs shown and the requests the fake
 * received. Models and data set state that a test needs at opening must be in place before
 * initDataSet, while answers meant for the click are arranged after it. The MarkTagTree tests work
 * on a bare QStandardItemModel: they fill it, set check states and collect the checked tags again.
 */
#include "AutoMarkFixture.h"

#include "auto-marking/InitAutoMarkWidget.h"
#include "auto-marking/MarkTagTree.h"
#include "hub/CDataCenter.h"

#include "CLabel.h"
#include "CModalTipDialog.h"
#include "CPrimaryButton.h"
#include "CRadioButton.h"
#include "CSearchComboBox.h"

#include <QSignalSpy>
#include <QStandardItemModel>

#include <memory>

namespace {

using clienttest::utf8;

const char kAutoMarkRoute[] = "/algorithms/datasets/automatic-mark";

class AutoMarkStart : public AutoMarkFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AutoMarkFixture::SetUp());
        CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    }

    // The dialog opened for the rectangle detection set with one model whose
    // version knows the labels a, b and c; a and c checked.
    std::unique_ptr<InitAutoMarkWidget> openWithModel()
    {
        // The model is added before the page opens, because initDataSet reads the list of models
        // and fails when there is none.
        addLabelledModel(MODEL_DETECTION, "det", {node("a"), node("b"), node("c")});
        auto page = std::make_unique<InitAutoMarkWidget>();
        // EXPECT and not ASSERT, since the fatal form cannot be used in a function that returns a
        // value. The row count is therefore tested once more before items are touched.
        EXPECT_TRUE(page->initDataSet(m_detectionRect.dataSetID));
        QStandardItemModel *tags = page->tagModel();
        EXPECT_EQ(3, tags->rowCount());
        if (tags->rowCount() == 3) {
            tags->item(0)->setCheckState(Qt::Checked);
            // b stays unchecked between the two, so the expected label list ["a","c"] shows that
            // unchecked tags are left out and the order is kept.
            tags->item(2)->setCheckState(Qt::Checked);
        }
        // Drops the requests made by opening the dialog, so that later counts begin with the
        // button.
        m_fake.clearRequests();
        return page;
    }

    // Joins title and text of the last dialog as "title|text", the form the expected strings use.
    // Without a dialog the result is empty, so a comparison fails instead of reading through a
    // null pointer.
    static QString dialogText(InitAutoMarkWidget *page)
    {
        Lumafold::CModalTipDialog *dialog = page->lastDialog();
        return dialog ? dialog->contentTitle() + QLatin1Char('|') + dialog->contentText() : QString();
    }
};

TEST_F(AutoMarkStart, AnAssignedStartHandsTheDataSetToTheProgressView)
{
    auto page = openWithModel();
    EXPECT_EQ(utf8("V1(矩形标注)"), page->versionCombo()->currentText());
    QSignalSpy started(page.get(), &InitAutoMarkWidget::signalMarkConfirmBtnClicked);
    page->beginButton()->click();
    ASSERT_EQ(1, started.count());
    EXPECT_EQ(QStringLiteral("set1"), started.at(0).at(0).toString());
    EXPECT_EQ(m_detectionRect.dataSetID, started.at(0).at(1).toInt());
    EXPECT_EQ(SMART_MARK_PRE_ANNOTATION, started.at(0).at(2).value<SmartMarkType>());
    const std::string form = lastField(kAutoMarkRoute, "formData");
    // The form is one field holding JSON text, so parts of it are searched for. The match depends
    // on the JSON being written without spaces.
    EXPECT_NE(std::string::npos, form.find("\"labelNames\":[\"a\",\"c\"]")) << form;
    EXPECT_NE(std::string::npos, form.find("\"isForceAssign\":false")) << form;
}

TEST_F(AutoMarkStart, BusyComputeAsksAndItsConfirmStartsWithForce)
{
    auto page = openWithModel();
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).computeOccupied = true;
    }
    auto seen = std::make_shared<QStringList>();
    // The answer is arranged before the click, because the prompt comes up and is answered while
    // click() is still running. The one prompt leaves two entries in the list, its title and its
    // text.
    answerPrompts({true}, seen);
    QSignalSpy started(page.get(), &InitAutoMarkWidget::signalMarkConfirmBtnClicked);
    page->beginButton()->click();
    ASSERT_EQ(2, seen->size());
    EXPECT_EQ(utf8("资源被占用"), seen->at(0));
    EXPECT_EQ(utf8("当前资源被占用，启动自动标注将导致其他模型下线或任务终止，是否继续操作？"), seen->at(1));
    // The first request went out without force and was turned down; confirming sends a second one.
    // Its form must carry the same labels again, with only the force flag changed.
    ASSERT_EQ(2, m_fake.countTo(kAutoMarkRoute));
    const std::string forced = lastField(kAutoMarkRoute, "formData");
    EXPECT_NE(std::string::npos, forced.find("\"isForceAssign\":true")) << forced;
    EXPECT_NE(std::string::npos, forced.find("\"labelNames\":[\"a\",\"c\"]")) << forced;
    EXPECT_EQ(1, started.count());
}

TEST_F(AutoMarkStart, CancellingTheBusyPromptStartsNothing)
{
    auto page = openWithModel();
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).computeOccupied = true;
    }
    answerPrompts({false});
    QSignalSpy started(page.get(), &InitAutoMarkWidget::signalMarkConfirmBtnClicked);
    page->beginButton()->click();
    // Just the first, unforced request was made; after the refusal no second one may follow.
    EXPECT_EQ(1, m_fake.countTo(kAutoMarkRoute));
    EXPECT_EQ(0, started.count());
}

TEST_F(AutoMarkStart, RefusalsShowTheirDialogAndStartNothing)
{
    struct Case
    {
        const char *name;
        // Run after the page is open, so the trouble meets the start and not the loading of models
        // and tags.
        std::function<void()> arrange;
        const char *expected;  // title|text
    };
    const std::vector<Case> cases = {
        {"platform refuses the assignment",
         [this] { m_fake.script(kAutoMarkRoute, FakeReply::envelope("500", "资源分配失败")); },
         "分配校验资源失败|资源分配失败"},
        {"core refuses a data set with waiting pictures",
         [this] { setFiles(m_detectionRect.dataSetID, 0, 1, 1); },
         "下发自动标注失败|数据集下还有待确认图片"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto page = openWithModel();
        c.arrange();
        QSignalSpy started(page.get(), &InitAutoMarkWidget::signalMarkConfirmBtnClicked);
        page->beginButton()->click();
        // The first text comes from the platform's scripted reply, the second from the core's own
        // check for waiting pictures; both have to end up in the dialog.
        EXPECT_EQ(utf8(c.expected), dialogText(page.get()));
        EXPECT_EQ(0, started.count());
        // Takes the waiting picture away again, so that a case leaves no refusal behind for the
        // next one.
        setFiles(m_detectionRect.dataSetID, 0, 1, 0);
    }
}

TEST_F(AutoMarkStart, EmptyChoicesAreNamedUnderTheirChoosers)
{
    auto page = std::make_unique<InitAutoMarkWidget>();
    // No model was added, so opening reports failure, yet the page stays usable: the click below
    // has to show hints and send nothing.
    EXPECT_FALSE(page->initDataSet(m_detectionRect.dataSetID));
    EXPECT_TRUE(m_log->contains("can not get current modellist"));
    page->beginButton()->click();
    EXPECT_EQ(utf8("请选择模型"), page->modelTip());
    EXPECT_EQ(utf8("请选择对应版本"), page->versionTip());
    EXPECT_EQ(0, m_fake.countTo(kAutoMarkRoute));
}

TEST_F(AutoMarkStart, MarkedPicturesModeStartsSemiAutomaticMarking)
{
    const int modelId = addLabelledModel(MODEL_DETECTION, "det", {node("a")});
    // A model with no versions. It is missing from the trained-model mode and appears in the other
    // one, which is why the count goes from 1 to 2.
    addModel(MODEL_DETECTION, "untrained", 0);
    auto page = std::make_unique<InitAutoMarkWidget>();
    ASSERT_TRUE(page->initDataSet(m_detectionRect.dataSetID));
    // Only models with versions serve the trained-model mode.
    EXPECT_EQ(1, page->modelCombo()->count());
    page->pictureRadio()->setChecked(true);
    EXPECT_EQ(2, page->modelCombo()->count());
    // This mode chooses no version. The combo box is hidden together with the widget around it, so
    // the parent is asked.
    EXPECT_TRUE(page->versionCombo()->parentWidget()->isHidden());
    // Chosen by name, so the test does not depend on the order of the two models.
    page->modelCombo()->setCurrentText(QStringLiteral("det"));
    QSignalSpy started(page.get(), &InitAutoMarkWidget::signalMarkConfirmBtnClicked);
    page->beginButton()->click();
    ASSERT_EQ(1, m_fake.countTo("/algorithms/models/semiauto-procedures"));
    EXPECT_EQ(std::to_string(modelId), lastField("/algorithms/models/semiauto-procedures", "id"));
    EXPECT_EQ(1, started.count());

    // Cancel brings the trained-model mode back before the page is left.
    QSignalSpy cancelled(page.get(), &InitAutoMarkWidget::signalsCancelBtnClicked);
    page->cancelButton()->click();
    EXPECT_EQ(1, cancelled.count());
    EXPECT_TRUE(page->modelRadio()->isChecked());
    // Cancel also empties the data set held by the page, besides returning to the first mode.
    EXPECT_TRUE(page->dataSet().dataName.empty());
}

TEST_F(AutoMarkStart, ChangingTheVersionDropsTheTagsCheckedForAnother)
{
    // Two versions with a mark shape each. The chooser lists the newest first, so index 0 is V2
    // with quads and index 1 is V1 with rectangles.
    addLabelledModel(MODEL_DETECTION, "det", {node("a"), node("b")}, 2, {MARKTYPE_QUAD, MARKTYPE_RECT});
    auto page = std::make_unique<InitAutoMarkWidget>();
    ASSERT_TRUE(page->initDataSet(m_detectionRect.dataSetID));
    ASSERT_EQ(2, page->versionCombo()->count());
    EXPECT_EQ(utf8("V2(四边形标注)"), page->versionCombo()->itemText(0));
    EXPECT_EQ(utf8("V1(矩形标注)"), page->versionCombo()->itemText(1));
    // Checked while V2 is chosen. The failing reply is scripted only after this, so the first
    // version's tags load normally and just the reading caused by the change fails.
    page->tagModel()->item(0)->setCheckState(Qt::Checked);
    // The other version's tags cannot be read: the tree stays empty rather
    // than offering the first version's checks for it.
    m_fake.script("/algorithms/model/record/label/list", FakeReply::envelope("500", "读取失败"));
    page->versionCombo()->setCurrentIndex(1);
    EXPECT_EQ(0, page->tagModel()->rowCount());
    EXPECT_EQ(utf8("获取标签失败|读取失败"), dialogText(page.get()));
}

// ---- The tag trees ------------------------------------------------------------------

_BlendOfBlendTag_ blendTag(const std::string &name, std::vector<_ClassifyOfBlendTag_> subs)
{
    _BlendOfBlendTag_ tag;
    tag.tagName = name;
    // The prefixes t-, s- and l- mark the level an id belongs to, so an id stored under the wrong
    // role cannot pass for the right one.
    tag.tagID = "t-" + name;
    tag.tags = std::move(subs);
    return tag;
}

_ClassifyOfBlendTag_ blendSub(const std::string &name, std::vector<std::string> labels)
{
    _ClassifyOfBlendTag_ sub;
    sub.tagName = name;
    sub.tagID = "s-" + name;
    for (const std::string &label : labels) {
        _BasicTag_ item;
        item.tagName = label;
        item.tagID = "l-" + label;
        sub.items.push_back(item);
    }
    return sub;
}

// Names of a collected tree as "tag/sub/label" paths, in order.
QStringList paths(const std::vector<_BlendOfBlendTag_> &tags)
{
    QStringList out;
    for (const _BlendOfBlendTag_ &tag : tags) {
        // A branch that ends early still yields a path: a tag without sub-tags gives "f", a
        // sub-tag without labels "a/e", and a full path carries the label's id, as in "a/b/d#l-d".
        if (tag.tags.empty())
            out << QString::fromStdString(tag.tagName);
        for (const _ClassifyOfBlendTag_ &sub : tag.tags) {
            if (sub.items.empty())
                out << QString::fromStdString(tag.tagName + "/" + sub.tagName);
            for (const _BasicTag_ &label : sub.items)
                out << QString::fromStdString(tag.tagName + "/" + sub.tagName + "/" + label.tagName + "#"
                                              + label.tagID);
        }
    }
    return out;
}

TEST(MarkTagTree, CheckedTagsAreTakenThroughTheirLowestCheckedItems)
{
    QStandardItemModel model;
    marktags::fillMixedTags(&model, {blendTag("a", {blendSub("b", {"c", "d"}), blendSub("e", {})}),
                                     blendTag("f", {}), blendTag("g", {blendSub("h", {"i"})})});
    ASSERT_EQ(3, model.rowCount());
    QStandardItem *a = model.item(0);
    // The item is label d below b below a. It carries the ids of both its ancestors, so a label
    // can be placed without climbing the tree.
    EXPECT_EQ(QStringLiteral("t-a"), a->child(0)->child(1)->data(marktags::kFirstLevelIdRole).toString());
    EXPECT_EQ(QStringLiteral("s-b"), a->child(0)->child(1)->data(marktags::kSecondLevelIdRole).toString());
    EXPECT_TRUE(a->isCheckable());
    EXPECT_TRUE(a->isUserTristate());

    struct Case
    {
        const char *name;
        // Sets one check state on items of the model above, which it captures by reference; it
        // runs only after clearAll.
        std::function<void()> check;
        QStringList expected;
    };
    auto clearAll = [&model]() {
        // A std::function, because the lambda has to name itself to go down to the children.
        std::function<void(QStandardItem *)> clear = [&clear](QStandardItem *item) {
            item->setCheckState(Qt::Unchecked);
            for (int r = 0; r < item->rowCount(); ++r)
                clear(item->child(r));
        };
        for (int r = 0; r < model.rowCount(); ++r)
            clear(model.item(r));
    };
    const std::vector<Case> cases = {
        {"nothing checked", [] {}, {}},
        {"one label", [&] { a->child(0)->child(1)->setCheckState(Qt::Checked); }, {"a/b/d#l-d"}},
        {"a sub-tag with labels counts only through them",
         [&] { a->child(0)->setCheckState(Qt::Checked); }, {}},
        {"a checked sub-tag without labels",
         [&] { a->child(1)->setCheckState(Qt::Checked); }, {"a/e"}},
        {"a checked tag without sub-tags", [&] { model.item(1)->setCheckState(Qt::Checked); }, {"f"}},
        {"a partly checked label does not count",
         [&] { model.item(2)->child(0)->child(0)->setCheckState(Qt::PartiallyChecked); }, {}},
        {"a checked parent with its labels unchecked",
         [&] { model.item(2)->setCheckState(Qt::Checked); }, {}},
    };
    // Setting a state on an item here does not spread to its parent or children, so a case checks
    // exactly the item it names. That is why checking b alone collects nothing: b has labels, and
    // none of them is checked.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clearAll();
        c.check();
        std::vector<_BlendOfBlendTag_> tags;
        // True even when nothing is checked; an empty choice is shown by the empty list. A false
        // result is expected below for a missing model.
        ASSERT_TRUE(marktags::checkedMixedTags(&model, tags));
        EXPECT_EQ(c.expected, paths(tags));
    }
    std::vector<_BlendOfBlendTag_> none;
    EXPECT_FALSE(marktags::checkedMixedTags(nullptr, none));
}

TEST(MarkTagTree, FlatTagsCountOnlyWhenFullyChecked)
{
    QStandardItemModel model;
    std::vector<_BasicTag_> tags(3);
    for (size_t i = 0; i < tags.size(); ++i) {
        tags[i].tagName = "n" + std::to_string(i);
        tags[i].tagID = "i" + std::to_string(i);
    }
    marktags::fillFlatTags(&model, tags);
    // The three items cover the three states: checked, partly checked and, for the last,
    // unchecked. Only n0 may be collected.
    model.item(0)->setCheckState(Qt::Checked);
    model.item(1)->setCheckState(Qt::PartiallyChecked);
    std::vector<_BasicTag_> checked;
    ASSERT_TRUE(marktags::checkedFlatTags(&model, checked));
    ASSERT_EQ(1u, checked.size());
    EXPECT_EQ("n0", checked[0].tagName);
    EXPECT_EQ("i0", checked[0].tagID);
    // An empty list leaves nothing behind.
    marktags::fillFlatTags(&model, {});
    EXPECT_EQ(0, model.rowCount());
}

TEST(MarkTagTree, VersionEntriesNameTheirMarkShape)
{
    _ModelVerInfo_ version;
    version.version = "V3";
    version.taggingMode = MARKTYPE_QUAD;
    EXPECT_EQ(utf8("V3(四边形标注)"), marktags::versionEntryText(version));
    version.taggingMode = MARKTYPE_RECT;
    EXPECT_EQ(utf8("V3(矩形标注)"), marktags::versionEntryText(version));
    // An empty reason still has to give the user a text, here the hint to check the network.
    EXPECT_EQ(utf8("请检查网络，稍后再试"), marktags::failureText(std::string()));
}

}  // namespace
