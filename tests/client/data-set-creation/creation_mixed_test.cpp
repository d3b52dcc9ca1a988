// The mixed tag tree and wizard, the OCR wizard, the manual marking page and
// the zip-package page.

#include "ClientTestSupport.h"
#include "CreationFixture.h"

#include "QtWait.h"
#include "data-set-creation/CDataSetCreateWithPicPackge.h"
#include "data-set-creation/CDataSetNameStep.h"
#include "data-set-creation/CMarkFileView.h"
#include "data-set-creation/CMarkToolHandOff.h"
#include "data-set-creation/CMixedAddDataSetTreeWidget.h"
#include "data-set-creation/CMixedModelAddTipsPrimaryContent.h"
#include "data-set-creation/CSingleMixedCheckDataSetManger.h"
#include "data-set-creation/ManualMarkWidget.h"
#include "data-set-creation/OCRControlWidget.h"
#include "data-set-creation/OCRCreateSetWidget.h"
#include "hub/CDataCenter.h"
#include "hub/ShowMessageTip.h"

#include "CIconTextPushButton.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CPathFrame.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CTreeView.h"
#include "FakeContent.h"
#include "FakeReply.h"

#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QJsonObject>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QUrl>

#include <map>
#include <memory>
#include <string>

namespace {

// The creation time takes its last digit from the id without its first letter: "L2" gives
// 2024-01-01 00:00:02. An id therefore needs one letter and one digit to give a well-formed time,
// and an empty id makes substr throw.
FakeTagNode node(const std::string &id, const std::string &name, std::vector<FakeTagNode> children = {})
{
    FakeTagNode tag;
    tag.id = id;
    tag.name = name;
    tag.createTime = "2024-01-01 00:00:0" + id.substr(1);
    tag.children = std::move(children);
    return tag;
}

// The name doubles as the ID, so tags built from one name share one ID, as the up to 1000 "s" tags
// of the child-limit test do.
_BasicTag_ named(const std::string &name)
{
    _BasicTag_ tag;
    tag.tagName = name;
    tag.tagID = name;
    return tag;
}

}  // namespace

// Adds a known four-tag mixed tree to the creation fixture, together with readers for the newest
// request on the fake. A test clicks a node, runs an operation and compares what was sent with the
// ids fixed in mixedSet().
class MixedCreation : public CreationFixture
{
protected:
    // A mixed set: 无目标, D1 > F1 > S1.
    int mixedSet()
    {
        // The set is added first and its labels are then replaced under the mutex of the fake's
        // state, which stays held until the return. The ids L1, L2 and L3 follow the depth of the
        // tree, and the expected request fields of the tests depend on them.
        const int id = addDataSet("mixed", DATASET_BLEND, BIRD_TYPE_BLEND);
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).dataSets[id].labels = {
            node("L0", "无目标"), node("L1", "D1", {node("L2", "F1", {node("L3", "S1")})})};
        return id;
    }
    // The mixed set in a tree, as the mixed page shows it.
    void showMixedSet(CMixedAddDataSetTreeWidget &tree)
    {
        // The set goes onto the fake before the workspace opens, because record() reads it back
        // from the client's data centre and not from the fake. An ASSERT here only leaves this
        // helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
        const int id = mixedSet();
        open(APPLICATION_BLEND);
        _DataSetVerInfo_ set = record(id);
        ASSERT_TRUE(tree.showTreeViewInfo(set));
    }
    _DataSetVerInfo_ record(int id)
    {
        // EXPECT is used because gtest's ASSERT macros cannot return from a function with a
        // result. When the set is not found the test is marked as failed and the caller goes on
        // with a default record.
        _DataSetVerInfo_ set;
        EXPECT_TRUE(CDataCenter::instance()->getDataSetByID(id, set));
        return set;
    }
    QModelIndex at(const CMixedAddDataSetTreeWidget &tree, std::vector<int> rows)
    {
        // Walks down from the model's single root item: no rows gives the root, {0} gives D1, {0,
        // 0} gives F1 and {0, 0, 0} gives S1. Callers ask for the index anew after a change to the
        // model, since a plain QModelIndex does not follow inserted or removed rows.
        QModelIndex index = tree.model()->index(0, 0);
        for (int r : rows)
            index = tree.model()->index(r, 0, index);
        return index;
    }
    std::map<std::string, std::string> lastFields()
    {
        // Works on a copy of the request list. If a field name occurs twice in the form the map
        // keeps the first value, and with no request at all the map is empty, so a lookup with []
        // yields an empty string.
        const std::vector<FakeRequest> all = m_fake.requests();
        std::map<std::string, std::string> fields;
        if (!all.empty())
            fields.insert(all.back().form.begin(), all.back().form.end());
        return fields;
    }
    std::string lastRoute()
    {
        // An empty string stands for "nothing was sent", so a comparison with a route fails
        // cleanly instead of calling back() on an empty list.
        const std::vector<FakeRequest> all = m_fake.requests();
        return all.empty() ? std::string() : all.back().route;
    }
};

