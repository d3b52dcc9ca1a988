// The picture list and the to-confirm list as the data set workspace opens
// them: which downloaded pictures they take, which picture opens first, the
// filter buttons and counts, deletion in batches, their worker, and when the
// to-confirm list leaves.

#include "ClientTestSupport.h"
#include "DataSetWorkspaceFixture.h"
#include "QtWait.h"

#include "FakeContent.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/CDataCenter.h"
#include "hub/DownloadedPictureList.h"
#include "hub/ShowMessageTip.h"
#include "hub/widgets/CAIRadioGroup.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "picture-marking/CActiveLearnMarkWidget.h"
#include "picture-marking/CSingleCheckActiveLearnConfirm.h"
#include "picture-marking/CSingleCheckMarkPictureWidget.h"
#include "smart-marking/IntelligentDimensionWidget.h"
#include "tags/ChildTagFrame.h"
#include "tags/singleTagPopWidget.h"
#include "transport/CHttpClient.h"

#include "CBaseDialog.h"
#include "CIconPushButton.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CPushButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace {

using clienttest::utf8;

// Fixture with the server side faked and the core's download played by hand. A test puts files on
// the fake, opens the workspace and one of its lists, then hands picture records to that list
// through the core's own signal. Records must carry the set and task the list is reading at that
// moment, so deliver comes after the list is opened. What follows is waited for, on contains,
// currentIndex or the page's picture, before a test looks at the outcome.
class MarkingLists : public DataSetWorkspaceFixture
{
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown, so the tips are tied to the main widget
        // only while the base's own set-up stands.
        DataSetWorkspaceFixture::SetUp();
        m_main.setGeometry(0, 0, 1200, 800);
        ShowMessageTip::instance()->setMainWidget(&m_main);
    }
    void TearDown() override
    {
        // The tip object is reached through instance() and outlives the test, while m_main goes
        // with the fixture. Taking the widget back first keeps the tip object from holding a
        // pointer to a destroyed window in the next test.
        ShowMessageTip::instance()->setMainWidget(nullptr);
        clienttest::deleteToasts();
        DataSetWorkspaceFixture::TearDown();
    }

    // A file on the fake in a mark state (2 unmarked, 3 marked, 7 waiting),
    // with a box when marked; no picture is stored, so the core's own
    // download delivers nothing and the tests hand the records in.
    std::string addStateFile(int dataSetId, int isTag, bool withBox = false)
    {
        // The lock covers the rest of the function, so a caller must not hold the same mutex:
        // std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeFile file;
        // The counter runs on across data sets, so ids stay distinct in a test that fills several
        // sets: the first file added to set 5 is "S5_1", and the next one added to set 6 is
        // "S6_2".
        file.id = "S" + std::to_string(dataSetId) + "_" + std::to_string(++m_fileCount);
        file.name = "p.jpg";
        file.width = 400;
        file.height = 200;
        file.isTag = isTag;
        // A file in state 3 without a box is the "marked without target" case. Callers get it by
        // leaving withBox at its default.
        if (withBox)
            file.marks = QJsonArray{QJsonObject{{"x1", 1}, {"y1", 1}, {"x2", 50}, {"y2", 50}}};
        FakeContent::of(m_fake.state()).dataSets[dataSetId].files.push_back(file);
        return file.id;
    }

    // Shows the workspace with the model kind and waits until it knows the data set.
    void openWorkspace(int application, int dataSetId)
    {
        open(application);
        m_workspace->show();
        DataSetVerInfo record;
        // A bound against a hang only: the list is read by a worker, which a
        // loaded machine can hold back for seconds.
        TALVERO_WAIT_TRUE(CDataCenter::instance()->getDataSetByID(dataSetId, record), 30000);
    }
    CSingleCheckMarkPictureWidget *pictureList() const
    {
        return m_workspace->findChild<CSingleCheckMarkPictureWidget *>();
    }
    CSingleCheckActiveLearnConfirm *confirmList() const
    {
        return m_workspace->findChild<CSingleCheckActiveLearnConfirm *>();
    }

    // A downloaded picture as the core delivers it, for the list's download.
    void deliver(DownloadedPictureList *list, int position, int total, const std::string &fileId = std::string(),
                 std::vector<_PicMark_> marks = {})
    {
        _DownloadPicInfo_ record;
        // Positions count from 1 up to total, the same numbers contains() is asked for, while the
        // list's currentIndex counts from 0.
        record.PicID = position;
        record.total = total;
        // Set and task are read from the list on each call and not kept by the test. A list opened
        // again may be reading under another task, and a record with a foreign task is dropped.
        record.dataSetID = list->dataSetId();
        record.taskId = list->taskId();
        // Without an id the record gets one from its position, "F4" for the fourth, which is no
        // file on the fake. Tests that go on to save pass the id addStateFile gave them, so that
        // the save names a file that exists there.
        record.fileID = fileId.empty() ? "F" + std::to_string(position) : fileId;
        // All records share one image file. The 400 x 200 given below is the size picture() draws
        // and the size addStateFile stores, so the three must change together.
        record.localPath = picture().toStdString();
        record.width = 400;
        record.height = 200;
        record.marks = marks;
        emit CDataCenter::instance()->getCore()->downloadPicRes(record);
    }
    QString picture()
    {
        // Drawn on the first call and then reused by path, so delivering 120 pictures writes one
        // file.
        if (m_picture.isEmpty()) {
            QImage image(400, 200, QImage::Format_RGB32);
            image.fill(QColor(80, 120, 90));
            m_picture = m_dir.filePath(QStringLiteral("list.png"));
            image.save(m_picture);
        }
        return m_picture;
    }
    QStringList visibleToastTexts() const
    {
        QStringList texts;
        // Toasts are windows of their own and not children of the workspace, so they are looked
        // for among the application's top-level widgets. Hidden ones still exist until they are
        // deleted and must not count as shown.
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *toast = qobject_cast<Lumafold::CNomalMessage *>(top); toast && toast->isVisible())
                texts << toast->msgText();
        }
        return texts;
    }

    // The set's "无目标" tag, as the platform gives a detection set one; a
    // save checks it against the set's tags.
    void addNoTargetTag(int dataSetId)
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeTagNode tag;
        // The save test expects this id as labelTagId in the posted body, so the two must stay the
        // same.
        tag.id = "L_none";
        tag.name = "无目标";
        FakeContent::of(m_fake.state()).dataSets[dataSetId].labels.push_back(tag);
    }

    QWidget m_main;
    QString m_picture;
    int m_fileCount = 0;
};

