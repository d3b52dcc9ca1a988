// Every way out of a picture on the marking pages, with a mark made and not
// yet saved: the mark is saved before the picture goes, or the question is
// shown and, answered "保存", saves it; a way that keeps the picture keeps
// the mark. No way drops it.

#include "ClientTestSupport.h"
#include "DataSetWorkspaceFixture.h"
#include "QtWait.h"

#include "FakeContent.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/DownloadedPictureList.h"
#include "hub/widgets/CAIRadioGroup.h"
#include "hub/widgets/PCFilePreviewView.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "mark-editing/CActiveLearnCutPictureWidget.h"
#include "mark-editing/CActiveLearnMarkOverly.h"
#include "mark-editing/CActiveLearnPictureWidget.h"
#include "multi-label-marking/CMultiClassifyMarkWidget.h"
#include "multi-label-marking/MutiPicMarkWidget.h"
#include "picture-marking/CActiveLearnMarkWidget.h"
#include "picture-marking/CSingleCheckActiveLearnConfirm.h"
#include "picture-marking/CSingleCheckMarkPictureWidget.h"
#include "tags/ChildTagFrame.h"
#include "tags/singleTagPopWidget.h"

#include "CBaseDialog.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>

namespace {

using clienttest::utf8;

// savedTagsOfF1 picks one of these two paths by page. The picture list and the to-confirm list
// both save boxes to the first, so only the multi-label page needs the second.
const char kBoxesSaved[] = "/algorithms/detection/tag/add";
const char kTagPairsSaved[] = "/algorithms/datasets/label-info/add";

// Which marking page a way leaves.
enum class Page
{
    Pictures,      // the picture list of a detection set
    ToConfirm,     // the to-confirm list of a detection set
    MultiLabel     // the marking page of a multi-label set
};

// What the user meets on the way out.
enum class Outcome
{
    Saved,         // saved with no question
    AskedAndSaved, // "标注未保存" shown, "保存" saves
    Asked,         // "是否离开页面" shown, "确定" leaves
    Kept           // the picture stays, its mark unsaved on the page
};

// Drives the workspace against the fake platform in a fixed order: addSet stocks the platform,
// openPage shows the page on F1, draw leaves one unsaved mark, and savedTagsOfF1 reads what was
// sent. The class adds no fields of its own. Its helpers look pages up anew on each call, so no
// pointer to a page outlives the step that needs it.
class MarkingLeave : public DataSetWorkspaceFixture
{
protected:
    void TearDown() override
    {
        // The pages first: a tag chooser deletes its own toast.
        m_workspace.reset();
        clienttest::deleteToasts();
        DataSetWorkspaceFixture::TearDown();
    }

    // A set of the page's kind with one tag (two levels for multi-label)
    // and three unmarked pictures F1..F3, or waiting ones for the to-confirm list.
    int addSet(Page page)
    {
        const bool multi = page == Page::MultiLabel;
        const int id = addDataSet(multi ? "多标签" : "检测", multi ? DATASET_MULTI_CLASSIFY : DATASET_DETECTION,
                                  BIRD_TYPE_ONE_LEVEL, 0, 3);
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        // A reference into the fake's shared state, which is why the lock above is held until the
        // function returns.
        FakeDataSetContent &content = FakeContent::of(m_fake.state()).dataSets[id];
        if (multi) {
            FakeTagNode colour{"S1", "colour", "", 0, {}};
            colour.children.push_back(FakeTagNode{"R", "red", "", 0, {}});
            content.labels = {colour};
        } else {
            content.labels = {FakeTagNode{"T1", "车辆", "", 0, {}}};
        }
        for (int i = 1; i <= 3; ++i) {
            FakeFile file;
            // The ids F1 to F3 and the size 400 x 200 are repeated in deliver, and picture() draws
            // its image at that size. Change them together, or the records no longer describe the
            // files the platform lists.
            file.id = "F" + std::to_string(i);
            file.name = "p.jpg";
            file.width = 400;
            file.height = 200;
            file.isTag = page == Page::ToConfirm ? 7 : 2;
            content.files.push_back(file);
        }
        return id;
    }

