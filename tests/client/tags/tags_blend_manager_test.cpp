/*
 * Drives the blend tag pop-up with synthetic mouse and key events and compares its item model,
 * chips, strip of chosen labels and signals with what each step should give. The three columns
 * hold detection, first-level and second-level tags, and helpers find a chip by model index and
 * role, or a column's widgets by its frame. Chips below a tag exist only once that tag has been
 * laid out, so tests click from left to right before they ask for a lower chip. Tests that add or
 * delete tags use a tree stored on the fake platform, while tests of limits and layout pass trees
 * with made-up ids.
 */
#include "LoggedInClientFixture.h"

#include "tags/BlendMarkTagPopWidget.h"
#include "tags/ChildTagFrame.h"
#include "tags/QStandardItemModelEx.h"
#include "tags/TagPopDefaultWidget.h"

#include "hub/CDataCenter.h"

#include "CLabelWidget.h"
#include "CModalTipDialog.h"
#include "CMultipleLabelWidget.h"
#include "CPartAlertMsg.h"
#include "CSearchLine.h"
#include "ClientTestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace AIBlendTips;

namespace {

// Delete routes for the detection, first and second level, in that order. The delete test scripts
// them one at a time, so that the platform refuses exactly the level under test.
const char kDeleteDetectionRoute[] = "/algorithms/hybrid/tag/label/delete";
const char kDeleteFirstRoute[] = "/algorithms/dataset/tag/delete";
const char kDeleteSecondRoute[] = "/algorithms/dataset/tag/label/delete";

using clienttest::settle;

// Sends only a release, at a fixed point inside the chip, and lets events settle so that the
// column it opens is laid out on return. The null check leaves this helper alone: the calling test
// records the failure and runs on.
void click(ChildTagFrame *chip)
{
    ASSERT_NE(chip, nullptr);
    QTest::mouseRelease(chip, Qt::LeftButton, {}, QPoint(40, 16));
    settle(4);
}

using clienttest::answerNextPrompt;

// Gives null for an invalid index, for a row that has no chip yet, or when the role does not hold
// a ChildTagFrame. The role has to match the level of the index.
ChildTagFrame *chipOf(const QModelIndex &index, AITipsRole role)
{
    return qobject_cast<ChildTagFrame *>(index.data(role).value<QObject *>());
}

// The texts of the pop-up's visible information dialogs.
QStringList tipTexts(QWidget *pop)
{
    QStringList texts;
    // Delete confirmations carry the title 警告 and are skipped, so a test can expect an empty list
    // even after a delete was confirmed.
    for (auto *dialog : pop->findChildren<Lumafold::CModalTipDialog *>())
        if (dialog->contentTitle() != QStringLiteral("警告"))
            texts << dialog->contentText();
    return texts;
}

// The column search lines share one object name; their order is left to right.
QList<Lumafold::CSearchLine *> searchLines(QWidget *pop)
{
    // Searching inside one frame at a time gets round the shared name. The position in the result
    // equals the tag level: 0 detection, 1 first level, 2 second level.
    QList<Lumafold::CSearchLine *> lines;
    for (const char *frame : {"LeftFrame", "MiddleFrame", "RightFrame"})
        lines << pop->findChild<QWidget *>(QLatin1String(frame))->findChild<Lumafold::CSearchLine *>();
    return lines;
}

// Follows the same left to right order as searchLines.
QList<TagPopDefaultWidget *> hints(QWidget *pop)
{
    QList<TagPopDefaultWidget *> result;
    for (const char *frame : {"LeftFrame", "MiddleFrame", "RightFrame"})
        result << pop->findChild<QWidget *>(QLatin1String(frame))->findChild<TagPopDefaultWidget *>();
    return result;
}

// The event is delivered straight to the widget, so the test needs neither keyboard focus nor an
// active window. Delivery is synchronous, which is why the event can live on the stack.
void pressEnter(QWidget *line)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(line, &press);
    settle(4);
}