// Two records that are not the list's own come before three that are. Only the latter may show up,
// in the list as well as in the strip.
TEST_F(MarkingLists, ForeignRecordsAreDroppedAndTheFirstPictureOpens)
{
    const int id = addDataSet("detect", DATASET_DETECTION);
    openWorkspace(APPLICATION_DETECTION, id);
    m_workspace->skipToObjectCheckPicMarkWidget(id);
    CSingleCheckMarkPictureWidget *list = pictureList();
    ASSERT_EQ(static_cast<QWidget *>(list), m_workspace->stack()->currentWidget());
    DownloadedPictureList *pictures = list->pictureList();
    // A task number of 0 or more means a download is under way. The foreign task below is made
    // from it by adding 1, which would prove nothing if no task had been given out.
    ASSERT_GE(pictures->taskId(), 0);

    _DownloadPicInfo_ foreign;
    foreign.PicID = 1;
    foreign.total = 3;
    // Each foreign record is wrong in one point only: this one has the right task and another set,
    // the next one the right set and another task. That way each of the two checks is tested by
    // itself.
    foreign.dataSetID = id + 1000;
    foreign.taskId = pictures->taskId();
    emit CDataCenter::instance()->getCore()->downloadPicRes(foreign);
    foreign.dataSetID = id;
    foreign.taskId = pictures->taskId() + 1;
    emit CDataCenter::instance()->getCore()->downloadPicRes(foreign);
    for (int position = 1; position <= 3; ++position)
        deliver(pictures, position, 3);
    TALVERO_WAIT_TRUE(pictures->contains(3), 5000);
    // The page opens its first picture some time after the records are in, so this is waited for
    // apart from contains().
    TALVERO_WAIT_EQ(list->currentIndex(), 0, 5000);
    EXPECT_EQ(3u, pictures->pictures().size());
    EXPECT_EQ(3, list->strip()->rowCount());
    EXPECT_EQ("F1", list->markPage()->picture().fileID);

    // Stepping on the page moves through the list.
    emit list->markPage()->signalCatNextPic();
    EXPECT_EQ("F2", list->markPage()->picture().fileID);
    // The strip numbers pictures from 1 and the list indexes them from 0: after one step the index
    // is 1 and the number is 2.
    EXPECT_EQ(2, list->strip()->currentNumber());
}

TEST_F(MarkingLists, APositionFromThePicturePageOpensThatPicture)
{
    const int id = addDataSet("detect", DATASET_DETECTION);
    openWorkspace(APPLICATION_DETECTION, id);
    m_fake.clearRequests();
    // The picture page counts from 0: its fourth picture.
    m_workspace->onSkipParIndexMarkWidget(id, 3, 0);
    CSingleCheckMarkPictureWidget *list = pictureList();
    // The core counts from 1: the download starts at the fourth picture.
    TALVERO_WAIT_TRUE(m_fake.countTo("/algorithms/datasets/file/offset-list/query") > 0, 5000);
    EXPECT_EQ("3", m_fake.requestsTo("/algorithms/datasets/file/offset-list/query").front().field("offset"));

    // The records come in the order of a download that starts at the opening picture and wraps
    // round: 4, 5, 6, then 1, 2, 3. The list has to sort them by position, so the opening picture
    // ends at index 3 although it arrived first. Position 3 is the last to come, so waiting for it
    // means all six are in.
    for (int position : {4, 5, 6, 1, 2, 3})
        deliver(list->pictureList(), position, 6);
    TALVERO_WAIT_TRUE(list->pictureList()->contains(3), 5000);
    // Three records are put in front of the open picture after it was shown. Letting pending
    // events run first shows that the selection stays on F4 and does not slip to another picture.
    clienttest::settle();
    EXPECT_EQ(3, list->currentIndex());
    EXPECT_EQ("F4", list->markPage()->picture().fileID);
    EXPECT_EQ(4, list->strip()->currentNumber());
}

// The page opened again at the picture it was left on holds no picture
// until that one arrives: "设置为无目标" and "保存" wait for it, so nothing
// given on the empty page goes to the picture shown before.
TEST_F(MarkingLists, ThePageOpenedAgainHoldsNoPictureUntilItsPictureArrives)
{
    const int id = addDataSet("detect", DATASET_DETECTION);
    const std::string fileId = addStateFile(id, 2);
    addNoTargetTag(id);
    openWorkspace(APPLICATION_DETECTION, id);
    m_workspace->onSkipParIndexMarkWidget(id, 0, 0);
    CSingleCheckMarkPictureWidget *list = pictureList();
    CActiveLearnMarkWidget *page = list->markPage();
    auto *noTarget = page->findChild<QPushButton *>(QStringLiteral("NoTargetBtn"));
    auto *save = page->findChild<QPushButton *>(QStringLiteral("SaveBtn"));
    deliver(list->pictureList(), 1, 1, fileId);
    TALVERO_WAIT_EQ(fileId, page->picture().fileID, 5000);
    // Leaves the page while it shows the picture, so that the second opening finds it with
    // something to forget.
    m_workspace->returnButton()->click();

    m_workspace->onSkipParIndexMarkWidget(id, 0, 0);
    // Checked with no wait in between: the page has to be empty as soon as the opening call
    // returns, since the user could click from then on.
    EXPECT_EQ("", page->picture().fileID);
    EXPECT_FALSE(noTarget->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    m_fake.clearRequests();
    // QAbstractButton::click does nothing on a disabled button, so these two calls stand for a
    // user trying both buttons on the empty page. The request count below shows that nothing was
    // posted.
    noTarget->click();
    save->click();
    clienttest::settle();
    EXPECT_EQ(0, m_fake.countTo("/algorithms/detection/tag/add"));

    deliver(list->pictureList(), 1, 1, fileId);
    TALVERO_WAIT_EQ(fileId, page->picture().fileID, 5000);
    // Asserted: a click would otherwise take it off, and the save would ask.
    ASSERT_EQ(utf8("设置为无目标"), noTarget->text());
    ASSERT_TRUE(noTarget->isEnabled());
    noTarget->click();
    ASSERT_TRUE(save->isEnabled());
    save->click();
    // Read without waiting, because the save sends its requests before click() returns.
    const auto posts = m_fake.requestsTo("/algorithms/detection/tag/add");
    ASSERT_EQ(1u, posts.size());
    // The form has one text field that holds the marks as JSON. In it, dataTagId names the picture
    // the marks are for.
    const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(posts.front().field("formData"))).object();
    EXPECT_EQ(QString::fromStdString(fileId), body.value(QStringLiteral("dataTagId")).toString());
}

