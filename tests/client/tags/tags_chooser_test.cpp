/*
 * Runs singleTagPopWidget and singleVideoTagPopWidget against a fake platform that records
 * requests and can be scripted to refuse them. A test hands tags to InitDtataSet, acts on the
 * chips, the search line or the buttons, and lets settle run the queued signals before it checks
 * anything. The results are read from the chips, the chooser's own tag list, its signals and the
 * fake's request record, which have to agree. Refusals are scripted before the action that meets
 * them, and a refused creation, renaming or deletion must leave the tags as they were.
 */
#include "LoggedInClientFixture.h"
#include "ClientTestSupport.h"

#include "tags/ChildTagFrame.h"
#include "tags/TagPopDefaultWidget.h"
#include "tags/TagListOrder.h"
#include "tags/singleTagPopWidget.h"
#include "tags/singleVideoTagPopWidget.h"

#include "hub/CDataCenter.h"
#include "hub/widgets/AILabel.h"

#include "CCheckBox.h"
#include "CFancyLineEdit.h"
#include "CLabel.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CSearchLine.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The routes serve both to script replies and to count requests. They must match what the client
// sends: with a wrong route a check for zero requests would pass without proving anything.
const char kCreateRoute[] = "/algorithms/detection/label/save";
const char kRenameRoute[] = "/algorithms/hybrid/tag/label/modify";
const char kDeleteRoute[] = "/algorithms/hybrid/tag/label/delete";

// Lets queued chip signals and deferred deletions run.
using clienttest::settle;

// Settles before returning, so callers can check the chooser's reaction at once. As only a release
// is sent, the chip must act without a press.
void release(ChildTagFrame *chip)
{
    QTest::mouseRelease(chip, Qt::LeftButton, {}, QPoint(40, 16));
    settle();
}

// The match is exact and case-sensitive (m_editButton but m_LockButton); a wrong name gives null,
// which callers do not check.
QPushButton *button(QWidget *chip, const char *name)
{
    return chip->findChild<QPushButton *>(QLatin1String(name));
}

// Answers the next modal prompt with its confirm or cancel button.
using clienttest::answerNextPrompt;

// Gives the order the chooser holds, whereas shownNames reads the order in the layout; a test that
// compares both catches a chip moved in only one of them.
QStringList namesOf(const QList<ChildTagFrame *> &chips)
{
    QStringList names;
    for (ChildTagFrame *chip : chips)
        names << chip->getTagName();
    return names;
}

// The chips' names top to bottom, as the manager shows them.
QStringList shownNames(const TagChooserBase &chooser)
{
    // If no layout has this name the loop is skipped and the list comes back empty, so a
    // comparison fails instead of crashing.
    auto *layout = chooser.findChild<QVBoxLayout *>(QStringLiteral("AddUIWidget"));
    QStringList names;
    for (int i = 0; layout && i < layout->count(); ++i) {
        // Layout items without a widget, such as spacers, yield null here and are passed over.
        if (auto *chip = qobject_cast<ChildTagFrame *>(layout->itemAt(i)->widget()))
            names << chip->getTagName();
    }
    return names;
}

// Offers two sources of tags. storedTags creates them through the data center, as needed where the
// platform must later rename or delete them; listedTags invents names and ids (t0 with X0, t1 with
// X1) and suits tests where only the number or the refusal to load matters.
class TagChooserTest : public LoggedInClientFixture
{
protected:
    int setId() const { return m_detectionRect.dataSetID; }

    // Tags that exist on the fake, in the given order.
    _DataSetTagInfo_ storedTags(const QStringList &names)
    {
        _DataSetTagInfo_ info;
        for (const QString &name : names) {
            _BasicTag_ tag;
            tag.tagName = name.toStdString();
            std::string error;
            // The call fills in tag.tagID, which later checks compare with the ids in the signals.
            // EXPECT records a failure and carries on; ASSERT cannot be used in a function that
            // returns a value.
            EXPECT_TRUE(CDataCenter::instance()->CreateCheckLabel(setId(), tag.tagName, tag.tagID, error)) << error;
            info.basicTags.push_back(tag);
        }
        return info;
    }

