/*
 * Checks how automatic labelling of a data set is started: which picture counts allow it, what the
 * dialog and its pages show, and which request goes out. The condition rows are tested from bare
 * counts, the widgets against the fixture's fake platform. A widget test sets the application type
 * and puts models and counts into the fake, hands a data set to the page or dialog, lets queued
 * work run, then ticks labels, starts, and reads the recorded requests. The application type lives
 * in the one CDataCenter instance, so it must be right before a data set is shown, and it outlasts
 * the widget.
 */
#include "AutoMarkFixture.h"

#include "hub/CDataCenter.h"
#include "smart-marking/ActiveLearnGuidanceWidget.h"
#include "smart-marking/BlendPreAnnotationWidget.h"
#include "smart-marking/CAnnotationTagView.h"
#include "smart-marking/IntelligentDimensionWidget.h"
#include "smart-marking/PreAnnotationWidget.h"
#include "smart-marking/SmartMarkRules.h"

#include "CCheckBox.h"
#include "CFancyTabWidget.h"
#include "CLabel.h"
#include "CModalTipDialog.h"
#include "CPrimaryButton.h"
#include "CSearchComboBox.h"
#include "CTreeView.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>

#include <functional>
#include <memory>

namespace {

using clienttest::settle;
using clienttest::utf8;

// ---- Readiness rows ---------------------------------------------------------------

struct ReadinessCase
{
    int withTargets;
    // Pictures marked as holding no target. They add to the marked ones: 39 with targets or 20 +
    // 19 both make 39.
    int noTarget;
    int unmarked;
    // Waiting pictures enlarge the total without counting as marked. With 20 + 19 marked, 741
    // unmarked and 1 waiting the share is 39 of 781, just under 5 %, so the row fails; left out of
    // the total, 39 of 780 would pass.
    int waiting;
    bool markedMet;
    bool unmarkedMet;
    bool waitingMet;
};

// Needs no fake and no widget, because the row functions work from the counts alone.
class Readiness : public ::testing::TestWithParam<ReadinessCase>
{
};

TEST_P(Readiness, RowsFollowTheCounts)
{
    const ReadinessCase c = GetParam();
    _DataSetPicInfo_ info;
    info.validLabelFileNum = c.withTargets;
    info.noTagFileNum = c.noTarget;
    info.noLabelFileNum = c.unmarked;
    info.waitConfirmFileNum = c.waiting;
    const smartmark::ReadinessRow marked = smartmark::markedRow(info);
    EXPECT_EQ(c.markedMet, marked.met);
    // The line break is part of the text and sits in a different place in each of the two forms,
    // so the whole strings are compared.
    EXPECT_EQ(c.markedMet ? utf8("当前数据集已标注图片数量≥40\n或≥图片总数的5%")
                          : utf8("当前数据集已标注图片数量未能\n≥40或≥图片总数的5%"),
              marked.text);
    EXPECT_EQ(c.markedMet ? smartmark::okIconStyle() : smartmark::failedIconStyle(), marked.iconStyle);
    EXPECT_EQ(c.unmarkedMet, smartmark::unmarkedRow(info).met);
    // The wording is handed in because the two tabs phrase this condition differently: active
    // learning says "待确认图片", detection pre-annotation "确认图片".
    const smartmark::ReadinessRow waiting = smartmark::waitingRow(info, smartmark::waitingTextOfActiveLearning());
    EXPECT_EQ(c.waitingMet, waiting.met);
    EXPECT_EQ(c.waitingMet ? utf8("当前数据集无待确认图片") : utf8("当前数据集存在待确认图片"), waiting.text);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Counts, Readiness, ::testing::Values(
    ReadinessCase{40, 0, 9960, 0, true, true, true},    // 40 of 10,000
    ReadinessCase{39, 0, 741, 0, true, true, true},     // 39 of 780 is 5 %
    ReadinessCase{39, 0, 742, 0, false, true, true},    // 39 of 781 falls short
    ReadinessCase{20, 19, 741, 1, false, true, false},  // no-target pictures count as marked, waiting ones do not
    ReadinessCase{0, 0, 0, 0, true, false, true},       // an empty data set
    ReadinessCase{50, 0, 0, 0, true, false, true}));    // everything marked
// clang-format on

TEST(ReadinessIcons, TickAndCrossAreTheirOwnPictures)
{
    EXPECT_EQ(QStringLiteral("QLabel{border-image: url(:/picture/Resources/picture/ico_tag_selected.png);}"),
              smartmark::okIconStyle());
    EXPECT_EQ(QStringLiteral("QLabel{border-image:url(:/picture/Resources/picture/ico_false_24.png);}"),
              smartmark::failedIconStyle());
}

// ---- The pages against the fake ------------------------------------------------------

class SmartMark : public AutoMarkFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function; the macro stops this
        // one as well, so nothing goes on with a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(AutoMarkFixture::SetUp());
        CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    }

    // Runs the queued loading chain of the detection page.
    static void load(PreAnnotationWidget &page, const _DataSetVerInfo_ &record)
    {
        page.setDataSetInfo(record);
        // setDataSetInfo() returns before the choosers and label rows are filled; without letting
        // the event loop run, a test would look at an empty page.
        settle(8);
    }

    _DataSetVerInfo_ record(int id)
    {
        _DataSetVerInfo_ set;
        // An unknown id fails the test but does not stop it: the caller goes on with a
        // default-made record.
        EXPECT_TRUE(CDataCenter::instance()->getDataSetByID(id, set));
        return set;
    }
};