// Gives each test a logged-in client and a shown, still empty pop-up. Tests that go through
// several cases replace m_pop themselves, so that no choice or dialog is left over from the case
// before.
class BlendManagerTest : public LoggedInClientFixture
{
protected:
    void SetUp() override
    {
        LoggedInClientFixture::SetUp();
        m_pop.reset(new BlendMarkTagPopWidget);
        m_pop->resize(906, 651);
        m_pop->show();
    }
    void TearDown() override
    {
        // The pop-up is destroyed and events settle before the base class takes down the session
        // it works against.
        m_pop.reset();
        settle(4);
        LoggedInClientFixture::TearDown();
    }

    int setId() const { return m_mixedTree.dataSetID; }
    // Goes with the set id into the create calls for first-level and second-level tags; the call
    // for a detection tag takes no such value.
    int subKind() const { return 3; }

    // D (F1: S1, S2; F2: S3) and D2 (F3: S4), stored on the fake.
    _DataSetTagInfo_ storedTree()
    {
        // Creates from the top down, because each call needs the parent ids that the calls before
        // it filled in. In the result, blendTags[0].tags[0].items[1] is S2 and
        // blendTags[1].tags[0].items[0] is S4. A failed create is reported with EXPECT, since
        // ASSERT cannot be used in a function that returns a value.
        _DataSetTagInfo_ info;
        auto *dc = CDataCenter::instance();
        std::string error;
        for (const auto &blendSpec : std::vector<std::pair<std::string, std::vector<std::pair<std::string,
                                         std::vector<std::string>>>>>{
                 {"D", {{"F1", {"S1", "S2"}}, {"F2", {"S3"}}}}, {"D2", {{"F3", {"S4"}}}}}) {
            _BlendOfBlendTag_ blend;
            blend.tagName = blendSpec.first;
            EXPECT_TRUE(dc->CreateCheckLabel(setId(), blend.tagName, blend.tagID, error)) << error;
            for (const auto &classifySpec : blendSpec.second) {
                _ClassifyOfBlendTag_ classify;
                classify.tagName = classifySpec.first;
                EXPECT_TRUE(dc->CreateBlendTag(setId(), subKind(), classify.tagName, blend.tagID, classify.tagID,
                                               error))
                    << error;
                for (const std::string &name : classifySpec.second) {
                    _BasicTag_ basic;
                    basic.tagName = name;
                    EXPECT_TRUE(dc->CreateBlendItem(setId(), subKind(), name, blend.tagID, classify.tagID,
                                                    basic.tagID, error))
                        << error;
                    // push_back stores a copy, so a tag is added to its parent only after its own
                    // id and children are complete. Added earlier, the copy would lack them.
                    classify.items.push_back(basic);
                }
                blend.tags.push_back(classify);
            }
            info.blendTags.push_back(blend);
        }
        return info;
    }

    // Plain model indexes are valid only until the model changes, so tests ask for them again
    // after an add, a delete or a move instead of keeping them.
    QModelIndex top(int row) const { return m_pop->model()->index(row, 0); }
    QModelIndex child(const QModelIndex &parent, int row) const { return m_pop->model()->index(row, 0, parent); }

    std::unique_ptr<BlendMarkTagPopWidget> m_pop;
};

TEST_F(BlendManagerTest, EmptySetShowsThreeHintsAndOnlyTheLeftSearchLine)
{
    m_pop->showParticularTagInfo(setId(), _DataSetTagInfo_(), 1);
    settle(4);
    for (TagPopDefaultWidget *hint : hints(m_pop.get())) {
        EXPECT_TRUE(hint->isVisible());
        EXPECT_EQ(hint->resultText(), QStringLiteral("暂无标签"));
    }
    const auto lines = searchLines(m_pop.get());
    // With no detection tag there is no parent for a lower-level tag, so only the detection column
    // can take an addition.
    EXPECT_TRUE(lines[0]->isVisible());
    EXPECT_FALSE(lines[1]->isVisible());
    EXPECT_FALSE(lines[2]->isVisible());
    EXPECT_FALSE(m_pop->findChild<QWidget *>("m_bottomFrame")->isVisible());
}

