/*
 * Drives the tag filter widgets with synthetic Qt events and checks the state, signals and
 * geometry that result. The panel tests share one path: a generated record goes into the panel, a
 * detection chip is pressed, then a first-level chip, then a second-level label is ticked, and the
 * outcome is read from the separate row of chosen tags. That order matters, since second-level
 * labels do not exist until their first-level tag has been pressed. The helpers look chips up by
 * their text, so names within a record have to be unique.
 */
#include "tags/AICloseTagScrollFrame.h"
#include "ClientTestSupport.h"
#include "tags/AIMultiLabelWidget.h"
#include "tags/AIMultipleShowFrame.h"
#include "tags/BlendGroupFilterFrame.h"
#include "tags/CGroupFilterMainWidget.h"
#include "tags/TagPopDefaultWidget.h"
#include "tags/QFlowLayout.h"
#include "tags/MultipleTagsLabel.h"

#include "CBeginEndCalendarTimePopup.h"
#include "CLabelWidget.h"
#include "CPushButton.h"
#include "CSearchLine.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void sendEnterLeave(QWidget *widget, QEvent::Type type)
{
    // The event is delivered synchronously and carries nothing but its type, so the style can be
    // read straight after the call and no real pointer has to move.
    QEvent event(type);
    QApplication::sendEvent(widget, &event);
}

QString textStyle(AIMultiLabelWidget &label)
{
    // The text colour is set on an inner label, not on the chip itself. The lookup goes by object
    // name and is dereferenced unchecked, so renaming that child crashes the tests that use this
    // helper.
    return label.findChild<QLabel *>(QStringLiteral("TextLabel"))->styleSheet();
}

// A three-level record: detection tags D<i>, first-level F<i>_<j>, second-level
// S<i>_<j>_<k>, with the given counts per level.
_DataSetTagInfo_ treeRecord(int detections, int firstLevel, int secondLevel)
{
    // The counts multiply: treeRecord(2, 2, 2) gives 2 detection tags, 4 first-level and 8
    // second-level ones. A count of 0 leaves that level's list empty.
    _DataSetTagInfo_ info;
    for (int i = 0; i < detections; ++i) {
        _BlendOfBlendTag_ blend;
        blend.tagName = "D" + std::to_string(i);
        blend.tagID = "d" + std::to_string(i);
        for (int j = 0; j < firstLevel; ++j) {
            _ClassifyOfBlendTag_ classify;
            classify.tagName = "F" + std::to_string(i) + "_" + std::to_string(j);
            classify.tagID = "f" + std::to_string(i) + "_" + std::to_string(j);
            for (int k = 0; k < secondLevel; ++k) {
                _BasicTag_ basic;
                // The name extends the full first-level name, so the first entry under F1_1 is
                // F1_1_S0 with the id f1_1_s0. Tests rely on names and ids differing in case.
                basic.tagName = classify.tagName + "_S" + std::to_string(k);
                basic.tagID = classify.tagID + "_s" + std::to_string(k);
                classify.items.push_back(basic);
            }
            blend.tags.push_back(classify);
        }
        info.blendTags.push_back(blend);
    }
    return info;
}

using clienttest::settle;

template <typename Chip>
Chip *chipNamed(QWidget &panel, const QString &text)
{
    // Hidden chips are found too, so finding one says nothing about its being shown; callers check
    // isVisible() separately. The result is null when no such chip has been made yet.
    for (Chip *chip : panel.findChildren<Chip *>()) {
        if (chip->text() == text)
            return chip;
    }
    return nullptr;
}

void press(AIMultiLabelWidget *chip)
{
    // A fatal assertion returns from this helper alone: the failure is recorded, but the calling
    // test carries on with its next line.
    ASSERT_NE(chip, nullptr);
    // The chip reacts to the press itself, so no release is sent. The labels handled by tick()
    // react to the release instead.
    QTest::mousePress(chip, Qt::LeftButton, {}, QPoint(5, 5));
    settle();
}