TEST_F(SmartMark, ActiveLearningPageShowsTheDataSetsConditions)
{
    // Two marked, three unmarked and one waiting. Two is far below 40, but 2 of 6 is about 33 %,
    // so the marked row is met by its share.
    setFiles(m_detectionRect.dataSetID, 2, 3, 1);
    ActiveLearnGuidanceWidget page;
    // Before a data set is given the row reads as met, so the change of text below comes from the
    // data set.
    EXPECT_EQ(utf8("当前数据集无待确认图片"), page.waitingRow().text->text());
    page.setDataSetInfo(record(m_detectionRect.dataSetID));
    EXPECT_EQ(utf8("当前数据集存在待确认图片"), page.waitingRow().text->text());
    EXPECT_EQ(smartmark::failedIconStyle(), page.waitingRow().icon->styleSheet());
    EXPECT_EQ(utf8("当前数据集已标注图片数量≥40\n或≥图片总数的5%"), page.markedRow().text->text());
    EXPECT_EQ(utf8("当前数据集未标注图片数量＞0"), page.unmarkedRow().text->text());
}

TEST_F(SmartMark, TheFirstTabHoldsThePageOfTheDataSetsKind)
{
    IntelligentDimensionWidget dialog;
    QStackedWidget *stack = dialog.tabWidget()->stackedWidget();
    // The fixture has set detection, and a new dialog already holds that page, before any data set
    // is shown.
    EXPECT_EQ(static_cast<QWidget *>(dialog.preAnnotationPage()), stack->widget(0));

    CDataCenter::instance()->setApplicationType(APPLICATION_BLEND);
    // showAlreadySet() picks the page for index 0 by the application type in force at the call, so
    // the type is switched first.
    dialog.showAlreadySet(m_mixedTree.dataSetID);
    EXPECT_EQ(static_cast<QWidget *>(dialog.blendPreAnnotationPage()), stack->widget(0));
    EXPECT_EQ(static_cast<QWidget *>(dialog.blendPreAnnotationPage()), stack->currentWidget());
    EXPECT_EQ(utf8("预标注"), dialog.tabWidget()->tabText(0));

    // The user's tab survives the next data set.
    dialog.tabWidget()->setCurrentIndex(1);
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    dialog.showAlreadySet(m_detectionRect.dataSetID);
    EXPECT_EQ(static_cast<QWidget *>(dialog.preAnnotationPage()), stack->widget(0));
    EXPECT_EQ(static_cast<QWidget *>(dialog.activeLearnPage()), stack->currentWidget());
    // The page of the other kind is taken out when its counterpart goes in. A third page left in
    // the stack would shift active learning away from index 1.
    EXPECT_EQ(2, stack->count());
}