// A column at its limit disables its search line with the limit as
// placeholder, and an add by Enter then creates nothing; no chip is hidden.
TEST_F(BlendManagerTest, ColumnLimitsHoldAtTheLimit)
{
    // Each level is tried one below its limit, at it and one above it. A set that is already over,
    // such as 65 detection tags, must still be shown whole, with only further adding blocked.
    struct Case { int level; int count; bool disabled; int limit; };
    const Case cases[] = {{0, 63, false, 64}, {0, 64, true, 64},     {0, 65, true, 64},
                          {1, 15, false, 16}, {1, 16, true, 16},     {1, 17, true, 16},
                          {2, 999, false, 1000}, {2, 1000, true, 1000}, {2, 1001, true, 1000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " count " << c.count);
        m_pop.reset(new BlendMarkTagPopWidget);
        m_pop->show();
        _DataSetTagInfo_ info;
        // Only the column under test is filled; the levels above it get a single tag each. Level 2
        // with count 1000 gives one detection tag, one first-level tag and 1000 second-level tags,
        // while level 0 with count 63 gives 63 detection tags, the first with one first-level tag.
        const int blends = c.level == 0 ? c.count : 1;
        for (int b = 0; b < blends; ++b) {
            _BlendOfBlendTag_ blend;
            blend.tagName = "d" + std::to_string(b);
            blend.tagID = "D" + std::to_string(b);
            if (b == 0) {
                const int classifies = c.level == 1 ? c.count : 1;
                for (int f = 0; f < classifies; ++f) {
                    _ClassifyOfBlendTag_ classify;
                    classify.tagName = "f" + std::to_string(f);
                    classify.tagID = "F" + std::to_string(f);
                    if (f == 0 && c.level == 2) {
                        for (int s = 0; s < c.count; ++s) {
                            _BasicTag_ basic;
                            basic.tagName = "s" + std::to_string(s);
                            basic.tagID = "S" + std::to_string(s);
                            classify.items.push_back(basic);
                        }
                    }
                    blend.tags.push_back(classify);
                }
            }
            info.blendTags.push_back(blend);
        }
        m_pop->showParticularTagInfo(setId(), info, 1);
        settle(4);
        // The tested column gets its chips only when its parent is chosen: level 1 needs one
        // click, level 2 needs two, and level 0 is filled from the start.
        if (c.level >= 1)
            click(chipOf(top(0), BlendTipsFrameRole));
        if (c.level == 2)
            click(chipOf(child(top(0), 0), ClassifyTipsFrameRole));
        Lumafold::CSearchLine *line = searchLines(m_pop.get())[c.level];
        EXPECT_EQ(!line->isEnabled(), c.disabled);
        if (c.disabled) {
            EXPECT_TRUE(line->text().isEmpty());
            EXPECT_EQ(line->placeholderText(), QStringLiteral("标签数不能大于%1").arg(c.limit));
        }
        QStandardItemModel *model = m_pop->model();
        // Parent and role have to be picked for the same level: the rows under this parent are the
        // column's tags, and the role is the one that holds their chips.
        const QModelIndex parent = c.level == 0 ? QModelIndex() : c.level == 1 ? top(0) : child(top(0), 0);
        const AITipsRole role = c.level == 0 ? BlendTipsFrameRole
                                : c.level == 1 ? ClassifyTipsFrameRole : BasicTipsFrameRole;
        int shown = 0;
        // A chip scrolled out of view still counts as visible in Qt, so this finds hidden chips,
        // not ones below the fold. Every row must have its chip by now, as the result is used
        // without a null check.
        for (int r = 0; r < model->rowCount(parent); ++r)
            shown += chipOf(model->index(r, 0, parent), role)->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, c.count);
        if (c.disabled) {
            // Text and key are handed to the disabled line directly, which a user could not do.
            // This shows that the limit holds for the add itself: the row count stays, for
            // example, at 64.
            line->setText(QStringLiteral("new"));
            pressEnter(line);
            EXPECT_TRUE(tipTexts(m_pop.get()).isEmpty());
            EXPECT_EQ(model->rowCount(parent), c.count);
        }
    }
}

