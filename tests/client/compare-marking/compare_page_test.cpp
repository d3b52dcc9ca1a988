// The image comparison marking page in the data set workspace against the
// fake platform: downloaded pictures, counts, the scene-set question, saving
// when leaving a picture or changing the filter, the deletion of marked
// pictures, the answers to the shell's leave requests, the hint and help
// dialog, and the screens.

#include "ClientTestSupport.h"
#include "DataSetWorkspaceFixture.h"

#include "compare-marking/CContrastCutWidget.h"
#include "compare-marking/CContrastMarkWidget.h"
#include "compare-marking/CContrastPGOverly.h"
#include "compare-marking/CContrastPictureWidget.h"
#include "compare-marking/ContrastPicMarkedWidget.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/DownloadedPictureList.h"
#include "hub/widgets/AICrumb.h"
#include "hub/widgets/PCFilePreviewWidget.h"

#include "CBaseComboBox.h"
#include "CCheckBox.h"
#include "CDialogWithBottom.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "TalveroCore.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using clienttest::settle;
using clienttest::utf8;
using clienttest::whenModalShows;

namespace {

// The fake platform is given its answers and counts its requests by these paths. They have to
// match what the core posts to: with a wrong path, a check that nothing was sent would pass for
// the wrong reason.
const char *const kTagAddRoute = "/algorithms/classification/tag/add";
const char *const kDeleteRoute = "/algorithms/datasets/file/delete";

} // namespace

// Two ways in are used here: requests of the page are answered by the scripted m_fake, while
// pictures are handed over by emitting the core's own signal. The tests so decide which pictures
// arrive, and in which order, without any download.
class ContrastPage : public DataSetWorkspaceFixture
{
protected:
    void SetUp() override
    {
        DataSetWorkspaceFixture::SetUp();
        ASSERT_TRUE(m_pictures.isValid());
        // The one-time hint has its own test.
        CDataCenter::instance()->SetPopupShowStatus(ContrastPicMarkedWidget::kHintKey, false);
    }

    // An image-comparison data set with the scene sets given as (id, name,
    // background, foreground, marked), opened on the page from the workspace.
    struct Scene {
        std::string id, name;
        int background, foreground, marked;
    };
    ContrastPicMarkedWidget *openPage(const std::vector<Scene> &scenes)
    {
        // The data set's file count is the sum over both sides of its scene sets, so the data set
        // and its scenes agree.
        int files = 0;
        for (const Scene &scene : scenes)
            files += scene.background + scene.foreground;
        m_id = addDataSet("scenes", DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE, 0, files);
        for (const Scene &scene : scenes)
            addScene(m_id, scene.id, scene.name, scene.background, scene.foreground, scene.marked);
        open(APPLICATION_IMAGE_CONTRAST);
        DataSetVerInfo record;
        // The record reaches CDataCenter through the event loop. The page is opened by id alone,
        // so the data set has to be known there first.
        EXPECT_TRUE(QTest::qWaitFor([&]() { return CDataCenter::instance()->getDataSetByID(m_id, record); }, 5000));
        m_workspace->show();
        m_workspace->slotsSkipToContrastPicMarkedWidget(m_id);
        // Looked up only after the workspace was told to go to the page. The EXPECT below does not
        // stop the function, so the null check guards the calls after it, and the tests put
        // openPage() in an ASSERT.
        m_page = m_workspace->findChild<ContrastPicMarkedWidget *>();
        EXPECT_TRUE(m_page && m_page->isVisible());
        if (m_page) {
            m_page->forePictures()->setPacing({50, 1});
            m_page->backPictures()->setPacing({50, 1});
        }
        return m_page;
    }

    // A picture of the current request as the core delivers it.
    DownloadPicInfo picture(int imgType, int position, int total, const std::string &fileId)
    {
        // The record carries the task id the page has at this moment, and the page drops records
        // of any other task. Build pictures after the last change of scene set or filter, or they
        // will be ignored. The type is 1 for background and 2 for foreground, and positions start
        // at 1.
        DownloadPicInfo record;
        record.PicID = position;
        record.dataSetID = m_id;
        record.taskId = m_page->taskId();
        record.total = total;
        record.imgType = imgType;
        record.fileID = fileId;
        record.labelItemId = "S1";
        record.width = 1000;
        record.height = 500;
        const QString path = m_pictures.filePath(QString::fromStdString(fileId) + QStringLiteral(".png"));
        // The file is written once for each file id and reused, which matters where the same ids
        // are delivered again after the page is reopened.
        if (!QFile::exists(path)) {
            QImage image(1000, 500, QImage::Format_RGB32);
            image.fill(imgType == 1 ? Qt::darkCyan : Qt::darkYellow);
            image.save(path, "PNG");
        }
        record.localPath = path.toStdString();
        return record;
    }

