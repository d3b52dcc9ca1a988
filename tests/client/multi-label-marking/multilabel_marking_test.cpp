// Multi-label marking as the data set workspace opens it: which downloaded
// pictures the page takes, its counts, saving the chosen tag pairs, the
// change test, the tags after the tag manager, deletion of flagged pictures,
// the two-level tag chooser and manager against the fake, and the canvas.

#include "ClientTestSupport.h"
#include "DataSetWorkspaceFixture.h"
#include "QtWait.h"

#include "FakeContent.h"
#include "data-set-browsing/viewDataSetPgae.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/DownloadedPictureList.h"
#include "hub/widgets/AICrumb.h"
#include "hub/widgets/CAIRadioGroup.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "multi-label-marking/CMultiClassifyCutWidget.h"
#include "multi-label-marking/CMultiClassifyMarkWidget.h"
#include "multi-label-marking/CMultiClassifyPictureWidget.h"
#include "multi-label-marking/MultiClassfyTipsShowLayOut.h"
#include "multi-label-marking/MutiPicMarkWidget.h"
#include "tags/ChildTagFrame.h"
#include "tags/TagPopDefaultWidget.h"

#include "CLabelWidget.h"
#include "CModalTipDialog.h"
#include "CMultipleLabelWidget.h"
#include "CNomalMessage.h"
#include "CPushButton.h"
#include "CSearchLine.h"
#include "TalveroCore.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include "CPrimaryButton.h"
#include "CIconPushButton.h"
#include "CFancyLineEdit.h"
#include "WaysOut.h"

namespace {

using clienttest::utf8;
using Selection = QMap<std::string, std::string>;

// Builds one node of the fake platform's tag tree. With no children it is a leaf, so nested calls
// give the two-level trees used here. The children come by value, so a caller that passes a named
// vector keeps its own copy.
FakeTagNode tagNode(const std::string &id, const std::string &name, std::vector<FakeTagNode> children = {})
{
    FakeTagNode node;
    node.id = id;
    node.name = name;
    node.children = std::move(children);
    return node;
}

// Seeds the fake platform, opens the marking page through the workspace, and stands in for the
// core's downloads by emitting its signal with hand-made records. Tests call addMultiLabelSet,
// then openPage, then fill: openPage needs the set to exist, and the records need the data set and
// task ids that the opened page holds.
class MultiLabelMarking : public DataSetWorkspaceFixture
{
protected:
    // A multi-label data set with the tags colour (red R, blue B) and size
    // (big G), and `unmarked` unmarked and `marked` marked files.
    int addMultiLabelSet(int unmarked = 2, int marked = 1)
    {
        // The total given here has to match the number of files pushed below; the defaults 2 and 1
        // give three of each.
        const int id = addDataSet("多标签", DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL, 0, unmarked + marked);
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeDataSetContent &content = FakeContent::of(m_fake.state()).dataSets[id];
        content.labels = {tagNode("S1", "colour", {tagNode("R", "red"), tagNode("B", "blue")}),
                          tagNode("S2", "size", {tagNode("G", "big")})};
        // File ids run F1, F2 and so on in list order, and record() builds the same ids from a
        // position, so delivered picture n stands for file Fn. Unmarked files come first: with the
        // defaults F1 and F2 get state 2 and F3 gets state 3.
        for (int i = 0; i < unmarked + marked; ++i) {
            FakeFile file;
            file.id = "F" + std::to_string(i + 1);
            file.name = "p.jpg";
            file.width = 400;
            file.height = 200;
            file.isTag = i < unmarked ? 2 : 3;
            content.files.push_back(file);
        }
        return id;
    }
    // Replaces the whole tag tree of a set on the platform side. Nothing here tells an open page,
    // so tests use it to change tags behind the page's back. A first-level tag missing from the
    // new list is gone together with its children.
    void setTags(int id, std::vector<FakeTagNode> labels)
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).dataSets[id].labels = std::move(labels);
    }

    // Returns void because ASSERT_TRUE can only be used in such a function. A timeout there ends
    // this helper alone; the caller runs on.
    void openWorkspace(int dataSetId)
    {
        open(APPLICATION_MULTI_CLASSIFY);
        m_workspace->show();
        DataSetVerInfo record;
        // The set was only put into the fake, so the data centre may not have it yet. Pages are
        // opened by id, which makes this wait a precondition for each opening that follows; the
        // record it fills is thrown away.
        ASSERT_TRUE(QTest::qWaitFor([&]() { return CDataCenter::instance()->getDataSetByID(dataSetId, record); },
                                    5000));
    }
    // Opens the marking page and returns the workspace's own instance, which the workspace keeps.
    // The check uses EXPECT because a function with a return value cannot hold an ASSERT.
    MutiPicMarkWidget *openPage(int dataSetId)
    {
        openWorkspace(dataSetId);
        m_workspace->skipToMultiTipsPicMarkWidget(dataSetId);
        auto *page = m_workspace->findChild<MutiPicMarkWidget *>();
        EXPECT_EQ(static_cast<QWidget *>(page), m_workspace->stack()->currentWidget());
        return page;
    }

    // Makes a finished download for a position counted from 1. The data set and task ids are read
    // from the page at the time of the call, so a record made before a reopening or a reload may
    // carry an old task id and has to be given the new one. Picture size and marks are left for
    // the caller to set.
    _DownloadPicInfo_ record(const MutiPicMarkWidget *page, int position, int total) const
    {
        _DownloadPicInfo_ picture;
        picture.PicID = position;
        picture.total = total;
        picture.dataSetID = page->pictureList()->dataSetId();
        picture.taskId = page->pictureList()->taskId();
        picture.fileID = "F" + std::to_string(position);
        picture.localPath = pictureFile(400, 200).toStdString();
        return picture;
    }
    // The signal takes a non-const reference while the tests pass temporaries such as record(page,
    // 1, 3), hence the cast.
    void deliver(const _DownloadPicInfo_ &picture) { emit CDataCenter::instance()->getCore()->downloadPicRes(
            const_cast<_DownloadPicInfo_ &>(picture)); }
    // Delivers positions 1..total and waits until the first is shown.
    void fill(MutiPicMarkWidget *page, int total)
    {
        // Set before the first delivery, so that the whole run of records is taken at the test's
        // pace.
        page->pictureList()->setPacing({300, 0});
        for (int position = 1; position <= total; ++position)
            deliver(record(page, position, total));
        // Two waits, because taking records and showing one are separate steps: the list must hold
        // the last position, and the page must have moved to the first. Tests that step or save
        // right after fill() rely on both.
        TALVERO_WAIT_TRUE(page->pictureList()->contains(total), 10000);
        TALVERO_WAIT_EQ(page->currentPosition(), 1, 5000);
    }

    // The name carries the size, so each size is written once per directory and then shared; a set
    // of 120 pictures still costs a single PNG. The size matters only to the canvas test, which
    // works out its geometry from it.
    QString pictureFile(int width, int height) const
    {
        const QString path = m_dir.filePath(QStringLiteral("pic_%1x%2.png").arg(width).arg(height));
        if (!QFile::exists(path)) {
            QImage image(width, height, QImage::Format_RGB32);
            image.fill(QColor(70, 130, 90));
            image.save(path);
        }
        return path;
    }

    // Each row reads first-level name, first-level id, second-level id, second-level name, as in
    // colour, S1, B, blue. The two ids stand side by side in the middle, which is easy to get
    // wrong when adding a row.
    static QList<MutiPicMarkWidget::TagPair> pairsOf(std::initializer_list<std::array<const char *, 4>> rows)
    {
        QList<MutiPicMarkWidget::TagPair> pairs;
        for (const auto &row : rows)
            pairs.append({row[0], row[1], row[2], row[3]});
        return pairs;
    }
    // Texts come in the order of the button group: all, marked, unmarked. The counts are part of
    // the texts, so one comparison checks both the labels and the numbers.
    static QStringList tabTexts(MutiPicMarkWidget *page)
    {
        QStringList texts;
        for (QAbstractButton *button : page->filters()->buttonGroup()->buttons())
            texts << button->text();
        return texts;
    }
    // Decodes the JSON that the last save put into its form field. When nothing was sent the
    // result is an empty object, whose formData reads as an empty array; a test for an empty save
    // must therefore also check that the key is there.
    QJsonObject lastMarkBody() const
    {
        const auto sent = m_fake.requestsTo("/algorithms/datasets/label-info/add");
        if (sent.empty())
            return QJsonObject();
        return QJsonDocument::fromJson(QByteArray::fromStdString(sent.back().field("labelTargetJson"))).object();
    }
};

