// The picture marking page against the fake platform: what a save posts,
// the answers to a leave request, the shortcut keys, the OCR text dialog,
// closing a chooser without a choice, and the end of the feature tour.

#include "ClientTestSupport.h"
#include "LoggedInClientFixture.h"
#include "QtWait.h"

#include "FakeContent.h"

#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/ShowMessageTip.h"
#include "hub/widgets/OCRDirectionFrame.h"
#include "hub/widgets/QCRDirectionChooseWidget.h"
#include "mark-editing/CActiveLearnCutPictureWidget.h"
#include "mark-editing/CActiveLearnMarkOverly.h"
#include "mark-editing/CActiveLearnPictureWidget.h"
#include "picture-marking/CActiveLearnMarkWidget.h"
#include "tags/BlendMarkTagPopWidget.h"
#include "tags/ChildTagFrame.h"
#include "tags/MarkSideBar.h"
#include "tags/singleTagPopWidget.h"

#include "CBaseDialog.h"
#include "CDialogWithBottom.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CPrimaryButton.h"
#include "CSearchLine.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <mutex>

#include <functional>
#include <memory>
#include <mutex>

namespace {

using clienttest::rectMark;
using clienttest::ScopedClientState;
using clienttest::utf8;
using clienttest::whenModalShows;

// Looks through the top-level windows for toasts and skips hidden ones. A toast from an earlier
// step still counts while it is visible, so a test that repeats the same text has to hide the old
// one first.
QStringList visibleToastTexts()
{
    QStringList texts;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *toast = qobject_cast<Lumafold::CNomalMessage *>(top); toast && toast->isVisible())
            texts << toast->msgText();
    }
    return texts;
}

// The request field holds JSON as text, and the object in it may again have a key "formData" with
// the boxes. Text that does not parse gives an empty object, so the checks on its values fail
// instead of crashing.
QJsonObject formData(const FakeRequest &request)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(request.field("formData"))).object();
}

// Drives a real page against the fake platform. A test opens a picture with open(), acts through
// slots, keys or click(), and then checks the requests, the toasts and the page's own state.
class MarkingPage : public LoggedInClientFixture
{
protected:
    void SetUp() override
    {
        LoggedInClientFixture::SetUp();
        {
            // The tag the tests' boxes carry ("T1"), as the set holds it
            // after the no-target tag the platform gave it.
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            // The platform's content is edited under its mutex, and the block ends before the page
            // is built, so the lock is not held while the client talks to the platform.
            FakeTagNode car;
            car.id = "T1";
            car.name = "车辆";
            FakeContent::of(m_fake.state()).dataSets[m_detectionRect.dataSetID].labels.push_back(car);
        }
        m_main.setGeometry(0, 0, 1200, 800);
        ShowMessageTip::instance()->setMainWidget(&m_main);
        // The page is made anew for each test, so marks, the chosen tool and the changed state do
        // not carry over.
        m_page.reset(new CActiveLearnMarkWidget);
        m_page->resize(1400, 800);
        m_page->show();
    }
    void TearDown() override
    {
        // The page goes first, while its surroundings still exist. The message singleton outlives
        // m_main and must let go of it, and the toasts are deleted so that the next test does not
        // read them as its own.
        m_page.reset();
        ShowMessageTip::instance()->setMainWidget(nullptr);
        clienttest::deleteToasts();
        LoggedInClientFixture::TearDown();
    }

    // Opens the picture (made 400 x 200 on disk) with `marks` on the page.
    void open(int application, _DownloadPicInfo_ picture, std::vector<_PicMark_> marks = {}, int hostMode = 1)
    {
        CDataCenter::instance()->setApplicationType(application);
        // The image has the same size as the width and height stored below, so fractions and
        // pixels can be worked out from 400 x 200.
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(QColor(60, 90, 120));
        const QString file = path(QStringLiteral("picture.png"));
        // A failed assertion here leaves this helper, not the test that called it.
        ASSERT_TRUE(image.save(file));
        picture.localPath = file.toStdString();
        picture.width = 400;
        picture.height = 200;
        picture.marks = marks;
        m_page->setHostMode(hostMode);
        m_page->setTagEditable(true);
        m_page->resetPage();
        _DataSetVerInfo_ dataSet;
        // The page gets the data set before the picture, because the marks refer to that set's
        // tags. Tests that change the tags on the platform therefore do so before calling open().
        ASSERT_TRUE(CDataCenter::instance()->getDataSetByID(picture.dataSetID, dataSet));
        m_page->setDataSetInfo(dataSet);
        clienttest::settle();
        // Kept for the tests that need the picture after opening, for example to delete its file
        // or to start a save from its ids.
        m_picture = picture;
        m_page->setPictureInfo(m_picture);
        clienttest::settle();
    }