    // Emits the signal directly, as if the core had just finished a download. The page takes the
    // record in its own time, so callers have to wait for the effect.
    void deliver(const DownloadPicInfo &record)
    {
        DownloadPicInfo copy = record;
        emit CDataCenter::instance()->getCore()->downloadPicRes(copy);
    }

    // Foreground and background pictures delivered and taken by the page.
    void deliverPictures(int foreground, int background)
    {
        for (int i = 1; i <= foreground; ++i)
            deliver(picture(2, i, foreground, "F" + std::to_string(i)));
        for (int i = 1; i <= background; ++i)
            deliver(picture(1, i, background, "B" + std::to_string(i)));
        // This ASSERT leaves only this helper and not the calling test, which goes on with its
        // next line after a timeout.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Full lists are not enough: drawing and saving need a shown picture, so the wait
                // also asks for foreground picture 1. With no foreground pictures there is none to
                // wait for, and that part is skipped.
                return static_cast<int>(m_page->forePictures()->pictures().size()) == foreground
                       && static_cast<int>(m_page->backPictures()->pictures().size()) == background
                       && (foreground == 0 || m_page->currentForeIndex() == 1);
            },
            10000));
        settle();
    }

    CContrastPGOverly *foreOverlay() const
    {
        return m_page->foreMarkWidget()->pane()->pictureWidget()->markOverlay();
    }

    // A finished rectangle drawn on the shown foreground picture.
    void drawForegroundMark()
    {
        // On the 1000 x 500 pictures of this fixture these fractions are the pixels 100, 100, 500
        // and 300, which the save test expects in the request. Handing the rectangle over in one
        // call gives a finished mark without any mouse events.
        _MarkRect_ rect;
        rect.x1 = 0.1f;
        rect.y1 = 0.2f;
        rect.x2 = 0.5f;
        rect.y2 = 0.6f;
        foreOverlay()->setSelectRect(rect);
    }

    // A toast that does not exist or is hidden gives an empty text, so comparing with a message
    // also checks that it is on the screen.
    QString toastText() const
    {
        Lumafold::CNomalMessage *message = m_page->toast();
        return message && message->isVisible() ? message->msgText() : QString();
    }

    QTemporaryDir m_pictures;
    ContrastPicMarkedWidget *m_page = nullptr;
    int m_id = 0;
};

// ---- Pictures and counts -----------------------------------------------------------------------

TEST_F(ContrastPage, FirstPictureOfEachSideShowsAndForeignEntriesAreDropped)
{
    ASSERT_TRUE(openPage({{"S1", "scene", 0, 0, 0}}));
    ASSERT_GT(m_page->taskId(), 0);
    // Only the difference in the task id matters to the page; one above the current id serves as
    // well as an earlier one.
    DownloadPicInfo olderTask = picture(2, 1, 3, "old");
    olderTask.taskId = m_page->taskId() + 1;
    DownloadPicInfo otherSet = picture(2, 1, 3, "other");
    otherSet.dataSetID = m_id + 1;
    // Position 2 arrives before position 1 on both sides. The picture shown first has to be chosen
    // by position and not by arrival.
    deliver(picture(2, 2, 3, "F2"));
    deliver(picture(1, 2, 2, "B2"));
    deliver(olderTask);
    deliver(otherSet);
    deliver(picture(2, 1, 3, "F1"));
    deliver(picture(1, 1, 2, "B1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_page->currentForeIndex() == 1 && m_page->currentBackIndex() == 1; },
                                5000));
    EXPECT_EQ(m_page->foreMarkWidget()->picInfo().fileID, "F1");
    EXPECT_EQ(m_page->backMarkWidget()->picInfo().fileID, "B1");
    EXPECT_EQ(m_page->foreStrip()->currentNumber(), 1);
    // Of the four foreground records sent, F1 and F2 are kept; the one with another task and the
    // one with another data set are gone.
    EXPECT_EQ(m_page->forePictures()->pictures().size(), 2u);
    // The strip has a row for each picture of the announced total, 3, although only two have
    // arrived.
    EXPECT_EQ(m_page->foreStrip()->rowCount(), 3);
    EXPECT_EQ(m_page->backStrip()->rowCount(), 2);
}