TEST_F(SmartMark, AnUnknownDataSetLeavesNoDataSetToStart)
{
    setFiles(m_detectionRect.dataSetID, 40, 3, 0);  // the rows shown allow a start
    IntelligentDimensionWidget dialog;
    dialog.showAlreadySet(m_detectionRect.dataSetID);
    // The valid data set shown just before must be forgotten; if its id stayed, the click below
    // would start marking a set the user no longer sees.
    dialog.showAlreadySet(424242);
    EXPECT_EQ(-1, dialog.dataSetId());
    EXPECT_TRUE(m_log->contains("getDataSetByID failed, DatasetID = 424242"));
    // Active learning starts without a model, so on this tab only the lacking data set can hold
    // the start back.
    dialog.tabWidget()->setCurrentIndex(1);
    QSignalSpy started(&dialog, &IntelligentDimensionWidget::skipToMarkResultShowWidget);
    m_fake.clearRequests();
    // click() does nothing on a disabled button, so the start is really attempted only if the
    // button is enabled here.
    dialog.beginButton()->click();
    EXPECT_EQ(0, started.count());
    EXPECT_EQ(0, m_fake.countTo("/algorithms/datasets/smart-label/start"));
    ASSERT_TRUE(dialog.errorTip());
    EXPECT_EQ(utf8("错误"), dialog.errorTip()->contentTitle());
    EXPECT_FALSE(dialog.errorTip()->contentText().isEmpty());
}

TEST_F(SmartMark, ActiveLearningStartsTheKindOfTheApplication)
{
    struct Case
    {
        int application;
        int set;
        SmartMarkType kind;
    };
    const Case cases[] = {{APPLICATION_DETECTION, m_detectionRect.dataSetID, SMART_MARK_ACTIVE_LEARN},
                          {APPLICATION_BLEND, m_mixedTree.dataSetID, SMART_MARK_BLEND_ACTIVE_LEARN}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.application);
        CDataCenter::instance()->setApplicationType(c.application);
        // Counts go into the fake before the dialog is made and shown the data set, which then
        // takes up its conditions.
        setFiles(c.set, 40, 3, 0);  // every condition of active learning met
        IntelligentDimensionWidget dialog;
        dialog.showAlreadySet(c.set);
        dialog.tabWidget()->setCurrentIndex(1);
        QSignalSpy started(&dialog, &IntelligentDimensionWidget::skipToMarkResultShowWidget);
        m_fake.clearRequests();
        dialog.beginButton()->click();
        // The request carries the kind as the decimal number of the enum value.
        EXPECT_EQ(std::to_string(c.kind), lastField("/algorithms/datasets/smart-label/start", "smartLabelType"));
        ASSERT_EQ(1, started.count());
        // Arguments 1 and 2 of the signal are the data set id and the kind; a receiver relies on
        // this order.
        EXPECT_EQ(c.set, started.at(0).at(1).toInt());
        EXPECT_EQ(c.kind, started.at(0).at(2).value<SmartMarkType>());
    }
}

// "开始标注" follows the readiness rows of the tab in front: while one is
// shown as not met the button is disabled with that row's text as its tip,
// and a start is refused with it, before any request.
TEST_F(SmartMark, StartWaitsForTheConditionsOfTheTabInFront)
{
    struct Case
    {
        int tab;
        int withTargets, unmarked, waiting;
        // The expected blocker text; an empty one means that the start is allowed.
        const char *reason;
    };
    // Having no marked pictures blocks only active learning: the last two rows have none, and the
    // final one may start. Unmarked and waiting pictures matter on both tabs. The first reason is
    // the marked row's text without its line break.
    const Case cases[] = {
        {1, 0, 3, 0, "当前数据集已标注图片数量未能≥40或≥图片总数的5%"},
        {1, 40, 0, 0, "当前数据集未标注图片数量= 0"},
        {1, 40, 3, 1, "当前数据集存在待确认图片"},
        {1, 40, 3, 0, ""},
        {0, 40, 0, 0, "当前数据集未标注图片数量= 0"},
        {0, 0, 2, 1, "当前数据集存在确认图片"},
        {0, 0, 2, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.tab) + " " + c.reason);
        setFiles(m_detectionRect.dataSetID, c.withTargets, c.unmarked, c.waiting);
        IntelligentDimensionWidget dialog;
        dialog.tabWidget()->setCurrentIndex(c.tab);
        dialog.showAlreadySet(m_detectionRect.dataSetID);
        settle(8);
        EXPECT_EQ(utf8(c.reason), dialog.startBlocker());
        // *c.reason is the first character, zero for the empty text, so the button is expected
        // enabled exactly when no reason is given.
        EXPECT_EQ(!*c.reason, dialog.beginButton()->isEnabled());
        EXPECT_EQ(utf8(c.reason), dialog.beginButton()->toolTip());
        if (!*c.reason)
            continue;
        m_fake.clearRequests();
        QSignalSpy started(&dialog, &IntelligentDimensionWidget::skipToMarkResultShowWidget);
        // The slot is called by name because click() would not get past the disabled button. This
        // shows that the slot checks the conditions again by itself.
        ASSERT_TRUE(QMetaObject::invokeMethod(&dialog, "slotBeginBtnClicked"));
        EXPECT_EQ(0, started.count());
        EXPECT_EQ(0, m_fake.countTo("/algorithms/datasets/smart-label/start"));
        ASSERT_TRUE(dialog.errorTip());
        EXPECT_EQ(utf8("无法开始标注"), dialog.errorTip()->contentTitle());
        EXPECT_EQ(utf8(c.reason), dialog.errorTip()->contentText());
    }
}

