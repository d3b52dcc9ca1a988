// The detection creation wizard with the annotation-tool hand-off, the tag
// editing of existing sets, and the object detection tag page.

#include "CreationFixture.h"

#include "QtWait.h"
#include "data-set-creation/CDataSetCreatePage.h"
#include "data-set-creation/CMixedModelAddTipsPrimaryContent.h"
#include "data-set-creation/CDataSetNameStep.h"
#include "data-set-creation/CMarkFileView.h"
#include "data-set-creation/CMarkToolHandOff.h"
#include "data-set-creation/CObjcetCheckUpFileContentWidget.h"
#include "data-set-creation/CPrimaryShowContent.h"
#include "data-set-creation/CSingleMixedCheckDataSetManger.h"
#include "data-set-creation/CTagItemList.h"
#include "data-set-creation/ManualMarkWidget.h"
#include "data-set-creation/ObjcetCheckUpItem.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/CTipsBtn.h"

#include "CLineEdit.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CPathFrame.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "FakeContent.h"
#include "FakeReply.h"

#include <QApplication>
#include <QDialog>
#include <QJsonObject>
#include <QStackedWidget>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// A save request creates one tag, so two new rows cost two of them; renames go to the modify path.
// Tests compare counts on these three paths to tell which kind of change was sent.
const char kDetectionSave[] = "/algorithms/detection/label/save";
const char kLabelModify[] = "/algorithms/hybrid/tag/label/modify";
const char kLabelDelete[] = "/algorithms/hybrid/tag/label/delete";

}  // namespace

// Runs each test on a fresh wizard frame that is never shown, so visibility is checked with
// isVisibleTo. The frame is built after open() has set up the workspace and is destroyed before
// the base fixture takes that down.
class DetectionWizard : public CreationFixture
{
protected:
    void SetUp() override
    {
        CreationFixture::SetUp();
        open(APPLICATION_BLEND_DETECTION);
        m_frame.reset(new CPrimaryShowContent);
        m_frame->resize(1200, 900);
        m_frame->prepareForCreate();
    }
    void TearDown() override
    {
        m_frame.reset();
        CreationFixture::TearDown();
    }

    CDataSetCreatePage *page() const { return m_frame->page(); }
    // Row 0 is the no-target row and is not part of tagCount(), so typed tags start at row 1.
    ObjcetCheckUpItem *row(int i) const { return page()->tagList()->item(i); }
    void next() { m_frame->nextButton()->click(); }
    QString path() const { return page()->markView()->path(); }
    QString uploadError() const { return page()->markView()->errorLabel()->text(); }

    // Name, then the typed rows; ends on step 3.
    void reachMarking(const QStringList &tags)
    {
        page()->nameStep()->nameEdit()->setText(QStringLiteral("cars"));
        next();
        for (const QString &tag : tags) {
            page()->tagList()->addButton()->click();
            // The click has already raised tagCount(), which makes it the index of the new row:
            // for A and C, the first pass fills row 1 and the second row 2.
            row(page()->tagList()->tagCount())->setTagName(tag);
        }
        next();
        // A fatal assertion leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_EQ(3, m_frame->currentStep()) << toastText(page()->handOff()).toStdString();
    }

    std::unique_ptr<CPrimaryShowContent> m_frame;
};

// Three presses of next reach the name check: the empty name is stopped before a request, the
// first valid one saves the set, and the one after stepping back modifies that same set.
TEST_F(DetectionWizard, NameStepCreatesOnceAndRenamesOnReturn)
{
    next();
    EXPECT_EQ(1, m_frame->currentStep());
    EXPECT_EQ(utf8("数据集名称必填"), page()->nameStep()->errorLabel()->text());
    EXPECT_EQ(0, m_fake.countTo("/algorithms/dataset/save"));

    page()->nameStep()->nameEdit()->setText(QStringLiteral("cars"));
    next();
    ASSERT_EQ(2, m_frame->currentStep());
    EXPECT_TRUE(m_frame->previousButton()->isVisibleTo(m_frame.get()));
    m_frame->previousButton()->click();
    EXPECT_EQ(1, m_frame->currentStep());
    EXPECT_FALSE(m_frame->previousButton()->isVisibleTo(m_frame.get()));
    next();
    EXPECT_EQ(2, m_frame->currentStep());
    // Counts run over the whole test, so one save and one modify show that the return to step 1
    // did not create a second set.
    EXPECT_EQ(1, m_fake.countTo("/algorithms/dataset/save"));
    EXPECT_EQ(1, m_fake.countTo("/algorithms/dataset/modify"));
    EXPECT_GE(page()->dataSet().dataSetID, 0);
}