// Comparison marking marks differences, not behaviours: the crumb the route
// from the data set list adds reads as the other picture marking pages'.
TEST_F(ContrastPage, TheCrumbSaysMarkingNotBehaviourMarking)
{
    ASSERT_TRUE(openPage({{"S1", "scene", 1, 1, 0}}));
    EXPECT_EQ((QStringList{QStringLiteral("数据集管理"), QStringLiteral("标注")}),
              m_workspace->crumb()->crumbTexts());
}

// In the data set area of the default 1280 x 800 window (1073 wide) the
// hints above both pictures show whole.
TEST_F(ContrastPage, TheHintsAboveThePicturesShowWholeInTheDefaultWindow)
{
    // The style sets fonts and margins, so the widths and heights measured below mean something
    // only while it is in force.
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    ASSERT_TRUE(openPage({{"S1", "scene", 1, 1, 0}}));
    m_workspace->resize(1073, 610);
    settle();
    for (const char *name : {"BackGroundLabel", "ForeMarklabel"}) {
        SCOPED_TRACE(name);
        auto *hint = m_page->findChild<QLabel *>(QLatin1String(name));
        ASSERT_NE(nullptr, hint);
        EXPECT_TRUE(hint->isVisible());
        // A label that wraps needs the height of its text at the present width, which may be
        // several lines; one that does not wrap needs a single line.
        const int lines = hint->wordWrap() ? hint->heightForWidth(hint->width())
                                           : hint->fontMetrics().height();
        EXPECT_GE(hint->height(), lines);
        // The width is checked only without wrapping, because a wrapping label puts text that is
        // too wide on a further line.
        if (!hint->wordWrap()) {
            EXPECT_GE(hint->contentsRect().width(), hint->fontMetrics().horizontalAdvance(hint->text()));
        }
        // A widget is cut off at the edges of its parent. A label can be large enough for its text
        // and still not show whole, so its rectangle is also compared with the parent's in the
        // parent's coordinates.
        const QWidget *row = hint->parentWidget();
        EXPECT_TRUE(row->rect().contains(QRect(hint->mapTo(row, QPoint(0, 0)), hint->size())));
    }
}

TEST_F(ContrastPage, FilterButtonsCountTheSceneSetsForegroundPictures)
{
    ASSERT_TRUE(openPage({{"S1", "scene", 2, 12, 7}}));
    // The two background pictures are not counted: the total is 12, not 14. Unmarked is the rest,
    // 12 - 7 = 5.
    EXPECT_EQ(m_page->filterButton(0)->text(), utf8("全部 (12)"));
    EXPECT_EQ(m_page->filterButton(1)->text(), utf8("已标注 (7)"));
    EXPECT_EQ(m_page->filterButton(2)->text(), utf8("未标注 (5)"));
    EXPECT_TRUE(m_page->filterButton(0)->isChecked());
}

TEST_F(ContrastPage, UnsavedMarksAskBeforeAnotherSceneSet)
{
    ASSERT_TRUE(openPage({{"S1", "first", 0, 0, 0}, {"S2", "second", 0, 0, 0}}));
    ASSERT_EQ(m_page->sceneChooser()->count(), 2);
    ASSERT_EQ(m_page->currentScene().tagID, "S1");
    // The scene sets hold no pictures to draw on, so the unsaved state is set through the slot
    // directly.
    m_page->foreMarkWidget()->SlotChangeMark();

    QString asked;
    // The answer has to be arranged before the chooser is touched. The question is modal and is
    // put inside setCurrentIndex(), which does not return until the dialog is closed.
    whenModalShows<Lumafold::CModalTipDialog>([&asked](Lumafold::CModalTipDialog *dialog) {
        asked = dialog->contentTitle();
        dialog->GetCancelBtn()->click();
    });
    m_page->sceneChooser()->setCurrentIndex(1);
    EXPECT_EQ(asked, utf8("是否切换场景集"));
    // The chooser had already moved to the second entry when the question came, so a refusal must
    // set it back, or it would name a scene set the page does not show.
    EXPECT_EQ(m_page->sceneChooser()->currentIndex(), 0);
    EXPECT_EQ(m_page->currentScene().tagID, "S1");
    EXPECT_TRUE(m_page->foreMarkWidget()->isMarkChanged());

    // Closed without a button: the same as "取消".
    whenModalShows<Lumafold::CModalTipDialog>([](Lumafold::CModalTipDialog *dialog) { dialog->reject(); });
    m_page->sceneChooser()->setCurrentIndex(1);
    EXPECT_EQ(m_page->sceneChooser()->currentIndex(), 0);

    // Kept for comparison: a confirmed change starts a new request with its own task id, so late
    // pictures of the first scene set can be told apart and dropped.
    const int task = m_page->taskId();
    clienttest::answerNextPrompt(true);
    m_page->sceneChooser()->setCurrentIndex(1);
    EXPECT_EQ(m_page->currentScene().tagID, "S2");
    EXPECT_FALSE(m_page->foreMarkWidget()->isMarkChanged());
    EXPECT_NE(m_page->taskId(), task);
}