// One tree serves all the cases, so their order matters. Additions come first and leave D1 and F1
// in row 0 of their parents; deletions come last and go from the leaf upwards, S1, F1, D1, so that
// each case still finds its node.
TEST_F(MixedCreation, TreeOperationsSendTheirEndpointAndFieldsAtEachLevel)
{
    const int id = mixedSet();
    open(APPLICATION_BLEND);
    CMixedAddDataSetTreeWidget tree;
    _DataSetVerInfo_ set = record(id);
    ASSERT_TRUE(tree.showTreeViewInfo(set));
    // The mixed tree is shown without the no-target tag.
    ASSERT_EQ(1, tree.model()->item(0)->rowCount());
    const struct
    {
        // Rows for at(), counted from the root, so the length of the path is the level the
        // operation works on.
        std::vector<int> node;
        const char *operation;
        const char *route;
        // Just the fields worth checking at that level, not the whole form. The data set's id is
        // checked separately for each case.
        std::map<std::string, std::string> fields;
    } cases[] = {
        {{}, "add", "/algorithms/detection/label/save", {{"labelName", "n"}}},
        {{0}, "add", "/algorithms/dataset/tag/save", {{"labelTagId", "L1"}, {"labelTagType", "1"}}},
        {{0, 0}, "add", "/algorithms/dataset/tag/label/save", {{"labelTagId", "L1"}, {"labelTagSetId", "L2"}}},
        {{0}, "rename", "/algorithms/hybrid/tag/label/modify", {{"id", "L1"}, {"labelName", "r"}}},
        {{0, 0}, "rename", "/algorithms/dataset/tag/modify", {{"labelTagId", "L1"}, {"labelTagSetId", "L2"}}},
        {{0, 0, 0}, "rename", "/algorithms/dataset/tag/label/modify", {{"labelTagSetId", "L2"}, {"labelTagItemId", "L3"}}},
        {{0, 0, 0}, "delete", "/algorithms/dataset/tag/label/delete", {{"labelTagSetId", "L2"}, {"labelTagItemId", "L3"}}},
        {{0, 0}, "delete", "/algorithms/dataset/tag/delete", {{"labelTagId", "L1"}, {"labelTagSetId", "L2"}}},
        {{0}, "delete", "/algorithms/hybrid/tag/label/delete", {{"labelTagId", "L1"}}},
    };
    for (const auto &c : cases) {
        // The operations take no index and work on the node clicked last, so the click has to come
        // before them.
        tree.TreeViewClicked(at(tree, c.node));
        const std::string operation = c.operation;
        // Read before the operation, for comparison after an addition. It means nothing for a
        // deletion, where the clicked item itself goes away.
        const int childrenBefore = tree.model()->itemFromIndex(at(tree, c.node))->rowCount();
        bool ok = false;
        if (operation == "add")
            ok = tree.AddTreeViewitems(QStringLiteral("n"));
        else if (operation == "rename")
            ok = tree.modifyTreeViewitems(QStringLiteral("r"));
        else
            ok = tree.DeleteTreeViewItems();
        // A fatal check, because the later cases build on the state this one leaves behind.
        ASSERT_TRUE(ok) << c.route;
        EXPECT_EQ(c.route, lastRoute());
        // A modifiable copy, as operator[] inserts absent names. A field that was not sent thus
        // reads as empty and shows up as a mismatch.
        auto fields = lastFields();
        EXPECT_EQ(std::to_string(id), fields["dataSetId"]) << c.route;
        for (const auto &field : c.fields)
            EXPECT_EQ(field.second, fields[field.first]) << c.route << " " << field.first;
        if (operation == "add") {
            EXPECT_EQ(childrenBefore + 1, tree.model()->itemFromIndex(at(tree, c.node))->rowCount());
        }
    }
}