// A save posts what the page held when it was given: its requests let the
// page take its events, and a picture shown meanwhile (here the opening
// picture delivered again while the save reads the set's tags) changes
// neither what is posted nor where.
TEST_F(MarkingLists, ASaveSendsWhatThePageHeldWhenItWasGiven)
{
    const int id = addDataSet("detect", DATASET_DETECTION);
    const std::string fileId = addStateFile(id, 2);
    addNoTargetTag(id);
    openWorkspace(APPLICATION_DETECTION, id);
    m_workspace->onSkipParIndexMarkWidget(id, 0, 0);
    CSingleCheckMarkPictureWidget *list = pictureList();
    CActiveLearnMarkWidget *page = list->markPage();
    deliver(list->pictureList(), 1, 1, fileId);
    TALVERO_WAIT_EQ(fileId, page->picture().fileID, 5000);
    auto *noTarget = page->findChild<QPushButton *>(QStringLiteral("NoTargetBtn"));
    // Sets the page to "no target". The button then offers to take that back, and its text is what
    // the timer below uses to tell whether the page was shown afresh.
    noTarget->click();
    ASSERT_EQ(utf8("取消无目标"), noTarget->text());

    m_fake.clearRequests();
    // Keeps the save's query for the set's tags waiting, which holds the save open in the middle
    // for as long as the test needs.
    const int hold = m_fake.hold("/algorithms/detection/label/list", {}, 1);
    bool delivered = false;
    bool shownDuringSave = false;
    QTimer during;
    during.setInterval(5);
    // Two steps run while the save waits. First, once the tag query is held, the same picture is
    // delivered again. Second, once the button is back to its first text, the page has dropped the
    // "no target" setting, and the query is let go. Releasing any earlier could finish the save
    // before the page had changed, and the test would prove nothing.
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (!delivered && m_fake.waitingIn(hold) > 0) {
            delivered = true;
            deliver(list->pictureList(), 1, 1, fileId);
        } else if (delivered && noTarget->text() == utf8("设置为无目标")) {
            shownDuringSave = true;
            during.stop();
            m_fake.release(hold);
        }
    });
    during.start();
    // This call returns when the save is over. The timer fires inside it, because the save lets
    // events through while it waits for its reply.
    page->findChild<QPushButton *>(QStringLiteral("SaveBtn"))->click();
    during.stop();
    // Done again here for a run in which the timer did not reach its second step, so that no
    // request stays held when the assertion below ends the test.
    m_fake.release(hold);
    ASSERT_TRUE(shownDuringSave) << "the picture was shown again while the save read the tags";

    const auto posts = m_fake.requestsTo("/algorithms/detection/tag/add");
    ASSERT_EQ(1u, posts.size());
    const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(posts.front().field("formData"))).object();
    EXPECT_EQ(QString::fromStdString(fileId), body.value(QStringLiteral("dataTagId")).toString());
    // The picture id is the same before and after the second delivery, so the entry is the telling
    // part: the page no longer had "no target" set when the tags came back, yet the post must
    // still carry it.
    const QJsonArray entries = body.value(QStringLiteral("formData")).toArray();
    ASSERT_EQ(1, entries.size());
    EXPECT_EQ(QStringLiteral("L_none"), entries.at(0).toObject().value(QStringLiteral("labelTagId")).toString());
}