// ---- Saving ------------------------------------------------------------------------------------

TEST_F(ContrastPage, LeavingAPictureSavesItsMarksAsPixelRectangles)
{
    ASSERT_TRUE(openPage({{"S1", "scene", 0, 0, 0}}));
    deliverPictures(2, 1);
    drawForegroundMark();
    ASSERT_TRUE(m_page->foreMarkWidget()->isMarkChanged());
    // Requests made while the page was opening are forgotten, so the count below covers only what
    // leaving the picture sends.
    m_fake.clearRequests();
    m_fake.script(kTagAddRoute, FakeReply::ok(), 2);

    emit m_page->foreMarkWidget()->SignalNextPic();
    EXPECT_EQ(toastText(), utf8("图片保存成功"));
    EXPECT_EQ(m_page->currentForeIndex(), 2);
    EXPECT_EQ(m_page->foreStrip()->currentNumber(), 2);
    const std::vector<FakeRequest> saves = m_fake.requestsTo(kTagAddRoute);
    ASSERT_EQ(saves.size(), 1u);
    // The mark's fractions times the picture's 1000 x 500: 0.1 and 0.5 of the width, 0.2 and 0.6
    // of the height.
    EXPECT_EQ(saves[0].field("tagCoords"), "100 100 500 300");
    EXPECT_EQ(saves[0].field("labelItemId"), "S1");
    EXPECT_EQ(saves[0].field("dataItemId"), "F1");
    EXPECT_EQ(saves[0].field("apply"), "0");
    EXPECT_EQ(saves[0].field("dataSetId"), std::to_string(m_id));
    // The record also holds the local path of the picture. That path must not get into any field
    // of the request, so every one is searched for the temporary folder.
    for (const auto &field : saves[0].form)
        EXPECT_EQ(field.second.find(m_pictures.path().toStdString()), std::string::npos) << field.first;
    // The stored record keeps the saved marks for a return to the picture.
    EXPECT_EQ(m_page->forePictures()->pictureAt(1).marks.size(), 1u);

    // Back on picture 1, nothing changed: leaving it sends nothing.
    m_fake.clearRequests();
    emit m_page->foreMarkWidget()->SignalPrePic();
    EXPECT_EQ(m_page->currentForeIndex(), 1);
    EXPECT_EQ(m_fake.countTo(kTagAddRoute), 0);
}

TEST_F(ContrastPage, PictureWithoutMarksSendsAnEmptyMarksField)
{
    ASSERT_TRUE(openPage({{"S1", "scene", 0, 0, 0}}));
    deliverPictures(1, 0);
    m_fake.clearRequests();
    m_fake.script(kTagAddRoute, FakeReply::ok());
    // Saves without a change having been made, which leaving a picture would not do.
    EXPECT_TRUE(m_page->foreMarkWidget()->saveMark());
    const std::vector<FakeRequest> saves = m_fake.requestsTo(kTagAddRoute);
    ASSERT_EQ(saves.size(), 1u);
    // The field has to be present and empty; leaving it out of the form is not the same request,
    // so its presence is checked apart from its value.
    EXPECT_TRUE(saves[0].hasField("tagCoords"));
    EXPECT_EQ(saves[0].field("tagCoords"), "");
}