    // Opens the page on the set as the workspace does, with its three pictures.
    QWidget *openPage(Page page, int id)
    {
        open(page == Page::MultiLabel ? APPLICATION_MULTI_CLASSIFY : APPLICATION_DETECTION);
        m_workspace->show();
        // As the user, who opens the set from its row.
        EXPECT_TRUE(waitForRow(id)) << "the set's row did not show";
        DownloadedPictureList *pictures = nullptr;
        QWidget *shown = nullptr;
        // Each case opens the page before looking it up, because the accessors search the
        // workspace's children at the moment of the call. There is no default, so a compiler that
        // checks enum switches can point here when a page is added.
        switch (page) {
        case Page::Pictures:
            m_workspace->skipToObjectCheckPicMarkWidget(id);
            shown = pictureList();
            pictures = pictureList()->pictureList();
            break;
        case Page::ToConfirm:
            m_workspace->slotsSkipToConfirmMarkedPictureWidget(id);
            shown = confirmList();
            pictures = confirmList()->pictureList();
            break;
        case Page::MultiLabel:
            m_workspace->skipToMultiTipsPicMarkWidget(id);
            shown = multiLabel();
            pictures = multiLabel()->pictureList();
            break;
        }
        EXPECT_EQ(shown, m_workspace->stack()->currentWidget());
        pictures->setPacing({300, 0});
        for (int position = 1; position <= 3; ++position)
            deliver(pictures, position);
        // Picture 3 is the last one delivered, and F1 is the picture that draw marks and
        // savedTagsOfF1 looks for, so both must hold before a test goes on. The limit is 10000 ms
        // times kTalveroTimeScale.
        EXPECT_TRUE(QTest::qWaitFor([&]() { return pictures->contains(3) && currentFileId(page) == "F1"; },
                                    10000 * kTalveroTimeScale));
        clienttest::settle();
        return shown;
    }

    // Plays the part of a finished download by emitting the core's own signal. Position 2, for
    // example, gives PicID 2 and file F2 out of a total of 3. The data set and task ids are copied
    // from the list, so call this only after the page was opened on its set.
    void deliver(DownloadedPictureList *list, int position)
    {
        _DownloadPicInfo_ record;
        record.PicID = position;
        record.total = 3;
        record.dataSetID = list->dataSetId();
        record.taskId = list->taskId();
        record.fileID = "F" + std::to_string(position);
        record.localPath = picture().toStdString();
        record.width = 400;
        record.height = 200;
        emit CDataCenter::instance()->getCore()->downloadPicRes(record);
    }
    // Writes the image on the first call and returns the same path afterwards, so the three
    // pictures share one file in the fixture's directory.
    QString picture()
    {
        const QString file = m_dir.filePath(QStringLiteral("leave.png"));
        if (!QFile::exists(file)) {
            QImage image(400, 200, QImage::Format_RGB32);
            image.fill(QColor(90, 110, 130));
            image.save(file);
        }
        return file;
    }

    // Null while the workspace holds no such page. Most helpers use the result directly, so
    // openPage has to come first.
    CSingleCheckMarkPictureWidget *pictureList() const
    {
        return m_workspace->findChild<CSingleCheckMarkPictureWidget *>();
    }
    CSingleCheckActiveLearnConfirm *confirmList() const
    {
        return m_workspace->findChild<CSingleCheckActiveLearnConfirm *>();
    }
    MutiPicMarkWidget *multiLabel() const { return m_workspace->findChild<MutiPicMarkWidget *>(); }
    // Only the two detection pages are told apart here. MultiLabel would fall through to the
    // picture list, so callers deal with that page before they call this.
    CActiveLearnMarkWidget *markPage(Page page) const
    {
        return page == Page::ToConfirm ? confirmList()->markPage() : pictureList()->markPage();
    }
    std::string currentFileId(Page page) const
    {
        // A page not yet there gives an empty id, which differs from F1, so the wait in openPage
        // simply goes on polling.
        if (page == Page::MultiLabel)
            return multiLabel() ? multiLabel()->currentPicture().fileID : std::string();
        return markPage(page)->picture().fileID;
    }