TEST_F(MultiLabelMarking, ForeignRecordsAreDroppedCountsShowAndTheResetEmptiesThePage)
{
    const int id = addMultiLabelSet(2, 1);
    MutiPicMarkWidget *page = openPage(id);
    ASSERT_GE(page->pictureList()->taskId(), 0);
    // One file in state 3 and two in state 2 give 3, 1 and 2. The counts are there before a single
    // picture has been delivered.
    EXPECT_EQ((QStringList{utf8("全部(3)"), utf8("已标注(1)"), utf8("未标注(2)")}), tabTexts(page));

    // Each foreign record differs from a good one in a single field, first the data set id and
    // then the task id, so that neither check can hide behind the other.
    _DownloadPicInfo_ foreign = record(page, 1, 3);
    foreign.dataSetID = id + 1000;
    deliver(foreign);
    foreign = record(page, 1, 3);
    foreign.taskId += 1;
    deliver(foreign);
    // The records are expected to have no effect, so the event loop has to run first; without it
    // the next check could pass merely because nothing had been handled yet.
    clienttest::settle();
    // Asked directly, the list refuses the record with the wrong task id by its return value.
    EXPECT_FALSE(page->pictureList()->offer(foreign));

    fill(page, 3);
    EXPECT_EQ("F1", page->markPage()->picture().fileID);
    EXPECT_EQ(3, page->strip()->rowCount());
    // Stepping with the keys of the canvas moves through the list; keys
    // with any modifier do nothing.
    CMultiClassifyCutWidget *canvas = page->markPage()->canvas();
    // D moves on from 1 to 2. The next two keys carry modifiers, and an arrow from the number pad
    // counts as one of those, so the position stays at 2.
    QTest::keyClick(canvas, Qt::Key_D);
    EXPECT_EQ(2, page->currentPosition());
    QTest::keyClick(canvas, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::KeypadModifier);
    EXPECT_EQ(2, page->currentPosition());
    // W steps back from 2 to 1; Up is then pressed on the first picture and has nowhere to go.
    QTest::keyClick(canvas, Qt::Key_W);
    QTest::keyClick(canvas, Qt::Key_Up);
    EXPECT_EQ(1, page->currentPosition()) << "previous on the first picture does nothing";

    page->resetPictureList();
    EXPECT_EQ((QStringList{utf8("全部(0)"), utf8("已标注(0)"), utf8("未标注(0)")}), tabTexts(page));
    EXPECT_EQ(-1, page->currentPosition());
    // This record takes its ids from the list after the reset, so it matches whatever the list now
    // holds, and still it must not be taken.
    deliver(record(page, 1, 3));
    clienttest::settle();
    EXPECT_TRUE(page->pictureList()->isEmpty());
}

TEST_F(MultiLabelMarking, AQuickHideAndShowKeepsOneWorkerAndNoneOutlivesThePage)
{
    // The count covers the whole process, and other pages may have workers of their own, so the
    // test compares with the number at the start instead of with zero.
    const int before = DownloadedPictureList::runningWorkers();
    {
        // Built directly and not through the workspace, so that its lifetime is exactly this
        // block.
        MutiPicMarkWidget page;
        page.show();
        page.hide();
        page.show();
        page.hide();
        page.show();
        clienttest::settle();
        EXPECT_EQ(before + 1, DownloadedPictureList::runningWorkers());
    }
    // There is no wait between the end of the block and this check: the page's destructor must not
    // return before its worker has ended.
    EXPECT_EQ(before, DownloadedPictureList::runningWorkers());
}

TEST_F(MultiLabelMarking, SavedPairsReachThePlatformAndComeBackOnTheNextOpening)
{
    const int id = addMultiLabelSet(3, 0);
    MutiPicMarkWidget *page = openPage(id);
    fill(page, 3);

    // The choice is a map from first-level id to second-level id, so a picture can hold at most
    // one tag under each first-level tag. It is written S2 first here, while the saved array is
    // expected in the order S1, S2.
    page->slotsSelectPictureTag(Selection{{"S2", "G"}, {"S1", "B"}});
    EXPECT_TRUE(page->isTagChanged());
    QTest::mouseClick(page->markPage()->saveButton(), Qt::LeftButton);
    const QJsonObject body = lastMarkBody();
    EXPECT_EQ("F1", body.value("fileId").toString());
    EXPECT_EQ(QJsonArray({QJsonObject{{"labelTagSetId", "S1"}, {"labelTagItemId", "B"}},
                          QJsonObject{{"labelTagSetId", "S2"}, {"labelTagItemId", "G"}}}),
              body.value("formData").toArray());
    ASSERT_TRUE(page->toast());
    EXPECT_EQ(utf8("保存成功"), page->toast()->msgText());
    // A successful save moves on to the next picture, and the saved one changes from the unmarked
    // count to the marked count: 0 and 3 become 1 and 2.
    EXPECT_EQ(2, page->currentPosition());
    EXPECT_EQ((QStringList{utf8("全部(3)"), utf8("已标注(1)"), utf8("未标注(2)")}), tabTexts(page));

    // No choice is saved as well, as an empty list.
    QTest::mouseClick(page->markPage()->saveButton(), Qt::LeftButton);
    EXPECT_EQ(QJsonArray(), lastMarkBody().value("formData").toArray());
    // The comparison above would also hold if the key were missing, because a missing value reads
    // as an empty array. This line makes sure that the empty list was really sent.
    EXPECT_TRUE(lastMarkBody().contains("formData"));
    EXPECT_EQ(3, page->currentPosition());

    // The core reads the saved pairs back with the picture; opened again,
    // the page shows them under the platform's names.
    _DownloadPicInfo_ saved = record(page, 1, 3);
    // record() leaves the size unset; these are the values the fake holds for the file.
    saved.width = 400;
    saved.height = 200;
    ASSERT_TRUE(CDataCenter::instance()->getCore()->GetMultiClassifyMarkInfoAPI(saved));
    // Leaving and opening again uses the same page object, so the pointer taken earlier still
    // holds.
    m_workspace->slotsCancelBtnClicked();
    m_workspace->skipToMultiTipsPicMarkWidget(id);
    page->pictureList()->setPacing({300, 0});
    // The record was made under the earlier opening. Without the list's present task id it would
    // be dropped as foreign and the wait below would time out.
    saved.taskId = page->pictureList()->taskId();
    deliver(saved);
    TALVERO_WAIT_EQ(page->currentPosition(), 1, 5000);
    // Only ids were saved, so the names have to come from the set's tags. With the choice equal to
    // what was loaded, the page reports no change.
    EXPECT_EQ(pairsOf({{"colour", "S1", "B", "blue"}, {"size", "S2", "G", "big"}}), page->collectTagPairs());
    EXPECT_FALSE(page->isTagChanged());
}