    CActiveLearnMarkOverly *overlay() const { return m_page->pane()->pictureWidget()->markOverly(); }
    // Turns fractions of the overlay into whole pixels, cutting off the remainder: 0.5 of a width
    // of 801 is 400. The size is read at the call, so points have to be worked out after the page
    // has its final size.
    QPoint px(float x, float y) const { return QPoint(int(x * overlay()->width()), int(y * overlay()->height())); }
    // One click sets one corner: a rectangle takes two at opposite corners, a quadrilateral four.
    // The move without a button comes first, so the overlay knows the pointer's place before the
    // press, as with a real mouse.
    void click(const QPoint &at)
    {
        QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(overlay(), &move);
        QTest::mousePress(overlay(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(overlay(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // Passes false as the last argument, with which a new box that has no tag yet is counted too;
    // the chooser tests rely on that.
    int marksOnPane() const
    {
        _DownloadPicInfo_ shown;
        QString error;
        m_page->getMarkInfo(shown, error, false);
        return static_cast<int>(shown.marks.size());
    }

    // Declared before the widgets, so it is destroyed after them.
    ScopedClientState m_state;
    QWidget m_main;
    std::unique_ptr<CActiveLearnMarkWidget> m_page;
    _DownloadPicInfo_ m_picture;
};

// Corners are fractions of the picture. The id is the one SetUp gives the platform's tag, so a
// save accepts the box. The label is stored twice, in the rectangle and in the mark, and both
// copies have to agree.
_PicMark_ taggedRect(float x1, float y1, float x2, float y2)
{
    _PicMark_ mark = rectMark(x1, y1, x2, y2, "车辆");
    mark.rect.markLabel.labelTagId = "T1";
    mark.markLabel = mark.rect.markLabel;
    return mark;
}

// ---- Saving ----------------------------------------------------------------------------------

TEST_F(MarkingPage, ARectanglePostsItsPixelCornersAndSuccessReportsTheOffset)
{
    open(APPLICATION_DETECTION, m_detectionRect, {taggedRect(0.1f, 0.2f, 0.5f, 0.6f)});
    QSignalSpy saved(m_page.get(), &CActiveLearnMarkWidget::signalSaveMarkSuccess);
    // Despite its argument, this call puts the page into the changed state, which isMarkChanged()
    // then reports.
    m_page->SlotChangeMark(false);
    // Opening a picture may send requests as well; clearing here leaves the save's own for the
    // count.
    m_fake.clearRequests();
    m_page->saveAndStep(-1);

    const auto posts = m_fake.requestsTo("/algorithms/detection/tag/add");
    ASSERT_EQ(1u, posts.size());
    const QJsonObject body = formData(posts.front());
    EXPECT_EQ(QString::fromStdString(m_detectionRect.fileID), body.value("dataTagId").toString());
    const QJsonArray entries = body.value("formData").toArray();
    ASSERT_EQ(1, entries.size());
    const QJsonObject entry = entries.at(0).toObject();
    // The fractions become pixels of the 400 x 200 picture: x 0.1 and 0.5 give 40 and 200, y 0.2
    // and 0.6 give 40 and 120.
    EXPECT_EQ(40, entry.value("x1").toInt());
    EXPECT_EQ(40, entry.value("y1").toInt());
    EXPECT_EQ(200, entry.value("x2").toInt());
    EXPECT_EQ(120, entry.value("y2").toInt());
    EXPECT_EQ(QStringLiteral("T1"), entry.value("labelTagId").toString());
    ASSERT_EQ(1, saved.count());
    // The offset passed to saveAndStep comes back unchanged in the signal, which tells the
    // receiver which way to go after the save.
    EXPECT_EQ(-1, saved.at(0).at(0).toInt());
    EXPECT_FALSE(m_page->isMarkChanged());
    EXPECT_TRUE(visibleToastTexts().contains(utf8("保存标注成功")));
}

// A refused post leaves the picture unsaved and says why, from the save
// button as before an active-learning step. No success text shows: the pane
// answers its read-out with "保存成功", which only the platform's yes may
// turn into the page's "保存标注成功".
struct RefusedSaveRow
{
    const char *route;
    // A plain function pointer; the lambdas in the list below capture nothing and so convert to
    // it.
    void (*save)(CActiveLearnMarkWidget *page);
};

class MarkingPageRefusedSave : public MarkingPage, public ::testing::WithParamInterface<RefusedSaveRow>
{
};

TEST_P(MarkingPageRefusedSave, ShowsTheRefusalAndNoSuccess)
{
    open(APPLICATION_DETECTION, m_detectionRect, {taggedRect(0.1f, 0.2f, 0.5f, 0.6f)});
    QSignalSpy saved(m_page.get(), &CActiveLearnMarkWidget::signalSaveMarkSuccess);
    QSignalSpy stepped(m_page.get(), &CActiveLearnMarkWidget::SignalSkipActiveMark);
    m_page->SlotChangeMark(false);
    // The refusal has to be in place before the save is started. Its text is what the page is
    // expected to show to the user.
    m_fake.script("/algorithms/detection/tag/add", FakeReply::envelope("500", "标注保存失败"));
    m_fake.clearRequests();
    GetParam().save(m_page.get());

    // Exactly one post: a refused save is not tried again by itself.
    EXPECT_EQ(1, m_fake.countTo("/algorithms/detection/tag/add"));
    const QStringList shown = visibleToastTexts();
    EXPECT_TRUE(shown.contains(utf8("标注保存失败")));
    EXPECT_FALSE(shown.contains(utf8("保存成功")));
    EXPECT_FALSE(shown.contains(utf8("保存标注成功")));
    EXPECT_EQ(0, saved.count());
    EXPECT_EQ(0, stepped.count());
    // The marks stay unsaved, so the user can save again and a leave request still asks.
    EXPECT_TRUE(m_page->isMarkChanged());
}

INSTANTIATE_TEST_SUITE_P(
    Routes, MarkingPageRefusedSave,
    ::testing::Values(RefusedSaveRow{"save button", [](CActiveLearnMarkWidget *page) { page->SlotClickSave(1); }},
                      RefusedSaveRow{"active-learning step",
                                     [](CActiveLearnMarkWidget *page) { page->startActiveMark(); }}));

struct EmptySaveRow
{
    const char *button;   // the answer in the empty-picture dialog, or nullptr: closed
    int entries;          // entries posted; -1: nothing posted
    bool noTarget;        // the one entry is the no-target entry
};

class MarkingPageEmptySave : public MarkingPage, public ::testing::WithParamInterface<EmptySaveRow>
{
};

TEST_P(MarkingPageEmptySave, AnEmptyDetectionPictureAsksWhatItIs)
{
    const EmptySaveRow row = GetParam();
    open(APPLICATION_DETECTION, m_detectionRect);
    QSignalSpy saved(m_page.get(), &CActiveLearnMarkWidget::signalSaveMarkSuccess);
    QString title;
    // The dialog is modal and holds SlotClickSave until it is answered, so the answer is arranged
    // before the click. The captured locals outlive it for the same reason.
    whenModalShows<Lumafold::CModalTipDialog>([&](Lumafold::CModalTipDialog *dialog) {
        title = dialog->contentTitle();
        // A null button closes the dialog. Otherwise the row's text is compared with the confirm
        // button, and a text that differs from it goes to the cancel button.
        if (!row.button)
            dialog->reject();
        else if (utf8(row.button) == dialog->GetConfirmBtn()->text())
            dialog->GetConfirmBtn()->click();
        else
            dialog->GetCancelBtn()->click();
    });
    m_fake.clearRequests();
    m_page->SlotClickSave(1);
    // The title is filled in by the handler, so it stays empty and fails here if the dialog never
    // came up.
    EXPECT_EQ(utf8("设置图片状态"), title);
    const auto posts = m_fake.requestsTo("/algorithms/detection/tag/add");
    // Minus one and zero are different outcomes: closing the dialog sends nothing at all, while
    // "设置为未标注" sends one post with an empty list.
    if (row.entries < 0) {
        EXPECT_TRUE(posts.empty());
        EXPECT_EQ(0, saved.count());
        return;
    }
    ASSERT_EQ(1u, posts.size());
    const QJsonArray entries = formData(posts.front()).value("formData").toArray();
    ASSERT_EQ(row.entries, entries.size());
    if (row.noTarget) {
        EXPECT_FALSE(entries.at(0).toObject().contains("x1")) << "no target has no box";
    }
    ASSERT_EQ(1, saved.count());
    EXPECT_EQ(1, saved.at(0).at(0).toInt());
}

// The two buttons and closing the dialog. With "设置为无目标" the platform gets one entry without a box,
// which is how it tells such a picture from one that has not been marked.
INSTANTIATE_TEST_SUITE_P(Answers, MarkingPageEmptySave,
                         ::testing::Values(EmptySaveRow{"设置为无目标", 1, true}, EmptySaveRow{"设置为未标注", 0, false},
                                           EmptySaveRow{nullptr, -1, false}));

TEST_F(MarkingPage, RefusalsComeBackAsTheirTexts)
{
    // An empty OCR picture posts at once, without the dialog.
    open(APPLICATION_OCR, m_ocr);
    m_fake.clearRequests();
    // No dialog handler is set up here, as an OCR picture is saved without marks and without a
    // question.
    m_page->SlotClickSave(0);
    EXPECT_EQ(1, m_fake.countTo("/algorithms/ocr/tag/add"));

    // A box without a tag: nothing posted.
    _PicMark_ untagged = rectMark(0.1f, 0.1f, 0.4f, 0.4f, "");
    open(APPLICATION_DETECTION, m_detectionRect, {untagged});
    m_page->SlotChangeMark(false);
    m_fake.clearRequests();
    m_page->SlotClickSave(0);
    EXPECT_EQ(0, m_fake.countTo("/algorithms/detection/tag/add"));
    EXPECT_TRUE(visibleToastTexts().contains(utf8("有标注框未选择标签")));
    EXPECT_TRUE(m_page->isMarkChanged());

    // The platform's refusal to switch the mark shape.
    m_fake.script("/algorithms/dataset/tagging/mode/switch", FakeReply::envelope("500", "有已标注图片"));
    QSignalSpy shape(m_page.get(), &CActiveLearnMarkWidget::signalChangeMarkType);
    // The page has to ask the platform before it changes shape. After the refusal neither the
    // signal nor the data set's mode may show the new shape.
    m_page->SlotSelectQuadrilateral();
    EXPECT_EQ(0, shape.count());
    EXPECT_EQ(MARKTYPE_RECT, m_page->dataSet().taggingMode);
    EXPECT_TRUE(visibleToastTexts().contains(
        utf8("修改标注方式失败，只有当数据集下没有已标注和待确认图片时，才能修改标注方式")));

    // Another application type saves nothing.
    CDataCenter::instance()->setApplicationType(APPLICATION_MULTI_CLASSIFY);
    m_fake.clearRequests();
    m_page->SlotClickSave(0);
    // Checks for requests of all kinds, not just to one route. The page still holds the untagged
    // box from above, yet the message is now about the type, so the type is looked at first.
    EXPECT_TRUE(m_fake.requests().empty());
    EXPECT_TRUE(visibleToastTexts().contains(utf8("类型不支持")));
}

// A set made through the client has the platform's no-target tag first of
// its tags, as the demo's sets do: its picture saves as holding no target,
// and the platform counts it so.
TEST_F(MarkingPage, ASetMadeThroughTheClientSavesAPictureAsHoldingNoTarget)
{
    const struct
    {
        const char *kind;
        int application;
        _DownloadPicInfo_ picture;
    } cases[] = {
        {"detection", APPLICATION_DETECTION, m_detectionRect},
        {"mixed detection", APPLICATION_BLEND_DETECTION, m_mixedDetection},
        {"three-level mixed", APPLICATION_BLEND, m_mixedTree},
    };
    // Each kind has its own data set, so the counts read at the end of a round are not mixed with
    // those of another.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        std::string firstTagId;
        {
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            // The reference is valid under the lock; the id is copied out so that it can be used
            // after the lock is gone.
            const auto &labels = FakeContent::of(m_fake.state()).dataSets[c.picture.dataSetID].labels;
            ASSERT_FALSE(labels.empty());
            firstTagId = labels.front().id;
        }
        open(c.application, c.picture);
        m_page->SlotSetPctureNoTarget();
        // Starts from the opened picture, so the ids needed for the save are there and getMarkInfo
        // just has to supply the marks.
        _DownloadPicInfo_ shown = m_picture;
        QString message;
        ASSERT_TRUE(m_page->getMarkInfo(shown, message, true)) << message.toStdString();
        ASSERT_EQ(1u, shown.marks.size());
        EXPECT_EQ("无目标", shown.marks[0].markLabel.labelName);
        EXPECT_EQ(firstTagId, shown.marks[0].markLabel.labelTagId);
        _DataSetVerInfo_ dataSet;
        ASSERT_TRUE(CDataCenter::instance()->getDataSetByID(c.picture.dataSetID, dataSet));
        std::string error;
        // The marks go to the platform through the data centre directly, not through the save
        // button; what counts here is how the platform files a picture with the no-target tag.
        ASSERT_TRUE(CDataCenter::instance()->MarkDataSetPic(c.picture.dataSetID,
                                                            static_cast<DATASET_TYPE>(dataSet.dataSetType), shown, error))
            << error;
        _DataSetPicInfo_ counts;
        ASSERT_TRUE(CDataCenter::instance()->GetDateSetPicInfoAPI(c.picture.dataSetID, counts));
        // The picture is counted as holding no target and not also as one with valid labels.
        EXPECT_EQ(1, counts.noTagFileNum);
        EXPECT_EQ(0, counts.validLabelFileNum);
    }
}

// A mark pointing at a tag the data set does not have is corrupt: the save
// sends nothing and says so, for a detection tag as for a tag deep in a
// mixed set's tree.
TEST_F(MarkingPage, AMarkNamingATagTheSetLacksIsNotSaved)
{
    // Builds one tag with its children, so a three-level tree can be written as nested calls.
    const auto node = [](const char *id, const char *name, std::vector<FakeTagNode> children = {}) {
        FakeTagNode tag;
        tag.id = id;
        tag.name = name;
        tag.children = std::move(children);
        return tag;
    };
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        // The assignment replaces the whole tag list, so the set holds T1 and nothing else. The
        // mixed set gets one path, P1 over S1 over I1.
        FakeContent::of(m_fake.state()).dataSets[m_detectionRect.dataSetID].labels = {node("T1", "车辆")};
        FakeContent::of(m_fake.state()).dataSets[m_mixedTree.dataSetID].labels = {
            node("P1", "人员", {node("S1", "动作", {node("I1", "踢球")})})};
    }
    struct Case
    {
        const char *what;
        int application;
        _DownloadPicInfo_ picture;
        const char *tagId;
        // Name and id of the second-level tag, then name and id of the third. Left empty for the
        // detection row, whose tags have one level.
        _MarkLabelItem_ item;
        const char *route;
    };
    // Each row has one id that the set lacks, at a different level: T9 at the top, I9 below the
    // valid S1, and S9 above the valid I1. A check of the first level alone would let the last two
    // through.
    const Case cases[] = {
        {"detection tag", APPLICATION_DETECTION, m_detectionRect, "T9", {}, "/algorithms/detection/tag/add"},
        {"third-level tag", APPLICATION_BLEND, m_mixedTree, "P1", {"动作", "S1", "跳水", "I9"},
         "/algorithms/dataset/hybrid/tag/add"},
        {"second-level tag", APPLICATION_BLEND, m_mixedTree, "P1", {"表情", "S9", "踢球", "I1"},
         "/algorithms/dataset/hybrid/tag/add"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        _PicMark_ mark = taggedRect(0.1f, 0.2f, 0.5f, 0.6f);
        mark.rect.markLabel.labelTagId = c.tagId;
        if (!c.item.labelTagSetId.empty())
            mark.rect.markLabel.labelItems = {c.item};
        // taggedRect copied the label before the id was changed, so the mark's copy has to be
        // renewed or the two would disagree.
        mark.markLabel = mark.rect.markLabel;
        open(c.application, c.picture, {mark});
        // The rows expect the same text, so a toast still showing from the row before would make
        // this one pass without a message of its own.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (qobject_cast<Lumafold::CNomalMessage *>(top))
                top->hide();
        }
        QSignalSpy saved(m_page.get(), &CActiveLearnMarkWidget::signalSaveMarkSuccess);
        m_page->SlotChangeMark(false);
        m_fake.clearRequests();
        m_page->saveAndStep(1);
        EXPECT_EQ(0, m_fake.countTo(c.route));
        EXPECT_EQ(0, saved.count());
        EXPECT_TRUE(m_page->isMarkChanged());
        EXPECT_TRUE(visibleToastTexts().contains(utf8("有标注框未选择标签或者数据集下没相应的标签")))
            << visibleToastTexts().join(QLatin1Char('|')).toStdString();
    }
}

// ---- Leaving -------------------------------------------------------------------------------------

enum class Answer
{
    // SaveWorks and SaveFails press the same button in the dialog; they differ in the platform's
    // reply to the post.
    SaveWorks,
    SaveFails,
    Discard,
    Closed
};

// The first three fields set up the case, the last three are what is expected. When nothing is
// changed no dialog comes up and the answer is not used.
struct LeaveRow
{
    bool changed;
    bool pending;
    Answer answer;
    int continuations;
    int posts;
    bool stillChanged;
};

class MarkingPageLeave : public MarkingPage, public ::testing::WithParamInterface<LeaveRow>
{
};

TEST_P(MarkingPageLeave, AnswersACrumbRequest)
{
    const LeaveRow row = GetParam();
    open(APPLICATION_DETECTION, m_detectionRect, {taggedRect(0.1f, 0.2f, 0.5f, 0.6f)});
    if (row.changed)
        m_page->SlotChangeMark(false);
    m_page->setDeletePending(row.pending);
    // Either reason alone, unsaved marks or a pending delete, is enough to make the crumb bar ask
    // the page before it moves on.
    EXPECT_EQ(row.changed || row.pending, CDataCenter::instance()->isCrumbConfirm());
    if (row.answer == Answer::SaveFails)
        m_fake.script("/algorithms/detection/tag/add", FakeReply::envelope("500", "标注保存失败"));
    // The question belongs to unsaved marks. A pending delete alone leaves without one, so no
    // handler is set for those rows.
    if (row.changed) {
        whenModalShows<Lumafold::CModalTipDialog>([&](Lumafold::CModalTipDialog *dialog) {
            EXPECT_EQ(utf8("标注未保存"), dialog->contentTitle());
            switch (row.answer) {
            case Answer::SaveWorks:
            case Answer::SaveFails:
                dialog->GetConfirmBtn()->click();
                break;
            case Answer::Discard:
                dialog->GetCancelBtn()->click();
                break;
            case Answer::Closed:
                dialog->reject();
                break;
            }
        });
    }
    QSignalSpy goOn(AISignalStation::instance(), &AISignalStation::signalContinueCrumbProcess);
    QSignalSpy pageChange(m_page.get(), &CActiveLearnMarkWidget::signalPageChange);
    m_fake.clearRequests();
    // The number 4 is the crumb asked for; the page has to hand the same number on when it lets
    // the user go.
    emit AISignalStation::instance()->signalsDataSetCrumbResponse(4);
    // With no continuation expected the count is right from the start, so the wait also asks for
    // the dialog to be gone. The counts are checked again after settling, to catch a continuation
    // that comes too late or twice.
    TALVERO_WAIT_TRUE(goOn.count() == row.continuations && (!row.changed || !QApplication::activeModalWidget()),
                      3000);
    clienttest::settle();
    EXPECT_EQ(row.continuations, goOn.count());
    if (row.continuations > 0) {
        EXPECT_EQ(4, goOn.at(0).at(0).toInt());
    }
    // The page change depends on the pending delete alone: it is sent once even when the user
    // closes the question or the save is refused.
    EXPECT_EQ(row.pending ? 1 : 0, pageChange.count());
    EXPECT_EQ(row.posts, m_fake.countTo("/algorithms/detection/tag/add"));
    EXPECT_EQ(row.stillChanged, m_page->isMarkChanged());
    if (row.answer == Answer::SaveFails && row.changed) {
        EXPECT_TRUE(visibleToastTexts().contains(utf8("标注保存失败")));
    }
}

// The page goes on after a save that worked or a discard, and stays after a refusal or a closed
// question. For example, the refused rows expect one post, no continuation and marks that are
// still unsaved.
INSTANTIATE_TEST_SUITE_P(
    Requests, MarkingPageLeave,
    ::testing::Values(LeaveRow{false, false, Answer::Closed, 1, 0, false},
                      LeaveRow{false, true, Answer::Closed, 1, 0, false},
                      LeaveRow{true, false, Answer::SaveWorks, 1, 1, false},
                      LeaveRow{true, true, Answer::SaveWorks, 1, 1, false},
                      LeaveRow{true, false, Answer::SaveFails, 0, 1, true},
                      LeaveRow{true, true, Answer::SaveFails, 0, 1, true},
                      LeaveRow{true, false, Answer::Discard, 1, 0, false},
                      LeaveRow{true, true, Answer::Discard, 1, 0, false},
                      LeaveRow{true, false, Answer::Closed, 0, 0, true},
                      LeaveRow{true, true, Answer::Closed, 0, 0, true}));

TEST_F(MarkingPage, OtherLeaveRequestsCarryTheirOwnContinuationAndAHiddenPageIgnoresThem)
{
    // Nothing is changed on this page, so the three requests below pass without a question.
    open(APPLICATION_DETECTION, m_detectionRect);
    QSignalSpy navigation(AISignalStation::instance(), &AISignalStation::signalNavigationProcess);
    QSignalSpy close(AISignalStation::instance(), &AISignalStation::signalCloseEventProcess);
    QSignalSpy back(AISignalStation::instance(), &AISignalStation::signalMainWidgetReturnaiProcess);
    emit AISignalStation::instance()->signalNavigationResponse(2, 5);
    emit AISignalStation::instance()->signalExeCloseResopnse();
    emit AISignalStation::instance()->signalMainWidgetReturnResopnse();
    // Waits for the answer to the last request sent; the answers to the two before it are then
    // checked directly.
    TALVERO_WAIT_EQ(1, back.count(), 3000);
    ASSERT_EQ(1, navigation.count());
    EXPECT_EQ(2, navigation.at(0).at(0).toInt());
    EXPECT_EQ(5, navigation.at(0).at(1).toInt());
    EXPECT_EQ(1, close.count());

    m_page->hide();
    emit AISignalStation::instance()->signalExeCloseResopnse();
    // Gives a late answer time to arrive, so the unchanged count below means that the hidden page
    // really stayed silent.
    clienttest::settle();
    EXPECT_EQ(1, close.count());
}

// ---- Keys ---------------------------------------------------------------------------------------------

TEST_F(MarkingPage, ShortcutKeysFollowTheWholeModifierSet)
{
    open(APPLICATION_DETECTION, m_detectionRect, {taggedRect(0.1f, 0.2f, 0.5f, 0.6f)});
    QClipboard *clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(clipboard);
    // A known text in the clipboard shows whether a key press has replaced it.
    clipboard->setText(QStringLiteral("before"));
    QSignalSpy previous(m_page.get(), &CActiveLearnMarkWidget::signalCatPrePic);
    QSignalSpy next(m_page.get(), &CActiveLearnMarkWidget::signalCatNextPic);

    // The box chosen in the side bar is the one copied.
    QVector<int> chosen{0};
    // The first list holds the rows to select, here box 0, and the second stays empty.
    QVector<int> none;
    m_page->pane()->setSelectMarks(chosen, none);
    // Ctrl+Shift+C is not Ctrl+C: nothing is copied.
    QTest::keyClick(m_page.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QStringLiteral("before"), clipboard->text());
    QTest::keyClick(m_page.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(clipboard->text().contains(QStringLiteral("Region")));
    QTest::keyClick(m_page.get(), Qt::Key_V, Qt::ControlModifier);
    // The box opened with the picture and its copy.
    EXPECT_EQ(2, marksOnPane()) << "Ctrl+V pastes";
    // The tool is still 1: plain V chooses tool 2, so Ctrl+V must not be taken for it.
    EXPECT_EQ(1, m_page->currentTool());

    const struct
    {
        // The counts add up over the rows. Left raises previous to 1, Down raises next to 1 and D
        // raises it to 2; Shift+D leaves it at 2. The arrows carry the keypad modifier, which must
        // not stop them from working.
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int tool;
        int previous;
        int next;
    } rows[] = {{Qt::Key_V, Qt::NoModifier, 2, 0, 0},
                {Qt::Key_T, Qt::NoModifier, 1, 0, 0},
                {Qt::Key_Left, Qt::KeypadModifier, 1, 1, 0},
                {Qt::Key_Down, Qt::KeypadModifier, 1, 1, 1},
                {Qt::Key_D, Qt::NoModifier, 1, 1, 2},
                {Qt::Key_D, Qt::ShiftModifier, 1, 1, 2}};
    for (const auto &row : rows) {
        // QTest::toString hands over a copy that the caller frees.
        const std::unique_ptr<char[]> keyName(QTest::toString(row.key));
        SCOPED_TRACE(keyName.get());
        QTest::keyClick(m_page.get(), row.key, row.modifiers);
        EXPECT_EQ(row.tool, m_page->currentTool());
        EXPECT_EQ(row.previous, previous.count());
        EXPECT_EQ(row.next, next.count());
    }

    // H held: automatic repeats change nothing, the release ends it.
    auto key = [this](QEvent::Type type, bool repeat) {
        // The events are built by hand because the automatic repeat flag has to be set.
        QKeyEvent event(type, Qt::Key_H, Qt::NoModifier, QStringLiteral("h"), repeat);
        QApplication::sendEvent(m_page.get(), &event);
    };
    key(QEvent::KeyPress, false);
    EXPECT_TRUE(m_page->isHandMode());
    key(QEvent::KeyPress, true);
    // A held key can arrive as a series of repeated presses and releases. Ending hand mode on such
    // a release would switch it off while the key is still down.
    key(QEvent::KeyRelease, true);
    EXPECT_TRUE(m_page->isHandMode());
    key(QEvent::KeyRelease, false);
    EXPECT_FALSE(m_page->isHandMode());
    EXPECT_TRUE(m_log->contains("Press Ctrl"));
    EXPECT_TRUE(m_log->contains("Release Ctrl"));
}

// ---- Tag choice -------------------------------------------------------------------------------------------

TEST_F(MarkingPage, ADetectionChooserClosedWithoutAChoiceRemovesTheNewBox)
{
    open(APPLICATION_DETECTION, m_detectionRect);
    // Two opposite corners complete a rectangle, and the second click opens the chooser for its
    // tag.
    click(px(0.1f, 0.1f));
    click(px(0.6f, 0.7f));
    ASSERT_EQ(1, marksOnPane());
    ASSERT_TRUE(m_page->detectionDialog());
    EXPECT_TRUE(m_page->detectionDialog()->isVisible());
    // While the chooser is open no page owns the keyboard, otherwise typed letters would act as
    // shortcuts instead of reaching the search line.
    EXPECT_FALSE(AISignalStation::instance()->keyboardOwner()) << "the chooser gets the keys";

    auto *chooser = m_page->detectionDialog()->findChild<singleTagPopWidget *>();
    ASSERT_TRUE(chooser);
    // Emitting the signal stands for a click on the close button.
    emit chooser->CloseBtnClicked();
    EXPECT_EQ(0, marksOnPane());
    EXPECT_FALSE(m_page->detectionDialog()->isVisible());
    // The owner is held as the base type, so the page is cast to it to compare like with like.
    // Closing the chooser has given the keyboard back.
    EXPECT_EQ(static_cast<CMarkBaseWidget *>(m_page.get()), AISignalStation::instance()->keyboardOwner());
}

// The chooser of a new box lists the data set's tags in one order, newest
// first, from its first opening on: a user who learnt that a tag stands
// fifth finds it there again.
TEST_F(MarkingPage, TheDetectionChooserListsItsTagsInTheSameOrderEachTime)
{
    const std::vector<std::string> names = {"甲", "乙", "丙", "丁", "戊"};
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        std::vector<FakeTagNode> labels;
        for (size_t i = 0; i < names.size(); ++i) {
            FakeTagNode tag;
            tag.id = "L" + std::to_string(i + 1);
            tag.name = names[i];
            // The times rise with the index, from 10:00 to 10:04, so the last name is the newest
            // tag.
            tag.createTime = "2026-01-01 10:0" + std::to_string(i) + ":00";
            labels.push_back(tag);
        }
        FakeContent::of(m_fake.state()).dataSets[m_detectionRect.dataSetID].labels = labels;
    }
    open(APPLICATION_DETECTION, m_detectionRect);
    QStringList expected;
    // Prepending turns the list round: 戊 stands first and 甲 last, newest to oldest.
    for (const std::string &name : names)
        expected.prepend(QString::fromStdString(name));
    for (int opening = 1; opening <= 3; ++opening) {
        SCOPED_TRACE(opening);
        click(px(0.1f, 0.1f));
        click(px(0.6f, 0.7f));
        ASSERT_TRUE(m_page->detectionDialog());
        auto *chooser = m_page->detectionDialog()->findChild<singleTagPopWidget *>();
        ASSERT_TRUE(chooser);
        QStringList shown;
        for (ChildTagFrame *chip : chooser->tagFrames())
            shown << chip->getTagName();
        EXPECT_EQ(expected, shown);
        // Closing without a choice removes the box, so the next opening can draw at the same place
        // on an empty picture.
        emit chooser->CloseBtnClicked();
        clienttest::settle();
    }
}

// Keys in the chooser of a new box: Enter in the search line creates the tag
// there and leaves the chooser open, so that the box, still in its place,
// can take the new tag; no key closes the chooser or drops the box.
TEST_F(MarkingPage, KeysInTheDetectionChooserKeepItOpenAndTheNewBoxInItsPlace)
{
    const struct
    {
        const char *name;
        Qt::Key key;
        const char *typed;  // a new tag's name, or nothing
    } rows[] = {
        {"Return with a new name", Qt::Key_Return, "新标签甲"},
        {"Enter with a new name", Qt::Key_Enter, "新标签乙"},
        {"Escape", Qt::Key_Escape, ""},
    };
    open(APPLICATION_DETECTION, m_detectionRect);
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        click(px(0.1f, 0.1f));
        click(px(0.6f, 0.7f));
        ASSERT_EQ(1, marksOnPane());
        // Holds the box as drawn, to compare its corners after the key press.
        _DownloadPicInfo_ drawn;
        QString error;
        m_page->getMarkInfo(drawn, error, false);
        ASSERT_TRUE(m_page->detectionDialog());
        auto *chooser = m_page->detectionDialog()->findChild<singleTagPopWidget *>();
        ASSERT_TRUE(chooser);
        // Lets the chooser finish its own start-up work first, so that this cannot disturb the
        // text and focus set next.
        clienttest::settle();

        const QString typed = utf8(row.typed);
        chooser->searchLine()->setFocus();
        chooser->searchLine()->setText(typed);
        QTest::keyClick(chooser->searchLine(), row.key);
        clienttest::settle();
        EXPECT_TRUE(m_page->detectionDialog()->isVisible());
        // Has to stop the test on failure, since the first mark is read right after it.
        ASSERT_EQ(1, marksOnPane());
        _DownloadPicInfo_ kept;
        m_page->getMarkInfo(kept, error, false);
        EXPECT_FLOAT_EQ(drawn.marks[0].rect.x1, kept.marks[0].rect.x1);
        EXPECT_FLOAT_EQ(drawn.marks[0].rect.y2, kept.marks[0].rect.y2);
        // Nothing was typed in the Escape row, so there is no tag to take. The chooser is closed
        // by its button, and now the box goes.
        if (typed.isEmpty()) {
            emit chooser->CloseBtnClicked();
            EXPECT_EQ(0, marksOnPane());
            continue;
        }

        ChildTagFrame *created = nullptr;
        for (ChildTagFrame *chip : chooser->tagFrames()) {
            if (chip->getTagName() == typed)
                created = chip;
        }
        ASSERT_TRUE(created) << "the tag was made in the chooser";
        // An emptied search line shows that the name was used up by creating the tag.
        EXPECT_TRUE(chooser->searchLine()->text().isEmpty());
        // The release alone chooses a chip, so no press is sent. The point lies inside the chip,
        // away from its edges.
        QTest::mouseRelease(created, Qt::LeftButton, {}, QPoint(40, 16));
        clienttest::settle();
        EXPECT_FALSE(m_page->detectionDialog()->isVisible());
        _DownloadPicInfo_ tagged;
        m_page->getMarkInfo(tagged, error, false);
        ASSERT_EQ(1u, tagged.marks.size());
        // The box took the tag that was made a moment ago, so creating and choosing work in one go
        // without drawing again.
        EXPECT_EQ(typed.toStdString(), tagged.marks[0].rect.markLabel.labelName);
        // Start the next row from an empty picture.
        open(APPLICATION_DETECTION, m_detectionRect);
    }
}

// ---- Dialogs over the page ------------------------------------------------------------------------------

// The page holds the keyboard; a dialog shown over it, modal or not, gets
// the keys the window system sends it (Escape, Enter), and the page holds
// the keyboard again once the dialog has closed and its window has the focus.
TEST_F(MarkingPage, ADialogOverThePageGetsItsKeysAndThePageTakesTheKeyboardBack)
{
    open(APPLICATION_DETECTION, m_detectionRect);
    CDataCenter *center = CDataCenter::instance();
    // Both hints are shown only while their stored flag is on, so the flags are set to make sure
    // they come up.
    center->SetPopupShowStatus(ShowMessageTip::kManualMarkTypeHintKey, true);
    center->SetPopupShowStatus(ShowMessageTip::kNewUserGuideKey, true);
    struct Row
    {
        const char *name;
        Qt::Key key;
        // Tells who opens the dialog: the questions are just built by the row and opened by the
        // test, while the two hints are already shown by ShowMessageTip.
        bool modal;
        // Gives back the dialog of the row. The hints are looked up by object name among the
        // page's children, because the calls that show them return nothing used here.
        std::function<QDialog *(QWidget *page)> show;
    };
    const Row rows[] = {
        {"a question, Escape", Qt::Key_Escape, true,
         [](QWidget *page) -> QDialog * { return new Lumafold::CModalTipDialog(page); }},
        {"a question, Enter", Qt::Key_Return, true,
         [](QWidget *page) -> QDialog * { return new Lumafold::CModalTipDialog(page); }},
        {"the marking hint, Enter", Qt::Key_Return, false,
         [](QWidget *page) -> QDialog * {
             ShowMessageTip::instance()->showManualMarkTypeHintTip(page);
             return page->findChild<Lumafold::CDialogWithBottom *>(QStringLiteral("XXXXialogWithBottom"));
         }},
        {"the new user guide, Escape", Qt::Key_Escape, false,
         [](QWidget *page) -> QDialog * {
             ShowMessageTip::instance()->showNewUserGuideTip(page);
             return page->findChild<Lumafold::CBaseDialog *>(QStringLiteral("m_BaseDialog"));
         }},
    };
    // The page takes the keyboard as it shows, in its window with the focus.
    m_page->hide();
    m_page->show();
    m_page->activateWindow();
    // The page can hold the keyboard only in a focused window, so the first row must not start
    // before the focus has arrived.
    TALVERO_WAIT_TRUE(QGuiApplication::focusWindow() == m_page->windowHandle(), 3000);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Checked at the start of each row, so a row that did not return the keyboard stops the
        // test before the next dialog hides the cause.
        ASSERT_EQ(m_page.get(), QWidget::keyboardGrabber());
        // A guarded pointer, because a dialog may delete itself when it closes; it then turns null
        // and the waits below can test for that.
        QPointer<QDialog> dialog = row.show(m_page.get());
        ASSERT_TRUE(dialog);
        QSignalSpy finished(dialog.data(), &QDialog::finished);
        // Opening is put off to the event loop, after the spy is connected. The dialog is also the
        // timer's context, so nothing runs if it has been destroyed by then.
        if (row.modal)
            QTimer::singleShot(0, dialog, [dialog]() { dialog->open(); });
        TALVERO_WAIT_TRUE(dialog && dialog->isVisible(), 3000);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        dialog->activateWindow();
        TALVERO_WAIT_TRUE(QGuiApplication::focusWindow() == dialog->windowHandle(), 3000);
        // As the window system delivers a press: to the window with the focus.
        QTest::keyClick(dialog->windowHandle(), row.key);
        TALVERO_WAIT_TRUE(!dialog || !dialog->isVisible(), 3000);
        // One key press must end the dialog once; a count of two would mean that the key was
        // handled twice.
        EXPECT_EQ(1, finished.count());
        // The window manager gives the focus back to the page's window.
        m_page->activateWindow();
        TALVERO_WAIT_EQ(m_page.get(), QWidget::keyboardGrabber(), 3000);
        // Harmless when the dialog has already deleted itself, since the pointer is null then.
        // Otherwise it would remain a child of the page into the next row.
        delete dialog.data();
        clienttest::settle();
    }
}

// ---- Mark order -----------------------------------------------------------------------------------------

// The boxes of a picture keep the order in which they were drawn or stored:
// the post, the platform's copy and the side bar list the first box first,
// and the side bar's numbers name the boxes the pane deletes. Saving a
// picture without a change stores its boxes as they were.
TEST_F(MarkingPage, BoxesAreSavedAndListedInTheOrderTheyWereDrawn)
{
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        // The set holds just these two tags, so the order of the ids says everything about the
        // order of the boxes.
        FakeContent::of(m_fake.state()).dataSets[m_detectionRect.dataSetID].labels = {{"LA", "苹果", "", 0, {}}, {"LB", "橙子", "", 0, {}}};
    }
    const auto sideBarNames = [this]() {
        QStringList names;
        // A missing model gives an empty list, which fails the comparison instead of crashing.
        for (int row = 0; m_page->sideBarModel() && row < m_page->sideBarModel()->rowCount(); ++row)
            names << m_page->sideBarModel()->item(row)->text();
        return names;
    };
    const auto postedTags = [this]() {
        const auto posts = m_fake.requestsTo("/algorithms/detection/tag/add");
        std::vector<std::string> tags;
        // Anything but exactly one post gives an empty list, so a save that posts twice fails as
        // well.
        if (posts.size() != 1)
            return tags;
        for (const QJsonValue &entry : formData(posts.front()).value("formData").toArray())
            tags.push_back(entry.toObject().value("labelTagId").toString().toStdString());
        return tags;
    };
    // Reads the boxes from the platform's own copy of the file, under its lock. This shows what
    // was kept, where postedTags shows what was sent.
    const auto storedTags = [this]() {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        std::vector<std::string> tags;
        for (const FakeFile &file : FakeContent::of(m_fake.state()).dataSets[m_detectionRect.dataSetID].files) {
            if (file.id != m_detectionRect.fileID)
                continue;
            for (const QJsonValue &entry : file.marks)
                tags.push_back(entry.toObject().value("labelTagId").toString().toStdString());
        }
        return tags;
    };
    const std::vector<std::string> drawnOrder = {"LA", "LB"};
    const QStringList listedOrder = {utf8("苹果"), utf8("橙子")};