    // A box drawn with two clicks on the picture and given the set's tag in
    // the chooser that opens; on the multi-label page, a tag chosen.
    void draw(Page page)
    {
        if (page == Page::MultiLabel) {
            // The tag goes in as a pair of parent and child id, S1 and R as addSet made them. Only
            // the child id R is compared later with what was saved.
            multiLabel()->slotsSelectPictureTag({{"S1", "R"}});
            ASSERT_TRUE(multiLabel()->isTagChanged());
            return;
        }
        CActiveLearnMarkWidget *marking = markPage(page);
        CActiveLearnMarkOverly *overlay = marking->pane()->pictureWidget()->markOverly();
        // Takes fractions of the overlay's size, so the box does not depend on the window's
        // layout. On an overlay of 400 x 200 the first click below lands at (80, 40) and the
        // second at about (240, 140).
        const auto click = [overlay](float x, float y) {
            const QPoint at(int(x * overlay->width()), int(y * overlay->height()));
            // The move is sent with no button held and is handled before sendEvent returns, so the
            // overlay has seen the pointer at this point before the press arrives.
            QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(overlay, &move);
            QTest::mousePress(overlay, Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(overlay, Qt::LeftButton, Qt::NoModifier, at);
        };
        click(0.2f, 0.2f);
        click(0.6f, 0.7f);
        // A failed ASSERT returns from draw only, not from the test. That is why the tests call
        // draw inside ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(marking->detectionDialog());
        auto *chooser = marking->detectionDialog()->findChild<singleTagPopWidget *>();
        ASSERT_TRUE(chooser);
        // The user picks the tag once the chooser shows it.
        const auto chipOf = [chooser]() -> ChildTagFrame * {
            for (ChildTagFrame *chip : chooser->tagFrames()) {
                if (chip->getTagName() == utf8("车辆"))
                    return chip;
            }
            return nullptr;
        };
        // The result of the wait is dropped on purpose, as the ASSERT on the tag below reports a
        // timeout with a clearer message. The chip is looked up again after settling instead of
        // being kept from the wait, so the pointer comes from the chooser's current list.
        static_cast<void>(QTest::qWaitFor([&]() { return chipOf() != nullptr; }, 5000 * kTalveroTimeScale));
        clienttest::settle();
        ChildTagFrame *tag = chipOf();
        ASSERT_TRUE(tag) << "the chooser does not offer the set's tag";
        QTest::mouseRelease(tag, Qt::LeftButton, {}, QPoint(40, 16));
        clienttest::settle();
        ASSERT_TRUE(marking->isMarkChanged());
        _DownloadPicInfo_ shown;
        QString error;
        marking->getMarkInfo(shown, error, false);
        // Exactly one mark shows that the two clicks made a single box. markStillUnsaved later
        // expects the same count.
        ASSERT_EQ(1u, shown.marks.size());
    }

    // The marks of F1 the platform received: the tag ids of its last save,
    // or nothing when none was sent.
    QStringList savedTagsOfF1(Page page) const
    {
        const auto sent = m_fake.requestsTo(page == Page::MultiLabel ? kTagPairsSaved : kBoxesSaved);
        QStringList tags;
        for (const FakeRequest &request : sent) {
            if (page == Page::MultiLabel) {
                // The form field holds JSON as text. Text that does not parse gives an empty
                // object, whose file id is an empty string, so such a request is skipped like one
                // for another picture.
                const QJsonObject body =
                    QJsonDocument::fromJson(QByteArray::fromStdString(request.field("labelTargetJson"))).object();
                if (body.value("fileId").toString() != QLatin1String("F1"))
                    continue;
                // Starting afresh for each request on F1 makes the last one win: two saves of R
                // give one R, not two. Without this, a repeated save would look like a picture
                // with two tags.
                tags.clear();
                for (const QJsonValue &entry : body.value("formData").toArray())
                    tags << entry.toObject().value("labelTagItemId").toString();
            } else {
                // The name formData occurs twice: as the form field that holds the JSON text, and
                // inside that JSON as the array of boxes. The file id is called dataTagId here,
                // not fileId as on the multi-label page.
                const QJsonObject body =
                    QJsonDocument::fromJson(QByteArray::fromStdString(request.field("formData"))).object();
                if (body.value("dataTagId").toString() != QLatin1String("F1"))
                    continue;
                tags.clear();
                for (const QJsonValue &entry : body.value("formData").toArray())
                    tags << entry.toObject().value("labelTagId").toString();
            }
        }
        return tags;
    }
    bool markStillUnsaved(Page page) const
    {
        // The changed flag alone is not enough, since the page could have moved to another
        // picture. F1 must still be the one shown, and for boxes the single mark must still be on
        // it.
        if (page == Page::MultiLabel)
            return multiLabel()->isTagChanged() && multiLabel()->currentPicture().fileID == "F1";
        _DownloadPicInfo_ shown;
        QString error;
        markPage(page)->getMarkInfo(shown, error, false);
        return markPage(page)->isMarkChanged() && shown.marks.size() == 1u && currentFileId(page) == "F1";
    }

    // The button ids belong to each page's own filter group: 未标注 is 3 on the picture list but 2 on
    // the multi-label page. The to-confirm list has no case here and would get the picture list's
    // filters.
    QAbstractButton *filterTab(Page page, int id) const
    {
        CAIRadioGroup *filters = page == Page::MultiLabel ? multiLabel()->filters() : pictureList()->filters();
        return filters->buttonGroup()->button(id);
    }
    ShareWidget::PCFilePreviewWidget *strip(Page page) const
    {
        switch (page) {
        case Page::Pictures:
            return pictureList()->strip();
        case Page::ToConfirm:
            return confirmList()->strip();
        case Page::MultiLabel:
            return multiLabel()->strip();
        }
        // Reached only by a value outside the enum, as each page returns from its own case above.
        return nullptr;
    }
    // Rows count from 0, so the ways below use 1 and 2 to get away from the first picture. The
    // click goes to the viewport because visualRect gives viewport coordinates, and the offset of
    // (10, 5) puts it just inside the item's corner.
    void clickThumbnail(Page page, int row)
    {
        ShareWidget::PCFilePreviewWidget *thumbnails = strip(page);
        const QRect item = thumbnails->view()->visualRect(thumbnails->model()->index(row, 0));
        QTest::mouseClick(thumbnails->view()->viewport(), Qt::LeftButton, {}, item.topLeft() + QPoint(10, 5));
    }
    void clickButton(QWidget *page, const char *name)
    {
        auto *button = page->findChild<QPushButton *>(QLatin1String(name));
        // A missing button ends only this helper. The failure is recorded with the button's name,
        // and the way that called it runs on to its next statement.
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

// One row of the table below. The name is used only to trace a failure to its row, while the
// outcome decides both whether a question is answered and what is checked afterwards.
struct WayOut
{
    const char *name;
    Page page;
    Outcome outcome;
    // Leaves the shown page's picture as the user does.
    std::function<void(QWidget *)> leave;
};

// The shell's request for a way out of the workspace (its navigation bar,
// its return to the home page, closing the client): asked only while the
// page holds the flag, as the shell does.
void shellRequest(bool (CDataCenter::*held)() const, void (AISignalStation::*request)())
{
    // On failure this returns before the request is emitted, so a page that does not hold its flag
    // is reported here and not as a missing question later.
    ASSERT_TRUE((CDataCenter::instance()->*held)()) << "the page lets the shell leave unasked";
    emit(AISignalStation::instance()->*request)();
}

// Runs each row on a data set of its own: open the page, draw a mark, forget the requests so far,
// leave, then compare what reached the platform with what was drawn.
TEST_F(MarkingLeave, EveryWayOutOfAPictureSavesItsUnsavedMarkOrAsks)
{
    const WayOut ways[] = {
        {"a thumbnail", Page::Pictures, Outcome::Saved,
         [this](QWidget *) { clickThumbnail(Page::Pictures, 2); }},
        {"the next-picture key", Page::Pictures, Outcome::Saved,
         [this](QWidget *) { QTest::keyClick(markPage(Page::Pictures), Qt::Key_Right); }},
        {"the filter tab 未标注", Page::Pictures, Outcome::Saved,
         [this](QWidget *) { QTest::mouseClick(filterTab(Page::Pictures, 3), Qt::LeftButton); }},
        {"the filter tab 有目标标注", Page::Pictures, Outcome::Saved,
         [this](QWidget *) { QTest::mouseClick(filterTab(Page::Pictures, 1), Qt::LeftButton); }},
        {"the strip's next page", Page::Pictures, Outcome::Kept,
         [this](QWidget *) { clickButton(strip(Page::Pictures), "nextBtn"); }},
        {"智能标注", Page::Pictures, Outcome::Saved,
         [this](QWidget *page) { clickButton(page, "ActiveLearnBtn"); }},
        {"the crumb", Page::Pictures, Outcome::AskedAndSaved,
         [this](QWidget *) { m_workspace->slotsCrumbNodeClicked(0); }},
        {"the navigation bar", Page::Pictures, Outcome::AskedAndSaved,
         [](QWidget *) {
             // Written out instead of going through shellRequest, which takes only signals without
             // arguments, while this one carries two.
             ASSERT_TRUE(CDataCenter::instance()->isNavigationConfirm());
             emit AISignalStation::instance()->signalNavigationResponse(1, 0);
         }},
        {"the return to the home page", Page::Pictures, Outcome::AskedAndSaved,
         [](QWidget *) {
             shellRequest(&CDataCenter::isReturnConfirm, &AISignalStation::signalMainWidgetReturnResopnse);
         }},
        {"closing the client", Page::Pictures, Outcome::AskedAndSaved,
         [](QWidget *) {
             shellRequest(&CDataCenter::isCloseConfirm, &AISignalStation::signalExeCloseResopnse);
         }},
        {"a thumbnail of the to-confirm list", Page::ToConfirm, Outcome::Saved,
         [this](QWidget *) { clickThumbnail(Page::ToConfirm, 1); }},
        {"一键确认", Page::ToConfirm, Outcome::Saved,
         [this](QWidget *page) {
             clickButton(page, "ConfirmMarkBtn");
             // The prompt is answered after clickButton has returned, so it has to open without
             // blocking the click. The ASSERT also guards the use of the pointer on the next line.
             ASSERT_TRUE(confirmList()->confirmAllPrompt());
             confirmList()->confirmAllPrompt()->GetConfirmBtn()->click();
         }},
        {"结束标注", Page::ToConfirm, Outcome::Saved,
         [this](QWidget *page) {
             clickButton(page, "FinishMarkBtn");
             ASSERT_TRUE(confirmList()->finishPrompt());
             confirmList()->finishPrompt()->GetConfirmBtn()->click();
         }},
        {"a multi-label thumbnail", Page::MultiLabel, Outcome::Saved,
         [this](QWidget *) { clickThumbnail(Page::MultiLabel, 2); }},
        {"the multi-label filter tab 未标注", Page::MultiLabel, Outcome::Saved,
         [this](QWidget *) { QTest::mouseClick(filterTab(Page::MultiLabel, 2), Qt::LeftButton); }},
        {"the multi-label crumb", Page::MultiLabel, Outcome::Asked,
         [this](QWidget *) { m_workspace->slotsCrumbNodeClicked(0); }},
    };
    // The ids that addSet gave the tags: the first entry for pages with boxes, the second for the
    // multi-label page.
    const QStringList drawnTags[] = {{QStringLiteral("T1")}, {QStringLiteral("R")}};
    for (const WayOut &way : ways) {
        SCOPED_TRACE(way.name);
        const int id = addSet(way.page);
        QWidget *page = openPage(way.page, id);
        ASSERT_TRUE(page);
        ASSERT_NO_FATAL_FAILURE(draw(way.page));
        // Requests sent while the page opened or the mark was made are dropped here, so a save
        // found later was caused by leaving.
        m_fake.clearRequests();

        QStringList questions;
        if (way.outcome == Outcome::AskedAndSaved || way.outcome == Outcome::Asked) {
            // Registered before the way is taken, because a modal dialog can hold that call until
            // it is answered. For the outcomes Saved and Kept nothing is registered.
            clienttest::whenModalShows<Lumafold::CModalTipDialog>([&questions](Lumafold::CModalTipDialog *dialog) {
                questions << dialog->contentTitle();
                dialog->GetConfirmBtn()->click();
            });
        }
        way.leave(page);
        clienttest::settle();
        // A modal dialog that nobody answered is still active here and fails the wait, which is
        // how an unexpected question shows up in a way that should ask none.
        TALVERO_WAIT_TRUE(!QApplication::activeModalWidget(), 5000);
        clienttest::settle();

        const QStringList saved = savedTagsOfF1(way.page);
        const QStringList drawn = drawnTags[way.page == Page::MultiLabel ? 1 : 0];
        switch (way.outcome) {
        case Outcome::Saved:
            EXPECT_EQ(drawn, saved);
            break;
        case Outcome::AskedAndSaved:
            // The whole list is compared, so a question that never came fails just as a wrong one
            // does.
            EXPECT_EQ(QStringList{utf8("标注未保存")}, questions);
            EXPECT_EQ(drawn, saved);
            break;
        case Outcome::Asked:
            EXPECT_EQ(QStringList{utf8("是否离开页面")}, questions);
            // Only the question and the change of page are checked for this outcome, not what was
            // saved.
            EXPECT_NE(page, m_workspace->stack()->currentWidget());
            break;
        case Outcome::Kept:
            EXPECT_TRUE(saved.isEmpty());
            EXPECT_TRUE(markStillUnsaved(way.page));
            break;
        }
        // Back to the data set list for the next way, nothing held.
        if (way.page == Page::MultiLabel)
            multiLabel()->markPage()->setTagsUnsaved(false);
        else if (markPage(way.page)->isMarkChanged())
            markPage(way.page)->resetPage();
        // The unsaved state is cleared before this call, since nothing is registered at this point
        // to answer a question about it.
        m_workspace->slotsCancelBtnClicked();
        clienttest::settle();
    }
}

// The read of the set's tags when the page opened did not reach the
// platform (its connection dropped): the chooser of the box drawn next, and
// the manager, still offer the set's tag, and the box saves with it.
TEST_F(MarkingLeave, TagsNotReadWhenThePageOpenedAreThereWhenTheUserNeedsThem)
{
    const char kTagsRead[] = "/algorithms/detection/label/list";
    const struct
    {
        const char *name;
        bool managerFirst;  // the manager opened before the box is drawn
    } cases[] = {{"the chooser of a new box", false}, {"the manager, then a new box", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = addSet(Page::Pictures);
        // Forgets the reads of the case before, so that the count after opening covers this page
        // alone.
        m_fake.clearRequests();
        // Scripted before the page opens, so that its first read meets the drop. The drop is meant
        // for one request only: later reads must get the tags, or no chooser could offer them.
        m_fake.script(kTagsRead, FakeReply::drop(), 1);
        QWidget *page = openPage(Page::Pictures, id);
        ASSERT_TRUE(page);
        EXPECT_EQ(1, m_fake.countTo(kTagsRead)) << "the page read the tags once when it opened";
        if (c.managerFirst) {
            CActiveLearnMarkWidget *marking = markPage(Page::Pictures);
            marking->onShowPopTagMangerWidget();
            ASSERT_TRUE(marking->detectionDialog());
            auto *manager = marking->detectionDialog()->findChild<singleTagPopWidget *>();
            ASSERT_TRUE(manager);
            // Reads the chips anew on each call, as the wait below needs to see tags that arrive
            // after the manager opened.
            const auto offered = [manager]() {
                QStringList names;
                for (ChildTagFrame *chip : manager->tagFrames())
                    names << chip->getTagName();
                return names;
            };
            static_cast<void>(QTest::qWaitFor([&]() { return !offered().isEmpty(); }, 5000 * kTalveroTimeScale));
            EXPECT_EQ(QStringList{utf8("车辆")}, offered());
            // draw looks for its chooser in the same place, detectionDialog(), and by the same
            // type, so the manager is closed first to keep the two from being mixed up.
            emit manager->CloseBtnClicked();
            clienttest::settle();
        }
        ASSERT_NO_FATAL_FAILURE(draw(Page::Pictures));
        m_fake.clearRequests();
        QTest::keyClick(markPage(Page::Pictures), Qt::Key_Right);
        clienttest::settle();
        // The save may reach the platform after the page has settled, so it is waited for before
        // its tags are compared.
        TALVERO_WAIT_TRUE(!savedTagsOfF1(Page::Pictures).isEmpty(), 5000);
        EXPECT_EQ(QStringList{QStringLiteral("T1")}, savedTagsOfF1(Page::Pictures));
        markPage(Page::Pictures)->resetPage();
        m_workspace->slotsCancelBtnClicked();
        clienttest::settle();
    }
}

}  // namespace