TEST_F(ContrastPage, RefusedSaveKeepsTheUserAndTheMarksOnThePicture)
{
    ASSERT_TRUE(openPage({{"S1", "scene", 0, 0, 0}}));
    deliverPictures(2, 1);
    drawForegroundMark();
    // The answers are used up in this order: one refusal for the move to the next picture, one for
    // the change of filter, then the accepted save at the end.
    m_fake.script(kTagAddRoute, FakeReply::envelope("500", "refused"), 2);
    m_fake.script(kTagAddRoute, FakeReply::ok());

    emit m_page->foreMarkWidget()->SignalNextPic();
    EXPECT_EQ(toastText(), utf8("图片保存失败"));
    // After a refusal nothing may move on: the index, the strip, the mark, the unsaved flag and
    // the hold on the shell all stay as they were, so the user can try again.
    EXPECT_EQ(m_page->currentForeIndex(), 1);
    EXPECT_EQ(m_page->foreStrip()->currentNumber(), 1);
    EXPECT_EQ(foreOverlay()->markCount(), 1);
    EXPECT_TRUE(m_page->foreMarkWidget()->isMarkChanged());
    EXPECT_TRUE(CDataCenter::instance()->isCrumbConfirm());

    // A filter change with those marks fails the same way and keeps the filter.
    m_page->filterButton(1)->click();
    EXPECT_EQ(toastText(), utf8("图片保存失败"));
    EXPECT_EQ(m_page->foregroundState(), 0);
    // The click itself chose the second button, so the page has to set the check back to the first
    // to match the filter still in force.
    EXPECT_TRUE(m_page->filterButton(0)->isChecked());
    EXPECT_EQ(foreOverlay()->markCount(), 1);

    // Accepted again: the next move saves and goes on.
    emit m_page->foreMarkWidget()->SignalNextPic();
    EXPECT_EQ(toastText(), utf8("图片保存成功"));
    EXPECT_EQ(m_page->currentForeIndex(), 2);
}

TEST_F(ContrastPage, FilterChangeSavesUnsavedMarksFirst)
{
    ASSERT_TRUE(openPage({{"S1", "scene", 0, 0, 0}}));
    deliverPictures(2, 1);
    drawForegroundMark();
    m_fake.clearRequests();
    m_fake.script(kTagAddRoute, FakeReply::ok());
    // The picture list is requested anew under another task id once the save has gone through.
    const int task = m_page->taskId();
    m_page->filterButton(2)->click();
    EXPECT_EQ(m_fake.countTo(kTagAddRoute), 1);
    EXPECT_EQ(toastText(), utf8("图片保存成功"));
    EXPECT_EQ(m_page->foregroundState(), 2);
    EXPECT_NE(m_page->taskId(), task);
    EXPECT_FALSE(m_page->foreMarkWidget()->isMarkChanged());
}

// ---- Deleting and leaving ----------------------------------------------------------------------