// All cases share one wizard, so their order matters: the two refused pairs leave it on step 2,
// and the accepted pair has to come last because it moves on to step 3.
TEST_F(DetectionWizard, DuplicateNamesAreCaseSensitive)
{
    page()->nameStep()->nameEdit()->setText(QStringLiteral("cars"));
    next();
    const struct
    {
        const char *first;
        const char *second;
        int step;
        const char *toast;
    } cases[] = {{"a", "a", 2, "标签名不可重复"}, {"a", "", 2, "标签名称必填"}, {"a", "A", 3, "保存成功"}};
    page()->tagList()->addButton()->click();
    page()->tagList()->addButton()->click();
    for (const auto &c : cases) {
        row(1)->setTagName(QString::fromUtf8(c.first));
        row(2)->setTagName(QString::fromUtf8(c.second));
        next();
        EXPECT_EQ(c.step, m_frame->currentStep()) << c.first << "/" << c.second;
        EXPECT_EQ(utf8(c.toast), toastText(page()->handOff()));
        // The mark belongs on the second row, and only while the pair is refused. For "a" and "A"
        // it must be gone again, although the case before has just set it.
        EXPECT_EQ(c.step == 2, row(2)->nameEdit()->isErrorShown());
    }
    EXPECT_EQ(utf8("完成"), m_frame->nextButton()->text());
}

TEST_F(DetectionWizard, ToolGetsNoTargetAndShownNamesAndTheReportedPathFillsTheField)
{
    ASSERT_NO_FATAL_FAILURE(reachMarking({QStringLiteral("A")}));
    // An empty shown row and a hidden named row do not reach the tool.
    page()->tagList()->addButton()->click();
    // reachMarking filled row 1 and the click above showed row 2, so row 3 has a name but is still
    // hidden.
    row(3)->setTagName(QStringLiteral("B"));
    ASSERT_TRUE(row(3)->isHidden());
    const QString folder = markedFolder(QStringLiteral("D"));
    installTool(QJsonObject{{QStringLiteral("folder"), folder}});
    page()->markView()->markButton()->click();
    // Read straight after the click, without waiting: the configuration has to be on disk by the
    // time the click returns. The general page comes first, then the no-target tag, then A; rows 2
    // and 3 add nothing.
    EXPECT_EQ((QStringList{QStringLiteral("ProperyConfig/General_Tag.xml"), utf8("无目标"), QStringLiteral("A")}),
              configuredTags());
    ASSERT_TRUE(waitForToolEnd());
    // The folder work/D yields work/D/Result/D.json, as the file takes the name of its folder.
    EXPECT_EQ(folder + QStringLiteral("/Result/D.json"), path());

    // Finishing with an empty field must fail before the tags are created, hence no save request
    // although A is typed.
    page()->markView()->clearPath();
    next();
    EXPECT_EQ(utf8("请选择标注文件"), uploadError());
    EXPECT_EQ(3, m_frame->currentStep());
    EXPECT_EQ(0, m_fake.countTo(kDetectionSave));
}