TEST_F(MultiLabelMarking, ARefusedSaveStaysOnThePictureWithItsTags)
{
    const int id = addMultiLabelSet(3, 0);
    MutiPicMarkWidget *page = openPage(id);
    fill(page, 3);
    page->slotsSelectPictureTag(Selection{{"S1", "R"}});
    // Kept for comparison after the refusal, which must leave the choice exactly as it was.
    const auto chosen = page->collectTagPairs();

    // A scripted reply is used up by one request to that path; later requests get the next
    // scripted reply or the fake's ordinary answer. That is why the last save of this test
    // succeeds without a script.
    m_fake.script("/algorithms/datasets/label-info/add", FakeReply::envelope("500", "标签已删除"));
    // A click on another thumbnail saves first; the refusal keeps the page.
    page->slotsShowParticularIndexWidget(1, 3);
    EXPECT_EQ(1, page->currentPosition());
    // The strip counts from 1, so 0 after the subtraction means that the highlight is back on the
    // first thumbnail although the third was clicked.
    EXPECT_EQ(0, page->strip()->currentNumber() - 1);
    EXPECT_EQ(chosen, page->collectTagPairs());
    EXPECT_TRUE(page->isTagChanged());
    ASSERT_TRUE(page->toast());
    EXPECT_EQ(utf8("保存失败"), page->toast()->msgText());
    ASSERT_TRUE(page->markPage()->errorTip());
    EXPECT_EQ(utf8("标签已删除"), page->markPage()->errorTip()->contentText());

    // A transfer failure without the core's text names the network.
    m_fake.script("/algorithms/datasets/label-info/add", FakeReply::drop());
    // Stepping to the next picture saves first too, just like a click on a thumbnail, so a failure
    // holds the page here as well.
    page->slotNextPicture();
    EXPECT_EQ(1, page->currentPosition());
    ASSERT_TRUE(page->markPage()->errorTip());
    EXPECT_EQ(utf8("请检查网络，稍后再试"), page->markPage()->errorTip()->contentText());

    // Accepted, the move goes on to the picture asked for.
    page->slotsShowParticularIndexWidget(1, 3);
    // The move ends on 3 and not on 2: a save caused by a jump goes to the wanted picture, while
    // the save button goes to the next one.
    EXPECT_EQ(3, page->currentPosition());
    EXPECT_EQ(utf8("保存成功"), page->toast()->msgText());
}

// A chosen tag that the platform deleted since the page read its tags is
// refused before anything is sent, with the reason, and the page stays.
TEST_F(MultiLabelMarking, AChosenTagTheSetNoLongerHasIsNotSaved)
{
    const int id = addMultiLabelSet(3, 0);
    MutiPicMarkWidget *page = openPage(id);
    fill(page, 3);
    page->slotsSelectPictureTag(Selection{{"S1", "R"}, {"S2", "G"}});
    // R disappears while S1 stays, so the first-level id still matches and only the pair as a
    // whole no longer exists. The page still shows its own earlier reading of the tags.
    setTags(id, {tagNode("S1", "colour", {tagNode("B", "blue")}), tagNode("S2", "size", {tagNode("G", "big")})});

    // Cleared so that the count of zero below speaks of this one click.
    m_fake.clearRequests();
    QTest::mouseClick(page->markPage()->saveButton(), Qt::LeftButton);
    EXPECT_EQ(0, m_fake.countTo("/algorithms/datasets/label-info/add"));
    EXPECT_EQ(1, page->currentPosition());
    // The refused choice stays pending, so the user can pick another tag and save again.
    EXPECT_TRUE(page->isTagChanged());
    ASSERT_TRUE(page->markPage()->errorTip());
    EXPECT_EQ(utf8("有标注框未选择标签或者数据集下没相应的标签"), page->markPage()->errorTip()->contentText());
}