    // Tags known only to the chooser (ids the fake never gave out).
    static _DataSetTagInfo_ listedTags(int count)
    {
        _DataSetTagInfo_ info;
        for (int i = 0; i < count; ++i) {
            _BasicTag_ tag;
            tag.tagName = "t" + std::to_string(i);
            tag.tagID = "X" + std::to_string(i);
            info.basicTags.push_back(tag);
        }
        return info;
    }

    // Goes through click(), which Qt ignores on a disabled button. A test of the tag limit
    // therefore has to press a key to try the other way in.
    static void typeAndAdd(TagChooserBase &chooser, const QString &text)
    {
        chooser.searchLine()->setText(text);
        chooser.searchLine()->searchButton()->click();
        settle();
    }

    // As the video page opens the chooser for a box (behaviour 12) whose
    // tag is the second of info.
    void openToChangeABox(singleVideoTagPopWidget &chooser, const _DataSetTagInfo_ &info)
    {
        // Reads the second tag, so info must hold at least two. The 12 comes back as argument 3 of
        // tagSelected.
        chooser.InitDtataSet(setId(), info, SELECT_TAG_CHANGE_BOX, QString::fromStdString(info.basicTags[1].tagID), 3,
                             12);
        chooser.setTagEditable(false);
        chooser.show();
    }

    // A hidden message and a missing one both give an empty string, so a match with a text also
    // proves that the message is on screen.
    static QString toastText(TagChooserBase &chooser)
    {
        return chooser.message() && chooser.message()->isVisible() ? chooser.message()->msgText() : QString();
    }
};

} // namespace

TEST_F(TagChooserTest, EachModeShowsItsTitleButtonsAndConfirmsOnlyWhenPicking)
{
    struct Row
    {
        int mode;
        const char *title;
        bool tipShown;
        const char *lineName;
        bool searchButtonHidden;
        // editShown stands for the delete button as well; both are checked against it.
        bool editShown, pinShown, lockShown;
        // Also the expected number of CloseBtnClicked signals, since a pick asks for the chooser
        // to be closed.
        int selectedSignals;
    };
    // Mode 1 manages tags: edit and delete are offered and a release picks nothing. Modes 2 and 3
    // pick on release; of these only 3 offers the search button and the lock.
    const Row rows[] = {
        {1, "标签管理", true, "PopsearchLine", false, true, false, false, 0},
        {2, "选择标签", false, "PopsearchLineNobtn", true, false, true, false, 1},
        {3, "选择标签", false, "PopsearchLine", false, false, true, true, 1},
    };
    const _DataSetTagInfo_ info = storedTags({"cat", "dog"});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mode);
        singleTagPopWidget chooser;
        chooser.InitDtataSet(setId(), info, row.mode);
        // Must come before the isVisible checks, which would be false for every child of a chooser
        // not yet shown.
        chooser.show();
        EXPECT_EQ(chooser.findChild<Lumafold::CLabel *>("TitleLable")->text(), QString::fromUtf8(row.title));
        EXPECT_EQ(chooser.findChild<QFrame *>("TitleTipFrame")->isVisible(), row.tipShown);
        EXPECT_EQ(chooser.searchLine()->objectName(), QLatin1String(row.lineName));
        EXPECT_EQ(chooser.searchLine()->searchButton()->isHidden(), row.searchButtonHidden);
        // Using the second chip shows that the id in the signal belongs to the released chip and
        // is not simply the first one.
        ChildTagFrame *second = chooser.tagFrames().at(1);
        EXPECT_EQ(button(second, "m_editButton")->isVisible(), row.editShown);
        EXPECT_EQ(button(second, "m_deleteButton")->isVisible(), row.editShown);
        EXPECT_EQ(button(second, "m_UpFirstButton")->isVisible(), row.pinShown);
        EXPECT_EQ(button(second, "m_LockButton")->isVisible(), row.lockShown);

        QSignalSpy selected(&chooser, &singleTagPopWidget::tagSelected);
        QSignalSpy closed(&chooser, &TagChooserBase::CloseBtnClicked);
        release(second);
        EXPECT_EQ(selected.count(), row.selectedSignals);
        EXPECT_EQ(closed.count(), row.selectedSignals);
        if (row.selectedSignals) {
            EXPECT_EQ(selected.at(0).at(0).toInt(), setId());
            EXPECT_EQ(selected.at(0).at(1).toString().toStdString(), info.basicTags[1].tagID);
        }
    }
}