void tick(MultipleTagsLabel *label)
{
    ASSERT_NE(label, nullptr);
    // The release goes to the inner radio label, because one on the text or body would toggle the
    // selection and not the radio.
    QTest::mouseRelease(label->findChild<QLabel *>(QStringLiteral("radioLabel")), Qt::LeftButton, {}, QPoint(12, 12));
    settle();
}

QStringList rowTexts(const AICloseTagScrollFrame &row)
{
    QStringList texts;
    // The order of the row is kept, so comparisons with the result also check the order of the
    // chips.
    for (Lumafold::CLabelWidget *chip : row.labels())
        texts << chip->labelContent();
    return texts;
}

Lumafold::CSearchLine *searchLine(QWidget &panel, const char *column)
{
    // The search goes through the named column first because the panel holds more than one search
    // line. A wrong column name gives null and crashes here.
    return panel.findChild<QFrame *>(QLatin1String(column))->findChild<Lumafold::CSearchLine *>();
}

} // namespace

TEST(FilterLabels, PressesToggleTheCheckAndOnlyUncheckedLabelsFollowThePointer)
{
    AIMultiLabelWidget label;
    label.setText(QStringLiteral("行人"));
    label.resize(80, 24);
    QSignalSpy clicked(&label, &AIMultiLabelWidget::clicked);

    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 10));
    // The signal carries the state after the press: true for the first, false for the second. The
    // pair leaves the label unchecked, which the hover checks below need.
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_TRUE(clicked.at(0).at(0).toBool());
    EXPECT_FALSE(clicked.at(1).at(0).toBool());

    // Unchecked: the hover colour comes and goes, and on a disabled label too.
    label.setEnabled(false);
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(10, 10));
    // A press on the disabled label neither emits nor toggles, so the count stays at the two
    // earlier presses.
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_FALSE(label.isChecked());
    sendEnterLeave(&label, QEvent::Enter);
    EXPECT_TRUE(textStyle(label).contains(QStringLiteral("#ff3569f4"))) << textStyle(label).toStdString();
    sendEnterLeave(&label, QEvent::Leave);
    EXPECT_TRUE(textStyle(label).contains(QStringLiteral("#cc282e42")));

    // Checked: the white text stays whatever the pointer does.
    label.setChecked(true);
    EXPECT_TRUE(label.styleSheet().contains(QStringLiteral("background-color: #ff3569f4")));
    sendEnterLeave(&label, QEvent::Enter);
    EXPECT_TRUE(textStyle(label).contains(QStringLiteral("#ffffffff")));
    // Checking from code changes the style but emits nothing, so the count is still 2. Only
    // presses are reported.
    EXPECT_EQ(clicked.count(), 2);
}

