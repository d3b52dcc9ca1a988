/*
 * Drives the batch-selection bar on its own, then the picture page against a fake platform. Page
 * tests open a data set through the fixture, click the real widgets, and judge the outcome by the
 * requests the fake recorded, the toast widgets under the page, and the signals given. A scripted
 * reply has to be registered before the click that uses it up. Delete and automatic-mark checks
 * read the result straight after the click, while list and tag requests are polled for, because
 * they arrive later.
 */
#include "PicturePageFixture.h"
#include "ClientTestSupport.h"

#include "FakeContent.h"
#include "QtWait.h"
#include "data-set-browsing/viewMultiSelectFrame.h"
#include "hub/widgets/AIModelTipsWidget.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "mark-editing/selectMarkTypeWidget.h"

#include "CCheckBox.h"
#include "CComboButton.h"
#include "CDialogWithBottom.h"
#include "CIconTextPushButton.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CSearchLine.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using clienttest::utf8;

// Collects toasts from the whole widget tree below the page, so the result holds every toast
// object still alive, old ones included. A test that compares the exact list has to delete earlier
// toasts first.
QStringList toasts(const QWidget *page)
{
    QStringList texts;
    for (const Lumafold::CNomalMessage *message : page->findChildren<Lumafold::CNomalMessage *>())
        texts << message->msgText();
    return texts;
}

// Returns the first action whose text equals the UTF-8 text exactly, or nullptr when none does.
// The button must already have its menu.
QAction *menuAction(QPushButton *button, const char *text)
{
    for (QAction *action : button->menu()->actions())
        if (action->text() == utf8(text))
            return action;
    return nullptr;
}

// The batch bar reports in a fixed order; each row is what the user does and
// the signals it must give, in order.
struct BarCase
{
    const char *name;
    std::function<void(viewMultiSelectFrame &)> act;
    QStringList expected;
    // Checked twice: against isSelecting() and against the batch delete button, which is to be
    // hidden exactly while selecting.
    bool selectingAfter;
};

} // namespace

TEST(BatchBar, ReportsTheUsersActionsInOrder)
{
    // The rows below capture this by reference, so it has to stay declared before the table and in
    // the same scope.
    const auto begin = [](viewMultiSelectFrame &bar) { bar.multiDeleteButton()->click(); };
    // The numbers after "all" match Qt::CheckState: 2 checked, 1 partial, 0 unchecked. In the
    // select-all row, finishing first takes the check back ("all 0") and only then reports "end";
    // with nothing checked there is no state change, so "end" comes alone.
    const BarCase cases[] = {
        {"idle after construction", [](viewMultiSelectFrame &) {}, {}, false},
        {"batch delete begins once", [&](viewMultiSelectFrame &bar) { begin(bar); begin(bar); }, {"begin"}, true},
        {"select all then done",
         [&](viewMultiSelectFrame &bar) {
             begin(bar);
             bar.selectAllBox()->click();
             bar.completeButton()->click();
         },
         {"begin", "all 2", "all 0", "end"},
         false},
        {"done with nothing checked", [&](viewMultiSelectFrame &bar) { begin(bar); bar.completeButton()->click(); },
         {"begin", "end"}, false},
        {"reset while idle", [](viewMultiSelectFrame &bar) { bar.reset(); }, {}, false},
        {"partial state", [&](viewMultiSelectFrame &bar) { begin(bar); bar.setSelectAllState(1); },
         {"begin", "all 1"}, true},
        {"delete keeps selecting", [&](viewMultiSelectFrame &bar) { begin(bar); bar.deleteButton()->click(); },
         {"begin", "delete"}, true},
    };
    for (const BarCase &c : cases) {
        // A new bar for each row keeps the selecting state and check state of one row from
        // reaching the next.
        viewMultiSelectFrame bar;
        bar.show();
        QStringList seen;
        // Connected after construction and show() but before the action, so the list holds only
        // what the action itself caused.
        QObject::connect(&bar, &viewMultiSelectFrame::signalMultiSelectBegin, [&] { seen << "begin"; });
        QObject::connect(&bar, &viewMultiSelectFrame::signalMultiSelectEnd, [&] { seen << "end"; });
        QObject::connect(&bar, &viewMultiSelectFrame::signalDeleteBtnClicked, [&] { seen << "delete"; });
        QObject::connect(&bar, &viewMultiSelectFrame::signalSelectAllStateChanged,
                         [&](int state) { seen << QStringLiteral("all %1").arg(state); });
        c.act(bar);
        EXPECT_EQ(c.expected, seen) << c.name;
        EXPECT_EQ(c.selectingAfter, bar.isSelecting()) << c.name;
        // isHidden() reads the widget's own hide flag, so the result does not depend on whether
        // the parent is shown.
        EXPECT_EQ(c.selectingAfter, bar.multiDeleteButton()->isHidden()) << c.name;
        // Only this row leaves the box half checked; the value set from outside must be readable
        // again, not just reported by the signal.
        if (QString::fromLatin1(c.name) == QLatin1String("partial state")) {
            EXPECT_EQ(1, bar.getSelectAllState());
        }
    }
}