TEST_F(MixedCreation, ChildLimitsDisableAddingAndTheRuleCheckFollowsTheTree)
{
    open(APPLICATION_BLEND);
    // Three pairs, each on the two sides of one limit. The root takes another detection at 64 but
    // not at 65, a detection takes another first-level tag at 15 but not at 16, and a first-level
    // tag takes another second-level tag at 999 but not at 1000.
    const struct
    {
        int detections;
        int firstLevel;
        int secondLevel;
        std::vector<int> node;
        bool addEnabled;
    } limits[] = {{64, 1, 1, {}, true},      {65, 1, 1, {}, false},       {1, 15, 1, {0}, true},
                  {1, 16, 1, {0}, false},    {1, 1, 999, {0, 0}, true},   {1, 1, 1000, {0, 0}, false}};
    for (const auto &c : limits) {
        // Builds a regular tree: {1, 16, 1} gives one detection with sixteen first-level tags of
        // one second-level tag each. Only the level under test is large, so the other limits
        // cannot be what disables the button.
        std::vector<_BlendOfBlendTag_> list(c.detections);
        for (auto &detection : list) {
            detection.tagName = "d";
            detection.tags.resize(c.firstLevel);
            for (auto &first : detection.tags)
                first.items.assign(c.secondLevel, named("s"));
        }
        CMixedAddDataSetTreeWidget tree;
        tree.CreateTreeViewItem(list);
        // The button's state belongs to the clicked node, so the same tree can allow adding at one
        // level and refuse it at another. Without the click the check would not concern the level
        // in c.node.
        tree.TreeViewClicked(at(tree, c.node));
        EXPECT_EQ(c.addEnabled, tree.addButton()->isEnabled()) << c.detections << "/" << c.firstLevel << "/"
                                                               << c.secondLevel;
    }

    // The samples grow step by step by copying: bare has no first level, withEmptyFirst has a
    // first level with nothing beneath it, and full reaches the second level.
    _BlendOfBlendTag_ noTarget;
    noTarget.tagName = "无目标";
    _BlendOfBlendTag_ bare;
    bare.tagName = "bare";
    _ClassifyOfBlendTag_ emptyFirst;
    emptyFirst.tagName = "f";
    _BlendOfBlendTag_ withEmptyFirst = bare;
    withEmptyFirst.tags = {emptyFirst};
    _ClassifyOfBlendTag_ fullFirst = emptyFirst;
    fullFirst.items = {named("s")};
    _BlendOfBlendTag_ full = bare;
    full.tags = {fullFirst};
    // A detection counts as complete only when its branch reaches the second level, and an empty
    // tree passes. The no-target tag is excused from having children when it comes first; {full,
    // noTarget} is expected to be incomplete because there it comes second.
    const struct
    {
        std::vector<_BlendOfBlendTag_> list;
        bool complete;
    } rules[] = {{{}, true}, {{noTarget}, true}, {{noTarget, full}, true}, {{bare}, false},
                 {{withEmptyFirst}, false}, {{full, noTarget}, false}};
    for (const auto &c : rules) {
        CMixedAddDataSetTreeWidget tree;
        std::vector<_BlendOfBlendTag_> list = c.list;
        tree.CreateTreeViewItem(list);
        EXPECT_EQ(c.complete, tree.isTagTreeComplete()) << list.size();
    }
}