TEST_F(BlendManagerTest, DuplicateNamesAreRefusedPerParentOnly)
{
    m_pop->showParticularTagInfo(setId(), storedTree(), 1);
    settle(4);
    click(chipOf(top(0), BlendTipsFrameRole));
    // F2 is row 1 under D and starts with S3 alone.
    click(chipOf(child(top(0), 1), ClassifyTipsFrameRole));  // F2
    auto lines = searchLines(m_pop.get());
    lines[2]->setText(QStringLiteral("S1"));  // S1 lives under F1 only
    pressEnter(lines[2]);
    // S3 plus the accepted S1 makes two rows. This is an ASSERT because the next checks read the
    // new row.
    ASSERT_EQ(m_pop->model()->rowCount(child(top(0), 1)), 2);
    // A new tag goes on top of its column.
    EXPECT_EQ(child(child(top(0), 1), 0).data(BasicTipsNameRole).toString(), QStringLiteral("S1"));
    EXPECT_FALSE(child(child(top(0), 1), 0).data(BasicTipsIdRole).toString().isEmpty());

    // S3 already exists under F2, now in row 1 below S1. The refusal leaves both rows alone,
    // explains itself in the line's tooltip and keeps the typed text so that it can be corrected.
    lines[2]->setText(QStringLiteral("S3"));
    pressEnter(lines[2]);
    EXPECT_EQ(m_pop->model()->rowCount(child(top(0), 1)), 2);
    EXPECT_EQ(lines[2]->tooltipText(), QStringLiteral("存在重名标签"));
    EXPECT_EQ(lines[2]->text(), QStringLiteral("S3"));
}

TEST_F(BlendManagerTest, ConfirmEmitsTheChosenDetectionTagAndPaths)
{
    const _DataSetTagInfo_ info = storedTree();
    m_pop->showParticularTagInfo(setId(), info, 2);
    settle(4);
    // Both spies are attached before the first confirm, so their zero counts show that confirming
    // without a choice neither reports a tag nor closes the dialog.
    QSignalSpy picked(m_pop.get(), &BlendMarkTagPopWidget::signalsSelectPictureTag);
    QSignalSpy closed(m_pop.get(), &BlendMarkTagPopWidget::closeDialog);

    m_pop->slotsConfirmBtnClicked();
    settle(4);
    EXPECT_EQ(tipTexts(m_pop.get()), QStringList{QStringLiteral("请选择检测标签")});
    EXPECT_EQ(picked.count(), 0);
    EXPECT_EQ(closed.count(), 0);

    // Chooses two paths under one detection tag, D/F1/S1 and D/F2/S3. The strip then counts one
    // label for each path and none for D itself.
    click(chipOf(top(0), BlendTipsFrameRole));
    click(chipOf(child(top(0), 0), ClassifyTipsFrameRole));
    click(chipOf(child(child(top(0), 0), 0), BasicTipsFrameRole));  // S1
    click(chipOf(child(top(0), 1), ClassifyTipsFrameRole));
    click(chipOf(child(child(top(0), 1), 0), BasicTipsFrameRole));  // S3
    auto *strip = m_pop->findChild<Lumafold::CMultipleLabelWidget *>("MultiLabelWidget");
    EXPECT_EQ(strip->labelCount(), 2);

    m_pop->slotsConfirmBtnClicked();
    settle(4);
    ASSERT_EQ(picked.count(), 1);
    // The first argument of the only emission. It identifies tags by id at all three levels and
    // leaves every name empty, so a receiver has to look names up by id. The items follow the
    // order F1, F2.
    const auto mark = picked.at(0).at(0).value<_MarkLabel_>();
    EXPECT_EQ(mark.labelTagId, info.blendTags[0].tagID);
    EXPECT_TRUE(mark.labelName.empty());
    ASSERT_EQ(mark.labelItems.size(), 2u);
    EXPECT_EQ(mark.labelItems[0].labelTagSetId, info.blendTags[0].tags[0].tagID);
    EXPECT_EQ(mark.labelItems[0].labelTagItemId, info.blendTags[0].tags[0].items[0].tagID);
    EXPECT_EQ(mark.labelItems[1].labelTagSetId, info.blendTags[0].tags[1].tagID);
    EXPECT_EQ(mark.labelItems[1].labelTagItemId, info.blendTags[0].tags[1].items[0].tagID);
    for (const auto &entry : mark.labelItems) {
        EXPECT_TRUE(entry.labelSetName.empty());
        EXPECT_TRUE(entry.labelItemName.empty());
    }
    EXPECT_EQ(closed.count(), 1);
}