TEST(FilterLabels, RadioAndBodyClicksToggleTheirOwnFlags)
{
    MultipleTagsLabel label;
    label.setText(QStringLiteral("红色"));
    label.show();
    QSignalSpy text(&label, &MultipleTagsLabel::textHotSpotClicked);
    QSignalSpy radio(&label, &MultipleTagsLabel::radioHotSpotClicked);
    auto *radioLabel = label.findChild<QLabel *>(QStringLiteral("radioLabel"));
    auto *textLabel = label.findChild<QLabel *>(QStringLiteral("textLabel"));

    // A release on the radio must stay there: if it also reached the body, the label would become
    // selected and the text signal would fire.
    QTest::mouseRelease(radioLabel, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_TRUE(label.isRadioChecked());
    EXPECT_FALSE(label.isSelected());
    ASSERT_EQ(radio.count(), 1);
    EXPECT_TRUE(radio.at(0).at(0).toBool());
    EXPECT_EQ(text.count(), 0);

    // A release on the text is seen by the text and again by the body.
    QTest::mouseRelease(textLabel, Qt::LeftButton, {}, QPoint(5, 12));
    // One release gives two signals, yet the label ends up selected, so the two deliveries must
    // not cancel each other out.
    EXPECT_EQ(text.count(), 2);
    EXPECT_TRUE(label.isSelected());
    EXPECT_TRUE(label.isRadioChecked());
    EXPECT_TRUE(label.styleSheet().contains(QStringLiteral("border: 1px solid #3569F4")));

    // A new text shows the unchecked picture but keeps the radio's state.
    label.setText(QStringLiteral("蓝色"));
    EXPECT_TRUE(radioLabel->styleSheet().contains(QStringLiteral("label_nor.png")));
    EXPECT_TRUE(label.isRadioChecked());

    // Unlike a new text, a reset clears both flags.
    label.resetState();
    EXPECT_FALSE(label.isRadioChecked());
    EXPECT_FALSE(label.isSelected());
}

TEST(FilterLabels, ALongTextIsElidedAndAHighlightIsNot)
{
    MultipleTagsLabel label;
    auto *textLabel = label.findChild<QLabel *>(QStringLiteral("textLabel"));
    QString longText;
    // Measuring with the label's own font makes the text just wider than 300 pixels on any
    // machine, whatever font is installed.
    while (QFontMetrics(textLabel->font()).boundingRect(longText).width() <= 300)
        longText += QStringLiteral("标签");
    label.setText(longText);
    label.show();
    QApplication::processEvents();
    EXPECT_EQ(label.width(), 338);
    EXPECT_TRUE(textLabel->text().endsWith(QChar(0x2026)));
    // Only the displayed string is shortened. Code that looks a label up by its text still gets
    // the full one.
    EXPECT_EQ(label.text(), longText);

    label.setText(QStringLiteral("<b>x</b>"));
    label.setSearchHighlight(QStringLiteral("x"), QStringLiteral("#3569F4"));
    // The text is escaped before the match is wrapped, so the angle brackets of <b> appear as
    // characters and the font element around x is the only real markup.
    EXPECT_EQ(textLabel->text(), QStringLiteral("&lt;b&gt;<font style='font-size:14px; color:#3569F4;'>x</font>&lt;/b&gt;"));
    label.clearSearchHighlight();
    EXPECT_EQ(textLabel->text(), QStringLiteral("<b>x</b>"));
    // The format has to go back to plain text, otherwise the restored <b>x</b> would be rendered
    // as a bold x.
    EXPECT_EQ(textLabel->textFormat(), Qt::PlainText);
}

TEST(FilterLabels, ChosenTagRowComparesAfterTheSlashAndReplacesEqualTexts)
{
    struct Row
    {
        const char *chip;
        const char *asked;
        bool found;
    };
    // The part after the first slash is compared as a whole: a/b/c answers to b/c. With nothing
    // after the slash, a/ matches neither itself nor an empty text, and a chip without a slash is
    // compared in full, so a mere prefix fails.
    const Row rows[] = {
        {"车辆/红色", "红色", true}, {"车辆/红色", "车辆/红色", false}, {"a/b/c", "b/c", true},
        {"a/", "a/", false},         {"a/", "", false},                 {"红色", "红色", true},
        {"红色", "红", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.chip);
        AICloseTagScrollFrame frame;
        EXPECT_FALSE(frame.containsLabelText(QString::fromUtf8(row.asked)));
        frame.addLabel(QString::fromUtf8(row.chip), 1);
        EXPECT_EQ(frame.containsLabelText(QString::fromUtf8(row.asked)), row.found);
    }

    AICloseTagScrollFrame frame;
    frame.addLabel(QStringLiteral("a"), 1);
    frame.addLabel(QStringLiteral("b"), 1);
    frame.addLabel(QStringLiteral("a"), 2);
    // Texts are unique in the row but ids are not. Adding a with id 2 drops the a with id 1 and
    // appends the new one, so the row goes from a, b to b, a.
    ASSERT_EQ(frame.labelCount(), 2);
    EXPECT_EQ(frame.labels().at(1)->labelContent(), QStringLiteral("a"));
    EXPECT_EQ(frame.findLabel(2), frame.labels().at(1));
    frame.addLabel(QStringLiteral("c"), 1);
    // The row is now b(1), a(2), c(1), and looking up id 1 gives the last match, c.
    EXPECT_EQ(frame.findLabel(1), frame.labels().at(2));
    frame.removeLabel(1);
    // Removal takes the first match instead: b goes, leaving a(2), c(1).
    EXPECT_EQ(frame.labels().at(0)->labelContent(), QStringLiteral("a"));
    EXPECT_EQ(frame.labelCount(), 2);

    QSignalSpy closed(&frame, &AICloseTagScrollFrame::siglabelClosed);
    // A click on the cross both removes the chip and reports its id, here 2, so a listener does
    // not have to remove it again.
    frame.labels().at(0)->closeButton()->click();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).toInt(), 2);
    EXPECT_EQ(frame.labelCount(), 1);
}