TEST_F(TagChooserTest, TheSixtyFourthTagDisablesAddingAndEnterThenSendsNothing)
{
    singleTagPopWidget chooser;
    // Starts one below the limit: 63 listed tags plus "last" make 64, the count at which the add
    // button goes off.
    chooser.InitDtataSet(setId(), listedTags(63), 3);
    QPushButton *add = chooser.searchLine()->searchButton();
    EXPECT_TRUE(add->isEnabled());

    typeAndAdd(chooser, QStringLiteral("last"));
    ASSERT_EQ(chooser.tagFrames().size(), 64);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(add->toolTip(), QStringLiteral("标签数量已达上限"));

    // Forgets the request that created "last", so the zero below speaks only of the key press.
    m_fake.clearRequests();
    chooser.searchLine()->setText(QStringLiteral("more"));
    // The key does not pass through the disabled button, so the limit must hold on this path by
    // itself.
    QTest::keyClick(chooser.searchLine(), Qt::Key_Return);
    settle();
    EXPECT_EQ(m_fake.countTo(kCreateRoute), 0);
    EXPECT_EQ(chooser.tagFrames().size(), 64);
}

TEST_F(TagChooserTest, EnterAddsOnlyWhereTheButtonIsOffered)
{
    // Mode 2 hides the search button, so the key must send nothing there; mode 3 shows it and
    // sends one request.
    for (int mode : {2, 3}) {
        SCOPED_TRACE(mode);
        singleTagPopWidget chooser;
        chooser.InitDtataSet(setId(), _DataSetTagInfo_(), mode);
        m_fake.clearRequests();
        // Each mode gets its own name, m2 or m3, so the turns cannot meet as duplicates on the
        // shared fake.
        chooser.searchLine()->setText(QStringLiteral("m%1").arg(mode));
        // Key_Enter is the keypad key; the limit test presses Key_Return, so both are exercised.
        QTest::keyClick(chooser.searchLine(), Qt::Key_Enter);
        settle();
        EXPECT_EQ(m_fake.countTo(kCreateRoute), mode == 3 ? 1 : 0);
    }
}