TEST_F(ContrastPage, MarkedPicturesAreDeletedInBatchesOfFortyNineForegroundFirst)
{
    // A request carries at most 49 ids. 30 + 19 = 49 fit in one, 30 + 20 = 50 need a second, and
    // 50 + 49 = 99 are split as 49, 49 and 1.
    struct Case {
        int foreground, background, requests;
    } cases[] = {{30, 19, 1}, {30, 20, 2}, {50, 49, 3}};
    ASSERT_TRUE(openPage({{"S1", "scene", 0, 0, 0}}));
    QSignalSpy goAhead(AISignalStation::instance(), &AISignalStation::signalContinueCrumbProcess);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.foreground + c.background);
        // Opening the page again gives each case fresh lists under a new task. The pacing is set
        // again after it, and both have to come before deliverPictures(), which builds records
        // with the current task id.
        m_workspace->slotsSkipToContrastPicMarkedWidget(m_id);
        m_page->forePictures()->setPacing({50, 1});
        m_page->backPictures()->setPacing({50, 1});
        deliverPictures(c.foreground, c.background);
        // The widget's signal stands for the user flagging a picture. The ids are the ones
        // deliverPictures() gave the records, F1, F2 and on, then B1, B2 and on.
        for (int i = 1; i <= c.foreground; ++i)
            emit m_page->foreMarkWidget()->signalDeleteStateChange(QStringLiteral("F%1").arg(i), true);
        for (int i = 1; i <= c.background; ++i)
            emit m_page->backMarkWidget()->signalDeleteStateChange(QStringLiteral("B%1").arg(i), true);
        ASSERT_TRUE(CDataCenter::instance()->isCrumbConfirm());
        m_fake.clearRequests();
        m_fake.script(kDeleteRoute, FakeReply::ok(), c.requests);
        goAhead.clear();

        // Plays the shell asking whether it may follow the crumb. The page first sends its
        // deletions and then answers with the same value on signalContinueCrumbProcess.
        emit AISignalStation::instance()->signalsDataSetCrumbResponse(1);
        settle();
        const std::vector<FakeRequest> posts = m_fake.requestsTo(kDeleteRoute);
        ASSERT_EQ(static_cast<int>(posts.size()), c.requests);
        std::string all;
        for (const FakeRequest &post : posts) {
            const std::string ids = post.field("ids");
            // The ids are joined by commas, so the number of commas plus one is the number of ids
            // in this request.
            EXPECT_LE(std::count(ids.begin(), ids.end(), ',') + 1, 49);
            EXPECT_EQ(ids.find(' '), std::string::npos);
            // The requests are joined in the order they were sent, so the order can be checked
            // across the borders between batches.
            all += (all.empty() ? "" : ",") + ids;
        }
        // rfind() with position 0 looks only at the start of the text, so this asks that F1 is the
        // very first id. The next line asks that the last foreground id comes before the first
        // background id.
        EXPECT_EQ(all.rfind("F1,", 0), 0u);
        EXPECT_LT(all.find("F" + std::to_string(c.foreground)), all.find("B1"));
        // No unsaved marks: the shell goes on unasked.
        ASSERT_EQ(goAhead.count(), 1);
        EXPECT_EQ(goAhead.first().at(0).toInt(), 1);
        EXPECT_FALSE(CDataCenter::instance()->isCrumbConfirm());
    }
}

TEST_F(ContrastPage, FailedDeletionShowsTheCoresText)
{
    ASSERT_TRUE(openPage({{"S1", "scene", 0, 0, 0}}));
    deliverPictures(2, 0);
    // One picture is flagged and there are no unsaved marks, so the page has only the deletion to
    // do before it lets the shell go on.
    emit m_page->foreMarkWidget()->signalDeleteStateChange(QStringLiteral("F2"), true);
    m_fake.script(kDeleteRoute, FakeReply::envelope("500", "文件不存在"));
    QSignalSpy goAhead(AISignalStation::instance(), &AISignalStation::signalNavigationProcess);
    emit AISignalStation::instance()->signalNavigationResponse(3, 4);
    settle();
    EXPECT_EQ(toastText(), utf8("文件不存在"));
    EXPECT_EQ(m_page->toast()->state(), 1);
    // A refused deletion does not hold the shell: the go-ahead still comes, with the 3 and 4 of
    // the request unchanged.
    ASSERT_EQ(goAhead.count(), 1);
    EXPECT_EQ(goAhead.first().at(0).toInt(), 3);
    EXPECT_EQ(goAhead.first().at(1).toInt(), 4);
    // The flags are dropped even though the platform refused, so the same pictures are not sent
    // again at the next attempt to leave.
    EXPECT_FALSE(m_page->foreMarkWidget()->IsExistDeletePic());
}

TEST_F(ContrastPage, UnsavedMarksHoldTheShellUntilConfirmed)
{
    ASSERT_TRUE(openPage({{"S1", "scene", 0, 0, 0}}));
    deliverPictures(1, 0);
    drawForegroundMark();
    QSignalSpy closeGoAhead(AISignalStation::instance(), &AISignalStation::signalCloseEventProcess);
    QSignalSpy returnGoAhead(AISignalStation::instance(), &AISignalStation::signalMainWidgetReturnaiProcess);

    QString asked;
    whenModalShows<Lumafold::CModalTipDialog>([&asked](Lumafold::CModalTipDialog *dialog) {
        // Title and text are joined into one string so that a single comparison covers both.
        asked = dialog->contentTitle() + dialog->contentText();
        dialog->GetCancelBtn()->click();
    });
    emit AISignalStation::instance()->signalExeCloseResopnse();
    // The question may come after the emit has returned, so the test waits until the dialog
    // handler has filled in the text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 3000));
    EXPECT_EQ(asked, utf8("是否关闭客户端当前标注信息未保存，确定关闭客户端吗？"));
    EXPECT_EQ(closeGoAhead.count(), 0);
    EXPECT_TRUE(m_page->foreMarkWidget()->isMarkChanged());

    // A hidden page answers nothing.
    m_page->hide();
    emit AISignalStation::instance()->signalMainWidgetReturnResopnse();
    // Gives an answer that comes late time to arrive, so the count of 0 below is not just read too
    // early.
    settle();
    EXPECT_EQ(returnGoAhead.count(), 0);
    m_page->show();

    clienttest::answerNextPrompt(true);
    emit AISignalStation::instance()->signalMainWidgetReturnResopnse();
    // Confirming lets the marks go: the go-ahead is sent, the unsaved flag is cleared and the
    // shell is no longer told to ask.
    ASSERT_TRUE(QTest::qWaitFor([&] { return returnGoAhead.count() == 1; }, 3000));
    EXPECT_FALSE(m_page->foreMarkWidget()->isMarkChanged());
    EXPECT_FALSE(CDataCenter::instance()->isReturnConfirm());
}