// A chosen detection tag on its own and a chosen path are labels of one kind
// in the strip: both in the choice blue.
TEST_F(BlendManagerTest, EveryChosenLabelIsDrawnInTheChoiceBlue)
{
    const _DataSetTagInfo_ info = storedTree();
    m_pop->showParticularTagInfo(setId(), info, 2);
    settle(4);
    auto *strip = m_pop->findChild<Lumafold::CMultipleLabelWidget *>("MultiLabelWidget");
    // Reads the colour from the palette of the label's inner text widget. An id that the strip
    // does not know gives an invalid colour, so the comparison fails instead of the test crashing.
    const auto textColour = [strip](int id) {
        Lumafold::CLabelWidget *label = strip->getLabelWidgetPointer(id);
        if (!label)
            return QColor();
        return label->findChild<QLabel *>(QStringLiteral("m_pSecondLabel"))->palette().color(QPalette::WindowText);
    };

    // D alone is the strip's first label and gets id 1.
    click(chipOf(top(0), BlendTipsFrameRole));
    ASSERT_EQ(strip->labelCount(), 1);
    EXPECT_EQ(textColour(1), QColor(QStringLiteral("#3569F4"))) << textColour(1).name().toStdString();

    click(chipOf(child(top(0), 0), ClassifyTipsFrameRole));
    click(chipOf(child(child(top(0), 0), 0), BasicTipsFrameRole));
    // Choosing S1 replaces the label for D with one for the whole path. The count therefore stays
    // at 1 while the id moves on to 2, which is the id to look up next.
    ASSERT_EQ(strip->labelCount(), 1);
    EXPECT_EQ(textColour(2), QColor(QStringLiteral("#3569F4"))) << textColour(2).name().toStdString();
}

TEST_F(BlendManagerTest, MarkedBoxReopensWithItsPathChosen)
{
    const _DataSetTagInfo_ info = storedTree();
    // Describes a box marked D/F1/S2 by ids alone, in the same form that confirming emits.
    _MarkLabel_ mark;
    mark.labelTagId = info.blendTags[0].tagID;
    _MarkLabelItem_ entry;
    entry.labelTagSetId = info.blendTags[0].tags[0].tagID;
    entry.labelTagItemId = info.blendTags[0].tags[0].items[1].tagID;
    mark.labelItems.push_back(entry);
    m_pop->showParMarkedTagInfo(setId(), mark, info);
    settle(4);
    // No chip has been clicked, so the pop-up itself must have opened the path down to S2 for this
    // chip to exist and be locked.
    EXPECT_TRUE(chipOf(child(child(top(0), 0), 1), BasicTipsFrameRole)->isLockState());
    EXPECT_EQ(m_pop->findChild<Lumafold::CMultipleLabelWidget *>("MultiLabelWidget")->labelCount(), 1);
    QSignalSpy picked(m_pop.get(), &BlendMarkTagPopWidget::signalsSelectPictureTag);
    // Confirming without a change has to give back the same single path. The signal is emitted
    // within the slot call, so the count can be read at once.
    m_pop->slotsConfirmBtnClicked();
    ASSERT_EQ(picked.count(), 1);
    const auto result = picked.at(0).at(0).value<_MarkLabel_>();
    ASSERT_EQ(result.labelItems.size(), 1u);
    EXPECT_EQ(result.labelItems[0].labelTagItemId, entry.labelTagItemId);
}