TEST_F(MixedCreation, DeleteConfirmationDeletesTheNodeChosenWhenItOpened)
{
    CMixedAddDataSetTreeWidget tree;
    ASSERT_NO_FATAL_FAILURE(showMixedSet(tree));
    tree.TreeViewClicked(at(tree, {0, 0, 0}));
    // The slot returns while the confirmation is still open. This lets the test click D1 in
    // between and show that the dialog remembers S1, the node that was current when it opened.
    tree.DeleteBtnClicked();
    ASSERT_NE(nullptr, tree.deleteDialog());
    tree.TreeViewClicked(at(tree, {0}));
    // Drops the earlier requests, so that the route and the id read below can only come from the
    // confirmation.
    m_fake.clearRequests();
    tree.deleteDialog()->GetConfirmBtn()->click();
    EXPECT_EQ("/algorithms/dataset/tag/label/delete", lastRoute());
    EXPECT_EQ("L3", lastFields()["labelTagItemId"]);
    // D1 is still there, although it was the clicked node at the moment of confirming.
    EXPECT_EQ(1, tree.model()->item(0)->rowCount());
}

TEST_F(MixedCreation, AfterADeleteNoNodeIsCurrentAndASecondDeleteSendsNothing)
{
    CMixedAddDataSetTreeWidget tree;
    ASSERT_NO_FATAL_FAILURE(showMixedSet(tree));
    tree.TreeViewClicked(at(tree, {0, 0}));
    tree.DeleteBtnClicked();
    ASSERT_NE(nullptr, tree.deleteDialog());
    tree.deleteDialog()->GetConfirmBtn()->click();
    ASSERT_EQ(0, tree.model()->itemFromIndex(at(tree, {0}))->rowCount());

    // F1 was the only child of D1. If the current index moved up to D1 after the deletion,
    // pressing delete once more would remove the whole detection, so nothing may be current and
    // both buttons must be off.
    EXPECT_FALSE(tree.treeView()->currentIndex().isValid());
    EXPECT_FALSE(tree.deleteButton()->isEnabled());
    EXPECT_FALSE(tree.editButton()->isEnabled());
    // A second "删除", pressed however: the detection tag D1 stays.
    m_fake.clearRequests();
    // Calls the slot directly, which works even though the button is disabled.
    tree.DeleteBtnClicked();
    // The dialog of the first deletion may still exist while hidden, so only a visible one is
    // confirmed. The direct call below then tries the path without any dialog.
    if (tree.deleteDialog() && tree.deleteDialog()->isVisible())
        tree.deleteDialog()->GetConfirmBtn()->click();
    EXPECT_FALSE(tree.DeleteTreeViewItems());
    EXPECT_TRUE(m_fake.requests().empty());
    EXPECT_EQ(1, tree.model()->item(0)->rowCount());
}

TEST_F(MixedCreation, RuleWarningConfirmedReachesTheMarkingStep)
{
    open(APPLICATION_BLEND);
    CMixedModelAddTipsPrimaryContent frame;
    frame.prepareForCreate();
    CSingleMixedCheckDataSetManger *page = frame.page();
    page->nameStep()->nameEdit()->setText(QStringLiteral("mix"));
    frame.nextButton()->click();
    ASSERT_EQ(2, frame.currentStep());
    CMixedAddDataSetTreeWidget *tree = page->tree();
    // Selects the root, so "lonely" becomes a detection without children. That breaks the rule for
    // a complete tree and makes the next step raise the warning.
    tree->TreeViewClicked(tree->model()->index(0, 0));
    ASSERT_TRUE(tree->AddTreeViewitems(QStringLiteral("lonely")));
    // Has to be armed before the click, because the warning opens while the click is being handled
    // and the step is checked right after it.
    whenDialogOpens("Lumafold::CModalTipDialog", [](QDialog *dialog) {
        static_cast<Lumafold::CModalTipDialog *>(dialog)->GetConfirmBtn()->click();
    });
    frame.nextButton()->click();
    EXPECT_EQ(3, frame.currentStep());
    ASSERT_NE(nullptr, page->ruleDialog());
    EXPECT_EQ(utf8("标签不符合规则"), page->ruleDialog()->contentTitle());
    EXPECT_TRUE(page->markView()->isVisibleTo(page));
    EXPECT_EQ(utf8("完成"), frame.nextButton()->text());
}