TEST(FilterLabels, ChosenTagRowGrowsToItsMaximumAndNeverShrinks)
{
    QWidget window;
    window.resize(300, 200);
    auto *frame = new AICloseTagScrollFrame(&window);
    // The row starts at the height of a single line, and the maximum of 80 is what stops its
    // growth.
    frame->setFixedHeight(24);
    frame->setMaxHeight(80);
    frame->setGeometry(0, 0, 300, 24);
    window.show();
    QStringList heights;
    for (int i = 0; i < 12; ++i) {
        frame->addLabel(QStringLiteral("标签标签%1").arg(i), i);
        // Each height is read only after pending events have run, so a resize that is put off
        // until then is included. The list is printed if the final height is wrong.
        QApplication::processEvents();
        heights << QString::number(frame->height());
    }
    EXPECT_EQ(frame->height(), 80) << heights.join(' ').toStdString();
    EXPECT_EQ(heights.first(), QStringLiteral("24"));
    for (int i = 0; i < 11; ++i)
        frame->removeLabel(i);
    QApplication::processEvents();
    // One chip of the twelve is left, with id 11, and the height is still the maximum.
    EXPECT_EQ(frame->height(), 80);
    // Chips of one row stand 12 pixels apart, counted from the last pixel,
    // within the width the row shows.
    frame->addLabel(QStringLiteral("x"), 100);
    const QList<Lumafold::CLabelWidget *> chips = frame->labels();
    ASSERT_EQ(chips.size(), 2);
    // This guards the position check below: in a content frame too narrow for both chips, the
    // second would wrap and the spacing could not be measured.
    EXPECT_GT(frame->findChild<QFrame *>("ScrollContentFrame")->width(), 250);
    EXPECT_EQ(chips[0]->pos(), QPoint(0, 0));
    // QRect::right() is left + width - 1, so after a chip 60 pixels wide at 0 the next one starts
    // at 59 + 12 = 71.
    EXPECT_EQ(chips[1]->pos(), QPoint(chips[0]->geometry().right() + 12, 0));
}

TEST(FilterLabels, ShowFrameKeepsOneEntryPerWidgetAndRefillsHiddenOnes)
{
    AIMultipleShowFrame frame;
    // Declared after the frame, these labels are destroyed before it, so the frame cannot delete
    // them even if it has become their parent.
    QLabel a(QStringLiteral("a")), b(QStringLiteral("b"));
    frame.addShowWidget(&a, 1);
    frame.addShowWidget(&b, 2);
    frame.addShowWidget(&a, 3);
    // Adding a again under id 3 moves its entry to the end rather than duplicating it, so the
    // order becomes b, a.
    EXPECT_EQ(frame.widgetCount(), 2);
    ASSERT_EQ(frame.flowLayout()->count(), 2);
    EXPECT_EQ(frame.flowLayout()->itemAt(1)->widget(), &a);

    frame.clearShowWidgets();
    EXPECT_EQ(frame.flowLayout()->count(), 0);
    // Clearing empties the layout and hides the widgets but keeps the entries, and those are what
    // the refresh refills from.
    EXPECT_EQ(frame.widgetCount(), 2);
    EXPECT_TRUE(a.isHidden());
    frame.refreshShowWidgets();
    EXPECT_EQ(frame.flowLayout()->count(), 2);
    // A refresh only puts the widgets back into the layout; showing them is left to the caller.
    EXPECT_TRUE(a.isHidden());
}