TEST_F(MarkingLists, FilterButtonsAndCountsFollowTheKind)
{
    const struct
    {
        const char *name;
        int application;
        DATASET_TYPE type;
        // The nature passed to addDataSet. With 1 the set is a check set, which shows the same
        // filters as a plain detection set but no smart marking button.
        int nature;
        std::vector<QString> texts;  // of the visible buttons
        bool tagManager;
        bool smartMarking;
    } rows[] = {
        // The platform's marked count of an OCR set includes pictures
        // without boxes, and it reports no waiting ones.
        {"OCR", APPLICATION_OCR, DATASET_OCR, 0,
         {utf8("全部(6)"), utf8("已标注(4)"), utf8("未标注(2)")}, false, false},
        {"detection", APPLICATION_DETECTION, DATASET_DETECTION, 0,
         {utf8("全部(7)"), utf8("有目标标注(4)"), utf8("无目标标注(1)"), utf8("未标注(2)")}, true, true},
        {"detection check set", APPLICATION_DETECTION, DATASET_DETECTION, 1,
         {utf8("全部(7)"), utf8("有目标标注(4)"), utf8("无目标标注(1)"), utf8("未标注(2)")}, true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const int id = addDataSet(row.name, row.type, row.type == DATASET_OCR ? BIRD_TYPE_NONE : BIRD_TYPE_ONE_LEVEL,
                                  row.nature);
        // Each row gets seven files: three marked with a box, two unmarked, one marked without a
        // box and one that depends on the kind. For detection the last has a box, giving 3 + 1 = 4
        // with target, 1 without and 2 unmarked, 7 in all. For OCR it is a waiting one, which is
        // left out: 3 + 1 = 4 marked and 2 unmarked make 6.
        for (int i = 0; i < 3; ++i)
            addStateFile(id, 3, true);
        addStateFile(id, 2);
        addStateFile(id, 2);
        // No target (no box) counts only where the kind has the filter;
        // the detection rows keep no waiting picture (that would route to
        // the to-confirm list).
        addStateFile(id, 3);
        if (row.type == DATASET_OCR)
            addStateFile(id, 7);
        else
            addStateFile(id, 3, true);
        openWorkspace(row.application, id);
        m_workspace->skipToObjectCheckPicMarkWidget(id);
        CSingleCheckMarkPictureWidget *list = pictureList();
        ASSERT_EQ(static_cast<QWidget *>(list), m_workspace->stack()->currentWidget());
        std::vector<QString> texts;
        for (QAbstractButton *button : list->filters()->buttonGroup()->buttons()) {
            // isHidden asks about the button itself, whereas isVisible would also be false when
            // some parent is not shown. Filters a kind does not have stay in the button group and
            // are merely hidden, so they have to be skipped here.
            if (!button->isHidden())
                texts.push_back(button->text());
        }
        EXPECT_EQ(row.texts, texts);
        EXPECT_EQ(row.tagManager, !list->findChild<QPushButton *>(QStringLiteral("TagPopManger"))->isHidden());
        EXPECT_EQ(row.smartMarking, !list->findChild<QPushButton *>(QStringLiteral("ActiveLearnBtn"))->isHidden());
        // Leaves the list, so that the next row opens it anew for its own set and kind.
        m_workspace->slotsCancelBtnClicked();
    }
}

// Deleting a tag in the list's tag manager deletes its boxes with it: a
// picture that held only boxes of the tag is unmarked again, one with other
// boxes keeps those, and the list counts them so when it is opened again.
TEST_F(MarkingLists, ATagDeletedInTheManagerTakesItsBoxesOffThePictures)
{
    const int id = addDataSet("detect", DATASET_DETECTION);
    // Boxes are 40 wide and reach from y 10 to y 60. With x at 10 and at 200 the two boxes of one
    // picture lie apart, at 10 to 50 and 200 to 240.
    const auto box = [](const char *tagId, const char *name, int x) {
        return QJsonObject{{"labelTagId", tagId}, {"labelName", name}, {"x1", x}, {"y1", 10}, {"x2", x + 40}, {"y2", 60}};
    };
    std::string onlyCar, carAndPerson;
    {
        // The lock is held in a block of its own, because addStateFile below takes the same mutex.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeDataSetContent &content = FakeContent::of(m_fake.state()).dataSets[id];
        for (const auto &tag : {std::make_pair("T0", "无目标"), std::make_pair("T1", "车辆"), std::make_pair("T2", "行人")}) {
            FakeTagNode node;
            node.id = tag.first;
            node.name = tag.second;
            content.labels.push_back(node);
        }
    }
    onlyCar = addStateFile(id, 3);
    carAndPerson = addStateFile(id, 3);
    addStateFile(id, 2);
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        // The files were added without boxes and get them here by id, since addStateFile can only
        // give a box that has no tag, and this test depends on which tag a box belongs to.
        for (FakeFile &file : FakeContent::of(m_fake.state()).dataSets[id].files) {
            if (file.id == onlyCar)
                file.marks = QJsonArray{box("T1", "车辆", 10)};
            else if (file.id == carAndPerson)
                file.marks = QJsonArray{box("T1", "车辆", 10), box("T2", "行人", 200)};
        }
    }
    // Opens the list again on each call, so the texts show counts read after the change and not
    // those left on the buttons. Before the deletion there are two pictures with boxes and one
    // unmarked. Afterwards the one that held only the car box has joined the unmarked: 1 and 2.
    const auto shownCounts = [this, id] {
        m_workspace->skipToObjectCheckPicMarkWidget(id);
        std::vector<QString> texts;
        for (QAbstractButton *button : pictureList()->filters()->buttonGroup()->buttons())
            texts.push_back(button->text());
        return texts;
    };
    openWorkspace(APPLICATION_DETECTION, id);
    EXPECT_EQ(shownCounts(),
              (std::vector<QString>{utf8("全部(3)"), utf8("有目标标注(2)"), utf8("无目标标注(0)"), utf8("未标注(1)")}));

    pictureList()->findChild<QPushButton *>(QStringLiteral("TagPopManger"))->click();
    clienttest::settle();
    ASSERT_TRUE(pictureList()->markPage()->detectionDialog());
    auto *manager = pictureList()->markPage()->detectionDialog()->findChild<singleTagPopWidget *>();
    ASSERT_TRUE(manager);
    ChildTagFrame *car = nullptr;
    // Keeps the chip whose name matches. If none does, car stays null and the assertion below
    // stops the test before it is used.
    for (ChildTagFrame *chip : manager->tagFrames())
        car = chip->getTagName() == utf8("车辆") ? chip : car;
    ASSERT_TRUE(car);
    // Has to be set up before the delete button is clicked: the question is modal, so the click
    // does not come back until somebody has answered it.
    clienttest::whenModalShows<Lumafold::CModalTipDialog>(
        [](Lumafold::CModalTipDialog *dialog) { dialog->GetConfirmBtn()->click(); });
    car->findChild<QPushButton *>(QStringLiteral("m_deleteButton"))->click();
    clienttest::settle();
    ASSERT_EQ(1, m_fake.countTo("/algorithms/hybrid/tag/label/delete"));
    emit manager->CloseBtnClicked();
    // The fixture deletes the toasts it finds; the manager deletes its own.
    delete pictureList()->markPage()->detectionDialog();
    m_workspace->slotsCancelBtnClicked();
    clienttest::settle();

    EXPECT_EQ(shownCounts(),
              (std::vector<QString>{utf8("全部(3)"), utf8("有目标标注(1)"), utf8("无目标标注(0)"), utf8("未标注(2)")}));
    // What the marking page reads of each picture when it opens it.
    const auto marksOf = [id](const std::string &fileId) {
        _DownloadPicInfo_ picture;
        picture.dataSetID = id;
        picture.fileID = fileId;
        picture.width = 400;
        picture.height = 200;
        // The record goes in with the set, the file id and the size, and comes back with its marks
        // filled in. A result of 0 means the request succeeded, so an empty list of marks is a
        // real answer and not a failed read.
        EXPECT_EQ(0, CHttpClient::getInstance()->GetPicMarkInfoExAPI(picture));
        std::vector<std::string> tags;
        for (const _PicMark_ &mark : picture.marks)
            tags.push_back(mark.markLabel.labelTagId);
        return tags;
    };
    EXPECT_TRUE(marksOf(onlyCar).empty());
    EXPECT_EQ(marksOf(carAndPerson), std::vector<std::string>{"T2"});
}