// A new tag goes on top, where the manager lists it when it is opened again
// on the set's tags, newest first.
TEST_F(TagChooserTest, ANewTagComesFirstWhereTheReopenedManagerListsItAndOnlyAnExactNameBlocksIt)
{
    // Created in this order, the tags come back newest first as "cd", "ab".
    storedTags({"ab", "cd"});
    _DataSetVerInfo_ record;
    ASSERT_TRUE(CDataCenter::instance()->getDataSetByID(setId(), record));
    // Asks the data center again at each call, so the second chooser opens on the tags held by
    // then and not on the first chooser's list.
    const auto platformTags = [&record] {
        _DataSetTagInfo_ tags;
        CDataCenter::instance()->getDataSetTag(record, tags, false);
        tags.basicTags = taglistorder::newestFirst(tags.basicTags);
        return tags;
    };
    singleTagPopWidget chooser;
    chooser.InitDtataSet(setId(), platformTags(), 1);
    chooser.show();
    EXPECT_EQ(shownNames(chooser), QStringList({"cd", "ab"}));
    // Clears what the set-up sent; the counts below start from zero.
    m_fake.clearRequests();

    // An exact duplicate is stopped before any request, and the text stays in the line for
    // correction.
    typeAndAdd(chooser, QStringLiteral("ab"));
    EXPECT_EQ(chooser.searchLine()->tooltipText(), QStringLiteral("存在重名标签"));
    EXPECT_EQ(m_fake.countTo(kCreateRoute), 0);
    EXPECT_EQ(chooser.searchLine()->text(), QStringLiteral("ab"));

    // Differs from "ab" only in case, which does not count as a duplicate, so it goes out.
    typeAndAdd(chooser, QStringLiteral("AB"));
    EXPECT_EQ(m_fake.countTo(kCreateRoute), 1);
    const QStringList expected({"AB", "cd", "ab"});
    EXPECT_EQ(shownNames(chooser), expected);
    const QList<ChildTagFrame *> chips = chooser.tagFrames();
    EXPECT_EQ(namesOf(chips), expected);
    EXPECT_FALSE(button(chips[0], "m_UpFirstButton")->isEnabled());
    // "cd" was first until now. When "AB" takes its place, its pin button has to come back on,
    // while the new first chip has nowhere further to move.
    EXPECT_TRUE(button(chips[1], "m_UpFirstButton")->isEnabled());
    EXPECT_TRUE(chooser.searchLine()->text().isEmpty());
    // Adding empties the search line, which must also lift the filter: with "AB" still applied,
    // "cd" would stay hidden.
    for (ChildTagFrame *chip : chips)
        EXPECT_FALSE(chip->isHidden());
    EXPECT_EQ(chooser.selectedTag().tagName, "AB");
    EXPECT_FALSE(chooser.selectedTag().tagID.empty());

    singleTagPopWidget reopened;
    reopened.InitDtataSet(setId(), platformTags(), 1);
    // Read from the layout, so this chooser need not be shown.
    EXPECT_EQ(shownNames(reopened), expected);

    // A long CJK name reaches the platform as typed.
    const QString longName = QString(32, QChar(0x4E2D));
    typeAndAdd(chooser, longName);
    ASSERT_EQ(m_fake.countTo(kCreateRoute), 2);
    // The 32 characters exceed the twenty that the chip's own editor admits, so a cut to that
    // length on the way out would show here.
    EXPECT_EQ(QString::fromStdString(m_fake.requestsTo(kCreateRoute).back().field("labelName")), longName);
}

TEST_F(TagChooserTest, ARefusedCreationShowsThePlatformsTextAndKeepsTheSearch)
{
    singleTagPopWidget chooser;
    chooser.InitDtataSet(setId(), storedTags({"cat"}), 3);
    // Makes the next creation fail with this text; it has to be in place before the button is
    // clicked.
    m_fake.script(kCreateRoute, FakeReply::envelope("500", "名称被占用"));
    typeAndAdd(chooser, QStringLiteral("dog"));
    // The toast puts a heading on the first line and the platform's text on the second.
    EXPECT_EQ(toastText(chooser), QStringLiteral("标签创建失败\n名称被占用"));
    EXPECT_EQ(chooser.tagFrames().size(), 1);
    // The text is kept on failure so the user can change it and try again; a successful creation
    // clears it.
    EXPECT_EQ(chooser.searchLine()->text(), QStringLiteral("dog"));
}