TEST_F(DetectionWizard, RetryAfterRefusedUploadCreatesNoTagTwiceAndAcceptedUploadLeaves)
{
    ASSERT_NO_FATAL_FAILURE(reachMarking({QStringLiteral("A"), QStringLiteral("C")}));
    // The field holds a path to a file that does not exist. Both tags are created before the
    // upload is turned down, so the platform already knows A and C when the user tries again.
    page()->markView()->pathFrame()->lineEdit()->setText(m_dir.path() + QStringLiteral("/missing.json"));
    next();
    EXPECT_EQ(utf8("标注文件中图片/视频数量为0"), toastText(page()->handOff()));
    EXPECT_EQ(3, m_frame->currentStep());
    EXPECT_EQ(2, m_fake.countTo(kDetectionSave));

    const QString folder = markedFolder(QStringLiteral("E"));
    installTool(QJsonObject{{QStringLiteral("folder"), folder}});
    page()->markView()->markButton()->click();
    ASSERT_TRUE(waitForToolEnd());
    // The spy has to exist before next(), since the finishing signal is emitted during that click.
    QSignalSpy finished(m_frame.get(), &CPrimaryShowContent::signalModelCreateFinshed);
    EXPECT_EQ(folder + QStringLiteral("/Result/E.json"), path());
    next();
    EXPECT_EQ(1, finished.count()) << toastText(page()->handOff()).toStdString();
    // Still the two requests of the first attempt: the retry must reuse the tags it created then.
    EXPECT_EQ(2, m_fake.countTo(kDetectionSave));
    // An accepted upload also resets the wizard: first step, the button text of that step and an
    // empty path.
    EXPECT_EQ(1, m_frame->currentStep());
    EXPECT_EQ(utf8("下一步"), m_frame->nextButton()->text());
    ASSERT_NE(nullptr, page()->handOff()->startedDialog());
    EXPECT_EQ(utf8("已开始上传"), page()->handOff()->startedDialog()->contentTitle());
    EXPECT_TRUE(path().isEmpty());
}

// When the platform refuses the tagging mode switch, the hand-off must stop before it writes a
// shape or starts the tool.
TEST_F(DetectionWizard, RefusedShapeSwitchShowsWhyAndStartsNoTool)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    ASSERT_NO_FATAL_FAILURE(reachMarking({QStringLiteral("A")}));
    // The tool is installed although it must not run; otherwise a missing program could explain
    // why nothing started.
    installTool(QJsonObject{{QStringLiteral("folder"), markedFolder(QStringLiteral("F"))}});
    m_fake.script("/algorithms/dataset/tagging/mode/switch", FakeReply::envelope("500", "refused"));
    // Armed before the click, because the click runs the modal dialog and returns only after it
    // has been accepted.
    whenDialogOpens("Lumafold::CDialogWithBottom", [](QDialog *dialog) { dialog->accept(); });
    page()->markView()->markButton()->click();
    EXPECT_EQ(utf8(CMarkToolHandOff::kShapeRefusedText), toastText(page()->handOff()));
    EXPECT_FALSE(CDataCenter::instance()->IsMarquellRunning());
    EXPECT_TRUE(configuredShape().isEmpty());
}

TEST_F(DetectionWizard, OnlyThePageThatStartedTheToolTakesItsPath)
{
    ASSERT_NO_FATAL_FAILURE(reachMarking({QStringLiteral("A")}));
    // A second page that is alive during the run but did not ask for it. Its typed path must
    // survive the report meant for the first page.
    ManualMarkWidget other;
    other.markView()->pathFrame()->lineEdit()->setText(QStringLiteral("typed.json"));
    const QString folder = markedFolder(QStringLiteral("G"));
    installTool(QJsonObject{{QStringLiteral("folder"), folder}});
    page()->markView()->markButton()->click();
    ASSERT_TRUE(waitForToolEnd());
    EXPECT_EQ(folder + QStringLiteral("/Result/G.json"), path());
    EXPECT_EQ(QStringLiteral("typed.json"), other.markView()->path());

    // A cleared page forgets its request.
    installTool(QJsonObject{{QStringLiteral("folder"), folder}, {QStringLiteral("holdMs"), 300}});
    // The run must still be going when the page is cleared, which is why the plan holds it and the
    // running state is asserted first. The same folder is reported again, so an empty path at the
    // end means the page dropped the report.
    page()->markView()->markButton()->click();
    ASSERT_TRUE(CDataCenter::instance()->IsMarquellRunning());
    m_frame->ClearContent();
    ASSERT_TRUE(waitForToolEnd());
    EXPECT_TRUE(path().isEmpty());
}