TEST_F(MarkingLists, FlaggedPicturesAreDeletedInBatchesWhenTheFilterChanges)
{
    const int id = addDataSet("detect", DATASET_DETECTION);
    openWorkspace(APPLICATION_DETECTION, id);
    m_workspace->skipToObjectCheckPicMarkWidget(id);
    CSingleCheckMarkPictureWidget *list = pictureList();
    DownloadedPictureList *pictures = list->pictureList();
    pictures->setPacing({300, 0});
    for (int position = 1; position <= 120; ++position)
        deliver(pictures, position, 120);
    TALVERO_WAIT_TRUE(pictures->contains(120), 10000);
    // Flags all 120 pictures through the page's signal, as the page does for one picture at a
    // time. Nothing is sent yet: the list collects the ids.
    for (int position = 1; position <= 120; ++position)
        emit list->markPage()->signalDeleteStateChange(QStringLiteral("F%1").arg(position), true);
    EXPECT_TRUE(list->markPage()->isDeletePending());
    EXPECT_TRUE(CDataCenter::instance()->isCrumbConfirm()) << "leaving is held while deletions wait";

    // The second batch fails: its pictures stay flagged, and the user is told.
    m_fake.script("/algorithms/datasets/file/delete", FakeReply::ok());
    m_fake.script("/algorithms/datasets/file/delete", FakeReply::envelope("500", "文件删除失败"));
    m_fake.script("/algorithms/datasets/file/delete", FakeReply::ok());
    m_fake.clearRequests();
    list->delSelectedListPics();
    const auto sent = m_fake.requestsTo("/algorithms/datasets/file/delete");
    ASSERT_EQ(3u, sent.size());
    const int expected[] = {50, 50, 20};
    for (int i = 0; i < 3; ++i) {
        const QStringList ids = QString::fromStdString(sent[i].field("ids")).split(QLatin1Char(','));
        EXPECT_EQ(expected[i], ids.size());
        EXPECT_EQ(std::to_string(id), sent[i].field("dataSetId"));
    }
    EXPECT_TRUE(visibleToastTexts().contains(utf8("文件删除失败")));
    EXPECT_FALSE(list->markPage()->isDeletePending()) << "a failed deletion never holds the user";
    // What is left is the failed batch alone, F51 to F100. The batches before and after it were
    // deleted and lost their flags.
    EXPECT_EQ(50u, pictures->flaggedIds().size());
    EXPECT_EQ("F51", pictures->flaggedIds().front());

    // A filter switch sends what is left before the list is rebuilt.
    m_fake.script("/algorithms/datasets/file/delete", FakeReply::ok());
    m_fake.clearRequests();
    // Filter buttons and mark states have separate numbers: button 3 is the unmarked filter, and
    // the state it asks for is 2.
    list->filters()->setChecked(3);
    TALVERO_WAIT_EQ(m_fake.countTo("/algorithms/datasets/file/delete"), 1, 5000);
    EXPECT_EQ(2, list->pictureState());
    // Nothing was delivered for the new filter, so an empty list means the pictures of the old one
    // were cleared and not carried over.
    EXPECT_TRUE(pictures->isEmpty());
}

// Smart marking opened from the list's 未标注 tab and cancelled: the list is
// back on that tab with its pictures, not an empty strip under the picture
// shown before.
TEST_F(MarkingLists, CancelledSmartMarkingListsThePicturesOfTheTabAgain)
{
    const int id = addDataSet("detect", DATASET_DETECTION);
    const std::string first = addStateFile(id, 2);
    const std::string second = addStateFile(id, 2);
    addStateFile(id, 3, true);
    openWorkspace(APPLICATION_DETECTION, id);
    // Straight from the data set list's 标注, as the demo's user went.
    m_workspace->skipToObjectCheckPicMarkWidget(id);
    CSingleCheckMarkPictureWidget *list = pictureList();
    list->filters()->setChecked(3);
    TALVERO_WAIT_EQ(list->pictureState(), 2, 5000);
    // Plays the download of the tab's two unmarked pictures and waits until the strip has both and
    // the page shows the first. It is run once before smart marking and once after it. The second
    // run passes only if the list, once back, takes records again.
    const auto deliverTab = [&] {
        DownloadedPictureList *pictures = list->pictureList();
        pictures->setPacing({300, 0});
        deliver(pictures, 1, 2, first);
        deliver(pictures, 2, 2, second);
        TALVERO_WAIT_TRUE(list->strip()->model()->rowCount() == 2 && list->markPage()->picture().fileID == first,
                          10000);
    };
    deliverTab();

    QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("ActiveLearnBtn")), Qt::LeftButton);
    clienttest::settle();
    auto *smart = m_workspace->findChild<IntelligentDimensionWidget *>();
    ASSERT_TRUE(smart);
    ASSERT_EQ(static_cast<QWidget *>(smart), m_workspace->stack()->currentWidget());
    QTest::mouseClick(smart->cancelButton(), Qt::LeftButton);
    clienttest::settle();

    ASSERT_EQ(static_cast<QWidget *>(list), m_workspace->stack()->currentWidget());
    EXPECT_EQ(3, list->filters()->checkedId());
    EXPECT_EQ(2, list->pictureState());
    // The tab's pictures are asked for again, and the strip shows them.
    ASSERT_GE(list->pictureList()->taskId(), 0) << "no list of the tab is being read";
    deliverTab();
    EXPECT_EQ(2, list->strip()->model()->rowCount());
}

TEST_F(MarkingLists, AQuickHideAndShowLeavesNoWorkerOnceTheListIsGone)
{
    // The count covers the whole process, so the test compares with the number before it and not
    // with zero.
    const int before = DownloadedPictureList::runningWorkers();
    {
        // The inner block ends the list's life before the last check. Three shows and two hides
        // must leave one worker, not three, and the destructor must have ended that one by the
        // time it returns, as nothing waits afterwards.
        CSingleCheckMarkPictureWidget list;
        list.show();
        list.hide();
        list.show();
        list.hide();
        list.show();
        clienttest::settle();
        EXPECT_EQ(before + 1, DownloadedPictureList::runningWorkers());
    }
    EXPECT_EQ(before, DownloadedPictureList::runningWorkers());
}

// The first-visit hints, the guide and the page's own instruction are
// windows of their own: leaving the data set area by the navigation bar
// (which hides the area) must take them along.
TEST_F(MarkingLists, LeavingThePageClosesItsHintsAndInstruction)
{
    const int id = addDataSet("detect", DATASET_DETECTION);
    openWorkspace(APPLICATION_DETECTION, id);
    CDataCenter *center = CDataCenter::instance();
    // Marks both first-visit popups as still to be shown, so that opening the list brings them up.
    // Otherwise there would be no dialog for the test to see closed.
    center->SetPopupShowStatus(ShowMessageTip::kNewUserGuideKey, true);
    center->SetPopupShowStatus(ShowMessageTip::kManualMarkTypeHintKey, true);
    m_workspace->skipToObjectCheckPicMarkWidget(id);
    CSingleCheckMarkPictureWidget *list = pictureList();
    ASSERT_EQ(static_cast<QWidget *>(list), m_workspace->stack()->currentWidget());
    list->markPage()->slotShowCheckHintTips();
    ShowMessageTip *tips = ShowMessageTip::instance();
    // QPointer turns null when its widget is destroyed. A dialog may be hidden or deleted on
    // closing, and the checks below take either as closed without touching a dead widget.
    const QList<QPointer<QWidget>> dialogs{tips->hintDialog(), tips->guideDialog(), list->markPage()->hintDialog()};
    for (const QPointer<QWidget> &dialog : dialogs) {
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(dialog->isVisible());
    }

    m_workspace->hide();
    for (const QPointer<QWidget> &dialog : dialogs)
        EXPECT_TRUE(!dialog || !dialog->isVisible());
    // Coming back does not bring them back.
    m_workspace->show();
    clienttest::settle();
    for (const QPointer<QWidget> &dialog : dialogs)
        EXPECT_TRUE(!dialog || !dialog->isVisible());
}