// A version still in training cannot mark: the newest finished version is
// chosen, and the others say why they cannot be chosen.
TEST_F(SmartMark, TheNewestFinishedVersionIsChosen)
{
    addLabelledModel(MODEL_DETECTION, "det", {node("a")}, 3);
    {
        // The inner block gives the lock back before refresh() asks for the models, as the fake's
        // records are guarded by this same mutex.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        // Versions are stored newest first, index 0 being V3 and index 2 V1, and the combo box
        // keeps that order.
        std::vector<FakeModelVersion> &versions = m_fake.state().records.models.front().versions;
        versions[0].trainModelStatus = 1;  // V3 training
        versions[2].trainModelStatus = 4;  // V1 failed
    }
    refresh(MODEL_DETECTION);
    setFiles(m_detectionRect.dataSetID, 0, 2, 0);
    IntelligentDimensionWidget dialog;
    dialog.showAlreadySet(m_detectionRect.dataSetID);
    settle(8);
    Lumafold::CSearchComboBox *versions = dialog.preAnnotationPage()->form().versionCombo;
    ASSERT_EQ(3, versions->count());
    EXPECT_TRUE(versions->currentText().startsWith(QStringLiteral("V2 "))) << versions->currentText().toStdString();
    // Whether an entry can be chosen, and its tip, belong to the items of the combo box's model,
    // not to the combo box itself.
    auto *entries = qobject_cast<QStandardItemModel *>(versions->model());
    ASSERT_TRUE(entries);
    EXPECT_TRUE(versions->itemText(0).endsWith(utf8("（训练中）"))) << versions->itemText(0).toStdString();
    EXPECT_FALSE(entries->item(0)->isEnabled());
    EXPECT_EQ(utf8("模型正在训练中，不能使用"), entries->item(0)->toolTip());
    EXPECT_TRUE(versions->itemText(2).endsWith(utf8("（训练失败）")));
    EXPECT_FALSE(entries->item(2)->isEnabled());
    EXPECT_TRUE(entries->item(1)->isEnabled());
    EXPECT_TRUE(dialog.beginButton()->isEnabled());

    // Put in front by other means, the training version stops the start.
    versions->setCurrentIndex(0);
    // A disabled entry is only closed to the user; setCurrentIndex() in code still selects it. The
    // blocker therefore looks at the chosen version too, with a shorter text than the entry's tip.
    EXPECT_EQ(utf8("模型正在训练中"), dialog.startBlocker());
    EXPECT_FALSE(dialog.beginButton()->isEnabled());
}