TEST(BlendFilterPanel, AnEmptyRecordShowsThreeEmptyHints)
{
    BlendGroupFilterFrame panel;
    panel.showParticularTagInfo(_DataSetTagInfo_());
    const QList<TagPopDefaultWidget *> hints = panel.findChildren<TagPopDefaultWidget *>();
    ASSERT_EQ(hints.size(), 3);
    for (TagPopDefaultWidget *hint : hints) {
        // The panel is never shown here, so isVisible() would be false for every child. isHidden()
        // looks at the widget's own flag.
        EXPECT_FALSE(hint->isHidden());
        EXPECT_EQ(hint->resultText(), QStringLiteral("暂无标签"));
        EXPECT_TRUE(hint->isTipsHidden());
    }
    EXPECT_TRUE(panel.findChildren<AIMultiLabelWidget *>().isEmpty());
}

TEST(BlendFilterPanel, ATickedPathReplacesTheDetectionChipAndClosingItUnchecks)
{
    BlendGroupFilterFrame panel;
    AICloseTagScrollFrame row;
    // The row lives outside the panel, and attaching one is optional: other tests press chips with
    // none attached.
    panel.setCloseTagFrame(&row);
    panel.showParticularTagInfo(treeRecord(2, 2, 2));
    panel.show();

    press(chipNamed<AIMultiLabelWidget>(panel, "D1"));
    EXPECT_EQ(rowTexts(row), QStringList({"D1"}));
    EXPECT_TRUE(chipNamed<AIMultiLabelWidget>(panel, "F1_0")->isVisible());
    // The chips of D0 exist as well, but only those of the pressed detection tag are visible.
    EXPECT_FALSE(chipNamed<AIMultiLabelWidget>(panel, "F0_0")->isVisible());

    press(chipNamed<AIMultiLabelWidget>(panel, "F1_1"));
    // This lookup works only after F1_1 has been pressed.
    MultipleTagsLabel *label = chipNamed<MultipleTagsLabel>(panel, "F1_1_S0");
    EXPECT_TRUE(label->isVisible());
    tick(label);
    EXPECT_EQ(rowTexts(row), QStringList({"D1/F1_1/F1_1_S0"}));
    // The path chip is filed under the id of the second-level tag, the last part of the path.
    EXPECT_TRUE(row.findLabel(QStringLiteral("f1_1_s0")) != nullptr);

    // A second radio under the same first-level tag swaps the path chip.
    tick(chipNamed<MultipleTagsLabel>(panel, "F1_1_S1"));
    EXPECT_EQ(rowTexts(row), QStringList({"D1/F1_1/F1_1_S1"}));
    EXPECT_FALSE(label->isRadioChecked());

    // Closing the path chip unchecks what it stood for.
    row.labels().at(0)->closeButton()->click();
    settle();
    EXPECT_TRUE(rowTexts(row).isEmpty());
    // The one chip stood for three choices, so its closing has to clear all three levels.
    EXPECT_FALSE(chipNamed<AIMultiLabelWidget>(panel, "D1")->isChecked());
    EXPECT_FALSE(chipNamed<AIMultiLabelWidget>(panel, "F1_1")->isChecked());
    EXPECT_FALSE(chipNamed<MultipleTagsLabel>(panel, "F1_1_S1")->isRadioChecked());

    // Another detection tag: its name chip alone.
    press(chipNamed<AIMultiLabelWidget>(panel, "D0"));
    press(chipNamed<AIMultiLabelWidget>(panel, "D1"));
    // Pressing D1 replaces D0 in the row, so the two never stand side by side.
    EXPECT_EQ(rowTexts(row), QStringList({"D1"}));
}