// A run that ends without a file must also end the page's wait. Otherwise the page would stay
// armed and take the path of a later run for the same data set.
TEST_F(DetectionWizard, ARunThatLeftNoFileDisarmsItsPage)
{
    ASSERT_NO_FATAL_FAILURE(reachMarking({QStringLiteral("A")}));
    const QString folder = markedFolder(QStringLiteral("H"));
    // With writeResult off there is no file to report, so only the end of the run can clear the
    // waiting state.
    installTool(QJsonObject{{QStringLiteral("folder"), folder}, {QStringLiteral("writeResult"), false}});
    page()->markView()->markButton()->click();
    ASSERT_TRUE(waitForToolEnd());
    EXPECT_TRUE(path().isEmpty());
    EXPECT_FALSE(page()->handOff()->isWaiting());

    // A later run for the same data set, started by another page: its file
    // reaches that page only.
    QWidget otherPage;
    auto *otherField = new Lumafold::CPathFrame(&otherPage);
    CMarkToolHandOff other(&otherPage, otherField, nullptr);
    // The same id on purpose: matching by data set alone could not keep the first page from taking
    // the path.
    const int id = page()->dataSet().dataSetID;
    // A queued slot runs from the event loop, so the path arrives while waitForToolEnd processes
    // events. With &other as context, the connection ends when that hand-off is destroyed.
    QObject::connect(
        CDataCenter::instance()->getCore(), &TalveroCore::MarkFilePathSignal, &other,
        [&other, id](const QString &reported) { other.takeReportedPath(reported, id); }, Qt::QueuedConnection);
    installTool(QJsonObject{{QStringLiteral("folder"), folder}});
    // The callback builds the tool's tags from the record passed to it, taking both type fields
    // from there and adding the single tag A.
    ASSERT_TRUE(other.startForFreshRecord(id, true, MARKTYPE_RECT,
                                          [](const _DataSetVerInfo_ &fresh, _DataSetTagInfo_ &tags) {
                                              tags.dataSetType = fresh.dataSetType;
                                              tags.hybridType = fresh.hybridType;
                                              _BasicTag_ tag;
                                              tag.tagName = "A";
                                              tags.basicTags.push_back(tag);
                                          }));
    ASSERT_TRUE(waitForToolEnd());
    EXPECT_EQ(folder + QStringLiteral("/Result/H.json"), otherField->lineEdit()->text());
    EXPECT_TRUE(path().isEmpty());
}

// ---- Editing the tags of an existing set ---------------------------------------------

class DetectionTagEditing : public CreationFixture
{
protected:
    // The tags 无目标 (L1, left out when noTarget is false), A, B, C (L2-L4).
    int storedSet(bool noTarget = true)
    {
        const int id = addDataSet("labels", DATASET_DETECTION);
        // Held until the labels are filled, as the fake platform's state is shared.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        auto &labels = FakeContent::of(m_fake.state()).dataSets[id].labels;
        int n = 0;
        for (const char *name : {"无目标", "A", "B", "C"}) {
            // The counter advances even when the no-target tag is left out, so A keeps the id L2
            // in both variants and tests can compare fixed ids.
            if (!noTarget && n == 0) {
                ++n;
                continue;
            }
            FakeTagNode node;
            node.id = "L" + std::to_string(++n);
            node.name = name;
            node.createTime = "2024-01-0" + std::to_string(n);
            labels.push_back(node);
        }
        return id;
    }
};