// Choosing the usable version after the one in training asks for the
// labels twice; each answer waits on the network while the other runs: the
// page shows the chosen version's labels once.
TEST_F(SmartMark, ChoosingPastAVersionInTrainingListsItsLabelsOnce)
{
    addLabelledModel(MODEL_DETECTION, "det", {node("a"), node("b"), node("c")}, 3);
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        m_fake.state().records.models.front().versions[0].trainModelStatus = 1;  // V3 training
    }
    refresh(MODEL_DETECTION);
    setFiles(m_detectionRect.dataSetID, 0, 2, 0);
    IntelligentDimensionWidget dialog;
    dialog.showAlreadySet(m_detectionRect.dataSetID);
    settle(12);
    PreAnnotationWidget *page = dialog.preAnnotationPage();
    ASSERT_TRUE(page->form().versionCombo->currentText().startsWith(QStringLiteral("V2 ")));
    EXPECT_EQ(3, page->labelRows().size());
    // Counts the row widgets that really hang in the page, as labelRows() alone might miss
    // leftovers of the other answer. Three labels listed twice under one "全选" would make seven.
    const QList<CAnnotationTagView *> shown = page->form().contents->findChildren<CAnnotationTagView *>();
    ASSERT_EQ(4, shown.size());  // "全选" and the three labels
    QStringList texts;
    for (const CAnnotationTagView *row : shown)
        texts << row->text();
    // findChildren() follows the order of the object tree, not of the layout, so both lists are
    // compared sorted.
    texts.sort();
    EXPECT_EQ((QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), utf8("全选")}), texts);
}

TEST_F(SmartMark, DetectionVersionsNameGroupTargetAndShape)
{
    // The shapes are given newest version first: V3 gets the quadrilateral, V2 and V1 the
    // rectangle.
    addLabelledModel(MODEL_DETECTION, "det", {node("a")}, 3, {MARKTYPE_QUAD, MARKTYPE_RECT, MARKTYPE_RECT});
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeModel &model = m_fake.state().records.models.front();
        model.versions[1].platform = 2;
        // A platform number without names. Group and target both come out empty but their
        // separators stay, hence three blanks between "V1" and the bracket.
        model.versions[2].platform = 99;
    }
    refresh(MODEL_DETECTION);
    PreAnnotationWidget page;
    load(page, record(m_detectionRect.dataSetID));
    Lumafold::CSearchComboBox *versions = page.form().versionCombo;
    ASSERT_EQ(3, versions->count());
    EXPECT_EQ(utf8("V3 云服务 云服务 (四边形标注)"), versions->itemText(0));
    EXPECT_EQ(utf8("V2 IPC IPC-R2 (矩形标注)"), versions->itemText(1));
    EXPECT_EQ(utf8("V1   (矩形标注)"), versions->itemText(2));
}

TEST_F(SmartMark, LabelsTheDataSetHasAreMarkedRepeatedCaseSensitively)
{
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).dataSets[m_detectionRect.dataSetID].labels = {node("cat")};
    }
    // Against the data set's "cat" these are an equal label, one differing only in case, and a
    // different one; only the first may be flagged.
    addLabelledModel(MODEL_DETECTION, "det", {node("cat"), node("Cat"), node("dog")});
    PreAnnotationWidget page;
    load(page, record(m_detectionRect.dataSetID));
    const QList<CAnnotationTagView *> rows = page.labelRows();
    ASSERT_EQ(3, rows.size());
    ASSERT_TRUE(page.selectAllRow());
    EXPECT_EQ(utf8("全选"), page.selectAllRow()->text());
    EXPECT_TRUE(rows[0]->isRepeatVisible());
    EXPECT_FALSE(rows[1]->isRepeatVisible());
    EXPECT_FALSE(rows[2]->isRepeatVisible());
}

TEST_F(SmartMark, SelectAllFollowsTheLabelsAndChecksThemAll)
{
    addLabelledModel(MODEL_DETECTION, "det", {node("a"), node("b")});
    PreAnnotationWidget page;
    load(page, record(m_detectionRect.dataSetID));
    const QList<CAnnotationTagView *> rows = page.labelRows();
    ASSERT_EQ(2, rows.size());
    CAnnotationTagView *all = page.selectAllRow();
    // One of two labels ticked gives the partial state, both the full one, and taking them away
    // passes through partial to unchecked. Each state is read only after settle().
    rows[0]->checkBox()->click();
    settle();
    EXPECT_EQ(Qt::PartiallyChecked, all->checkState());
    rows[1]->checkBox()->click();
    settle();
    EXPECT_EQ(Qt::Checked, all->checkState());
    rows[0]->checkBox()->click();
    settle();
    EXPECT_EQ(Qt::PartiallyChecked, all->checkState());
    rows[1]->checkBox()->click();
    settle();
    EXPECT_EQ(Qt::Unchecked, all->checkState());
    // Partly checked, a click on "全选" checks every label.
    rows[0]->checkBox()->click();
    settle();
    all->checkBox()->click();
    settle(6);
    EXPECT_EQ(Qt::Checked, all->checkState());
    EXPECT_EQ(Qt::Checked, rows[0]->checkState());
    EXPECT_EQ(Qt::Checked, rows[1]->checkState());
}