TEST_F(TagChooserTest, MovingToTheFrontReordersAndReportsTheWholeOrder)
{
    singleTagPopWidget chooser;
    const _DataSetTagInfo_ info = storedTags({"one", "two", "three"});
    chooser.InitDtataSet(setId(), info, 3);
    QSignalSpy order(&chooser, &TagChooserBase::tagOrderChange);

    // Index 2 is "three": one, two, three becomes three, one, two, so the other tags keep their
    // relative order.
    button(chooser.tagFrames().at(2), "m_UpFirstButton")->click();
    settle();
    const QList<ChildTagFrame *> chips = chooser.tagFrames();
    EXPECT_EQ(namesOf(chips), QStringList({"three", "one", "two"}));
    EXPECT_FALSE(button(chips[0], "m_UpFirstButton")->isEnabled());
    EXPECT_TRUE(button(chips[1], "m_UpFirstButton")->isEnabled());
    EXPECT_TRUE(button(chips[2], "m_UpFirstButton")->isEnabled());
    // One signal carries the complete new order, not just the moved tag.
    ASSERT_EQ(order.count(), 1);
    // QSignalSpy stores arguments as QVariant, so this type has to be known to Qt's meta-type
    // system for value to return it.
    const auto sent = order.at(0).at(0).value<_DataSetTagInfo_>();
    ASSERT_EQ(sent.basicTags.size(), 3u);
    EXPECT_EQ(sent.basicTags[0].tagID, info.basicTags[2].tagID);
    EXPECT_EQ(sent.basicTags[1].tagID, info.basicTags[0].tagID);
    EXPECT_TRUE(sent.classifyTags.empty());
    EXPECT_TRUE(sent.blendTags.empty());
}

TEST_F(TagChooserTest, LockingInPickModeReportsTheLockThenPicksTheTag)
{
    singleTagPopWidget chooser;
    chooser.InitDtataSet(setId(), storedTags({"a", "b"}), 3);
    chooser.show();
    // One list takes all three signals, because their relative order is under test and separate
    // spies would not show it.
    QStringList events;
    QObject::connect(&chooser, &TagChooserBase::tagLocked,
                     [&](const BasicTag &tag, bool locked) {
                         events << QStringLiteral("locked %1 %2").arg(QString::fromStdString(tag.tagName)).arg(locked);
                     });
    QObject::connect(&chooser, &singleTagPopWidget::tagSelected,
                     [&](int, const QString &, const BasicTag &tag) {
                         events << QStringLiteral("selected %1").arg(QString::fromStdString(tag.tagName));
                     });
    QObject::connect(&chooser, &TagChooserBase::CloseBtnClicked, [&] { events << QStringLiteral("closed"); });
    QPushButton *firstLock = button(chooser.tagFrames().at(0), "m_LockButton");
    // Qt ignores setChecked on a button that is not checkable. The log is already connected, so
    // the exact list below also proves that checking a button by code reports no lock.
    firstLock->setCheckable(true);
    firstLock->setChecked(true);

    button(chooser.tagFrames().at(1), "m_LockButton")->click();
    settle();
    // The lock is reported before the pick, so a receiver already knows of it when the tag
    // arrives. The bool prints as 1.
    EXPECT_EQ(events, QStringList({"locked b 1", "selected b", "closed"}));
    // Locking "b" releases the lock button of "a": only one may stay checked.
    EXPECT_FALSE(firstLock->isChecked());
}

TEST_F(TagChooserTest, DeletingAsksAndRemovesOnlyWhatThePlatformDeleted)
{
    singleTagPopWidget chooser;
    chooser.InitDtataSet(setId(), storedTags({"a", "b", "c"}), 1);

    // The question names the tag that the answer deletes.
    QString question;
    // Armed before the click, because a modal dialog runs its own event loop and would otherwise
    // wait with nobody to answer it. It notes the question and then cancels.
    clienttest::whenModalShows<Lumafold::CModalTipDialog>([&question](Lumafold::CModalTipDialog *dialog) {
        question = dialog->contentText();
        dialog->GetCancelBtn()->click();
    });
    button(chooser.tagFrames().at(1), "m_deleteButton")->click();
    settle();
    EXPECT_EQ(question, QStringLiteral("删除标签“b”将同时删除该数据集下对应的全部标注，确定删除吗？"));
    EXPECT_EQ(chooser.tagFrames().size(), 3);
    // Cancelling must stop the request itself, not merely keep the chips.
    EXPECT_EQ(m_fake.countTo(kDeleteRoute), 0);

    // Confirmed this time, but the platform refuses: all three chips stay, and the toast shows the
    // platform's text with no heading, unlike a failed creation or renaming.
    m_fake.script(kDeleteRoute, FakeReply::envelope("500", "标签使用中"));
    answerNextPrompt(true);
    button(chooser.tagFrames().at(1), "m_deleteButton")->click();
    settle();
    EXPECT_EQ(chooser.tagFrames().size(), 3);
    EXPECT_EQ(toastText(chooser), QStringLiteral("标签使用中"));

    // The scripted refusal is used up, so this deletion goes through.
    answerNextPrompt(true);
    button(chooser.tagFrames().at(0), "m_deleteButton")->click();
    settle();
    EXPECT_EQ(namesOf(chooser.tagFrames()), QStringList({"b", "c"}));
    // With "a" gone, "b" moves up to first place and its pin button must go off.
    EXPECT_FALSE(button(chooser.tagFrames().at(0), "m_UpFirstButton")->isEnabled());
}