    open(APPLICATION_DETECTION, m_detectionRect);
    const struct
    {
        const char *tag;
        // The boxes lie side by side, x 0.1 to 0.4 and 0.5 to 0.9, so the clicks for the second do
        // not land on the first.
        QPointF from, to;
    } boxes[] = {{"苹果", {0.1, 0.1}, {0.4, 0.5}}, {"橙子", {0.5, 0.3}, {0.9, 0.8}}};
    for (const auto &box : boxes) {
        SCOPED_TRACE(box.tag);
        click(px(box.from.x(), box.from.y()));
        click(px(box.to.x(), box.to.y()));
        ASSERT_TRUE(m_page->detectionDialog());
        auto *chooser = m_page->detectionDialog()->findChild<singleTagPopWidget *>();
        ASSERT_TRUE(chooser);
        clienttest::settle();
        ChildTagFrame *chip = nullptr;
        for (ChildTagFrame *frame : chooser->tagFrames()) {
            if (frame->getTagName() == utf8(box.tag))
                chip = frame;
        }
        ASSERT_TRUE(chip);
        QTest::mouseRelease(chip, Qt::LeftButton, {}, QPoint(40, 16));
        clienttest::settle();
        // The chooser must be gone before the next box is drawn, or the clicks would not be those
        // of a user working on the picture.
        ASSERT_FALSE(m_page->detectionDialog()->isVisible());
    }
    EXPECT_EQ(listedOrder, sideBarNames());