// Second-level labels come with their first-level tag's first choice, once:
// coming back to a tag shows the same labels, a ticked one still ticked.
TEST(BlendFilterPanel, SecondLevelLabelsAreMadeOnceWhenTheirTagIsFirstChosen)
{
    BlendGroupFilterFrame panel;
    AICloseTagScrollFrame row;
    panel.setCloseTagFrame(&row);
    panel.showParticularTagInfo(treeRecord(1, 2, 3));
    panel.show();
    settle();
    // The record already holds six second-level tags, but no widget exists for them before the
    // first choice.
    EXPECT_TRUE(panel.findChildren<MultipleTagsLabel *>().isEmpty());
    auto *rightFlow = panel.findChild<AIMultipleShowFrame *>(QStringLiteral("BasicContentFrame"))->flowLayout();
    auto shownTexts = [&panel] {
        QStringList texts;
        for (MultipleTagsLabel *label : panel.findChildren<MultipleTagsLabel *>())
            if (label->isVisible())
                texts << label->text();
        // Sorting makes the comparison independent of the order in which findChildren() returns
        // the labels.
        texts.sort();
        return texts;
    };

    press(chipNamed<AIMultiLabelWidget>(panel, "D0"));
    press(chipNamed<AIMultiLabelWidget>(panel, "F0_0"));
    EXPECT_EQ(shownTexts(), QStringList({"F0_0_S0", "F0_0_S1", "F0_0_S2"}));
    tick(chipNamed<MultipleTagsLabel>(panel, "F0_0_S1"));
    ASSERT_EQ(rowTexts(row), QStringList({"D0/F0_0/F0_0_S1"}));

    press(chipNamed<AIMultiLabelWidget>(panel, "F0_1"));
    EXPECT_EQ(shownTexts(), QStringList({"F0_1_S0", "F0_1_S1", "F0_1_S2"}));
    // Two tags with three labels each: the set of F0_0 is hidden, not deleted.
    EXPECT_EQ(panel.findChildren<MultipleTagsLabel *>().size(), 6);

    press(chipNamed<AIMultiLabelWidget>(panel, "F0_0"));
    EXPECT_EQ(shownTexts(), QStringList({"F0_0_S0", "F0_0_S1", "F0_0_S2"}));
    // Still 6, so the return to F0_0 reused its labels. The layout below holds just the 3 of the
    // current tag.
    EXPECT_EQ(panel.findChildren<MultipleTagsLabel *>().size(), 6);
    EXPECT_EQ(rightFlow->count(), 3);
    EXPECT_TRUE(chipNamed<MultipleTagsLabel>(panel, "F0_0_S1")->isRadioChecked());
    EXPECT_EQ(rowTexts(row), QStringList({"D0/F0_0/F0_0_S1"}));
}