TEST_F(SmartMark, DetectionPreAnnotationSendsTheCheckedLabels)
{
    addLabelledModel(MODEL_DETECTION, "det", {node("a"), node("b"), node("c")});
    // No marked picture and one waiting: the waiting row shows as not met, while the page's own
    // slot must still let the start through.
    setFiles(m_detectionRect.dataSetID, 0, 2, 1);
    PreAnnotationWidget page;
    load(page, record(m_detectionRect.dataSetID));
    EXPECT_EQ(utf8("当前数据集存在确认图片"), page.form().waiting.text->text());
    // Nothing checked: refused before the core, asking for a tag.
    EXPECT_FALSE(page.slotBeginAnnotation());
    ASSERT_TRUE(page.errorDialog());
    EXPECT_EQ(utf8("请选择标签"), page.errorDialog()->contentTitle());
    const QList<CAnnotationTagView *> rows = page.labelRows();
    ASSERT_EQ(3, rows.size());
    // The first and last labels are ticked and the middle one left, so a page that sent every
    // label would be caught by "b".
    rows[0]->checkBox()->click();
    rows[2]->checkBox()->click();
    settle();
    m_fake.clearRequests();
    // Waiting pictures do not stop the start; the core decides.
    page.slotBeginAnnotation();
    const std::string form = lastField("/algorithms/datasets/smart-label/start", "formData");
    EXPECT_EQ("2", lastField("/algorithms/datasets/smart-label/start", "smartLabelType"));
    // The quotes are part of the search, since a bare letter would also turn up inside other words
    // of the form.
    EXPECT_NE(std::string::npos, form.find("\"a\"")) << form;
    EXPECT_NE(std::string::npos, form.find("\"c\"")) << form;
    EXPECT_EQ(std::string::npos, form.find("\"b\"")) << form;
}