// ---- OCR and manual marking ----------------------------------------------------------

TEST_F(MixedCreation, OcrToolGetsTheOcrPageAndAFailedStartIsShown)
{
    // This wizard has one step fewer than the mixed one: the name step leads straight to marking,
    // so the button reads "完成" at step 2 already, not at step 3.
    open(APPLICATION_OCR);
    OCRControlWidget frame;
    frame.prepareForCreate();
    OCRCreateSetWidget *page = frame.page();
    page->nameStep()->nameEdit()->setText(QStringLiteral("ocr"));
    frame.nextButton()->click();
    ASSERT_EQ(2, frame.currentStep());
    EXPECT_EQ(utf8("完成"), frame.nextButton()->text());

    // No tool is installed in this test, so the start cannot succeed. The shape and the tags are
    // checked afterwards all the same, which means that they have to be written whether or not the
    // tool runs.
    page->markView()->markButton()->click();
    EXPECT_EQ(utf8("打开配置工具失败"), toastText(page->handOff()));
    EXPECT_EQ(QByteArray("1"), configuredShape());
    EXPECT_TRUE(configuredTags().contains(QStringLiteral("ProperyConfig/OCR_mark_config.xml")));
}

TEST_F(MixedCreation, ManualMarkingTipAndToolTagsFollowTheWorkspace)
{
    const int id = mixedSet();
    const struct
    {
        int application;
        const char *tip;
    } tips[] = {{APPLICATION_OCR, "不少于10张"}, {APPLICATION_DETECTION, "不少于40张"}, {APPLICATION_BLEND, "不少于40张"}};
    for (const auto &c : tips) {
        open(c.application);
        ManualMarkWidget page;
        // A leftover path from an earlier visit. showSet() has to clear it, or the file of one
        // data set could be handed in for another.
        page.markView()->pathFrame()->lineEdit()->setText(QStringLiteral("old.json"));
        page.showSet(id);
        EXPECT_TRUE(page.markView()->path().isEmpty());
        EXPECT_TRUE(page.markView()->firstTipLabel()->text().endsWith(utf8(c.tip))) << c.application;
    }

    // The mixed workspace hands the tool the tree with "无目标".
    ManualMarkWidget page;
    // Relies on the loop above having ended with APPLICATION_BLEND, since the page works for the
    // workspace that is open. Moving that entry within the table would change the tags expected
    // below.
    page.showSet(id);
    installTool(QJsonObject{{QStringLiteral("folder"), markedFolder(QStringLiteral("M"))}});
    whenDialogOpens("Lumafold::CDialogWithBottom", [](QDialog *dialog) { dialog->accept(); });
    page.markView()->markButton()->click();
    // The configuration is read only after the tool has ended. It holds the no-target tag, which
    // the tree widget hides, and D1, but neither F1 nor S1.
    ASSERT_TRUE(waitForToolEnd());
    EXPECT_EQ((QStringList{QStringLiteral("ProperyConfig/General_Tag.xml"), utf8("无目标"), QStringLiteral("D1")}),
              configuredTags());
}