// Adds what the picture tests share: a zip to upload, a filter for list requests, and a page
// already filled with three pictures.
class PictureActions : public PicturePage
{
protected:
    void TearDown() override
    {
        // Uploads started here must not outlive the fake.
        PicturePage::TearDown();
    }

    // A zip holding one small picture.
    QString makeZip()
    {
        // The source folder and the zip lie side by side in the temporary directory, so the
        // archive is not written into the folder being packed.
        const QString folder = m_dir.filePath(QStringLiteral("zipsrc"));
        QDir().mkpath(folder);
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(folder + QStringLiteral("/a.jpg"));
        const QString zip = m_dir.filePath(QStringLiteral("pics.zip"));
        return clienttest::zipFolder(folder, zip);
    }

    // Matches two fragments of the path, so whatever stands between them may vary. Returns copies;
    // after clearRequests(), front() is the first list request since then.
    std::vector<FakeRequest> listRequests() const
    {
        std::vector<FakeRequest> list;
        for (const FakeRequest &request : m_fake.requests())
            if (request.path.find("/datasets/file/") != std::string::npos
                && request.path.find("list/query") != std::string::npos)
                list.push_back(request);
        return list;
    }

    // The page with its three files 1..3 delivered (file ids included).
    viewDataSetPgae *withThreeFiles()
    {
        viewDataSetPgae *page = openSet(APPLICATION_DETECTION, DATASET_DETECTION, 3);
        EXPECT_TRUE(page->showPicInfo(m_id, QString(), QStringLiteral("pics"), QString(), 0));
        for (int i = 1; i <= 3; ++i) {
            DownloadPicInfo record = result(page, i, 3);
            // Ids are built from the set and the index: with m_id 7 the second file is "F7_2". The
            // delete test expects these same ids in its request.
            record.fileID = "F" + std::to_string(m_id) + "_" + std::to_string(i);
            deliver(page, record);
        }
        return page;
    }
};