// With no tag ticked a pre-annotation would mark nothing: both pages ask the
// user to choose a tag and start nothing.
TEST_F(SmartMark, PreAnnotationWithNoTagTickedAsksForOne)
{
    struct Case
    {
        const char *what;
        int application;
        int dataSetId;
        // These two functions hide the page's class, so one loop can create and start either page
        // through a plain QWidget pointer.
        std::function<QWidget *(QWidget *)> makePage;
        std::function<bool(QWidget *)> begin;
    };
    addLabelledModel(MODEL_DETECTION, "det", {node("a"), node("b")});
    addLabelledModel(MODEL_BLEND, "mix", {node("a", {node("b", {node("c")})})});
    // Unmarked pictures and none waiting meet the conditions of pre-annotation, which leaves the
    // missing tag as the reason for the refusal.
    setFiles(m_detectionRect.dataSetID, 0, 2, 0);
    setFiles(m_mixedTree.dataSetID, 0, 2, 0);
    const Case cases[] = {
        {"detection", APPLICATION_DETECTION, m_detectionRect.dataSetID,
         [](QWidget *host) { return new PreAnnotationWidget(host); },
         [](QWidget *page) { return static_cast<PreAnnotationWidget *>(page)->slotBeginAnnotation(); }},
        {"mixed", APPLICATION_BLEND, m_mixedTree.dataSetID,
         [](QWidget *host) { return new BlendPreAnnotationWidget(host); },
         [](QWidget *page) { return static_cast<BlendPreAnnotationWidget *>(page)->slotBeginAnnotation(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CDataCenter::instance()->setApplicationType(c.application);
        // Owns the page made with new below and deletes it at the end of each round.
        QWidget host;
        QWidget *page = c.makePage(&host);
        if (auto *detection = qobject_cast<PreAnnotationWidget *>(page))
            load(*detection, record(c.dataSetId));
        else
            ASSERT_TRUE(static_cast<BlendPreAnnotationWidget *>(page)->setDataSetInfo(record(c.dataSetId)));
        m_fake.clearRequests();
        EXPECT_FALSE(c.begin(page));
        EXPECT_EQ(0, m_fake.countTo("/algorithms/datasets/smart-label/start"));
        QStringList titles;
        // Titles of all visible tips are gathered, so a second message on top of the expected one
        // fails the comparison as well.
        for (auto *tip : page->findChildren<Lumafold::CModalTipDialog *>()) {
            if (tip->isVisible())
                titles << tip->contentTitle();
        }
        EXPECT_EQ(QStringList{utf8("请选择标签")}, titles);
    }
}

TEST_F(SmartMark, EmptyChoosersAreNamed)
{
    PreAnnotationWidget page;
    load(page, record(m_detectionRect.dataSetID));
    // With no model added both choosers are empty, and a single attempt fills both tips instead of
    // stopping at the first.
    EXPECT_FALSE(page.slotBeginAnnotation());
    EXPECT_EQ(utf8("请选择模型"), page.form().modelTip->text());
    EXPECT_EQ(utf8("请选择对应版本"), page.form().versionTip->text());
}

TEST_F(SmartMark, MixedPreAnnotationSendsLabelPathsAndSizesItsTree)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_BLEND);
    std::vector<FakeTagNode> tags = {node("a", {node("b", {node("c"), node("d")})})};
    for (int i = 0; i < 6; ++i)
        tags.push_back(node("t" + std::to_string(i)));
    addLabelledModel(MODEL_BLEND, "mix", tags, 2, {MARKTYPE_QUAD, MARKTYPE_RECT});
    BlendPreAnnotationWidget page;
    // Unlike the detection page, this one is read right after the call, without settle().
    ASSERT_TRUE(page.setDataSetInfo(record(m_mixedTree.dataSetID)));
    Lumafold::CSearchComboBox *versions = page.form().versionCombo;
    ASSERT_EQ(2, versions->count());
    EXPECT_EQ(utf8("V2(四边形标注)"), versions->currentText());
    EXPECT_EQ(utf8("V1(矩形标注)"), versions->itemText(1));
    QStandardItemModel *tree = page.tagModel();
    // Only top-level tags are counted: "a" with its nested b, c and d is one row, and t0 to t5 are
    // six more.
    ASSERT_EQ(7, tree->rowCount());
    // Seven rows of 32 px would take 224, so the height is not simply rows times 32 here; eight
    // rows below do give 256.
    EXPECT_EQ(234, page.tagTree()->height());

    // Ticks the leaf c below a and b. A label is sent as its whole path joined by blanks, "a b c",
    // and the sibling d must stay out.
    tree->item(0)->child(0)->child(0)->setCheckState(Qt::Checked);
    m_fake.clearRequests();
    EXPECT_TRUE(page.slotBeginAnnotation());
    const std::string form = lastField("/algorithms/datasets/smart-label/start", "formData");
    EXPECT_NE(std::string::npos, form.find("\"a b c\"")) << form;
    EXPECT_EQ(std::string::npos, form.find("a b d")) << form;

    // Eight tags need eight rows of 32 px.
    tags.push_back(node("t6"));
    addLabelledModel(MODEL_BLEND, "mix8", tags);
    // Giving the same data set again reloads the page; the eighth row shows that the tags now come
    // from the model added last.
    ASSERT_TRUE(page.setDataSetInfo(record(m_mixedTree.dataSetID)));
    EXPECT_EQ(8, page.tagModel()->rowCount());
    EXPECT_EQ(256, page.tagTree()->height());
}

TEST_F(SmartMark, MixedPreAnnotationOnlyServesMixedApplications)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_BLEND);
    addLabelledModel(MODEL_BLEND, "mix", {node("a", {node("b", {node("c")})})});
    BlendPreAnnotationWidget page;
    ASSERT_TRUE(page.setDataSetInfo(record(m_mixedTree.dataSetID)));
    // The type changes after the page has loaded its mixed model, so the start has to check the
    // type again and not trust what was loaded.
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    m_fake.clearRequests();
    EXPECT_FALSE(page.slotBeginAnnotation());
    EXPECT_EQ(0, m_fake.countTo("/algorithms/datasets/smart-label/start"));
    bool shown = false;
    // No tag is ticked either, so a refusal alone would not tell which check spoke; the text of
    // the tip does.
    for (auto *tip : page.findChildren<Lumafold::CModalTipDialog *>())
        shown = shown || tip->contentText() == utf8("无此模型");
    EXPECT_TRUE(shown);
}

}  // namespace