// Every case starts from its own stored set and expects zero calls of the other two kinds, so an
// untouched tag that was sent again would show up as an extra request.
TEST_F(DetectionTagEditing, EachChangeSendsOneCall)
{
    const struct
    {
        const char *change;
        int deletes;
        int renames;
        int creates;
    } cases[] = {{"delete B", 1, 0, 0}, {"rename C to D", 0, 1, 0}, {"add E", 0, 0, 1}};
    for (const auto &c : cases) {
        const int id = storedSet();
        open(APPLICATION_DETECTION);
        CPrimaryShowContent frame;
        frame.showWiddgetWithAlreadySet(id);
        CDataSetCreatePage *page = frame.page();
        ASSERT_TRUE(page->isEditing());
        // Four labels are stored, but the no-target tag sits in row 0 and is not counted.
        ASSERT_EQ(3, page->tagList()->tagCount());
        EXPECT_TRUE(frame.saveButton()->isVisibleTo(&frame));
        EXPECT_FALSE(frame.nextButton()->isVisibleTo(&frame));
        const std::string change = c.change;
        if (change == "delete B") {
            // Calling the slot directly skips the confirmation dialog. Row 2 held B, and C moves
            // up into it.
            page->slotBtnDeleted(page->tagList()->item(2));
            EXPECT_EQ(QStringLiteral("C"), page->tagList()->item(2)->getTagName());
        } else if (change == "rename C to D") {
            page->tagList()->item(3)->setTagName(QStringLiteral("D"));
        } else {
            page->tagList()->addButton()->click();
            page->tagList()->item(4)->setTagName(QStringLiteral("E"));
        }
        // Cleared after the edit and before the save, so the counts cover the save alone. The one
        // delete expected for B therefore has to be sent by the save button, not by the removal of
        // the row.
        m_fake.clearRequests();
        QSignalSpy left(&frame, &CPrimaryShowContent::signalChangeToSecondLevelView);
        frame.saveButton()->click();
        EXPECT_EQ(1, left.count()) << c.change;
        EXPECT_EQ(c.deletes, m_fake.countTo(kLabelDelete)) << c.change;
        EXPECT_EQ(c.renames, m_fake.countTo(kLabelModify)) << c.change;
        EXPECT_EQ(c.creates, m_fake.countTo(kDetectionSave)) << c.change;
    }
}