TEST_F(MixedCreation, ManualMarkingUploadsNothingWithoutADataSet)
{
    open(APPLICATION_DETECTION);
    ManualMarkWidget page;
    // No set with this id was added to the fake, so loading it fails and the page stays without a
    // data set.
    page.showSet(987654);
    EXPECT_EQ(utf8("获取数据集失败"), toastText(page.handOff()));
    QSignalSpy left(&page, &ManualMarkWidget::signalReturnToPrimaryWidget);
    // The path is still empty, and this is reported first, before the lack of a data set matters.
    page.finishButton()->click();
    EXPECT_EQ(utf8("请选择标注文件"), page.markView()->errorLabel()->text());
    // The file is not created. A path that is filled in is enough to get past the first check, so
    // it is the data set that stops the second attempt, and the earlier file error is cleared.
    page.markView()->pathFrame()->lineEdit()->setText(m_dir.path() + QStringLiteral("/any.json"));
    page.finishButton()->click();
    EXPECT_EQ(0, left.count());
    EXPECT_EQ(utf8("获取数据集失败"), toastText(page.handOff()));
    EXPECT_TRUE(page.markView()->errorLabel()->text().isEmpty());
}

// ---- Zip packages -------------------------------------------------------------------------

TEST_F(MixedCreation, PackageIsOptionalOnlyWhenCreatingTheFourKinds)
{
    // Creating a single-classification set needs a package while the other four kinds do not. The
    // last entry repeats video classification in add mode, where the package becomes required
    // again.
    const struct
    {
        int application;
        bool adding;
        bool required;
    } cases[] = {{APPLICATION_SINGLE_CLASSIFY, false, true}, {APPLICATION_MULTI_CLASSIFY, false, false},
                 {APPLICATION_VIDEO_CLASSIFY, false, false}, {APPLICATION_VIDEO_BEHAVIOR, false, false},
                 {APPLICATION_IMAGE_CONTRAST, false, false}, {APPLICATION_VIDEO_CLASSIFY, true, true}};
    int n = 0;
    for (const auto &c : cases) {
        open(c.application);
        CDataSetCreateWithPicPackge page;
        if (c.adding) {
            // The type is taken from the workspace opened just before, so the new set fits the
            // kind under test. The workspace is opened a second time for the client to pick the
            // set up before the page asks for it by id.
            const int id = addDataSet("existing" + std::to_string(n), CDataCenter::instance()->getDataSetType(),
                                      BIRD_TYPE_NONE);
            open(c.application);
            page.showWithAlreadySet(id);
            ASSERT_TRUE(page.isAddMode());
        } else {
            page.nameEdit()->setText(QStringLiteral("pkg%1").arg(++n));
        }
        QSignalSpy done(&page, &CDataSetCreateWithPicPackge::signalCancelBtnClicked);
        page.confirmButton()->click();
        // Lets the work begun by the confirmation finish, so the error text, the signal and the
        // toast are final when they are read.
        clienttest::finishZipStarts(&page);
        EXPECT_EQ(c.required ? utf8("请上传压缩包文件") : QString(), page.packageError()->text()) << c.application;
        // Despite its name the signal also reports a successful creation: it is expected once when
        // the page is done and not at all when the package is refused.
        EXPECT_EQ(c.required ? 0 : 1, done.count()) << c.application;
        if (!c.required) {
            EXPECT_EQ(utf8("创建成功"), page.toast() ? page.toast()->msgText() : QString());
        }
    }
}

TEST_F(MixedCreation, VideoPackagesFromFiveGibibytesAreRefused)
{
    const QString big = m_dir.path() + QStringLiteral("/big.zip");
    const QString fits = m_dir.path() + QStringLiteral("/fits.zip");
    // 5 * 1024 * 1024 * 1024 is 5368709120, the first size that is refused; one byte less is still
    // taken.
    for (const auto &file : {std::make_pair(big, Q_INT64_C(5368709120)), std::make_pair(fits, Q_INT64_C(5368709119))}) {
        QFile sparse(file.first);
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        // Resizing sets the length without writing any data, so on file systems with sparse files
        // the two packages take hardly any space.
        ASSERT_TRUE(sparse.resize(file.second));
    }
    const struct
    {
        int application;
        const QString &path;
        bool taken;
    } cases[] = {{APPLICATION_VIDEO_CLASSIFY, big, false}, {APPLICATION_VIDEO_CLASSIFY, fits, true},
                 {APPLICATION_VIDEO_BEHAVIOR, big, false}, {APPLICATION_SINGLE_CLASSIFY, big, true}};
    for (const auto &c : cases) {
        CDataCenter::instance()->setApplicationType(c.application);
        CDataSetCreateWithPicPackge page;
        // Emits the page's own signal as if a file had been picked, which needs no file dialog.
        // Nothing is confirmed afterwards, so no package is sent.
        emit page.signalFilePathChoose(c.path);
        EXPECT_EQ(c.taken ? c.path : QString(), page.zipPath()) << c.application << " " << c.path.toStdString();
        // A refused file leaves the path empty and gives the same text as having chosen none. The
        // single-classification entry shows that the limit belongs to the video kinds.
        EXPECT_EQ(c.taken ? QString() : utf8("请上传压缩包文件"), page.packageError()->text());
    }
}