// No wait stands between click and check, so the whole exchange with the platform has to be done
// when click() returns.
TEST_F(PictureActions, DeletingChosenPicturesSendsOneRequestAndARefusalKeepsTheChoice)
{
    viewDataSetPgae *page = withThreeFiles();
    ASSERT_EQ(3, page->storedCount());
    page->lowerBatchBar()->multiDeleteButton()->click();
    EXPECT_TRUE(page->isMultiSelect());
    // Entering the mode also marks the pictures that were delivered before it began.
    EXPECT_TRUE(page->findPicInfo(2).multiSelect);
    // The selection keeps the order of choosing, not of ids. Choosing gives 3, 1, 2; dropping 1
    // leaves 3, 2; choosing 1 again appends it, giving 3, 2, 1. The second choice of 1 must not
    // add a duplicate.
    for (int id : {3, 1, 2})
        page->slotsMultiDeleteChoosed(true, id);
    page->slotsMultiDeleteChoosed(false, 1);
    page->slotsMultiDeleteChoosed(true, 1);
    page->slotsMultiDeleteChoosed(true, 1);
    ASSERT_EQ((QList<int>{3, 2, 1}), page->selection());

    // The script covers one request only: the first delete is refused, and the second click below
    // gets the fake's normal reply.
    m_fake.script("/algorithms/datasets/file/delete", FakeReply::envelope("500", utf8("删除失败").toStdString()));
    page->lowerBatchBar()->deleteButton()->click();
    EXPECT_EQ((QList<int>{3, 2, 1}), page->selection());
    EXPECT_EQ(3, page->storedCount());
    EXPECT_TRUE(toasts(page).contains(utf8("删除失败"))) << toasts(page).join('|').toStdString();

    page->lowerBatchBar()->deleteButton()->click();
    const auto sent = m_fake.requestsTo("/algorithms/datasets/file/delete");
    // One request per click, whatever the number of pictures: the refused one and the accepted
    // one. The last is the accepted one, with its ids joined by commas in the order of choosing.
    ASSERT_EQ(2u, sent.size());
    const std::string prefix = "F" + std::to_string(m_id) + "_";
    EXPECT_EQ(prefix + "3," + prefix + "2," + prefix + "1", sent.back().field("ids"));
    DataSetVerInfo record;
    ASSERT_TRUE(CDataCenter::instance()->getDataSetByID(m_id, record));
    EXPECT_EQ(0, record.fileNum);  // the count of the request: 3 taken off
    EXPECT_TRUE(page->selection().isEmpty());
    EXPECT_TRUE(toasts(page).contains(utf8("删除成功")));
}

// Both menu actions use the same call and differ only in confirmType, "1" to confirm and "2" to
// delete. The delete is repeated with a refusal to show that the reload does not depend on the
// answer.
TEST_F(PictureActions, AcceptingOrRejectingAllAutomaticMarksSendsItsKindAndReloads)
{
    const struct
    {
        const char *action;
        const char *confirmType;
        bool refused;
    } cases[] = {{"确认全部自动标注结果", "1", false}, {"删除全部自动标注结果", "2", false}, {"删除全部自动标注结果", "2", true}};
    viewDataSetPgae *page = withThreeFiles();
    auto *button = page->findChild<QPushButton *>(QStringLiteral("confirmMarkResultNBtn"));
    ASSERT_NE(nullptr, button);
    for (const auto &c : cases) {
        // Leaves state 0 first; otherwise the final check for state 0 would pass even if the
        // action changed nothing.
        page->TitleFrameClicked(3);
        // Read after the tab change, so that a task started by the tab is not taken for the reload
        // by the action.
        const int before = page->taskId();
        if (c.refused)
            m_fake.script("/algorithms/datasets/automatic-mark/results", FakeReply::envelope("500", "no"));
        QAction *action = menuAction(button, c.action);
        ASSERT_NE(nullptr, action) << c.action;
        action->trigger();
        // Requests of earlier rows are still recorded, so only the last one belongs to this row.
        const auto sent = m_fake.requestsTo("/algorithms/datasets/automatic-mark/results");
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(c.confirmType, sent.back().field("confirmType"));
        // Reloaded in state 0 even after a refusal.
        EXPECT_NE(before, page->taskId()) << c.action;
        EXPECT_EQ(0, page->requestedState()) << c.action;
    }
}