TEST_F(BlendManagerTest, ToFrontKeepsTheSubtreeIdsAndChips)
{
    const _DataSetTagInfo_ info = storedTree();
    m_pop->showParticularTagInfo(setId(), info, 2);
    settle(4);
    // D2 starts in row 1. Its chip and the chip of S4 are kept as pointers, to tell later whether
    // the move carried the same objects along or made new ones.
    ChildTagFrame *d2 = chipOf(top(1), BlendTipsFrameRole);
    // Chips below a tag come when it is first laid out: show D2's path.
    click(d2);
    click(chipOf(child(top(1), 0), ClassifyTipsFrameRole));
    ChildTagFrame *s4 = chipOf(child(child(top(1), 0), 0), BasicTipsFrameRole);
    ASSERT_NE(s4, nullptr);
    QStringList order;
    QObject::connect(m_pop.get(), &BlendMarkTagPopWidget::onTagOrderChanged, [&order](QString &id) { order << id; });
    // Raises the chip's own signal in place of a click on its button.
    emit d2->TagUpFirst();
    settle(4);
    EXPECT_EQ(order, QStringList{QString::fromStdString(info.blendTags[1].tagID)});
    EXPECT_EQ(chipOf(top(0), BlendTipsFrameRole), d2);
    EXPECT_EQ(top(0).data(BlendTipsIdRole).toString(), QString::fromStdString(info.blendTags[1].tagID));
    // The old indexes are out of date after the move, so the path to S4 is walked again from row
    // 0.
    const QModelIndex s4Index = child(child(top(0), 0), 0);
    EXPECT_EQ(chipOf(s4Index, BasicTipsFrameRole), s4);
    // A second-level row also holds the id of its first-level parent, and both ids must survive
    // the move.
    EXPECT_EQ(s4Index.data(ClassifyTipsIdRole).toString(), QString::fromStdString(info.blendTags[1].tags[0].tagID));
    EXPECT_EQ(s4Index.data(BasicTipsIdRole).toString(),
              QString::fromStdString(info.blendTags[1].tags[0].items[0].tagID));
    auto *left = m_pop->findChild<QWidget *>("LeftFrame");
    // Both positions are mapped to the left frame, so that the heights are compared in one
    // coordinate system.
    EXPECT_LT(d2->mapTo(left, QPoint()).y(), chipOf(top(1), BlendTipsFrameRole)->mapTo(left, QPoint()).y() + 1);
}

// The chips below a tag are made when it is first laid out, once: coming back
// to a first-level tag shows the same chips, a chosen one still chosen.
TEST_F(BlendManagerTest, ChipsBelowATagAreMadeOnceWhenItIsFirstLaidOut)
{
    m_pop->showParticularTagInfo(setId(), storedTree(), 2);
    settle(4);
    auto *right = m_pop->findChild<QWidget *>("RightFrame");
    // Lists only the chips on show, since those of other first-level tags stay in the frame but
    // hidden. Sorting makes the result independent of the order in which they were created.
    auto shownNames = [right] {
        QStringList names;
        for (ChildTagFrame *chip : right->findChildren<ChildTagFrame *>())
            if (chip->isVisible())
                names << chip->getTagName();
        names.sort();
        return names;
    };
    auto *strip = m_pop->findChild<Lumafold::CMultipleLabelWidget *>("MultiLabelWidget");
    click(chipOf(top(0), BlendTipsFrameRole));
    click(chipOf(child(top(0), 0), ClassifyTipsFrameRole));  // F1
    EXPECT_EQ(shownNames(), QStringList({"S1", "S2"}));
    // A QPointer turns null if the chip is destroyed, so a rebuilt column would fail the
    // comparison below rather than leave a dangling pointer.
    QPointer<ChildTagFrame> s2 = chipOf(child(child(top(0), 0), 1), BasicTipsFrameRole);
    click(s2);
    ASSERT_TRUE(s2->isLockState());

    click(chipOf(child(top(0), 1), ClassifyTipsFrameRole));  // F2
    EXPECT_EQ(shownNames(), QStringList({"S3"}));
    click(chipOf(child(top(0), 0), ClassifyTipsFrameRole));  // F1 again
    EXPECT_EQ(shownNames(), QStringList({"S1", "S2"}));
    // Hidden chips count here: S1, S2 and S3 make 3. A second set for F1 would give 5, and S4 has
    // none because D2 was never opened.
    EXPECT_EQ(right->findChildren<ChildTagFrame *>().size(), 3);
    EXPECT_EQ(chipOf(child(child(top(0), 0), 1), BasicTipsFrameRole), s2.data());
    EXPECT_TRUE(s2->isLockState());
    EXPECT_EQ(strip->labelCount(), 1);
}