// Saving edited tags leaves for the set's picture page at once: the toast
// that tells how the save went stays on screen over that page, refusal
// included. Reached as a user does, from the picture page's "设置标签".
TEST_F(DetectionTagEditing, TheSavesToastStaysInViewOnThePageBelow)
{
    // A null refusal leaves the platform's normal answer in place. The blend case goes through the
    // mixed wizard, which is a different page with its own save button.
    const struct
    {
        int application;
        const char *refusal;  // the platform's answer to the rename, if any
        const char *shown;
    } cases[] = {
        {APPLICATION_DETECTION, nullptr, "保存成功"},
        {APPLICATION_DETECTION, "标签名称已存在", "标签名称已存在"},
        {APPLICATION_BLEND, nullptr, "保存成功"},
    };
    // The toast is looked up among the top-level widgets, not through the page that raised it,
    // because that page is no longer the current one after the save.
    const auto visibleToast = []() -> Lumafold::CNomalMessage * {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *toast = qobject_cast<Lumafold::CNomalMessage *>(top);
            if (toast && toast->isVisible())
                return toast;
        }
        return nullptr;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        const bool mixed = c.application == APPLICATION_BLEND;
        int id = 0;
        if (mixed) {
            id = addDataSet("tree", DATASET_BLEND, BIRD_TYPE_BLEND);
            // The lock lasts to the end of this branch, so it is released before the workspace is
            // opened.
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            const auto node = [](const char *nodeId, const char *name, std::vector<FakeTagNode> children) {
                FakeTagNode tag;
                tag.id = nodeId;
                tag.name = name;
                tag.children = std::move(children);
                return tag;
            };
            // A chain of three levels, D over F over S, next to a no-target tag without children.
            // The page must report this tree as complete before the save is pressed.
            FakeContent::of(m_fake.state()).dataSets[id].labels = {
                node("L1", "无目标", {}), node("L2", "D", {node("L3", "F", {node("L4", "S", {})})})};
        } else {
            id = storedSet();
        }
        CPrimaryWidget *workspace = open(c.application);
        workspace->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(workspace));
        // A toast left from opening or from an earlier case would be mistaken for the save's own.
        // Each hide takes one out of the search, so the loop ends when none is visible.
        while (Lumafold::CNomalMessage *old = visibleToast())
            old->hide();
        ASSERT_TRUE(waitForRow(id));
        // The picture page is entered first because it is the page the save has to return to; the
        // index is checked here and again after the click.
        workspace->slotsingleSetViewed(id, QString(), QStringLiteral("set"), QString());
        ASSERT_EQ(CPrimaryWidget::PagePictures, workspace->stack()->currentIndex());
        workspace->skipToSetTipsViewWithAlreadySetID(id);
        QPushButton *save = nullptr;
        if (mixed) {
            auto *frame = qobject_cast<CMixedModelAddTipsPrimaryContent *>(
                workspace->stack()->widget(CPrimaryWidget::PageMixedWizard));
            ASSERT_TRUE(frame);
            ASSERT_EQ(frame, workspace->stack()->currentWidget());
            ASSERT_TRUE(frame->page()->isTagTreeComplete());
            save = frame->saveButton();
        } else {
            auto *frame = qobject_cast<CPrimaryShowContent *>(
                workspace->stack()->widget(CPrimaryWidget::PageDetectionWizard));
            ASSERT_TRUE(frame);
            ASSERT_EQ(frame, workspace->stack()->currentWidget());
            ASSERT_EQ(3, frame->page()->tagList()->tagCount());
            // Renaming C to D gives the save a modify request, which is the call that the scripted
            // refusal answers.
            frame->page()->tagList()->item(3)->setTagName(QStringLiteral("D"));
            save = frame->saveButton();
        }
        if (c.refusal)
            m_fake.script(kLabelModify, FakeReply::envelope("500", c.refusal));
        save->click();
        EXPECT_EQ(CPrimaryWidget::PagePictures, workspace->stack()->currentIndex());
        // Searched only after the page has changed, so a toast that vanished together with the
        // wizard page would fail here.
        Lumafold::CNomalMessage *toast = visibleToast();
        ASSERT_TRUE(toast) << "no toast on screen after the save";
        EXPECT_EQ(utf8(c.shown), toast->msgText());
        // State 1 goes with a refusal and 0 with success, so a refusal text shown in the success
        // style fails too.
        EXPECT_EQ(c.refusal ? 1 : 0, toast->state());
        toast->hide();
    }
}

TEST_F(DetectionTagEditing, DeleteAsksFirstAndCreateModeRemovesTheRow)
{
    open(APPLICATION_BLEND_DETECTION);
    CDataSetCreatePage page;
    page.tagList()->addButton()->click();
    page.tagList()->addButton()->click();
    page.tagList()->item(1)->setTagName(QStringLiteral("x"));
    page.tagList()->item(2)->setTagName(QStringLiteral("y"));
    // The no-target row's icon asks nothing.
    page.tagList()->item(0)->deleteButton()->click();
    // Gives a dialog that opens from a queued event the chance to appear before its absence is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(nullptr, page.tagList()->deleteDialog());

    whenDialogOpens("Lumafold::CModalTipDialog", [](QDialog *dialog) {
        // The cast relies on whenDialogOpens, which passes on only dialogs that inherit the class
        // named above.
        static_cast<Lumafold::CModalTipDialog *>(dialog)->GetConfirmBtn()->click();
    });
    page.tagList()->item(1)->deleteButton()->click();
    // The row may go after the click has returned, so the count is awaited for up to five seconds.
    TALVERO_WAIT_EQ(page.tagList()->tagCount(), 1, 5000);
    // Removing x moves y from row 2 to row 1, and the freed row 2 is hidden again.
    EXPECT_EQ(QStringLiteral("y"), page.tagList()->item(1)->getTagName());
    EXPECT_TRUE(page.tagList()->item(2)->isHidden());
    // One typed tag is left, yet the button shows 2, since its number includes the no-target row.
    EXPECT_EQ(utf8("+ 添加(2/65)"), page.tagList()->addButton()->text());
}

// ---- Object detection tag page ---------------------------------------------------------