TEST_F(TagChooserTest, ARefusedRenameKeepsTheStoredName)
{
    singleTagPopWidget chooser;
    chooser.InitDtataSet(setId(), storedTags({"old", "other"}), 1);
    ChildTagFrame *chip = chooser.tagFrames().at(0);
    m_fake.script(kRenameRoute, FakeReply::envelope("500", "不可修改"));

    chip->slotsEditButtonClicked();
    chip->editor()->setText(QStringLiteral("new"));
    chip->slotsEditFinshed();
    settle();
    // The chip and the chooser's tag list are checked separately; if only one kept "old", what is
    // shown would part from what is stored.
    EXPECT_EQ(chip->getTagName(), QStringLiteral("old"));
    EXPECT_EQ(chooser.tags().at(0).tagName, "old");
    EXPECT_EQ(toastText(chooser), QStringLiteral("标签修改失败\n不可修改"));

    // The refusal covered one request, so the same edit on the same chip now succeeds, which shows
    // that a failure does not block the next attempt.
    chip->slotsEditButtonClicked();
    chip->editor()->setText(QStringLiteral("new"));
    chip->slotsEditFinshed();
    settle();
    EXPECT_EQ(chip->getTagName(), QStringLiteral("new"));
    EXPECT_EQ(chooser.tags().at(0).tagName, "new");
    EXPECT_EQ(m_fake.requestsTo(kRenameRoute).back().field("labelName"), "new");
}

TEST_F(TagChooserTest, AnUnknownDataSetLogsAndLoadsNothing)
{
    // Makes sure 7 belongs to none of the fixture's data sets; otherwise the lookup would succeed
    // and the test would check the wrong path.
    for (const auto *known : {&m_detectionRect, &m_detectionQuad, &m_mixedDetection, &m_mixedTree, &m_ocr})
        ASSERT_NE(known->dataSetID, 7);
    singleTagPopWidget chooser;
    chooser.InitDtataSet(7, listedTags(2), 3);
    // The expected text holds the line number of the logging statement and two spaces after the
    // bracket, so moving that statement in the chooser's source breaks this check.
    EXPECT_TRUE(m_log->contains("[singleTagPopWidget::InitDtataSet line=61]  can not get dataset setid= 7"))
        << m_log->joined();
    EXPECT_EQ(toastText(chooser), QStringLiteral("获取数据集失败"));
    EXPECT_TRUE(chooser.tagFrames().isEmpty());
    // Mode 3 was passed in, yet popMode still reads 1: the failed lookup ends the call before the
    // mode is taken over.
    EXPECT_EQ(chooser.popMode(), 1);
}