TEST_F(MixedCreation, UnverifiedCodesOpenTheirDialogAndOthersFail)
{
    QWidget main;
    ShowMessageTip::instance()->setMainWidget(&main);
    const struct
    {
        const char *code;
        bool unverified;
    } cases[] = {{"20166", true}, {"20169", true}, {"20165", false}};
    for (const auto &c : cases) {
        open(APPLICATION_VIDEO_CLASSIFY);
        // Removes what is left of the previous case's script, so the answer carries the code of
        // this case.
        m_fake.clearScripts();
        m_fake.script("/algorithms/dataset/save", FakeReply::envelope(c.code, "no"), 3);
        CDataSetCreateWithPicPackge page;
        page.nameEdit()->setText(QStringLiteral("v%1").arg(QLatin1String(c.code)));
        // Filled from inside the dialog handler, which holds it by reference. It must live until
        // the confirmation has been worked through, so it is declared outside the if block.
        QString unverifiedTitle;
        if (c.unverified) {
            whenDialogOpens("Lumafold::CModalTipDialog", [&](QDialog *dialog) {
                unverifiedTitle = static_cast<Lumafold::CModalTipDialog *>(dialog)->contentTitle();
                dialog->reject();
            });
        }
        page.confirmButton()->click();
        clienttest::finishZipStarts(&page);
        if (c.unverified) {
            EXPECT_EQ(utf8("用户未认证"), unverifiedTitle) << c.code;
            // The special dialog replaces the general failure dialog; the user must not get both.
            EXPECT_EQ(nullptr, page.tipDialog());
        } else {
            ASSERT_NE(nullptr, page.tipDialog()) << c.code;
            EXPECT_EQ(utf8("失败"), page.tipDialog()->contentTitle());
        }
    }
    m_fake.clearScripts();
    // main is about to be destroyed, so the singleton has to let go of its pointer first.
    ShowMessageTip::instance()->setMainWidget(nullptr);
}

TEST_F(MixedCreation, DroppedFileIsTakenAndTheCoreRefusalShown)
{
    open(APPLICATION_SINGLE_CLASSIFY);
    CDataSetCreateWithPicPackge page;
    page.show();
    // A plain text file on purpose: the page takes the path without looking at its kind, and the
    // refusal comes only after confirming.
    const QString text = m_dir.path() + QStringLiteral("/notes.txt");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a package");
    file.close();
    QMimeData mime;
    // Two files are dropped and the first one counts. The mime data must outlive both events,
    // because they hold only a pointer to it.
    mime.setUrls({QUrl::fromLocalFile(text), QUrl::fromLocalFile(m_dir.path() + QStringLiteral("/second.zip"))});
    // A drop reaches the area that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page.dropArea(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page.dropArea(), &drop);
    EXPECT_EQ(text, page.zipPath());
    page.nameEdit()->setText(QStringLiteral("dropped"));
    page.confirmButton()->click();
    clienttest::finishZipStarts(&page);
    ASSERT_NE(nullptr, page.tipDialog());
    EXPECT_EQ(utf8("失败"), page.tipDialog()->contentTitle());
    // Only checks that some reason is given, so the wording can change without touching this test.
    EXPECT_FALSE(page.tipDialog()->contentText().isEmpty());
}