// Row 0 stands for the set's no-target tag and takes its id; a set without
// one shows every tag of its in the rows below, its first one too.
TEST_F(DetectionTagEditing, ObjectPageRowsShowEveryTagWithOrWithoutTheNoTargetTag)
{
    for (const bool noTarget : {true, false}) {
        SCOPED_TRACE(noTarget ? "with 无目标" : "without 无目标");
        const int id = storedSet(noTarget);
        open(APPLICATION_DETECTION);
        CObjcetCheckUpFileContentWidget page;
        page.showWiddgetWithAlreadySet(id);
        CTagItemList *rows = page.tagList();
        ASSERT_EQ(3, rows->tagCount());
        QStringList names;
        for (int row = 1; row <= rows->tagCount(); ++row)
            names << rows->item(row)->getTagName();
        EXPECT_EQ(QStringList({"A", "B", "C"}), names);
        // Without a no-target tag, row 0 has no id, and A must not slip into it: row 1 is L2 in
        // both runs.
        EXPECT_EQ(noTarget ? "L1" : "", page.savedTag(0).id);
        EXPECT_EQ("L2", page.savedTag(1).id);
    }
}

// Here each row has its own save button, and the id remembered for the row decides the request:
// none yet means create, a known id with a new name means rename.
TEST_F(DetectionTagEditing, ObjectPageSavesEachRowAtOnce)
{
    const int id = storedSet();
    open(APPLICATION_DETECTION);
    CObjcetCheckUpFileContentWidget page;
    page.showWiddgetWithAlreadySet(id);
    CTagItemList *rows = page.tagList();
    ASSERT_EQ(3, rows->tagCount());
    EXPECT_EQ("L1", page.savedTag(0).id);

    rows->addButton()->click();
    // Three stored tags fill rows 1 to 3, so the added one is row 4.
    ObjcetCheckUpItem *fresh = rows->item(4);
    fresh->setTagName(QStringLiteral("N"));
    m_fake.clearRequests();
    fresh->saveButton()->click();
    // The toast confirms the platform's answer, so the request is counted only after it has
    // appeared.
    TALVERO_WAIT_EQ(toastText(page.handOff()), utf8("标签创建成功"), 5000);
    EXPECT_EQ(1, m_fake.countTo(kDetectionSave));
    fresh->saveButton()->click();
    QCoreApplication::processEvents();
    // The second click changed nothing in the name, so the sum of creates and renames stays at the
    // one create from before.
    EXPECT_EQ(1, m_fake.countTo(kDetectionSave) + m_fake.countTo(kLabelModify));
    fresh->setTagName(QStringLiteral("M"));
    fresh->saveButton()->click();
    TALVERO_WAIT_EQ(toastText(page.handOff()), utf8("标签修改成功"), 5000);
    EXPECT_EQ(1, m_fake.countTo(kLabelModify));
    // The rename must carry the id that the create returned for this row; another id would rename
    // a different tag.
    EXPECT_EQ(page.savedTag(4).id, m_fake.requestsTo(kLabelModify).front().field("id"));

    // A row never saved goes without a call.
    rows->addButton()->click();
    rows->item(5)->setTagName(QStringLiteral("unsaved"));
    m_fake.clearRequests();
    page.slotBtnDeleted(rows->item(5));
    EXPECT_EQ(0, m_fake.countTo(kLabelDelete));
    // Three stored tags plus the saved M remain; the unsaved row is gone without a request.
    EXPECT_EQ(4, rows->tagCount());
    // A stored row is deleted on the platform and the rows below move up.
    page.slotBtnDeleted(rows->item(2));
    EXPECT_EQ(1, m_fake.countTo(kLabelDelete));
    EXPECT_EQ(utf8("标签删除成功"), toastText(page.handOff()));
    EXPECT_EQ(QStringLiteral("C"), rows->item(2)->getTagName());
    // The remembered ids must move up with the names. If row 2 showed C but kept B's id L3, its
    // next save would address the tag just deleted.
    EXPECT_EQ("L4", page.savedTag(2).id);
}