TEST_F(TagChooserTest, OnlyTheFirstNoTargetTagIsLeftOutAndSearchFilters)
{
    _DataSetTagInfo_ info = listedTags(0);
    // Both "无目标" entries share name and id, so only their position tells them apart: the first is
    // dropped and the second gets a chip between "cab" and "abc".
    for (const char *name : {"无目标", "Ab", "cab", "无目标", "abc"}) {
        _BasicTag_ tag;
        tag.tagName = name;
        tag.tagID = std::string("id-") + name;
        info.basicTags.push_back(tag);
    }
    singleTagPopWidget chooser;
    chooser.InitDtataSet(setId(), info, 1);
    chooser.show();
    const QList<ChildTagFrame *> chips = chooser.tagFrames();
    EXPECT_EQ(namesOf(chips), QStringList({"Ab", "cab", "无目标", "abc"}));

    // The filter matches anywhere in the name and respects case: "ab" keeps "cab" and "abc" but
    // hides "Ab".
    chooser.searchLine()->setText(QStringLiteral("ab"));
    EXPECT_TRUE(chips[0]->isHidden());
    EXPECT_FALSE(chips[1]->isHidden());
    EXPECT_FALSE(chips[3]->isHidden());
    EXPECT_TRUE(chooser.defaultWidget()->isHidden());

    // Matches no tag, so the placeholder takes the place of the list; it stays hidden as long as
    // one chip remains.
    chooser.searchLine()->setText(QStringLiteral("zz"));
    EXPECT_FALSE(chooser.defaultWidget()->isHidden());
    EXPECT_EQ(chooser.defaultWidget()->resultText(), QStringLiteral("搜索无结果"));
    EXPECT_FALSE(chooser.defaultWidget()->isTipsHidden());

    // An empty search must bring back every chip, including those hidden by the two earlier
    // searches.
    chooser.searchLine()->clear();
    for (ChildTagFrame *chip : chips)
        EXPECT_FALSE(chip->isHidden());
    EXPECT_TRUE(chooser.defaultWidget()->isHidden());
}

TEST_F(TagChooserTest, VideoChangeOfABoxPreselectsItsTagAndConfirmsWithoutCopying)
{
    const _DataSetTagInfo_ info = storedTags({"walk", "run"});
    singleVideoTagPopWidget chooser;
    openToChangeABox(chooser, info);
    // Selected from the id given to InitDtataSet, with no click, so confirming at once returns the
    // box's present tag.
    EXPECT_TRUE(chooser.tagFrames().at(1)->isSelected());
    EXPECT_FALSE(chooser.findChild<Lumafold::CCheckBox *>("checkBox")->isVisible());
    EXPECT_FALSE(chooser.searchLine()->searchButton()->isHidden());
    EXPECT_FALSE(button(chooser.tagFrames().at(0), "m_LockButton")->isVisible());

    QSignalSpy selected(&chooser, &singleVideoTagPopWidget::tagSelected);
    QSignalSpy closed(&chooser, &TagChooserBase::CloseBtnClicked);
    chooser.findChild<QPushButton *>("ConfirmBtn")->click();
    settle();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(1).toString().toStdString(), info.basicTags[1].tagID);
    // The 12 given at opening comes back unchanged; the next argument is the state of the check
    // box, which is not shown in this mode and counts as false.
    EXPECT_EQ(selected.at(0).at(3).toInt(), 12);
    EXPECT_FALSE(selected.at(0).at(4).toBool());
    EXPECT_EQ(selected.at(0).at(5).value<SelectTagType>(), SELECT_TAG_CHANGE_BOX);
    EXPECT_EQ(closed.count(), 1);
}

// A tag made from the search line becomes the pick; the chips show that, so
// that a click on the box's former tag picks it again.
TEST_F(TagChooserTest, VideoTagMadeFromTheSearchLineShowsAsThePickAndAClickTakesTheOldOneBack)
{
    const _DataSetTagInfo_ info = storedTags({"walk", "run"});
    singleVideoTagPopWidget chooser;
    openToChangeABox(chooser, info);
    // The pointer is held across the addition: the chip is kept, and only its index moves from 1
    // to 2.
    ChildTagFrame *run = chooser.tagFrames().at(1);
    ASSERT_TRUE(run->isSelected());

    typeAndAdd(chooser, QStringLiteral("jump"));
    ASSERT_EQ(namesOf(chooser.tagFrames()), QStringList({"jump", "walk", "run"}));
    EXPECT_TRUE(chooser.tagFrames().at(0)->isSelected());
    // A chip emits TagSelected only on a release that finds it unselected. If "run" kept its mark,
    // the click below would pick nothing and the confirmation would still return "jump".
    EXPECT_FALSE(run->isSelected());

    QSignalSpy selected(&chooser, &singleVideoTagPopWidget::tagSelected);
    release(run);
    chooser.findChild<QPushButton *>("ConfirmBtn")->click();
    settle();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(1).toString().toStdString(), info.basicTags[1].tagID);
}