    m_fake.clearRequests();
    m_page->SlotClickSave(0);
    EXPECT_EQ(drawnOrder, postedTags()) << "as drawn";
    EXPECT_EQ(drawnOrder, storedTags());

    // Read back from the platform as the picture list reads it, reopened and
    // saved without a change, twice: the same order each time.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // Starts from the picture without the marks of this session, so what is opened next comes
        // from the platform alone. The size is set before the read because posts carry pixels
        // while marks hold fractions.
        _DownloadPicInfo_ read = m_detectionRect;
        read.width = 400;
        read.height = 200;
        read.marks.clear();
        ASSERT_TRUE(CDataCenter::instance()->GetPicMarkInfoExAPI(read));
        open(APPLICATION_DETECTION, m_detectionRect, read.marks);
        EXPECT_EQ(listedOrder, sideBarNames());
        m_fake.clearRequests();
        m_page->SlotClickSave(0);
        // If reading or saving turned the order round, the first round would already post LB
        // before LA.
        EXPECT_EQ(drawnOrder, postedTags()) << "as stored";
        EXPECT_EQ(drawnOrder, storedTags());
    }

    // The side bar's first row names the first box.
    emit m_page->sideBar()->Tagdelete(0);
    clienttest::settle();
    // Row 0 was 苹果, so 橙子 is left in the bar. The pane is asked as well, because the two could
    // drop different boxes if their numbering did not agree.
    EXPECT_EQ(QStringList{utf8("橙子")}, sideBarNames());
    _DownloadPicInfo_ left;
    QString error;
    m_page->getMarkInfo(left, error, false);
    ASSERT_EQ(1u, left.marks.size());
    EXPECT_EQ("LB", left.marks[0].rect.markLabel.labelTagId);
}