TEST_F(PictureActions, EachKindUploadsThroughItsOwnCallAndReturnsToTheList)
{
    const QString zip = makeZip();
    ASSERT_FALSE(zip.isEmpty());
    const struct
    {
        int application;
        DATASET_TYPE type;
        bool chosen;
        // nullptr means that no toast at all may appear.
        const char *toast;
        bool returns;
    } cases[] = {
        {APPLICATION_SINGLE_CLASSIFY, DATASET_SINGLE_CLASSIFY, true, "图片上传中", true},
        {APPLICATION_MULTI_CLASSIFY, DATASET_MULTI_CLASSIFY, true, "图片上传中", true},
        {APPLICATION_DETECTION, DATASET_DETECTION, true, "图片上传中", true},
        {APPLICATION_SINGLE_CLASSIFY, DATASET_SINGLE_CLASSIFY, false, "未选择图片zip包，上传图片失败", false},
        {APPLICATION_DETECTION, DATASET_DETECTION, false, nullptr, false},
    };
    for (const auto &c : cases) {
        viewDataSetPgae *page = openSet(c.application, c.type, 1);
        ASSERT_TRUE(page->showPicInfo(m_id, QStringLiteral("T1"), QStringLiteral("cat"), QString(), 0));
        // Takes the place of the file dialog; an empty path is what a cancelled choice gives.
        page->setFileChooser([&](const QString &, const QString &filter) {
            EXPECT_EQ(QStringLiteral("*.zip *.ZIP"), filter);
            return c.chosen ? zip : QString();
        });
        // Clears the toasts there so far, because the check below compares the complete list.
        qDeleteAll(page->findChildren<Lumafold::CNomalMessage *>());
        QSignalSpy back(page, &viewDataSetPgae::signalReturnToPrimaryWidget);
        page->findChild<QPushButton *>(QStringLiteral("UploadPicbtn"))->click();
        // The click only brings up the hint; the upload goes on once the hint is confirmed.
        ASSERT_NE(nullptr, page->tipsDialog());
        EXPECT_EQ(utf8("图片上传提示"), page->tipsDialog()->titleText());
        page->tipsDialog()->GetConfirmBtn()->click();
        clienttest::finishZipStarts(page);
        EXPECT_EQ(c.returns ? 1 : 0, back.count()) << c.application << " " << toasts(page).join('|').toStdString();
        // A cancelled choice is answered differently by kind: single classification reports the
        // missing zip, detection stays silent. Neither returns to the list.
        EXPECT_EQ(c.toast ? QStringList{utf8(c.toast)} : QStringList(), toasts(page)) << c.application;
    }
}

// The menu picks what the left button does, and picking alone starts nothing. Download is picked
// twice on purpose: if each pick added a connection, one left click would ask for a path twice.
// After the switch to upload, asked stays at 1, which shows that the download connection is gone.
TEST_F(PictureActions, TheMarkFileButtonKeepsOneConnectionPerMode)
{
    viewDataSetPgae *page = withThreeFiles();
    Lumafold::CComboButton *button = page->markFileButton();
    ASSERT_TRUE(button->isVisibleTo(page));
    int asked = 0;
    page->setFileChooser([&](const QString &caption, const QString &filter) {
        ++asked;
        EXPECT_EQ(utf8("请选择图片保存路径..."), caption);
        EXPECT_TRUE(filter.isEmpty());
        return QString();
    });
    QSignalSpy manual(page, &viewDataSetPgae::skipTo_MaualMark_Widget);
    QAction *download = menuAction(button->rightButton(), "下载标注文件");
    QAction *upload = menuAction(button->rightButton(), "上传标注文件");
    download->trigger();
    download->trigger();
    button->leftButton()->click();
    EXPECT_EQ(1, asked);
    EXPECT_EQ(0, manual.count());
    EXPECT_EQ(utf8("下载标注文件"), button->leftButton()->text());

    upload->trigger();
    button->leftButton()->click();
    EXPECT_EQ(1, asked);
    EXPECT_EQ(1, manual.count());
}