// Runs one scenario for each kind of smart marking, given as the plain number that the server
// keeps for the set.
class ConfirmListLeaving : public MarkingLists, public ::testing::WithParamInterface<int>
{
};

TEST_P(ConfirmListLeaving, SavingTheLastWaitingPictureLeavesOnceByTheSmartMarkingKind)
{
    const int kind = GetParam();
    const int id = addDataSet("smart", DATASET_DETECTION);
    // The set's only waiting picture, so saving it leaves nothing to confirm, and that is what
    // makes the list leave.
    const std::string waiting = addStateFile(id, 7);
    setSmartMarkKind(id, kind);
    openWorkspace(APPLICATION_DETECTION, id);
    m_workspace->slotsSkipToConfirmMarkedPictureWidget(id);
    CSingleCheckActiveLearnConfirm *list = confirmList();
    ASSERT_EQ(static_cast<QWidget *>(list), m_workspace->stack()->currentWidget());
    // Both ways out are watched, because the list must take exactly one of them, once: the active
    // learning kind leaves by SignalConfirmAllMark, the other kinds by SignalFinishMark.
    QSignalSpy finished(list, &CSingleCheckActiveLearnConfirm::SignalFinishMark);
    QSignalSpy confirmed(list, &CSingleCheckActiveLearnConfirm::SignalConfirmAllMark);

    _PicMark_ box = clienttest::rectMark(0.1f, 0.1f, 0.5f, 0.5f, "车辆");
    // A mark holds its label twice, in the shape and in the mark itself. The id is set in the
    // shape's label and the whole label copied out, so that both agree.
    box.rect.markLabel.labelTagId = "T1";
    box.markLabel = box.rect.markLabel;
    deliver(list->pictureList(), 1, 1, waiting, {box});
    TALVERO_WAIT_EQ(list->currentIndex(), 0, 5000);
    // Host mode 2 saves an unchanged picture too: that confirms it.
    list->markPage()->SlotClickSave(0);
    clienttest::settle();
    EXPECT_EQ(kind == SMART_MARK_ACTIVE_LEARN ? 0 : 1, finished.count());
    EXPECT_EQ(kind == SMART_MARK_ACTIVE_LEARN ? 1 : 0, confirmed.count());
    // Takes the arguments from whichever spy caught the signal. If neither did, value(0) yields an
    // empty list, and the checks below fail without reading out of range.
    const QList<QVariant> leaving = finished.isEmpty() ? confirmed.value(0) : finished.value(0);
    EXPECT_EQ(id, leaving.value(0).toInt());
    EXPECT_EQ(QStringLiteral("smart"), leaving.value(1).toString());
}

INSTANTIATE_TEST_SUITE_P(Kinds, ConfirmListLeaving, ::testing::Values(1, 2, 3));

TEST_F(MarkingLists, ConfirmListStaysWhenTheCountsCannotBeRead)
{
    const int id = addDataSet("smart", DATASET_DETECTION);
    const std::string waiting = addStateFile(id, 7);
    addStateFile(id, 7);
    openWorkspace(APPLICATION_DETECTION, id);
    m_workspace->slotsSkipToConfirmMarkedPictureWidget(id);
    CSingleCheckActiveLearnConfirm *list = confirmList();
    QSignalSpy finished(list, &CSingleCheckActiveLearnConfirm::SignalFinishMark);
    _PicMark_ box = clienttest::rectMark(0.1f, 0.1f, 0.5f, 0.5f, "车辆");
    box.rect.markLabel.labelTagId = "T1";
    box.markLabel = box.rect.markLabel;
    deliver(list->pictureList(), 1, 2, waiting, {box});
    TALVERO_WAIT_EQ(list->currentIndex(), 0, 5000);
    // Scripted just before the save. Opening the list may read the counts too, and an earlier
    // script could be used up by that request.
    m_fake.script("/algorithms/datasets/label-status/statistic", FakeReply::drop());
    list->markPage()->SlotClickSave(0);
    clienttest::settle();
    // A lost reply must not be taken for "none waiting". The list stays open, and the user is told
    // to check the network.
    EXPECT_EQ(0, finished.count());
    EXPECT_TRUE(visibleToastTexts().contains(utf8("请检查网络，稍后再试")));
}

TEST_F(MarkingLists, EndingAndConfirmingAllSendTheirConfirmType)
{
    const struct
    {
        const char *button;
        const char *question;
        const char *confirmType;
    } rows[] = {{"FinishMarkBtn", "确定结束标注吗？", "2"}, {"ConfirmMarkBtn", "确定所有图片标注准确，一键确认？", "1"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.button);
        // Each row works on a set of its own, since ending the marking in the first row finishes
        // that set.
        const int id = addDataSet(row.button, DATASET_DETECTION);
        addStateFile(id, 7);
        openWorkspace(APPLICATION_DETECTION, id);
        m_workspace->slotsSkipToConfirmMarkedPictureWidget(id);
        CSingleCheckActiveLearnConfirm *list = confirmList();
        QSignalSpy finished(list, &CSingleCheckActiveLearnConfirm::SignalFinishMark);
        list->findChild<QPushButton *>(QLatin1String(row.button))->click();
        Lumafold::CModalTipDialog *prompt =
            QLatin1String(row.button) == QLatin1String("FinishMarkBtn") ? list->finishPrompt() : list->confirmAllPrompt();
        ASSERT_TRUE(prompt);
        EXPECT_EQ(utf8(row.question), prompt->contentText());

        // Cancelling sends nothing.
        m_fake.clearRequests();
        prompt->GetCancelBtn()->click();
        EXPECT_EQ(0, m_fake.countTo("/algorithms/datasets/automatic-mark/results"));

        list->findChild<QPushButton *>(QLatin1String(row.button))->click();
        // The prompt is fetched again after the second click, because the one from the first click
        // was closed by its cancel button and may be gone.
        prompt = QLatin1String(row.button) == QLatin1String("FinishMarkBtn") ? list->finishPrompt()
                                                                               : list->confirmAllPrompt();
        prompt->GetConfirmBtn()->click();
        const auto sent = m_fake.requestsTo("/algorithms/datasets/automatic-mark/results");
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(row.confirmType, sent.front().field("confirmType"));
        // Both buttons leave by the same signal. What tells them apart is the confirmType sent to
        // the server: 2 for ending, 1 for confirming all.
        EXPECT_EQ(1, finished.count());
        clienttest::settle();
    }
}

}  // namespace