TEST(BlendFilterPanel, ALimitDisablesTheSearchWithAPlaceholderThatNeverFilters)
{
    struct Row
    {
        int firstLevel;
        int secondLevel;
        bool middleEnabled;
        bool rightEnabled;
    };
    // Reaching the limit is enough to disable a search: 15 and 999 are the last counts that leave
    // it enabled.
    const Row rows[] = {{15, 999, true, true}, {16, 1000, false, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.firstLevel);
        BlendGroupFilterFrame panel;
        _DataSetTagInfo_ info = treeRecord(1, row.firstLevel, 0);
        for (int k = 0; k < row.secondLevel; ++k) {
            _BasicTag_ basic;
            basic.tagName = "S" + std::to_string(k);
            basic.tagID = "s" + std::to_string(k);
            // Only F0_0 receives second-level tags, so the count tested is that of a single
            // first-level tag.
            info.blendTags[0].tags[0].items.push_back(basic);
        }
        panel.showParticularTagInfo(info);
        panel.show();
        press(chipNamed<AIMultiLabelWidget>(panel, "D0"));
        press(chipNamed<AIMultiLabelWidget>(panel, "F0_0"));
        Lumafold::CSearchLine *middle = searchLine(panel, "ClassfyTagFrame");
        Lumafold::CSearchLine *right = searchLine(panel, "BasicTagFrame");
        EXPECT_EQ(middle->isEnabled(), row.middleEnabled);
        EXPECT_EQ(right->isEnabled(), row.rightEnabled);
        // The notice has to be a placeholder. As real text it would act as a search pattern and
        // hide chips such as F0_1, whose visibility is checked below.
        EXPECT_TRUE(middle->text().isEmpty());
        EXPECT_TRUE(right->text().isEmpty());
        EXPECT_EQ(middle->placeholderText(),
                  row.middleEnabled ? QStringLiteral("搜索一级标签名称") : QStringLiteral("标签数不能大于16"));
        EXPECT_EQ(right->placeholderText(),
                  row.rightEnabled ? QStringLiteral("搜索二级标签名称") : QStringLiteral("标签数不能大于1000"));
        EXPECT_TRUE(chipNamed<AIMultiLabelWidget>(panel, "F0_1")->isVisible());
        // The columns hold tags, so neither says there are none.
        for (const char *column : {"ClassfyTagFrame", "BasicTagFrame"}) {
            SCOPED_TRACE(column);
            EXPECT_TRUE(panel.findChild<QFrame *>(QLatin1String(column))->findChild<TagPopDefaultWidget *>()->isHidden());
        }
        EXPECT_TRUE(chipNamed<MultipleTagsLabel>(panel, "S0")->isVisible());
    }
}

TEST(BlendFilterPanel, SearchesAreCaseSensitivePatternsWithinTheChosenTag)
{
    BlendGroupFilterFrame panel;
    panel.showParticularTagInfo(treeRecord(3, 2, 0));
    panel.show();
    Lumafold::CSearchLine *middle = searchLine(panel, "ClassfyTagFrame");
    Lumafold::CSearchLine *left = searchLine(panel, "BlendTagFrame");

    middle->setText(QStringLiteral("F"));
    // No detection tag is chosen yet, so a matching search must not bring up any first-level chip.
    EXPECT_FALSE(chipNamed<AIMultiLabelWidget>(panel, "F0_0")->isVisible());
    middle->clear();

    left->setText(QStringLiteral("d"));
    EXPECT_FALSE(chipNamed<AIMultiLabelWidget>(panel, "D0")->isVisible());
    auto *hint = panel.findChild<QFrame *>("BlendTagFrame")->findChild<TagPopDefaultWidget *>();
    EXPECT_EQ(hint->resultText(), QStringLiteral("搜索无结果"));
    // The text is a regular expression. D.1 needs a character between D and 1, so neither D0 nor
    // D1 matches, while the second alternative matches D2.
    left->setText(QStringLiteral("D.1|D2"));
    EXPECT_FALSE(chipNamed<AIMultiLabelWidget>(panel, "D0")->isVisible());
    EXPECT_TRUE(chipNamed<AIMultiLabelWidget>(panel, "D2")->isVisible());
    EXPECT_TRUE(hint->isHidden());
    left->clear();
    EXPECT_TRUE(chipNamed<AIMultiLabelWidget>(panel, "D0")->isVisible());

    press(chipNamed<AIMultiLabelWidget>(panel, "D1"));
    middle->setText(QStringLiteral("_1"));
    // The pattern may match anywhere in the name: _1 is found in F1_1 but not in F1_0.
    EXPECT_FALSE(chipNamed<AIMultiLabelWidget>(panel, "F1_0")->isVisible());
    EXPECT_TRUE(chipNamed<AIMultiLabelWidget>(panel, "F1_1")->isVisible());
}