// The tab index and the isTag value sent are different numberings: tab 1 asks for "3", tab 2 for
// "4", tab 3 for "2". Tab 0 comes last, so that going back to it is a real change.
TEST_F(PictureActions, TabsAskForTheirMarkState)
{
    viewDataSetPgae *page = withThreeFiles();
    const struct
    {
        int tab;
        const char *isTag;
    } cases[] = {{1, "3"}, {2, "4"}, {3, "2"}, {0, ""}};
    // A list request of the tab before (the page's first list, too) may
    // still reach the platform after the click: the tab's own one comes.
    const auto asked = [this](const std::string &isTag) {
        // Looks through all recorded list requests instead of the first, since a late one from the
        // previous tab may come ahead.
        for (const FakeRequest &request : listRequests())
            if (request.field("isTag") == isTag)
                return true;
        return false;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tab);
        m_fake.clearRequests();
        page->TitleFrameClicked(c.tab);
        TALVERO_WAIT_TRUE(asked(c.isTag), 5000);
    }
}

TEST_F(PictureActions, ATagSearchAsksForTheTagUntilItIsCleared)
{
    const int other = addDataSet("ocr", DATASET_OCR, BIRD_TYPE_NONE, 0, 1);
    // The fixture's helpers work on m_id, so the detection set becomes the current one and the OCR
    // set is kept apart in `other`.
    m_id = addDataSet("pics", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, 0, 25);
    {
        // The fake's state is shared, so it is changed under its mutex; the block ends before the
        // page opens, leaving the lock free for the fake's replies.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        auto &content = FakeContent::of(m_fake.state()).dataSets[m_id];
        content.labels.push_back(FakeTagNode{"L1", "car", "", 0, {}});
        content.labels.push_back(FakeTagNode{"L2", "bus", "", 0, {}});
        for (int i = 0; i < 25; ++i) {
            FakeFile file;
            file.id = "F" + std::to_string(i);
            file.name = "p.jpg";
            // Files 0 to 14 carry L1 and 15 to 24 carry L2, so "car" has 15 of the 25 pictures.
            file.labelTagId = i < 15 ? "L1" : "L2";
            content.files.push_back(file);
        }
    }
    open(APPLICATION_DETECTION);
    DataSetVerInfo known;
    ASSERT_TRUE(WaitKnown(m_id, known));
    auto *page = static_cast<viewDataSetPgae *>(m_workspace->ensurePage(CPrimaryWidget::PagePictures));
    page->show();
    ASSERT_TRUE(page->showPicInfo(m_id, QString(), QStringLiteral("pics"), QString(), 0));
    // The table maps tag name to tag id and is filled only after showPicInfo() has returned, hence
    // the wait.
    TALVERO_WAIT_EQ(2, page->searchTable().size(), 5000);
    EXPECT_EQ(QStringLiteral("L1"), page->searchTable().value(QStringLiteral("car")));
    EXPECT_TRUE(page->searchLine()->isVisibleTo(page));

    // An unknown name starts nothing.
    QTest::qWait(200);
    m_fake.clearRequests();
    page->searchLine()->setText(QStringLiteral("truck"));
    page->onSearchButtonClicked();
    // Nothing can be polled for when no request is expected, so a fixed pause gives a wrong one
    // time to show up.
    QTest::qWait(200);
    EXPECT_TRUE(listRequests().empty());

    page->searchLine()->setText(QStringLiteral("car"));
    page->onSearchButtonClicked();
    TALVERO_WAIT_TRUE(!listRequests().empty(), 5000);
    EXPECT_EQ("L1", listRequests().front().field("ids"));
    // The search's own task sizes the list to the tag's pictures.
    deliver(page, result(page, 1, 15));
    // One picture was delivered, yet 15 are stored: the list is sized by the total in the result,
    // not by the number received.
    EXPECT_EQ(15, page->storedCount());

    // A page change keeps the search.
    m_fake.clearRequests();
    page->pagingCtrl()->setCurrentPage(1);
    TALVERO_WAIT_TRUE(!listRequests().empty(), 5000);
    EXPECT_EQ("L1", listRequests().front().field("ids"));

    // Cleared: the whole data set again.
    m_fake.clearRequests();
    // Emptying the field is enough to reload, without the search button. The request must then
    // lack "ids" altogether, not carry it empty.
    page->searchLine()->clear();
    TALVERO_WAIT_TRUE(!listRequests().empty(), 5000);
    EXPECT_FALSE(listRequests().front().hasField("ids"));

    // An OCR set offers no search and keeps no other set's tags.
    open(APPLICATION_OCR);
    DataSetVerInfo record;
    ASSERT_TRUE(WaitKnown(other, record));
    ASSERT_TRUE(page->showPicInfo(other, QString(), QStringLiteral("ocr"), QString(), 0));
    // Gives a late tag reply time to arrive, so that the table is checked after it could have been
    // filled again.
    QTest::qWait(100);
    EXPECT_TRUE(page->searchTable().isEmpty());
    EXPECT_FALSE(page->searchLine()->isVisibleTo(page));
}