namespace {

// A street scene with a pedestrian and two cars, for the screen shot.
QString streetPicture(const QString &path)
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 520);
    sky.setColorAt(0, QColor(150, 190, 230));
    sky.setColorAt(1, QColor(215, 228, 240));
    painter.fillRect(0, 0, 1600, 520, sky);
    painter.fillRect(0, 520, 1600, 480, QColor(95, 98, 104));
    painter.fillRect(0, 500, 1600, 30, QColor(170, 170, 165));
    // Lane dashes start at 40, 240 and so on up to 1440, each 110 wide, with gaps of 90.
    for (int x = 0; x < 1600; x += 200)
        painter.fillRect(x + 40, 760, 110, 14, QColor(235, 235, 225));
    const QColor buildings[] = {QColor(180, 160, 140), QColor(150, 150, 165), QColor(200, 185, 160)};
    // The three building heights repeat, and each top moves down by as much as the height shrinks:
    // 180 + 330, 220 + 290 and 260 + 250 all end at 510, just inside the strip that starts at 500.
    for (int i = 0; i < 6; ++i)
        painter.fillRect(40 + i * 260, 180 + (i % 3) * 40, 220, 330 - (i % 3) * 40, buildings[i % 3]);
    // Cars.
    painter.setBrush(QColor(200, 40, 40));
    // The marks in the screen grabs are fractions of this 1600 x 1000 scene and have to follow
    // when a shape is moved. This car spans x 180 to 600, or 0.1125 to 0.375, and its wheels reach
    // down to y 790, or 0.79. Its mark runs from 0.105 to 0.38 and ends at 0.80, a little outside
    // on each side.
    painter.drawRoundedRect(180, 600, 420, 150, 30, 30);
    painter.setBrush(QColor(40, 80, 160));
    painter.drawRoundedRect(1020, 640, 380, 140, 30, 30);
    painter.setBrush(QColor(20, 20, 20));
    // The wheels sit on the lower edge of their car: 600 + 150 = 750 for the left one, 640 + 140 =
    // 780 for the right one.
    for (int x : {240, 500, 1080, 1300})
        painter.drawEllipse(QPoint(x, x < 800 ? 750 : 780), 40, 40);
    // A pedestrian.
    painter.setBrush(QColor(210, 170, 140));
    painter.drawEllipse(QPoint(800, 470), 34, 34);
    painter.setBrush(QColor(60, 110, 70));
    painter.drawRoundedRect(760, 505, 80, 160, 16, 16);
    painter.setBrush(QColor(40, 40, 60));
    painter.drawRect(768, 660, 26, 120);
    painter.drawRect(806, 660, 26, 120);
    // Drawing is ended before the image is written. Left to its destructor, the painter would
    // still be active on the image during the save.
    painter.end();
    image.save(path, "JPG", 92);
    return path;
}

_PicMark_ mixedMark(float x1, float y1, float x2, float y2, const char *tag, const char *id,
                    std::vector<_MarkLabelItem_> items)
{
    _PicMark_ mark = clienttest::rectMark(x1, y1, x2, y2, tag);
    mark.rect.markLabel.labelTagId = id;
    mark.rect.markLabel.labelItems = items;
    // Copied only after the id and the items are set, otherwise the mark's own label would lack
    // them.
    mark.markLabel = mark.rect.markLabel;
    return mark;
}

// Hands `count` copies of `scene` to `list`, the first with `marks`, and
// waits until the strip holds them.
void deliverScene(DownloadedPictureList *list, int count, const std::string &scene, int width, int height,
                  const std::vector<_PicMark_> &marks)
{
    for (int position = 1; position <= count; ++position) {
        _DownloadPicInfo_ record;
        record.PicID = position;
        record.total = count;
        record.dataSetID = list->dataSetId();
        record.taskId = list->taskId();
        // These ids are not those of the files on the fake, which supply the counts on the filter
        // buttons. The shots show both but save nothing, so they need not match.
        record.fileID = "G" + std::to_string(position);
        record.localPath = scene;
        record.width = width;
        record.height = height;
        // The marks go to the first picture, the one that opens and fills the page. The others
        // appear in the strip without any.
        record.marks = position == 1 ? marks : std::vector<_PicMark_>();
        emit CDataCenter::instance()->getCore()->downloadPicRes(record);
    }
    TALVERO_WAIT_TRUE(list->contains(count), 10000);
}

// The one-time hints of a first opening stand apart; the shots show the page.
void grabWithoutHints(QWidget *widget, const QByteArray &out)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->inherits("QDialog") && top->isVisible())
            top->hide();
    }
    // Gives the page time to load and paint the picture and to close the gaps left by the hidden
    // dialogs before it is grabbed.
    QTest::qWait(800);
    // No format is given, so Qt takes it from the ending of the file name, which therefore needs
    // one such as .png.
    widget->grab().save(QString::fromUtf8(out));
}

// A receipt with printed lines, for the OCR shot.
QString receiptPicture(const QString &path)
{
    QImage image(1200, 900, QImage::Format_RGB32);
    image.fill(QColor(214, 206, 190));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 250, 246));
    // The sheet is drawn without an outline. The pen is set again right after it, since text is
    // drawn with the pen and would not appear with none.
    painter.setPen(Qt::NoPen);
    painter.drawRect(300, 80, 600, 740);
    painter.setPen(QColor(40, 40, 40));
    QFont font = painter.font();
    font.setPixelSize(44);
    painter.setFont(font);
    painter.drawText(QRect(300, 120, 600, 80), Qt::AlignCenter, QString::fromUtf8("购物小票"));
    font.setPixelSize(32);
    painter.setFont(font);
    // The text rectangles fix where the marks of the OCR shot lie. This line fills y 260 to 320 of
    // 900, and its mark runs from 0.29 to 0.35, which is 261 to 315. Moving a line here means
    // moving its mark there.
    painter.drawText(QRect(340, 260, 520, 60), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("苹果  2.5kg  ¥18.00"));
    painter.drawText(QRect(340, 340, 520, 60), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("牛奶  2盒  ¥11.80"));
    painter.drawText(QRect(340, 560, 520, 60), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("合计  ¥29.80"));
    painter.end();
    image.save(path, "JPG", 92);
    return path;
}