// Each level deletes only after the warning is confirmed and the platform agrees.
TEST_F(BlendManagerTest, EachLevelDeletesOnlyWhenConfirmedAndAccepted)
{
    struct Case { int level; const char *route; };
    // Each round stores a new tree and opens a new pop-up, so a delete in one round does not
    // change the rows of the next. The column under test starts with two rows every time: S1 and
    // S2, then F1 and F2, then D and D2.
    for (const Case &c : {Case{2, kDeleteSecondRoute}, Case{1, kDeleteFirstRoute}, Case{0, kDeleteDetectionRoute}}) {
        SCOPED_TRACE(c.level);
        m_pop.reset(new BlendMarkTagPopWidget);
        m_pop->show();
        m_pop->showParticularTagInfo(setId(), storedTree(), 1);
        settle(4);
        click(chipOf(top(0), BlendTipsFrameRole));
        click(chipOf(child(top(0), 0), ClassifyTipsFrameRole));
        const QModelIndex parent = c.level == 0 ? QModelIndex() : c.level == 1 ? top(0) : child(top(0), 0);
        const AITipsRole role = c.level == 0 ? BlendTipsFrameRole
                                : c.level == 1 ? ClassifyTipsFrameRole : BasicTipsFrameRole;
        const int before = m_pop->model()->rowCount(parent);
        auto chip = [&] { return chipOf(m_pop->model()->index(0, 0, parent), role); };
        const QString name = chip()->getTagName();

        // The warning names the tag that the answer deletes.
        QString question;
        // The answer has to be arranged before the signal is raised, because the modal dialog
        // opens while the signal is being handled. This first pass reads the question and cancels,
        // and no row may go.
        clienttest::whenModalShows<Lumafold::CModalTipDialog>([&question](Lumafold::CModalTipDialog *dialog) {
            question = dialog->contentText();
            dialog->GetCancelBtn()->click();
        });
        emit chip()->TagDelected();
        settle(4);
        EXPECT_EQ(question, QStringLiteral("删除标签“%1”将同时删除该数据集下对应的全部标注，确定删除吗？").arg(name));
        EXPECT_EQ(m_pop->model()->rowCount(parent), before);

        // Second pass: the user agrees but the platform refuses. The row stays, the platform's
        // message is shown below 删除失败, and the log names the tag.
        m_fake.script(c.route, FakeReply::envelope("500", "标签使用中"));
        answerNextPrompt(true);
        emit chip()->TagDelected();
        settle(4);
        EXPECT_EQ(m_pop->model()->rowCount(parent), before);
        EXPECT_TRUE(tipTexts(m_pop.get()).contains(QStringLiteral("删除失败\n标签使用中")));
        EXPECT_TRUE(m_log->contains("DELE OPERATOR ERROR"));
        EXPECT_TRUE(m_log->contains(name.toStdString()));

        // Third pass: the user agrees and the delete goes through. The count drops from 2 to 1,
        // and the null pointer shows that the chip was destroyed with its row, not just hidden.
        QPointer<ChildTagFrame> gone(chip());
        answerNextPrompt(true);
        emit chip()->TagDelected();
        settle(4);
        EXPECT_EQ(m_pop->model()->rowCount(parent), before - 1);
        EXPECT_TRUE(gone.isNull());
        bool warned = false;
        for (auto *dialog : m_pop->findChildren<Lumafold::CModalTipDialog *>())
            warned = warned || dialog->contentTitle() == QStringLiteral("警告");
        EXPECT_TRUE(warned);
    }
}