class MarkingEntry : public PictureActions
{
protected:
    // A failed ASSERT_ leaves only this function, not the calling test. QFile::copy() does not
    // overwrite, so call this once per temporary directory.
    void installTool()
    {
        const QString folder = m_dir.filePath(QStringLiteral("Marquell"));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::copy(QStringLiteral(FAKE_MARQUELL_PATH), folder + QStringLiteral("/Marquell")));
        // The plan lies next to the copied program. It is written out when `plan` closes at the
        // end of the function, before a test presses the mark button.
        QFile plan(folder + QStringLiteral("/fake_marquell_plan.json"));
        ASSERT_TRUE(plan.open(QIODevice::WriteOnly));
        plan.write(QJsonDocument(QJsonObject{{QStringLiteral("writeResult"), false}}).toJson());
    }

    // Opens a set of two pictures and marks the first markedFiles of them, so the argument must be
    // 0 to 2. The marks are set before showPicInfo(), so the page's first load can already see
    // them.
    viewDataSetPgae *mixedDetection(int markedFiles)
    {
        viewDataSetPgae *page = openSet(APPLICATION_BLEND_DETECTION, DATASET_BLEND, 2, BIRD_TYPE_BLEND_DETECTION);
        {
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            auto &content = FakeContent::of(m_fake.state()).dataSets[m_id];
            content.labels.push_back(FakeTagNode{"L1", "car", "", 0, {}});
            for (int i = 0; i < markedFiles; ++i)
                content.files[i].isTag = 3;
        }
        EXPECT_TRUE(page->showPicInfo(m_id, QString(), QStringLiteral("pics"), QString(), 0));
        return page;
    }

    // Runs the mark button; `inDialog` acts on the shape dialog while it runs.
    void pressMark(viewDataSetPgae *page, std::function<void(Lumafold::CDialogWithBottom *)> inDialog)
    {
        m_dialogSeen = false;
        // A modal dialog keeps click() from returning, so the handler is queued beforehand and
        // runs inside the dialog's own event loop.
        QTimer::singleShot(0, page, [this, inDialog]() {
            auto *dialog = qobject_cast<Lumafold::CDialogWithBottom *>(QApplication::activeModalWidget());
            m_dialogSeen = dialog != nullptr;
            if (dialog) {
                inDialog(dialog);
                // A dialog left open would block click() for good, so one that the handler did not
                // close is rejected here.
                if (dialog->isVisible())
                    dialog->reject();
            }
        });
        page->findChild<QPushButton *>(QStringLiteral("MarkPicBtn"))->click();
        // Without a dialog the timer has not fired yet. It runs here, finds no modal widget and
        // leaves m_dialogSeen false, instead of firing in a later call.
        QCoreApplication::processEvents();
    }

    bool m_dialogSeen = false;
};