TEST_F(MultiLabelMarking, TagChangesAreFoundWhateverTheOrder)
{
    const int id = addMultiLabelSet(1, 0);
    MutiPicMarkWidget *page = openPage(id);
    page->pictureList()->setPacing({300, 0});
    _DownloadPicInfo_ picture = record(page, 1, 1);
    _PicMark_ mark;
    // As a download brings them, the marks carry ids only and leave the names empty. The page
    // fills in colour, red, size and big from the set's tags, as the check of the saved tags
    // shows.
    mark.markLabel.labelItems = {{"", "S1", "", "R"}, {"", "S2", "", "G"}};
    picture.marks = {mark};
    deliver(picture);
    TALVERO_WAIT_EQ(page->currentPosition(), 1, 5000);
    ASSERT_EQ(pairsOf({{"colour", "S1", "R", "red"}, {"size", "S2", "G", "big"}}), page->savedTags());

    // Each row is chosen on the same picture and compared with the same saved pairs, S1 with R and
    // S2 with G. Nothing is saved in between, so the rows do not depend on each other. In the last
    // row S9 is no tag of the set; without it the choice equals the saved one.
    const struct
    {
        const char *name;
        Selection chosen;
        bool changed;
    } rows[] = {
        {"the same pairs", {{"S2", "G"}, {"S1", "R"}}, false},
        {"another second-level tag under colour", {{"S1", "B"}, {"S2", "G"}}, true},
        {"a pair removed", {{"S1", "R"}}, true},
        {"an unknown pair is left out", {{"S1", "R"}, {"S2", "G"}, {"S9", "X"}}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        page->slotsSelectPictureTag(row.chosen);
        EXPECT_EQ(row.changed, page->isTagChanged());
    }
    // An empty choice leaves the shown tags as they are.
    page->slotsSelectPictureTag(Selection{{"S1", "B"}});
    page->slotsSelectPictureTag(Selection());
    EXPECT_TRUE(page->isTagChanged());
    // Called directly because the page cannot produce this case here: the picture already holds a
    // tag under both first-level tags of the set, and unknown pairs are left out.
    EXPECT_TRUE(MutiPicMarkWidget::tagPairsDiffer(pairsOf({{"a", "1", "2", "b"}}),
                                                  pairsOf({{"a", "1", "2", "b"}, {"c", "3", "4", "d"}})))
        << "a pair added";
}

// However the manager closes: its close button, Escape, or the window
// manager's close.
TEST_F(MultiLabelMarking, AfterTheManagerClosesRenamedTagsShowAndDeletedRowsGo)
{
    // Each way gets both the content widget and its window and uses the one it needs: the button
    // belongs to the content, while Escape and the window manager's close go to the window.
    const struct
    {
        const char *name;
        std::function<void(MultiClassfyTipsShowLayOut *, QWindow *)> close;
    } ways[] = {
        {"its close button",
         [](MultiClassfyTipsShowLayOut *manager, QWindow *) {
             QTest::mouseClick(manager->closeButton(), Qt::LeftButton);
         }},
        {"Escape", [](MultiClassfyTipsShowLayOut *, QWindow *window) { waysout::pressEscape(window); }},
        {"the window manager's close",
         [](MultiClassfyTipsShowLayOut *, QWindow *window) { waysout::closeFromWindowManager(window); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        // A fresh set for each way, because the tags of the previous one were renamed on the
        // platform during its pass.
        const int id = addMultiLabelSet(1, 0);
        MutiPicMarkWidget *page = openPage(id);
        fill(page, 1);
        page->slotsSelectPictureTag(Selection{{"S1", "R"}, {"S2", "G"}});

        // The call returns with the manager still open, so the test can change the platform's tags
        // while the user would be working in it.
        page->onShowPopTagMangerWidget();
        ASSERT_TRUE(page->tagDialog());
        EXPECT_TRUE(page->tagDialog()->isVisible());
        MultiClassfyTipsShowLayOut *manager = page->tagDialogContent();
        EXPECT_EQ(MultiClassfyTipsShowLayOut::ModeManage, manager->mode());
        // Two pairs are chosen at this point. S1 and R keep their ids under new names, so that row
        // must stay with hue and crimson; S2 is gone, so its row must go. Two rows become one.
        setTags(id, {tagNode("S1", "hue", {tagNode("R", "crimson"), tagNode("B", "blue")})});
        way.close(manager, page->tagDialog()->windowHandle());
        clienttest::settle();
        EXPECT_FALSE(page->tagDialog()->isVisible());
        EXPECT_EQ(pairsOf({{"hue", "S1", "R", "crimson"}}), page->collectTagPairs());
        ASSERT_EQ(1, page->tagModel()->rowCount());
    }
}

TEST_F(MultiLabelMarking, FlaggedPicturesGoInBatchesAndLeavingGoesOnWithoutAsking)
{
    // Deletion goes out in batches of at most 50 ids, so 120 pictures need three requests of 50,
    // 50 and 20.
    const int id = addMultiLabelSet(120, 0);
    MutiPicMarkWidget *page = openPage(id);
    fill(page, 120);
    CMultiClassifyMarkWidget *one = page->markPage();
    // The second argument of the signal is the new flag: the first click sets it and the second
    // takes it back. With no flag left, leaving is not held up.
    QSignalSpy changes(one, &CMultiClassifyMarkWidget::signalDeleteStateChange);
    QTest::mouseClick(one->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(utf8("撤销删除图片"), one->deleteButton()->toolTip());
    QTest::mouseClick(one->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(utf8("删除图片"), one->deleteButton()->toolTip());
    ASSERT_EQ(2, changes.count());
    EXPECT_EQ(false, changes.at(1).at(1).toBool());
    EXPECT_FALSE(CDataCenter::instance()->isCrumbConfirm());

    // Flags by file id straight through the slot, which saves walking through 120 pictures; the
    // ids match those that addMultiLabelSet gave.
    for (int position = 1; position <= 120; ++position)
        page->onDeleteStateChange(QStringLiteral("F%1").arg(position), true);
    EXPECT_TRUE(CDataCenter::instance()->isCrumbConfirm()) << "leaving comes back to the page";

    // The replies are taken in the order scripted: the first batch succeeds, the second is refused
    // and the third gets the fake's ordinary answer.
    m_fake.script("/algorithms/datasets/file/delete", FakeReply::ok());
    m_fake.script("/algorithms/datasets/file/delete", FakeReply::envelope("500", "文件删除失败"));
    m_fake.clearRequests();
    // Set up before the response is emitted, since the page may go on as soon as it has handled
    // it.
    QSignalSpy goesOn(AISignalStation::instance(), &AISignalStation::signalContinueCrumbProcess);
    emit AISignalStation::instance()->signalsDataSetCrumbResponse(0);
    TALVERO_WAIT_EQ(goesOn.count(), 1, 5000);
    // The crumb index given with the response comes back unchanged, so the shell knows where to
    // go.
    EXPECT_EQ(0, goesOn.at(0).at(0).toInt());
    const auto sent = m_fake.requestsTo("/algorithms/datasets/file/delete");
    ASSERT_EQ(3u, sent.size());
    const int expected[] = {50, 50, 20};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(expected[i], QString::fromStdString(sent[i].field("ids")).split(QLatin1Char(',')).size());
    ASSERT_TRUE(page->toast());
    EXPECT_EQ(utf8("文件删除失败"), page->toast()->msgText());
    // F1 to F50 and F101 to F120 were deleted, so the flags left are the 50 of the refused batch,
    // F51 to F100. A refused batch does not stop the one after it.
    EXPECT_EQ(50u, page->pictureList()->flaggedIds().size());
    EXPECT_EQ("F51", page->pictureList()->flaggedIds().front());
    EXPECT_FALSE(CDataCenter::instance()->isCrumbConfirm()) << "a failed deletion never holds the user";

    // Hidden, the page answers nothing.
    m_workspace->hide();
    emit AISignalStation::instance()->signalsDataSetCrumbResponse(1);
    clienttest::settle();
    // Still the one from before: the second response found the page hidden and was not passed on.
    EXPECT_EQ(1, goesOn.count());
}

// Tags chosen and not yet saved hold the shell as unsaved marks do: leaving
// asks; "取消" keeps the page and the tags, "确定" drops them and goes on.
TEST_F(MultiLabelMarking, ChosenTagsNotYetSavedAskBeforeLeaving)
{
    const int id = addMultiLabelSet(3, 0);
    MutiPicMarkWidget *page = openPage(id);
    fill(page, 3);
    CDataCenter *center = CDataCenter::instance();
    EXPECT_FALSE(center->isCrumbConfirm());
    page->slotsSelectPictureTag(Selection{{"S1", "R"}});
    ASSERT_TRUE(page->isTagChanged());
    // One unsaved choice turns on all four questions that the shell may put: crumb, closing,
    // navigation and return.
    EXPECT_TRUE(center->isCrumbConfirm());
    EXPECT_TRUE(center->isCloseConfirm());
    EXPECT_TRUE(center->isNavigationConfirm());
    EXPECT_TRUE(center->isReturnConfirm());

    // The question column joins the dialog's title and text with a bar, so that one comparison
    // covers both.
    const struct
    {
        const char *name;
        std::function<void()> request;
        const char *question;
    } requests[] = {
        {"crumb", [] { emit AISignalStation::instance()->signalsDataSetCrumbResponse(2); },
         "是否离开页面|当前标注信息未保存，确定离开吗？"},
        {"close", [] { emit AISignalStation::instance()->signalExeCloseResopnse(); },
         "是否关闭客户端|当前标注信息未保存，确定关闭客户端吗？"},
    };
    QSignalSpy crumbGoesOn(AISignalStation::instance(), &AISignalStation::signalContinueCrumbProcess);
    QSignalSpy closeGoesOn(AISignalStation::instance(), &AISignalStation::signalCloseEventProcess);
    for (const auto &row : requests) {
        SCOPED_TRACE(row.name);
        QString asked;
        // Armed before the request, because the dialog is modal and the test could not act while
        // it is open. The handler notes the question, then clicks cancel; it writes to a local of
        // this pass, which the wait below keeps alive until it has run.
        clienttest::whenModalShows<Lumafold::CModalTipDialog>([&asked](Lumafold::CModalTipDialog *dialog) {
            asked = dialog->contentTitle() + QLatin1Char('|') + dialog->contentText();
            dialog->GetCancelBtn()->click();
        });
        row.request();
        TALVERO_WAIT_TRUE(!asked.isEmpty(), 3000);
        clienttest::settle();
        EXPECT_EQ(utf8(row.question), asked);
        EXPECT_TRUE(page->isTagChanged());
        EXPECT_TRUE(center->isCrumbConfirm());
    }
    // Checked after both passes: neither cancelled request may have let the shell go on.
    EXPECT_EQ(0, crumbGoesOn.count());
    EXPECT_EQ(0, closeGoesOn.count());

    m_fake.clearRequests();
    // Here the question is accepted, so the crumb index 2 is passed on and the choice is dropped.
    clienttest::answerNextPrompt(true);
    emit AISignalStation::instance()->signalsDataSetCrumbResponse(2);
    TALVERO_WAIT_EQ(crumbGoesOn.count(), 1, 3000);
    EXPECT_EQ(2, crumbGoesOn.at(0).at(0).toInt());
    EXPECT_FALSE(page->isTagChanged());
    EXPECT_FALSE(center->isCrumbConfirm());
    // Agreeing to leave discards the tags; it must not save them on the way out.
    EXPECT_EQ(0, m_fake.countTo("/algorithms/datasets/label-info/add"));

    // Saved tags hold nothing.
    page->slotsSelectPictureTag(Selection{{"S2", "G"}});
    EXPECT_TRUE(center->isReturnConfirm());
    QTest::mouseClick(page->markPage()->saveButton(), Qt::LeftButton);
    EXPECT_EQ(2, page->currentPosition());
    // The save has moved the page to picture 2, where nothing has been chosen yet.
    EXPECT_FALSE(center->isReturnConfirm());
}

TEST_F(MultiLabelMarking, ThePicturePageOpensAPositionAndFilterTabsReload)
{
    const int id = addMultiLabelSet(3, 0);
    openWorkspace(id);
    // Goes through the set's picture page first, as a user would before opening one picture for
    // marking.
    m_workspace->slotsingleSetViewed(id, QString(), QStringLiteral("multi"), QString());
    // The picture page counts from 0: its third picture.
    m_workspace->onSkipParIndexMarkWidget(id, 2, 0);
    auto *page = m_workspace->findChild<MutiPicMarkWidget *>();
    ASSERT_EQ(static_cast<QWidget *>(page), m_workspace->stack()->currentWidget());
    // The list keeps the wanted position as it was given, counted from 0. The page and the strip
    // count from 1, so this same picture is number 3 in the checks below.
    EXPECT_EQ(2, page->pictureList()->openingPosition());
    page->pictureList()->setPacing({300, 0});
    for (int position : {1, 2, 3})
        deliver(record(page, position, 3));
    TALVERO_WAIT_EQ(page->currentPosition(), 3, 5000);
    EXPECT_EQ(3, page->strip()->currentNumber());

    // The plain opening forgets that position; the marked tab reloads.
    m_workspace->slotsCancelBtnClicked();
    m_workspace->skipToMultiTipsPicMarkWidget(id);
    // The value -1 means that no position was asked for, so the page would start at the first
    // picture.
    EXPECT_EQ(-1, page->pictureList()->openingPosition());
    const int before = page->pictureList()->taskId();
    // Index 1 is the marked tab, after the one for all pictures.
    page->filters()->setChecked(1);
    TALVERO_WAIT_EQ(page->filterState(), 1, 5000);
    EXPECT_NE(before, page->pictureList()->taskId()) << "the marked pictures are fetched";
    // Read anew after the reload, so that the next click is compared with the task now running. A
    // click that reloaded would give another id.
    const int task = page->pictureList()->taskId();
    page->filters()->setChecked(1);
    clienttest::settle();
    EXPECT_EQ(task, page->pictureList()->taskId()) << "the tab already shown does nothing";
}

// The crumb names the set above its marking, however the marking was
// opened, and its name leads back to the set's pictures.
TEST_F(MultiLabelMarking, TheCrumbNamesTheSetAboveItsMarking)
{
    const int id = addMultiLabelSet(3, 0);
    openWorkspace(id);
    // The first way does nothing, which leaves the workspace where the cancel put it; the second
    // opens the set's pictures first. Both must end with the same crumb.
    const struct
    {
        const char *name;
        std::function<void()> openFrom;
    } ways[] = {
        {"from the list", [] {}},
        {"from the set's pictures", [&] {
             m_workspace->slotMultiClassfySetViewed(id, QString(), utf8("多标签"));
             TALVERO_WAIT_TRUE(qobject_cast<viewDataSetPgae *>(m_workspace->stack()->currentWidget()), 5000);
         }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        m_workspace->slotsCancelBtnClicked();
        clienttest::settle();
        way.openFrom();
        m_workspace->skipToMultiTipsPicMarkWidget(id);
        ASSERT_TRUE(qobject_cast<MutiPicMarkWidget *>(m_workspace->stack()->currentWidget()));
        EXPECT_EQ((QStringList{utf8("数据集管理"), utf8("多标签"), utf8("标注")}), m_workspace->crumb()->crumbTexts());

        // Return leads to the set's pictures in both cases, even when marking was opened from the
        // list and that page had not been visited.
        m_workspace->returnButton()->click();
        TALVERO_WAIT_TRUE(qobject_cast<viewDataSetPgae *>(m_workspace->stack()->currentWidget()), 5000);
        EXPECT_EQ((QStringList{utf8("数据集管理"), utf8("多标签")}), m_workspace->crumb()->crumbTexts());
        // The wait above has just checked that the current page is of this type.
        auto *pictures = static_cast<viewDataSetPgae *>(m_workspace->stack()->currentWidget());
        // The set's files cannot download here: they come flagged once their
        // downloads have failed, so the wait only guards against a hang.
        TALVERO_WAIT_EQ(pictures->storedCount(), 3, 30000);
    }
}

// TALVERO_GRAB=/tmp/shot client_tests --gtest_filter='MultiLabelMarking.ScreenGrab' saves the
// page with a picture, its tags in the side bar and the tag chooser open.
// In the data set area of the default 1280 x 800 window the whole page fits:
// no scrolling hides the strip, and "保存" and "标签管理" show whole.
TEST_F(MultiLabelMarking, ThePageFitsTheDefaultWindowWithItsActionsVisible)
{
    // Sizes depend on the style in force, so the test stops if the client's style could not be
    // applied.
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    const int id = addMultiLabelSet();
    MutiPicMarkWidget *page = openPage(id);
    ASSERT_NE(nullptr, page);
    // The area the default window leaves below its title bars, beside the
    // navigation bar.
    m_workspace->resize(1073, 688);
    fill(page, 3);
    clienttest::settle();
    auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
    ASSERT_NE(nullptr, scroll);
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    const QRect visible = scroll->viewport()->rect();
    QPushButton *save = page->markPage()->saveButton();
    // The button lies deep inside the scrolled page, so its corner is mapped to the viewport; only
    // then can its area be compared with the visible one. It must lie wholly inside, not just
    // touch it.
    const QRect saveArea(save->mapTo(scroll->viewport(), QPoint(0, 0)), save->size());
    EXPECT_TRUE(visible.contains(saveArea)) << saveArea.y() << "+" << saveArea.height() << " in " << visible.height();

    // Made shorter, the page scrolls; its widest row stays clear of the bar.
    m_workspace->resize(1073, 420);
    clienttest::settle();
    // Asserted because the next check means something only when the bar is shown and takes width
    // from the viewport.
    ASSERT_TRUE(scroll->verticalScrollBar()->isVisible());
    auto *manager = page->findChild<QPushButton *>(QStringLiteral("TagPopManger"));
    ASSERT_NE(nullptr, manager);
    const QRect managerArea(manager->mapTo(scroll->viewport(), QPoint(0, 0)), manager->size());
    // Compared with the viewport and not with the page, since the viewport's right edge is where
    // the scroll bar begins.
    EXPECT_LE(managerArea.right(), scroll->viewport()->rect().right());
}

TEST_F(MultiLabelMarking, ScreenGrab)
{
    const QString out = QString::fromLocal8Bit(qgetenv("TALVERO_GRAB"));
    // Without an output path in the environment the test is skipped, so ordinary runs write no
    // image.
    if (out.isEmpty())
        GTEST_SKIP();
    clienttest::ScopedBaseStyle style;
    const int id = addMultiLabelSet(12, 0);
    // Replaces the two default tags with three fuller ones, so that the chooser has something to
    // show in the picture.
    setTags(id, {tagNode("S1", "颜色", {tagNode("R", "红色"), tagNode("B", "蓝色"), tagNode("Y", "黄色")}),
                 tagNode("S2", "尺寸", {tagNode("G", "大"), tagNode("M", "中"), tagNode("L", "小")}),
                 tagNode("S3", "天气", {tagNode("W1", "晴"), tagNode("W2", "雨")})});
    MutiPicMarkWidget *page = openPage(id);
    m_workspace->move(0, 0);
    m_workspace->resize(1920, 1080);
    // A colour gradient instead of a plain area, so that scaling can be seen: red runs from 60 at
    // the left to 179 at the right and green from 110 at the top to 209 at the bottom.
    QImage picture(1600, 1000, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(60 + x * 120 / 1600, 110 + y * 100 / 1000, 170));
    }
    const QString path = m_dir.filePath(QStringLiteral("street.png"));
    picture.save(path);
    page->pictureList()->setPacing({300, 0});
    for (int position = 1; position <= 12; ++position) {
        // Same record as in the other tests, but the path is changed to the large picture before
        // delivery.
        _DownloadPicInfo_ shown = record(page, position, 12);
        shown.localPath = path.toStdString();
        deliver(shown);
    }
    TALVERO_WAIT_EQ(page->currentPosition(), 1, 5000);
    page->slotsSelectPictureTag(Selection{{"S1", "B"}, {"S2", "G"}});
    QTest::qWait(500);
    // Armed before the chooser opens, so that the shot is taken while the dialog is on screen. Its
    // last step closes the chooser.
    QTimer::singleShot(1500, [this, page, out]() {
        QWidget *dialog = page->tagDialog();
        QPixmap shot;
        // Under X11 the screen itself is grabbed, which includes the dialog as shown. On other
        // platforms the workspace is rendered alone; the dialog is a window of its own and has to
        // be painted on top, at its place relative to the workspace.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            shot = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1920, 1080);
        } else {
            shot = m_workspace->grab();
            QPainter painter(&shot);
            painter.drawPixmap(m_workspace->mapFromGlobal(dialog->mapToGlobal(QPoint(0, 0))), dialog->grab());
        }
        shot.save(out);
        page->tagDialogContent()->closeButton()->click();
    });
    page->openTagChooser(id);
}

// ---- The two-level chooser and manager ---------------------------------------------------

class MultiLabelChooser : public MultiLabelMarking
{
protected:
    // The chooser has no parent and belongs to the test, so it is destroyed first, while
    // everything the base fixture takes down is still there.
    void TearDown() override
    {
        m_chooser.reset();
        MultiLabelMarking::TearDown();
    }
    // Opens the chooser on its own, without the marking page. The workspace is still needed,
    // because it makes the data centre know the set before the tags are read. The pointer returned
    // stays owned by the fixture and ends with the next opening or the teardown.
    MultiClassfyTipsShowLayOut *openChooser(int id, int mode, const Selection &preset = Selection())
    {
        openWorkspace(id);
        m_chooser.reset(new MultiClassfyTipsShowLayOut);
        m_chooser->resize(633, 651);
        m_chooser->show();
        m_chooser->initWithSelectedTags(id, preset, mode);
        return m_chooser.get();
    }
    // Looks the chip up by tag id on each call, so a test does not hold on to chips across changes
    // of the list. Returns null when there is no such tag.
    ChildTagFrame *classifyChip(const std::string &id) const
    {
        for (const auto &entry : m_chooser->classifyEntries()) {
            if (entry.tag.tagID == id)
                return entry.chip;
        }
        return nullptr;
    }
    // Both ids must match, so a second-level tag is found only under the first-level tag it is
    // asked for.
    ChildTagFrame *basicChip(const std::string &classifyId, const std::string &id) const
    {
        for (const auto &entry : m_chooser->classifyEntries()) {
            for (const auto &basic : entry.basicTags) {
                if (entry.tag.tagID == classifyId && basic.tag.tagID == id)
                    return basic.chip;
            }
        }
        return nullptr;
    }
    // Clicks a fixed point; without one QTest would take the centre of the chip. The event loop
    // then runs, so that the following checks see the result.
    static void click(QWidget *chip)
    {
        QTest::mouseClick(chip, Qt::LeftButton, Qt::NoModifier, QPoint(60, 16));
        clienttest::settle();
    }
    // The chips in the title are keyed by number and the map is sorted, so the texts come in
    // rising key order. Tests compare the whole list, which also shows that no stale chip is left.
    QStringList titleTexts() const
    {
        QStringList texts;
        for (int id : m_chooser->titleChips().keys()) {
            QString first;
            QString second;
            if (m_chooser->multiLabelWidget()->labelContent(id, first, second))
                texts << second;
        }
        return texts;
    }
    std::unique_ptr<MultiClassfyTipsShowLayOut> m_chooser;
};

TEST_F(MultiLabelChooser, ChoicesReplaceSiblingsAndConfirmAsAMap)
{
    const int id = addMultiLabelSet(1, 0);
    MultiClassfyTipsShowLayOut *chooser = openChooser(id, MultiClassfyTipsShowLayOut::ModeChoose);
    QList<Selection> confirmed;
    QObject::connect(chooser, &MultiClassfyTipsShowLayOut::signalsSelectPictureTag,
                     [&confirmed](const Selection &chosen) { confirmed.append(chosen); });

    // Nothing chosen: a tip, nothing emitted.
    QTest::mouseClick(chooser->confirmButton(), Qt::LeftButton);
    // The confirm button stays usable with nothing chosen; the answer is a tip, and the receiver
    // never sees an empty map.
    ASSERT_TRUE(chooser->lastTip());
    EXPECT_EQ(utf8("请选择标签"), chooser->lastTip()->contentText());
    EXPECT_TRUE(confirmed.isEmpty());

    click(classifyChip("S1"));
    EXPECT_EQ("S1", chooser->currentClassifyId());
    EXPECT_TRUE(chooser->rightSearchLine()->isVisible());
    click(basicChip("S1", "R"));
    EXPECT_EQ(QStringList{QStringLiteral("colour/red")}, titleTexts());
    // A second choice under the same first-level tag takes the place of the first: red is
    // unlocked, the title changes to blue, and colour itself stays locked because it still has a
    // choice.
    click(basicChip("S1", "B"));
    EXPECT_EQ(QStringList{QStringLiteral("colour/blue")}, titleTexts());
    EXPECT_FALSE(basicChip("S1", "R")->isLockState());
    EXPECT_TRUE(classifyChip("S1")->isLockState());

    click(classifyChip("S2"));
    click(basicChip("S2", "G"));
    EXPECT_EQ((QStringList{QStringLiteral("colour/blue"), QStringLiteral("size/big")}), titleTexts());

    // Closing a title chip unchooses both of its chips.
    const int sizeChip = chooser->titleChips().lastKey();
    chooser->multiLabelWidget()->getLabelWidgetPointer(sizeChip)->closeButton()->click();
    clienttest::settle();
    EXPECT_FALSE(basicChip("S2", "G")->isLockState());
    EXPECT_FALSE(classifyChip("S2")->isLockState());
    // Chosen again so that the confirmation carries both tags; S2 need not be clicked first, since
    // it is still the current one.
    click(basicChip("S2", "G"));

    QTest::mouseClick(chooser->confirmButton(), Qt::LeftButton);
    ASSERT_EQ(1, confirmed.size());
    // One signal with the final state only: the replaced red and the closed and reopened size
    // leave no trace.
    EXPECT_EQ((Selection{{"S1", "B"}, {"S2", "G"}}), confirmed.front());
}

TEST_F(MultiLabelChooser, APresetIsChosenAndShownInTheTitle)
{
    const int id = addMultiLabelSet(1, 0);
    // S9 with X is no tag of the set; it is skipped without disturbing the two that match.
    MultiClassfyTipsShowLayOut *chooser =
        openChooser(id, MultiClassfyTipsShowLayOut::ModeChoose, Selection{{"S1", "B"}, {"S2", "G"}, {"S9", "X"}});
    EXPECT_EQ((QStringList{QStringLiteral("colour/blue"), QStringLiteral("size/big")}), titleTexts());
    EXPECT_EQ("S2", chooser->currentClassifyId()) << "the last matching first-level tag is current";
    EXPECT_TRUE(basicChip("S1", "B")->isLockState());
}

TEST_F(MultiLabelChooser, SearchIsARegularExpressionThatCountsCase)
{
    const int id = addMultiLabelSet(1, 0);
    setTags(id, {tagNode("A1", "Cat"), tagNode("A2", "cot"), tagNode("A3", "dog")});
    MultiClassfyTipsShowLayOut *chooser = openChooser(id, MultiClassfyTipsShowLayOut::ModeManage);
    // The pattern c.t finds cot but not Cat, because case counts; o finds both cot and dog,
    // because a match may lie anywhere in the name. An opening bracket alone is no valid
    // expression and shows nothing, while an empty line shows everything.
    const struct
    {
        const char *pattern;
        std::vector<std::string> shown;
    } rows[] = {
        {"c.t", {"A2"}},
        {"[Cc]", {"A1", "A2"}},
        {"o", {"A2", "A3"}},
        {"(", {}},
        {"", {"A1", "A2", "A3"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.pattern);
        chooser->leftSearchLine()->setText(QString::fromUtf8(row.pattern));
        std::vector<std::string> shown;
        for (const auto &entry : chooser->classifyEntries()) {
            // Entries that do not match are hidden and not removed, so the list itself keeps its
            // three tags through all rows.
            if (entry.chip->isVisible())
                shown.push_back(entry.tag.tagID);
        }
        EXPECT_EQ(row.shown, shown);
        // The hint is tied to the result both ways: it shows exactly when no tag matches, and has
        // to go again once the pattern is cleared.
        EXPECT_EQ(row.shown.empty(), chooser->leftHint()->isVisible());
        if (row.shown.empty()) {
            EXPECT_EQ(utf8("搜索无结果"), chooser->leftHint()->resultText());
            EXPECT_FALSE(chooser->leftHint()->isTipsHidden());
        }
    }
}

TEST_F(MultiLabelChooser, LimitsDisableTheSearchLinesWithTheirMessageAsPlaceholder)
{
    const int id = addMultiLabelSet(1, 0);
    std::vector<FakeTagNode> tags;
    std::vector<FakeTagNode> many;
    // One more than the 1000 that the right side allows; BIG with the 16 below makes 17
    // first-level tags, one more than the 16 of the left side. Both limits are thus passed by the
    // smallest amount.
    for (int i = 0; i < 1001; ++i)
        many.push_back(tagNode("I" + std::to_string(i), "item" + std::to_string(i)));
    tags.push_back(tagNode("BIG", "big", many));
    for (int i = 1; i < 17; ++i)
        tags.push_back(tagNode("T" + std::to_string(i), "tag" + std::to_string(i)));
    setTags(id, tags);
    MultiClassfyTipsShowLayOut *chooser = openChooser(id, MultiClassfyTipsShowLayOut::ModeManage);
    ASSERT_EQ(17, chooser->classifyEntries().size());
    EXPECT_FALSE(chooser->leftSearchLine()->isEnabled());
    EXPECT_EQ(utf8("标签数不能大于16"), chooser->leftSearchLine()->placeholderText());
    EXPECT_TRUE(chooser->leftSearchLine()->text().isEmpty());

    // The right side is filled by choosing a first-level tag, so its limit can only be seen after
    // this click.
    click(classifyChip("BIG"));
    EXPECT_TRUE(chooser->rightSearchLine()->isVisible());
    EXPECT_FALSE(chooser->rightSearchLine()->isEnabled());
    EXPECT_EQ(utf8("标签数不能大于1000"), chooser->rightSearchLine()->placeholderText());
}

TEST_F(MultiLabelChooser, TheManagerReportsDuplicatesAndEachRefusal)
{
    const int id = addMultiLabelSet(1, 0);
    MultiClassfyTipsShowLayOut *manager = openChooser(id, MultiClassfyTipsShowLayOut::ModeManage);
    // Loading the tags has sent requests of its own; they are cleared before counting.
    m_fake.clearRequests();

    // A name already in the list is caught before anything is sent, and is reported at the search
    // line instead of as a tip.
    manager->slotAddClassifyTags(QStringLiteral("colour"));
    EXPECT_EQ(utf8("存在重名标签"), manager->leftSearchLine()->tooltipText());
    EXPECT_EQ(0, m_fake.countTo("/algorithms/dataset/tag/save"));

    m_fake.script("/algorithms/dataset/tag/save", FakeReply::envelope("500", "名称非法"));
    manager->leftSearchLine()->setText(QStringLiteral("shape"));
    manager->searchLineAddBtnClicked_Classify();
    ASSERT_TRUE(manager->lastTip());
    EXPECT_EQ(utf8("创建失败\n名称非法"), manager->lastTip()->contentText());
    EXPECT_EQ(2, manager->classifyEntries().size());
    // After a refusal the text stays in the line, so that the same name can be sent again. The
    // second attempt has no scripted reply left and is accepted, which adds the third entry and
    // empties the line.
    EXPECT_EQ(QStringLiteral("shape"), manager->leftSearchLine()->text());

    manager->searchLineAddBtnClicked_Classify();
    ASSERT_EQ(3, manager->classifyEntries().size());
    EXPECT_TRUE(manager->leftSearchLine()->text().isEmpty());

    // A refused rename puts the old name back.
    ChildTagFrame *colour = classifyChip("S1");
    m_fake.script("/algorithms/dataset/tag/modify", FakeReply::envelope("500", "不可修改"));
    // Goes through a rename as the chip does: start editing, change the text, finish. The chip
    // shows the old name again once the refusal has come.
    colour->slotsEditButtonClicked();
    colour->editor()->setText(QStringLiteral("hue"));
    colour->slotsEditFinshed();
    clienttest::settle();
    EXPECT_EQ(utf8("修改失败\n不可修改"), manager->lastTip()->contentText());
    EXPECT_EQ(QStringLiteral("colour"), colour->getTagName());

    // Deleting asks first; a refusal keeps the tag.
    m_fake.script("/algorithms/dataset/tag/delete", FakeReply::envelope("500", "使用中"));
    // Armed before the signal, because the question is modal. It is accepted both times; the first
    // time the platform refuses and the three entries stay, the second time it agrees and two are
    // left.
    clienttest::answerNextPrompt(true);
    emit colour->TagDelected();
    clienttest::settle();
    ASSERT_TRUE(manager->deleteConfirmation());
    EXPECT_EQ(utf8("删除标签“colour”将同时删除该数据集下对应的全部标注，确定删除吗？"),
              manager->deleteConfirmation()->contentText());
    EXPECT_EQ(utf8("删除失败\n使用中"), manager->lastTip()->contentText());
    EXPECT_EQ(3, manager->classifyEntries().size());

    clienttest::answerNextPrompt(true);
    emit colour->TagDelected();
    clienttest::settle();
    EXPECT_EQ(2, manager->classifyEntries().size());
}

// ---- The canvas ---------------------------------------------------------------------------

TEST_F(MultiLabelMarking, TheCanvasFitsCentresAndClearsOnAnUndecodableFile)
{
    CMultiClassifyCutWidget canvas;
    canvas.resize(800, 600);
    canvas.show();
    // The picture is scaled by the smaller of the two ratios and centred. For 2000 x 1000 in 800 x
    // 600 that is 0.4, so 800 x 400 with 100 free above. The 100 x 50 picture is enlarged by 8 to
    // the same area, and 300 x 600 fits as it is, with 250 free at the left.
    const struct
    {
        int width;
        int height;
        QRect view;
    } rows[] = {
        {2000, 1000, QRect(0, 100, 800, 400)},
        {100, 50, QRect(0, 100, 800, 400)},
        {300, 600, QRect(250, 0, 300, 600)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.width);
        canvas.showPicturePath(pictureFile(row.width, row.height).toStdString());
        EXPECT_EQ(row.view, canvas.pictureView()->geometry());
        EXPECT_EQ(row.view.size(), canvas.pictureView()->label()->pixmap(Qt::ReturnByValue).size());
    }
    // A resize rescales the decoded picture.
    canvas.resize(400, 400);
    // The last picture, 300 x 600, in 400 x 400: the height decides, giving 200 x 400 with 100
    // free on each side.
    EXPECT_EQ(QRect(100, 0, 200, 400), canvas.pictureView()->geometry());
    // The next button sits at the right edge, 368 + 32 = 400, and in the middle of the height,
    // (400 - 60) / 2 = 170. It has to follow the resize too.
    EXPECT_EQ(QRect(368, 170, 32, 60), canvas.nextButton()->geometry());

    const QString corrupt = m_dir.filePath(QStringLiteral("corrupt.jpeg"));
    QFile file(corrupt);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    canvas.showPicturePath(corrupt.toStdString());
    // The earlier picture must not stay on screen under another file's name. With nothing to fit,
    // the view takes the whole canvas.
    EXPECT_TRUE(canvas.pictureView()->label()->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_EQ(QRect(0, 0, 400, 400), canvas.pictureView()->geometry());
}

}  // namespace