TEST_F(TagChooserTest, VideoNewBoxPicksOnlyOnConfirmAndCarriesTheCheckBox)
{
    singleVideoTagPopWidget chooser;
    // The empty tag id means that no chip is selected at the start.
    chooser.InitDtataSet(setId(), storedTags({"walk", "run"}), SELECT_TAG_NEW_BOX, QString(), 3, 4);
    chooser.show();
    QSignalSpy selected(&chooser, &singleVideoTagPopWidget::tagSelected);
    auto *checkBox = chooser.findChild<Lumafold::CCheckBox *>("checkBox");
    EXPECT_TRUE(checkBox->isVisible());

    // Without a pick, confirming must ask for one and send no signal.
    chooser.findChild<QPushButton *>("ConfirmBtn")->click();
    settle();
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(toastText(chooser), QStringLiteral("请选择标签"));

    release(chooser.tagFrames().at(0));
    // Releasing a chip here only marks it, whereas singleTagPopWidget picks at once in modes 2 and
    // 3.
    EXPECT_EQ(selected.count(), 0);
    // Set after the chip is chosen, so the state has to be read when the button confirms, not when
    // the tag is marked.
    checkBox->setChecked(true);
    chooser.findChild<QPushButton *>("ConfirmBtn")->click();
    settle();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_TRUE(selected.at(0).at(4).toBool());
    EXPECT_EQ(selected.at(0).at(5).value<SelectTagType>(), SELECT_TAG_NEW_BOX);
}

TEST_F(TagChooserTest, VideoRefusedSearchTagLosesItsChipAndKeepsTheText)
{
    singleVideoTagPopWidget chooser;
    chooser.InitDtataSet(setId(), storedTags({"walk"}), SELECT_TAG_NEW_BOX, QString(), 3, 0);
    // Scripts two refusals, one for each of the next two attempts; the third reaches the fake's
    // normal reply.
    m_fake.script(kCreateRoute, FakeReply::envelope("500", "名称被占用"), 2);
    typeAndAdd(chooser, QStringLiteral("jump"));
    EXPECT_EQ(toastText(chooser), QStringLiteral("标签创建失败\n名称被占用"));
    EXPECT_EQ(namesOf(chooser.tagFrames()), QStringList({"walk"}));
    // "walk" is first again once the refused tag has gone, so its pin button must be off as it was
    // before the attempt.
    EXPECT_FALSE(button(chooser.tagFrames().at(0), "m_UpFirstButton")->isEnabled());
    EXPECT_EQ(chooser.searchLine()->text(), QStringLiteral("jump"));
    // Tries again with the text still in the line and meets the second refusal.
    chooser.searchLine()->searchButton()->click();
    settle();
    // Repeated failures reuse one message widget instead of stacking a new one each time.
    EXPECT_EQ(chooser.findChildren<Lumafold::CNomalMessage *>().size(), 1);

    typeAndAdd(chooser, QStringLiteral("jump"));
    EXPECT_EQ(namesOf(chooser.tagFrames()), QStringList({"jump", "walk"}));
    EXPECT_EQ(shownNames(chooser), QStringList({"jump", "walk"}));
    // The tag has to carry the id from the platform's reply, or later requests could not name it.
    EXPECT_FALSE(chooser.tags().at(0).tagID.empty());
    EXPECT_FALSE(button(chooser.tagFrames().at(0), "m_UpFirstButton")->isEnabled());
    // "walk" has dropped to second place, so it can be moved to the front again.
    EXPECT_TRUE(button(chooser.tagFrames().at(1), "m_UpFirstButton")->isEnabled());
}