TEST_F(MarkingEntry, MixedDetectionAsksForTheShapeOnlyWhileThereAreNoMarks)
{
    installTool();
    viewDataSetPgae *page = mixedDetection(0);
    QSignalSpy started(page, &viewDataSetPgae::openMarquellExeSucc);

    // A refused switch keeps the tool closed and says why.
    m_fake.script("/algorithms/dataset/tagging/mode/switch", FakeReply::envelope("500", "no"));
    pressMark(page, [&](Lumafold::CDialogWithBottom *dialog) {
        EXPECT_EQ(QStringLiteral("m_CDialogWithBottom"), dialog->objectName());
        // Shape 1 is preselected; choosing 2 shows that the user's choice is sent, not the
        // default.
        EXPECT_EQ(1, page->markTypeChooser()->getMarkType());
        page->markTypeChooser()->setMarkType(2);
        dialog->GetConfirmBtn()->click();
    });
    EXPECT_TRUE(m_dialogSeen);
    EXPECT_EQ(0, started.count());
    EXPECT_TRUE(toasts(page).contains(utf8("修改标注方式失败,只有当数据集下没有已标注和待确认图片时才能修改标注方式")));

    // Accepted: the tool starts with the chosen shape.
    pressMark(page, [&](Lumafold::CDialogWithBottom *dialog) {
        page->markTypeChooser()->setMarkType(2);
        dialog->GetConfirmBtn()->click();
    });
    EXPECT_EQ(1, started.count());
    EXPECT_EQ("2", m_fake.requestsTo("/algorithms/dataset/tagging/mode/switch").back().field("taggingMode"));
    // Waits for the started tool to end, so that it does not outlast the test and its temporary
    // folder.
    TALVERO_WAIT_TRUE(!CDataCenter::instance()->IsMarquellRunning(), 10000);
}

// The marks of the set shown before are not this set's: a set without
// pictures has none, and its one choice of shape is still to be made.
TEST_F(MarkingEntry, ASetWithoutPicturesAsksForTheShapeWhateverSetCameBefore)
{
    installTool();
    // Kept in its own variable, because mixedDetection() opens a further set, with one marked
    // picture, which the page shows first.
    const int empty = addDataSet("empty", DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION, 0, 0);
    viewDataSetPgae *page = mixedDetection(1);
    QSignalSpy started(page, &viewDataSetPgae::openMarquellExeSucc);
    DataSetVerInfo record;
    ASSERT_TRUE(WaitKnown(empty, record));
    ASSERT_TRUE(page->showPicInfo(empty, QString(), QStringLiteral("empty"), QString(), 0));

    // The empty handler leaves the dialog to be rejected by pressMark(), so the tool must not
    // start.
    pressMark(page, [](Lumafold::CDialogWithBottom *) {});
    EXPECT_TRUE(m_dialogSeen);
    EXPECT_EQ(0, started.count());
    TALVERO_WAIT_TRUE(!CDataCenter::instance()->IsMarquellRunning(), 10000);
}

TEST_F(MarkingEntry, MixedDetectionWithMarksStartsTheToolDirectly)
{
    installTool();
    viewDataSetPgae *page = mixedDetection(1);
    QSignalSpy started(page, &viewDataSetPgae::openMarquellExeSucc);
    // A marked picture has settled the shape, so neither the dialog nor a switch request may
    // appear. Should a dialog open all the same, pressMark() closes it and the test fails instead
    // of hanging.
    pressMark(page, [](Lumafold::CDialogWithBottom *) {});
    EXPECT_FALSE(m_dialogSeen);
    EXPECT_EQ(1, started.count());
    EXPECT_EQ(0u, m_fake.requestsTo("/algorithms/dataset/tagging/mode/switch").size());
    TALVERO_WAIT_TRUE(!CDataCenter::instance()->IsMarquellRunning(), 10000);
}