TEST_F(MarkingPage, AnOcrBoxGetsTheChosenOrientationAndTextAndIsSavedWithIt)
{
    open(APPLICATION_OCR, m_ocr);
    int frames = 0;
    // Set before the clicks, because the fourth corner completes the box and brings up the modal
    // dialog.
    whenModalShows<Lumafold::CDialogWithBottom>([&](Lumafold::CDialogWithBottom *dialog) {
        auto *chooser = dialog->findChild<QCRDirectionChooseWidget *>();
        // Without a chooser the count stays 0 and the check for four frames, one per edge, fails
        // after the dialog has closed.
        frames = chooser ? chooser->frames().size() : 0;
        if (auto *entry = dialog->findChild<QLineEdit *>())
            entry->setText(utf8("营业时间"));
        // The chooser enables "确定" once it has seen the text.
        QPushButton *confirm = dialog->GetConfirmBtn();
        // A click on a disabled button does nothing and would leave the modal dialog open, so the
        // button has to be enabled first. The wait keeps the event loop running, which the chooser
        // needs to react to the text.
        EXPECT_TRUE(QTest::qWaitFor([confirm]() { return confirm->isEnabled(); }, 3000));
        confirm->click();
    });
    // The corners go clockwise from the top left.
    for (const QPointF &corner : {QPointF(0.1, 0.2), QPointF(0.8, 0.2), QPointF(0.8, 0.5), QPointF(0.1, 0.5)})
        click(px(corner.x(), corner.y()));
    clienttest::settle();
    EXPECT_EQ(4, frames);
    ASSERT_EQ(1u, overlay()->quads().size());
    // In the 400 x 200 picture the box is 280 pixels wide and 60 high, which decides the
    // orientation that is offered first.
    const _MarkLabel_ tag = overlay()->quads().front().markLabel;
    EXPECT_EQ("营业时间", tag.labelName);
    // The box is wider than high: its top edge (orientation 2) comes first.
    EXPECT_EQ(2, tag.startIndex);

    m_fake.clearRequests();
    m_page->SlotClickSave(0);
    const auto posts = m_fake.requestsTo("/algorithms/ocr/tag/add");
    ASSERT_EQ(1u, posts.size());
    // OCR boxes travel under "tagInfo" and carry their text as "label", unlike the detection
    // entries under "formData".
    const QJsonArray boxes = formData(posts.front()).value("tagInfo").toArray();
    ASSERT_EQ(1, boxes.size());
    EXPECT_EQ(utf8("营业时间"), boxes.at(0).toObject().value("label").toString());
}