TEST_F(BlendManagerTest, EmptyFirstLevelAlertComesAndGoes)
{
    _DataSetTagInfo_ info = storedTree();
    std::string error;
    _ClassifyOfBlendTag_ empty;
    empty.tagName = "F9";
    // F9 has to be stored on the fake as well, because S9 is created under its id later. It is
    // appended after F1 and F2 and so becomes row 2.
    ASSERT_TRUE(CDataCenter::instance()->CreateBlendTag(setId(), subKind(), empty.tagName,
                                                        info.blendTags[0].tagID, empty.tagID, error));
    info.blendTags[0].tags.push_back(empty);
    m_pop->showParticularTagInfo(setId(), info, 1);
    settle(4);
    auto *alert = m_pop->findChild<Lumafold::CPartAlertMsg *>();
    // The empty tag is already in the data, but the alert waits until the detection tag above it
    // is chosen.
    EXPECT_FALSE(alert->isVisible());
    click(chipOf(top(0), BlendTipsFrameRole));
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->msgText(), QStringLiteral("存在空的一级标签，请在一级标签下添加二级标签或删除标签"));
    EXPECT_EQ(chipOf(child(top(0), 2), ClassifyTipsFrameRole)->abnormalState(), 1);
    EXPECT_EQ(chipOf(child(top(0), 0), ClassifyTipsFrameRole)->abnormalState(), 0);

    click(chipOf(child(top(0), 2), ClassifyTipsFrameRole));
    auto *line = searchLines(m_pop.get())[2];
    // The first second-level tag ends the empty state, so the alert and the mark on F9's chip must
    // both clear without reopening the pop-up.
    line->setText(QStringLiteral("S9"));
    pressEnter(line);
    EXPECT_EQ(m_pop->model()->rowCount(child(top(0), 2)), 1);
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(chipOf(child(top(0), 2), ClassifyTipsFrameRole)->abnormalState(), 0);
}

// Under the client's base style, a column whose chips overflow shows its
// scroll bar beside the chips, not over their right end (where the delete
// button sits): every shown chip lies whole inside its column's viewport, in
// both dialogs the marking page opens.
TEST_F(BlendManagerTest, ChipsStayWholeBesideTheColumnScrollBars)
{
    const clienttest::ScopedBaseStyle baseStyle;
    ASSERT_TRUE(baseStyle.ok());

    _DataSetTagInfo_ info;
    // Gives each column 16 chips on the path that gets clicked: 16 detection tags, 16 first-level
    // tags under the first of them and 16 second-level tags under F0. The other first-level tags
    // get one child each, so none of them is empty.
    for (int b = 0; b < 16; ++b) {
        _BlendOfBlendTag_ blend;
        blend.tagName = "检测标签" + std::to_string(b);
        blend.tagID = "D" + std::to_string(b);
        for (int f = 0; f < (b == 0 ? 16 : 0); ++f) {
            _ClassifyOfBlendTag_ classify;
            classify.tagName = "一级标签" + std::to_string(f);
            classify.tagID = "F" + std::to_string(f);
            for (int s = 0; s < (f == 0 ? 16 : 1); ++s) {
                _BasicTag_ basic;
                basic.tagName = "二级标签" + std::to_string(s);
                basic.tagID = classify.tagID + "S" + std::to_string(s);
                classify.items.push_back(basic);
            }
            blend.tags.push_back(classify);
        }
        info.blendTags.push_back(blend);
    }
    struct Case { int mode; int height; };
    for (const Case &c : {Case{1, 534}, Case{2, 651}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        m_pop.reset(new BlendMarkTagPopWidget);
        m_pop->setFixedSize(906, c.height);
        m_pop->show();
        m_pop->showParticularTagInfo(setId(), info, c.mode);
        settle(4);
        click(chipOf(top(0), BlendTipsFrameRole));
        click(chipOf(child(top(0), 0), ClassifyTipsFrameRole));
        for (const char *name : {"LeftscrollArea", "MiddlescrollArea", "RightscrollArea"}) {
            SCOPED_TRACE(name);
            auto *area = m_pop->findChild<QScrollArea *>(QLatin1String(name));
            ASSERT_NE(area, nullptr);
            // Without a visible scroll bar the column would not overflow, and the width checks
            // below would prove nothing.
            ASSERT_TRUE(area->verticalScrollBar()->isVisible());
            int shown = 0;
            for (ChildTagFrame *chip : area->findChildren<ChildTagFrame *>()) {
                if (!chip->isVisible())
                    continue;
                ++shown;
                // QRect::right() is left plus width minus one, so a chip that ends exactly at the
                // viewport's edge passes: left 0 and width 200 give 199, which is below 200.
                const QRect onViewport(chip->mapTo(area->viewport(), QPoint(0, 0)), chip->size());
                EXPECT_GE(onViewport.left(), 0);
                EXPECT_LT(onViewport.right(), area->viewport()->width()) << qPrintable(chip->getTagName());
            }
            // Keeps the loop from passing on an empty column, and shows that each column has all
            // its chips on show.
            EXPECT_EQ(shown, 16);
        }
    }
}

} // namespace