// Another background picture changes nothing of the foreground's unsaved
// marks: the shell is held and the leave question comes as before.
TEST_F(ContrastPage, AnotherBackgroundPictureKeepsTheForegroundsUnsavedMarksHeld)
{
    ASSERT_TRUE(openPage({{"S1", "scene", 0, 0, 0}}));
    deliverPictures(1, 2);
    drawForegroundMark();
    ASSERT_TRUE(m_page->foreMarkWidget()->isMarkChanged());

    // Plays a choice of the second picture in the background strip; the next line makes sure that
    // it was really loaded.
    emit m_page->backStrip()->signalCurPageChanged(1, 2);
    ASSERT_EQ(m_page->backMarkWidget()->picInfo().fileID, "B2");
    CDataCenter *center = CDataCenter::instance();
    // There is one flag for each way out: crumb, closing, navigation and return. They stand for
    // the page as a whole, so loading a background picture must not clear them while the
    // foreground is unsaved.
    EXPECT_TRUE(center->isCrumbConfirm());
    EXPECT_TRUE(center->isCloseConfirm());
    EXPECT_TRUE(center->isNavigationConfirm());
    EXPECT_TRUE(center->isReturnConfirm());

    QString asked;
    whenModalShows<Lumafold::CModalTipDialog>([&asked](Lumafold::CModalTipDialog *dialog) {
        asked = dialog->contentText();
        dialog->GetCancelBtn()->click();
    });
    emit AISignalStation::instance()->signalMainWidgetReturnResopnse();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 3000));
    EXPECT_EQ(asked, utf8("当前标注信息未保存，确定离开吗？"));
    // Cancelling leaves the hold in place, so the next attempt to leave asks again.
    EXPECT_TRUE(center->isReturnConfirm());

    // Saved: nothing holds the shell any more.
    m_fake.script(kTagAddRoute, FakeReply::ok());
    m_page->foreMarkWidget()->SlotSaveMark();
    EXPECT_FALSE(center->isReturnConfirm());
    EXPECT_FALSE(center->isCrumbConfirm());
}

// ---- Hint, help, full screen and screens -------------------------------------------------------

TEST_F(ContrastPage, HintCanBeSwitchedOffAndHelpStillOpens)
{
    // SetUp() switches the hint off for the other tests, so this one has to switch it on before
    // the page opens.
    CDataCenter::instance()->SetPopupShowStatus(ContrastPicMarkedWidget::kHintKey, true);
    int hints = 0;
    // Arranged before openPage(), because the hint is shown while the page is opening.
    whenModalShows<Lumafold::CDialogWithBottom>([&hints](Lumafold::CDialogWithBottom *dialog) {
        ++hints;
        EXPECT_EQ(dialog->objectName(), QStringLiteral("XXXXialogWithBottom"));
        // In a lambda a failed ASSERT returns from the lambda only; it keeps the lines below from
        // using a missing box.
        auto *box = dialog->findChild<Lumafold::CCheckBox *>();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), utf8("下次不再提示"));
        // Checked before the dialog is confirmed, since the choice has to be there when the dialog
        // closes.
        box->setChecked(true);
        dialog->GetConfirmBtn()->click();
    });
    ASSERT_TRUE(openPage({{"S1", "scene", 0, 0, 0}}));
    EXPECT_EQ(hints, 1);
    EXPECT_FALSE(CDataCenter::instance()->IsShowPopup(ContrastPicMarkedWidget::kHintKey));

    // Opened again: no hint.
    m_workspace->slotsSkipToContrastPicMarkedWidget(m_id);
    // Leaves time for a hint that would open late, so the unchanged count really means that none
    // came.
    settle();
    EXPECT_EQ(hints, 1);

    bool help = false;
    whenModalShows<Lumafold::CDialogWithBottom>([&help](Lumafold::CDialogWithBottom *dialog) {
        // The help is told from the hint by having no check box. If a dialog with the box opened
        // instead, `help` would stay false and the wait below would fail.
        help = !dialog->findChild<Lumafold::CCheckBox *>();
        EXPECT_EQ(dialog->GetConfirmBtn()->text(), utf8("我知道了"));
        dialog->GetConfirmBtn()->click();
    });
    m_page->helpButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return help; }, 3000));
}