TEST_F(MarkingPage, AnOcrCutThatFailsThreeTimesDropsTheBoxAndGivesThePageBack)
{
    const struct
    {
        const char *name;
        bool rectangle;  // the pane marks rectangles: no quadrilateral to cut
        const char *logged;
    } rows[] = {{"unreadable picture", false, "picture failed"}, {"a rectangle", true, "marktype is not quadrilateral"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        open(APPLICATION_OCR, m_ocr);
        // Both ways of failing are set up after the picture has been opened, so it is the cut that
        // fails and not the loading of the page.
        if (row.rectangle)
            m_page->pane()->setMarkType(MARKTYPE_RECT);
        else
            ASSERT_TRUE(QFile::remove(QString::fromStdString(m_picture.localPath)));
        // Emptied for each row, so the count of three below belongs to this box.
        m_log->clear();
        // Counts both shapes, since one row draws a quadrilateral and the other a rectangle.
        const int before = static_cast<int>(overlay()->quads().size() + overlay()->rects().size());
        if (row.rectangle) {
            click(px(0.1f, 0.2f));
            click(px(0.8f, 0.5f));
        } else {
            for (const QPointF &corner : {QPointF(0.1, 0.2), QPointF(0.8, 0.2), QPointF(0.8, 0.5), QPointF(0.1, 0.5)})
                click(px(corner.x(), corner.y()));
        }
        // One line per try: the cut is tried three times and then given up.
        EXPECT_EQ(3, m_log->count(row.logged));
        EXPECT_TRUE(m_log->contains("ocr transSelectArea failed"));
        EXPECT_FALSE(m_page->ocrDialog());
        EXPECT_EQ(before, static_cast<int>(overlay()->quads().size() + overlay()->rects().size()));
        // The box is dropped without a dialog, so nothing closes later that could return the
        // keyboard; the page must own it again by now.
        EXPECT_EQ(static_cast<CMarkBaseWidget *>(m_page.get()), AISignalStation::instance()->keyboardOwner());
    }
}

// ---- The tour ---------------------------------------------------------------------------------------------------

TEST_F(MarkingPage, EndingTheTourStoresTheChoiceAndHiddenAnchorsSkipSteps)
{
    open(APPLICATION_DETECTION, m_detectionRect, {}, 2);
    // In host mode 2 the shape button is hidden: step 1 hands on at once
    // (to step 2, which this test does not open).
    QObject::disconnect(m_page.get(), &CActiveLearnMarkWidget::ShowMarkToolUserGuide, m_page.get(), nullptr);
    // Connected after the page's own handler has been taken off, so the spy sees the signal while
    // step 2 stays closed.
    QSignalSpy toStep2(m_page.get(), &CActiveLearnMarkWidget::ShowMarkToolUserGuide);
    m_page->onShowMarkToolUserGuide(true);
    EXPECT_EQ(1, toStep2.count());
    EXPECT_TRUE(toStep2.at(0).at(0).toBool());

    // Turned on first, so that finding it off at the end proves that the button changed it.
    CDataCenter::instance()->SetPopupShowStatus("newuser_guid_tip", true);
    m_page->onShortCurtsGuidance(false);
    ASSERT_TRUE(m_page->detectionDialog());
    auto *finish = m_page->detectionDialog()->findChild<Lumafold::CPrimaryButton *>(QStringLiteral("finishGuideBtn"));
    ASSERT_TRUE(finish);
    EXPECT_EQ(utf8("结束新功能介绍"), finish->text());
    finish->click();
    EXPECT_FALSE(m_page->detectionDialog()->isVisible());
    EXPECT_FALSE(CDataCenter::instance()->IsShowPopup("newuser_guid_tip"));
    // The choice must also be on disk, since a client started later knows it just from this file.
    QFile popups(path(QStringLiteral("local/PopupConfig.json")));
    ASSERT_TRUE(popups.open(QIODevice::ReadOnly));
    EXPECT_TRUE(popups.readAll().contains("newuser_guid_tip"));
}

// ---- Screens ----------------------------------------------------------------------------------------

// With TALVERO_GRAB set to a picture path (under Xvfb, QT_QPA_PLATFORM=xcb),
// writes the page with each of its dialogs beside it, one file per dialog,
// named by a suffix to the path.
TEST_F(MarkingPage, ScreenGrabDialogs)
{
    const QString out = qEnvironmentVariable("TALVERO_GRAB");
    if (out.isEmpty())
        GTEST_SKIP();
    clienttest::ScopedBaseStyle style;
    // The ending is taken off and put back after the suffix: /tmp/page.png becomes
    // /tmp/page-hint.png and so on.
    const QString base = out.endsWith(QLatin1String(".png")) ? out.left(out.size() - 4) : out;
    auto shoot = [&](const char *name) {
        // Gives the dialog time to appear and paint. The whole screen is grabbed, because a dialog
        // is a window of its own and would be missing from a picture of the page.
        QTest::qWait(600);
        QGuiApplication::primaryScreen()->grabWindow(0).save(base + QLatin1Char('-') + QLatin1String(name) +
                                                              QStringLiteral(".png"));
    };
    m_page->setGeometry(0, 0, 1920, 1080);
    open(APPLICATION_DETECTION, m_detectionRect, {taggedRect(0.1f, 0.2f, 0.5f, 0.6f)});

    // The new box lies to the right of the tagged one, which ends at 0.5, so both can be seen.
    click(px(0.55f, 0.3f));
    click(px(0.85f, 0.8f));
    ASSERT_TRUE(m_page->detectionDialog());
    shoot("detection-chooser");
    // Closing through the signal also removes the untagged box, so the following pictures show
    // just the stored one.
    emit m_page->detectionDialog()->findChild<singleTagPopWidget *>()->CloseBtnClicked();

    m_page->onShowPopTagMangerWidget();
    shoot("tag-manager");
    m_page->detectionDialog()->hide();

    m_page->slotShowCheckHintTips();
    shoot("hint");
    if (m_page->hintDialog())
        m_page->hintDialog()->hide();

    // Tour step 1 points at the mark tool; "结束介绍" ends the tour there.
    whenModalShows<QDialog>([&](QDialog *popover) {
        // The picture has to be taken inside the handler, while the popover is open; rejecting it
        // then lets the tour call return.
        shoot("tour-mark-tool");
        popover->reject();
    });
    // The client runs in its program folder, which holds LOGINVIDEO/ as the source does.
    const QString workingFolder = QDir::currentPath();
    QDir::setCurrent(QStringLiteral(TALVERO_SOURCE_DIR "/client"));
    m_page->onShowMarkToolUserGuide(true);
    // The working folder belongs to the whole process, so it is put back at once for the code that
    // follows.
    QDir::setCurrent(workingFolder);

    // The shortcut file as the program folder holds it once installed.
    QFile::remove(path(QStringLiteral("Shortcut.json")));
    // QFile::copy does not overwrite an existing file, hence the removal before it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TALVERO_SOURCE_DIR "/client/Shortcut.json"), path(QStringLiteral("Shortcut.json"))));
    m_page->onShortCurtsGuidance(false);
    shoot("shortcuts");
    m_page->detectionDialog()->hide();

    // The question comes up during the save at the end of this step, so its handler is set
    // beforehand.
    whenModalShows<Lumafold::CModalTipDialog>([&](Lumafold::CModalTipDialog *dialog) {
        shoot("empty-picture");
        dialog->reject();
    });
    // Opened again without marks, because the question about an empty picture is not asked while a
    // box is there.
    open(APPLICATION_DETECTION, m_detectionRect);
    m_page->SlotClickSave(0);

    // A mixed set uses a chooser of its own, blendDialog(), in place of the detection one.
    open(APPLICATION_BLEND, m_mixedTree, {taggedRect(0.1f, 0.2f, 0.5f, 0.6f)});
    click(px(0.55f, 0.3f));
    click(px(0.85f, 0.8f));
    ASSERT_TRUE(m_page->blendDialog());
    shoot("mixed-chooser");
    emit m_page->blendDialog()->findChild<BlendMarkTagPopWidget *>()->closeDialog();

    open(APPLICATION_OCR, m_ocr);
    // The text is filled in before the grab, so the picture shows the dialog in use; it is then
    // closed without saving the box.
    whenModalShows<Lumafold::CDialogWithBottom>([&](Lumafold::CDialogWithBottom *dialog) {
        if (auto *entry = dialog->findChild<QLineEdit *>())
            entry->setText(utf8("营业时间"));
        shoot("ocr-text");
        dialog->reject();
    });
    for (const QPointF &corner : {QPointF(0.1, 0.2), QPointF(0.8, 0.2), QPointF(0.8, 0.5), QPointF(0.1, 0.5)})
        click(px(corner.x(), corner.y()));
    clienttest::settle();
    // The dialog object is still there after it was rejected, which shows that the cut worked;
    // after a failed cut there is none.
    EXPECT_TRUE(m_page->ocrDialog());
}

}  // namespace