_PicMark_ ocrMark(float x1, float y1, float x2, float y2, const char *text)
{
    _PicMark_ mark;
    mark.shape = MARKTYPE_QUAD;
    // The corners go round the box, starting at the upper left and passing the upper right, lower
    // right and lower left. In any other order the sides of the quad would cross.
    const _MarkPoint_ corners[4] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
    for (int i = 0; i < 4; ++i)
        mark.quad.corners[i] = corners[i];
    mark.quad.cornerCount = 4;
    // For OCR the label's name carries the text read in the box. There is no tag id to set.
    mark.quad.markLabel.labelName = text;
    mark.markLabel = mark.quad.markLabel;
    return mark;
}

}  // namespace

TEST_F(MarkingLists, ScreenGrab)
{
    // The variable names the file to write, and without it the test is skipped, so normal runs
    // produce no image. The three screen grabs write to the same name, so they are meant to be run
    // one at a time with a test filter, or the last one replaces the others.
    const QByteArray out = qgetenv("TALVERO_GRAB");
    if (out.isEmpty())
        GTEST_SKIP();
    clienttest::ScopedBaseStyle style;
    const int id = addDataSet("街景混合标注", DATASET_BLEND, BIRD_TYPE_BLEND);
    // Five files are marked and seven unmarked. Four of the marked ones have a box, so the fifth
    // counts as marked without target, and each filter button shows a number above zero.
    for (int i = 0; i < 12; ++i)
        addStateFile(id, i < 5 ? 3 : 2, i < 4);
    openWorkspace(APPLICATION_BLEND, id);
    m_workspace->resize(1920, 1080);
    m_workspace->skipToObjectCheckPicMarkWidget(id);
    CSingleCheckMarkPictureWidget *list = pictureList();
    const std::string scene = streetPicture(m_dir.filePath(QStringLiteral("street.jpg"))).toStdString();
    // Corners are fractions of the picture's width and height. The pedestrian, for instance, spans
    // x 760 to 840 and y 436 to 780 in the scene, so 0.475 to 0.525 and 0.436 to 0.78, and its
    // mark adds a small margin.
    const std::vector<_PicMark_> marks{
        mixedMark(0.105f, 0.59f, 0.38f, 0.80f, "车辆", "V", {{"车型", "t", "轿车", "t1"}, {"颜色", "c", "红色", "c1"}}),
        mixedMark(0.63f, 0.63f, 0.88f, 0.83f, "车辆", "V", {{"车型", "t", "轿车", "t1"}, {"颜色", "c", "蓝色", "c2"}}),
        mixedMark(0.47f, 0.43f, 0.53f, 0.79f, "行人", "P", {{"上衣颜色", "u", "绿色", "u1"}, {"性别", "s", "男", "s1"}}),
        mixedMark(0.02f, 0.17f, 0.16f, 0.51f, "建筑", "B", {})};
    deliverScene(list->pictureList(), 12, scene, 1600, 1000, marks);
    TALVERO_WAIT_EQ(list->currentIndex(), 0, 5000);
    grabWithoutHints(m_workspace.get(), out);
}

TEST_F(MarkingLists, ScreenGrabOcr)
{
    const QByteArray out = qgetenv("TALVERO_GRAB");
    if (out.isEmpty())
        GTEST_SKIP();
    clienttest::ScopedBaseStyle style;
    const int id = addDataSet("小票文字识别", DATASET_OCR, BIRD_TYPE_NONE);
    // Three marked files with boxes and five unmarked ones, eight in all, the same number that
    // deliverScene hands over below.
    for (int i = 0; i < 8; ++i)
        addStateFile(id, i < 3 ? 3 : 2, i < 3);
    openWorkspace(APPLICATION_OCR, id);
    m_workspace->resize(1920, 1080);
    m_workspace->skipToObjectCheckPicMarkWidget(id);
    CSingleCheckMarkPictureWidget *list = pictureList();
    const std::string scene = receiptPicture(m_dir.filePath(QStringLiteral("receipt.jpg"))).toStdString();
    // The boxes follow the lines of the receipt. The title is drawn between y 120 and 200 of 900,
    // and its box covers 126 to 198. The line with the total is left without a box.
    const std::vector<_PicMark_> marks{ocrMark(0.38f, 0.14f, 0.62f, 0.22f, "购物小票"),
                                       ocrMark(0.28f, 0.29f, 0.70f, 0.35f, "苹果  2.5kg  ¥18.00"),
                                       ocrMark(0.28f, 0.38f, 0.66f, 0.44f, "牛奶  2盒  ¥11.80")};
    deliverScene(list->pictureList(), 8, scene, 1200, 900, marks);
    TALVERO_WAIT_EQ(list->currentIndex(), 0, 5000);
    grabWithoutHints(m_workspace.get(), out);
}

TEST_F(MarkingLists, ScreenGrabConfirm)
{
    const QByteArray out = qgetenv("TALVERO_GRAB");
    if (out.isEmpty())
        GTEST_SKIP();
    clienttest::ScopedBaseStyle style;
    const int id = addDataSet("路口车辆检测", DATASET_DETECTION);
    // All six files are waiting ones, the kind of picture the to-confirm list works through.
    for (int i = 0; i < 6; ++i)
        addStateFile(id, 7);
    // Set before the workspace opens, so that the kind is already in place when the data sets are
    // read.
    setSmartMarkKind(id, SMART_MARK_ACTIVE_LEARN);
    openWorkspace(APPLICATION_DETECTION, id);
    m_workspace->resize(1920, 1080);
    m_workspace->slotsSkipToConfirmMarkedPictureWidget(id);
    CSingleCheckActiveLearnConfirm *list = confirmList();
    const std::string scene = streetPicture(m_dir.filePath(QStringLiteral("street.jpg"))).toStdString();
    const std::vector<_PicMark_> marks{mixedMark(0.105f, 0.59f, 0.38f, 0.80f, "车辆", "T1", {}),
                                       mixedMark(0.63f, 0.63f, 0.88f, 0.83f, "车辆", "T1", {}),
                                       mixedMark(0.47f, 0.43f, 0.53f, 0.79f, "行人", "T2", {})};
    deliverScene(list->pictureList(), 6, scene, 1600, 1000, marks);
    TALVERO_WAIT_EQ(list->currentIndex(), 0, 5000);
    grabWithoutHints(m_workspace.get(), out);
}