TEST_F(ContrastPage, FullScreenHidesTheWorkspaceTitle)
{
    ASSERT_TRUE(openPage({{"S1", "scene", 0, 0, 0}}));
    ASSERT_TRUE(m_workspace->titleFrame()->isVisible());
    m_page->fullScreenButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_workspace->titleFrame()->isVisible(); }, 3000));
    // The button names what the next click does, so it reads 退出全屏 while full screen is on and 全屏模式
    // after leaving it.
    EXPECT_EQ(m_page->fullScreenButton()->text(), utf8("退出全屏"));
    m_page->fullScreenButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_workspace->titleFrame()->isVisible(); }, 3000));
    EXPECT_EQ(m_page->fullScreenButton()->text(), utf8("全屏模式"));
}

// With TALVERO_GRAB set to a picture path (under Xvfb, QT_QPA_PLATFORM=xcb),
// writes the page in its normal frame and full screen, with marks on both
// sides and a picture marked for deletion, and the help dialog.
TEST_F(ContrastPage, ScreenGrab)
{
    const QString out = qEnvironmentVariable("TALVERO_GRAB");
    if (out.isEmpty())
        GTEST_SKIP();
    clienttest::ScopedBaseStyle style;
    // The ending is cut off so that a name can be put before it: out.png gives out-normal.png,
    // out-fullscreen.png and out-help.png.
    const QString base = out.endsWith(QLatin1String(".png")) ? out.left(out.size() - 4) : out;
    auto shoot = [&](const char *name) {
        // Keeps the event loop running for a moment so that the layout and painting are finished
        // before the screen is read.
        QTest::qWait(600);
        QGuiApplication::primaryScreen()->grabWindow(0).save(base + QLatin1Char('-') + QLatin1String(name) +
                                                              QStringLiteral(".png"));
    };
    // The old workspace goes before openPage() opens another, so the widgets on the picture are
    // built with the style already in force.
    m_workspace.reset();
    ASSERT_TRUE(openPage({{"S1", "厨房场景", 0, 0, 0}, {"S2", "门口场景", 0, 0, 0}}));
    m_workspace->setGeometry(0, 0, 1920, 1080);
    deliverPictures(6, 4);
    _DownloadPicInfo_ marked = m_page->forePictures()->pictureAt(1);
    marked.marks = {clienttest::rectMark(0.1f, 0.15f, 0.35f, 0.5f), clienttest::rectMark(0.55f, 0.4f, 0.8f, 0.75f)};
    m_page->foreMarkWidget()->setPicInfo(marked);
    // The pointer over the second mark: the background side mirrors it.
    CContrastPGOverly *overlay = foreOverlay();
    // The point at 0.7, 0.6 lies inside the second mark, 0.55 to 0.8 by 0.4 to 0.75, and outside
    // the first, which ends at 0.35, 0.5.
    QMouseEvent move(QEvent::MouseMove, QPoint(overlay->width() * 0.7, overlay->height() * 0.6), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(overlay, &move);
    emit m_page->backMarkWidget()->signalDeleteStateChange(QStringLiteral("B3"), true);
    m_page->backMarkWidget()->SlotDeletePicture();
    shoot("normal");
    m_page->fullScreenButton()->click();
    shoot("fullscreen");
    bool helped = false;
    // The picture of the help is taken inside the handler, while the dialog is still open;
    // confirming it afterwards lets the test go on.
    whenModalShows<Lumafold::CDialogWithBottom>([&](Lumafold::CDialogWithBottom *dialog) {
        shoot("help");
        helped = true;
        dialog->GetConfirmBtn()->click();
    });
    m_page->helpButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return helped; }, 5000));
}