TEST(FilterBar, TheCalendarOpensBelowElseAboveAndStaysOnScreen)
{
    struct Row
    {
        QRect anchor;
        QPoint expected;
    };
    // QRect edges are inclusive: this screen's right() is 1919, and an anchor at y 100 with height
    // 26 has its bottom at 125. For the second row, 925 + 12 + 400 = 1337 exceeds the screen, so
    // the popup goes to 900 - 12 - 400 = 488.
    const QRect screen(0, 0, 1920, 1080);
    const QSize popup(600, 400);
    const Row rows[] = {
        {QRect(100, 100, 80, 26), QPoint(100, 125 + 12)},    // below, 12 pixels under the bottom row
        {QRect(100, 900, 80, 26), QPoint(100, 900 - 12 - 400)},  // no room below: above
        {QRect(100, 300, 80, 700), QPoint(100, 999)},         // neither: at the bottom edge
        {QRect(1800, 100, 80, 26), QPoint(1919 - 600, 137)},  // pulled in from the right
        {QRect(-50, 100, 80, 26), QPoint(0, 137)},            // kept inside on the left
    };
    for (const Row &row : rows) {
        // Both coordinates are packed into one number for the failure message: the anchor at
        // (1800, 100) is printed as 18000100.
        SCOPED_TRACE(row.anchor.topLeft().x() * 10000 + row.anchor.topLeft().y());
        const QRect place = CGroupFilterMainWidget::popupGeometry(row.anchor, popup, screen);
        EXPECT_EQ(place.topLeft(), row.expected);
        EXPECT_EQ(place.size(), popup);
    }
}

TEST(FilterBar, ARangeGoesToTheLastCustomButtonAndTheToggleGrowsTheBar)
{
    // As on its page: a child placed by hand, not a window of its own.
    QWidget page;
    page.resize(1200, 900);
    // The page owns the bar and deletes it at the end of the test, so the reference below must not
    // outlive the page.
    auto *barWidget = new CGroupFilterMainWidget(&page);
    CGroupFilterMainWidget &bar = *barWidget;
    bar.setGeometry(0, 0, 1000, 322);
    page.show();
    QApplication::processEvents();
    QList<QPushButton *> custom;
    for (QPushButton *button : bar.findChildren<QPushButton *>(QStringLiteral("tagbutton"))) {
        EXPECT_FALSE(button->isChecked());
        if (button->text() == QStringLiteral("自定义"))
            custom << button;
    }
    ASSERT_EQ(custom.size(), 2);
    custom[0]->click();
    // Both custom buttons are clicked so that the range has two possible targets; the later click
    // decides.
    custom[1]->click();
    auto *popup = bar.findChild<Lumafold::CBeginEndCalendarTimePopup *>();
    ASSERT_NE(popup, nullptr);
    // Emitting the signal directly stands in for picking days in the calendar.
    emit popup->SignalDateChanged(QDate(2023, 5, 1), QDate(2023, 5, 31));
    EXPECT_EQ(custom[0]->text(), QStringLiteral("自定义"));
    EXPECT_EQ(custom[1]->text(), QStringLiteral("2023/05/01~2023/05/31"));
    // An invalid start date makes the range unusable, and the button keeps its earlier text.
    emit popup->SignalDateChanged(QDate(), QDate(2023, 5, 31));
    EXPECT_EQ(custom[1]->text(), QStringLiteral("2023/05/01~2023/05/31"));

    QPushButton *toggle = nullptr;
    for (QPushButton *button : bar.findChildren<QPushButton *>()) {
        // The button is found by its closed caption, which changes on a click, so the pointer is
        // kept for the second click.
        if (button->text() == QStringLiteral("展开标签"))
            toggle = button;
    }
    ASSERT_NE(toggle, nullptr);
    const int closedHeight = bar.height();
    toggle->click();
    EXPECT_EQ(toggle->text(), QStringLiteral("收起标签"));
    // Growth is measured against the height read before the click, and the second click has to
    // give back exactly the same 240 pixels.
    EXPECT_EQ(bar.height(), closedHeight + 240);
    EXPECT_TRUE(bar.findChild<BlendGroupFilterFrame *>()->isVisible());
    toggle->click();
    EXPECT_EQ(toggle->text(), QStringLiteral("展开标签"));
    EXPECT_EQ(bar.height(), closedHeight);
}
