// The small shared widgets: name entry, eliding label, information dialog,
// segmented radio group, indexed icon button and frameless window.

#include "hub/widgets/AILabel.h"
#include "ClientTestSupport.h"
#include "QtWait.h"
#include "hub/widgets/AIModelTipsWidget.h"
#include "hub/widgets/AddWidget.h"
#include "hub/widgets/CAIRadioGroup.h"
#include "hub/widgets/CParentMainWidget.h"
#include "hub/widgets/CTipsBtn.h"
#include "data-set-management/UploadRequirements.h"

#include "CLabel.h"
#include "CLineEdit.h"
#include "CToolTip.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Types text as key presses carrying the characters (QTest's key clicks take
// ASCII only).
void typeText(QWidget *widget, const QString &text)
{
    // Each character gets its own key press, so a length or character rule judges them one at a
    // time, as with real typing.
    for (const QChar ch : text) {
        // The key code is 0 and the character travels as the event's text, which is what a line
        // edit inserts. That lets Chinese characters through.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// ---- AddWidget ----

class AddWidgetTest : public ::testing::Test
{
protected:
    // Found by object name, so renaming the field in the form makes this return null.
    QLineEdit *lineEdit() { return m_form.findChild<QLineEdit *>("lineEdit"); }
    AddWidget m_form;
};

// The signal takes two routes: setTagName reports before it returns, while a keystroke reports
// later through the event loop and has to be waited for.
TEST_F(AddWidgetTest, ConfirmFollowsWhetherTheFieldHoldsText)
{
    QSignalSpy spy(&m_form, &AddWidget::signalConfirmBtnEnabled);
    m_form.setTagName(QString());
    ASSERT_EQ(spy.count(), 1);  // direct, at once
    // takeFirst also empties the spy, so the next count starts again from zero.
    EXPECT_FALSE(spy.takeFirst().at(0).toBool());

    QTest::keyClicks(lineEdit(), "a");
    EXPECT_EQ(spy.count(), 0);  // queued after the keystroke
    TALVERO_WAIT_EQ(spy.count(), 1, 5000);
    EXPECT_TRUE(spy.takeFirst().at(0).toBool());

    // Deletes the only character, which takes the field back from "a" to empty.
    QTest::keyClick(lineEdit(), Qt::Key_Backspace);
    TALVERO_WAIT_EQ(spy.count(), 1, 5000);
    EXPECT_FALSE(spy.takeFirst().at(0).toBool());
}

// A refused character is dropped while its neighbours stay, so "a-b.c" ends as "abc" and not as an
// empty field. The last row is exactly twenty Chinese characters and is kept whole, which shows
// that the limit counts characters and not bytes.
TEST_F(AddWidgetTest, TheTwentyCharacterRuleRefusesWhatBreaksIt)
{
    m_form.setNameLimit20();
    const struct
    {
        const char *typed;
        const char *kept;
    } rows[] = {
        {"abc_123", "abc_123"},
        {"ab c", "abc"},
        {"a-b.c", "abc"},
        {"abcdefghijklmnopqrstu", "abcdefghijklmnopqrst"},  // 21st refused
        {"数据集名称一二三四五六七八九十一二三四五", "数据集名称一二三四五六七八九十一二三四五"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.typed);
        // The form is shared by the rows, so text left from the row before would use up part of
        // the limit.
        lineEdit()->clear();
        typeText(lineEdit(), QString::fromUtf8(row.typed));
        EXPECT_EQ(m_form.getTagName(), QString::fromUtf8(row.kept));
    }
}

TEST_F(AddWidgetTest, ThirtyTwoCharacterRuleAndNoRule)
{
    QTest::keyClicks(lineEdit(), "a b-c");
    EXPECT_EQ(m_form.getTagName(), "a b-c");  // no rule yet: anything goes
    lineEdit()->clear();
    m_form.setNameLimit32();
    // One more than the limit: the 33rd x is refused and the first 32 stay.
    QTest::keyClicks(lineEdit(), QString(33, QLatin1Char('x')));
    EXPECT_EQ(m_form.getTagName(), QString(32, QLatin1Char('x')));
    // The argument becomes the upper count of the pattern, 20 giving {0,20}. The lower count of 0
    // lets an emptied field pass.
    EXPECT_EQ(AddWidget::namePattern(20), QString::fromUtf8("^[a-z0-9A-Z_\\x4e00-\\x9fa5]{0,20}"));
}

TEST_F(AddWidgetTest, ErrorLineAndTitle)
{
    m_form.setTitle(QString::fromUtf8("数据集名称"));
    EXPECT_EQ(m_form.findChild<QLabel *>("label")->text(), QString::fromUtf8("数据集名称"));
    // The title set above goes to the label alone; the placeholder still asks for a tag name.
    EXPECT_EQ(lineEdit()->placeholderText(), QString::fromUtf8("请输入标签名称"));
    auto *error = m_form.findChild<QLabel *>("errorMsg");
    m_form.showError(QString::fromUtf8("名称已存在"));
    EXPECT_EQ(error->text(), QString::fromUtf8("名称已存在"));
    // An empty message clears the line, while the red style stays in place for the next error.
    m_form.showError(QString());
    EXPECT_TRUE(error->text().isEmpty());
    EXPECT_EQ(error->styleSheet(), "color:red");
}

// ---- AILabel ----

TEST(AILabelTest, ElidesWhatDoesNotFitAndKeepsTheWholeText)
{
    AILabel label;
    // The text is fitted to the width the label has at the time of the call, so the size has to be
    // set first.
    label.resize(100, 24);
    const QString fits = "abc";
    label.elideText(fits);
    EXPECT_EQ(label.text(), fits);
    EXPECT_TRUE(label.toolTip().isEmpty());

    const QString wide = QString(80, QLatin1Char('W'));
    label.elideText(wide);
    // U+2026 is the single ellipsis character; three full stops would not match.
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));
    // The tooltip carries the whole text only when something was cut; the short text above left it
    // empty.
    EXPECT_EQ(label.toolTip(), wide);
    EXPECT_EQ(label.fullText(), wide);

    label.elideText(QString());  // changes nothing
    EXPECT_EQ(label.fullText(), wide);
    EXPECT_EQ(label.toolTip(), wide);
}

// With the flag set, widening from 60 to 2000 pixels brings back all thirty letters. Without it
// the label keeps the shortened text, although there is now room for the rest.
TEST(AILabelTest, ReElidesOnResizeOnlyWithTheFlag)
{
    const QString text = QString(30, QLatin1Char('W'));
    for (bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        AILabel label;
        label.resize(60, 24);
        label.setShowToolTip(flag);
        label.elideText(text);
        const QString narrow = label.text();
        label.resize(2000, 24);
        // Qt holds back the resize event of a widget that has not been shown, so the event is
        // built and delivered by hand.
        QResizeEvent event(QSize(2000, 24), QSize(60, 24));
        QCoreApplication::sendEvent(&label, &event);
        EXPECT_EQ(label.text(), flag ? text : narrow);
    }
}

TEST(AILabelTest, ReElidesWhenAStyleSheetMakesTheFontSmaller)
{
    const QString text = QStringLiteral("WWWWWWWWWW");
    AILabel label;
    QFont large = label.font();
    large.setPixelSize(30);
    label.setFont(large);
    label.setShowToolTip(true);
    // Half the width needed at 30 pixels, so the text is cut at first. At 8 pixels it needs
    // roughly 8/30 of the full width, a little over a quarter, and fits without a resize.
    label.resize(QFontMetrics(large).boundingRect(text).width() / 2, 20);
    label.elideText(text);
    // If nothing were cut here, the comparison after the style change would pass without showing
    // anything.
    ASSERT_NE(label.text(), text);
    label.setStyleSheet(QStringLiteral("font-size: 8px;"));
    // The label is never shown, so the style sheet's font has to be applied by polishing it
    // explicitly.
    label.ensurePolished();
    EXPECT_EQ(label.text(), text);
    EXPECT_TRUE(label.toolTip().isEmpty());
}

TEST(AILabelTest, SignalsOnlyWhileEnabled)
{
    AILabel label;
    label.resize(50, 20);
    QSignalSpy clicked(&label, &AILabel::SignalMouseClicked);
    QSignalSpy doubled(&label, &AILabel::SignalDoubleClicked);
    QTest::mouseClick(&label, Qt::LeftButton);
    QTest::mouseDClick(&label, Qt::LeftButton);
    // A lower bound, because mouseDClick can send ordinary presses and releases of its own besides
    // the double click.
    EXPECT_GE(clicked.count(), 1);
    EXPECT_EQ(doubled.count(), 1);

    label.setEnabled(false);
    // Both spies are emptied so that the zeros below speak only of the time after disabling.
    clicked.clear();
    doubled.clear();
    QTest::mouseClick(&label, Qt::LeftButton);
    QTest::mouseDClick(&label, Qt::LeftButton);
    // QWidget drops mouse button events for a disabled widget but still delivers Enter, so the
    // label itself has to keep quiet for this one.
    QEvent enter(QEvent::Enter);
    QSignalSpy entered(&label, &AILabel::SignalMouseEnter);
    QCoreApplication::sendEvent(&label, &enter);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(doubled.count(), 0);
    EXPECT_EQ(entered.count(), 0);
}

// Left and right change places and a horizontal centre stays. The vertical part is not kept in
// every case: left with vertical centre becomes right with vertical centre, but left with top
// becomes right alone.
TEST(AILabelTest, MirrorsItsAlignmentOnALayoutDirectionChange)
{
    const struct
    {
        Qt::Alignment before;
        Qt::Alignment after;
    } rows[] = {
        {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter},
        {Qt::AlignLeft | Qt::AlignTop, Qt::AlignRight},
        {Qt::AlignRight | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter},
        {Qt::AlignHCenter | Qt::AlignTop, Qt::AlignHCenter | Qt::AlignTop},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.before));
        // A fresh label for each row, because setting the same direction a second time sends no
        // change event.
        AILabel label;
        label.setAlignment(row.before);
        label.setLayoutDirection(Qt::RightToLeft);
        EXPECT_EQ(label.alignment(), row.after);
    }
}

// The suffix belongs to the display alone: text() gives "tag(3)" while fullText() still gives
// "tag", so code that needs the name must not read text().
TEST(AILabelTest, FullTextIsShownWithItsSuffix)
{
    AILabel label;
    label.setSuffixText("(3)");
    label.setFullText("tag");
    EXPECT_EQ(label.text(), "tag(3)");
    EXPECT_EQ(label.fullText(), "tag");
}

TEST(AIModelTipsWidgetTest, StartsWithTheInformationTitleAnEmptyTextAndBothButtons)
{
    AIModelTipsWidget dialog;
    auto *title = dialog.findChild<QLabel *>("m_modalTipDialogContentTitle");
    auto *text = dialog.findChild<QLabel *>("m_modalTipDialogContentText");
    ASSERT_TRUE(title && text);
    EXPECT_EQ(title->text(), QString::fromUtf8("信息"));
    EXPECT_TRUE(text->text().isEmpty());
    // isHidden is asked because the dialog has not been shown: isVisible would be false for a
    // button that is merely waiting for its parent.
    EXPECT_FALSE(dialog.GetConfirmBtn()->isHidden());
    EXPECT_FALSE(dialog.GetCancelBtn()->isHidden());

    dialog.setTitleText(QString::fromUtf8("图片上传提示"));
    dialog.setContentText(QString::fromUtf8("单张图片不超过8M"));
    EXPECT_EQ(title->text(), QString::fromUtf8("图片上传提示"));
    EXPECT_EQ(dialog.titleText(), QString::fromUtf8("图片上传提示"));
    EXPECT_EQ(text->text(), QString::fromUtf8("单张图片不超过8M"));
}

TEST(AIModelTipsWidgetTest, SizeHoldsTheIconTheTitleAndEveryRequirementLine)
{
    // The client's own fonts, as the dialog shows at run time.
    clienttest::ScopedBaseStyle style;
    const struct
    {
        const char *name;
        int fixedWidth;  // 0: the dialog chooses
        QString text;
    } rows[] = {
        {"video requirements", 0, QString::fromUtf8(kVideoRequirement)},
        {"picture page, fixed width", 450,
         QString::fromUtf8("上传要求:\n1、支持图片格式为jpg、jpeg、png、bmp，大小不超过4MB;\n2、图片最大为4096像素*4096像素，"
                           "最小为32像素*32像素;\n3、建议上传图片的宽高比为16：9;\n4、单次上传图片数量不超过30000张；\n"
                           "5、进行模型训练前，要保证每个分类标签下的图片不少于40张；\n6、压缩包上传，压缩包格式为zip。")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        AIModelTipsWidget dialog;
        if (row.fixedWidth > 0)
            dialog.setFixedWidth(row.fixedWidth);
        dialog.setTitleText(QString::fromUtf8("图片上传提示"));
        dialog.setContentText(row.text);
        dialog.show();
        // Sizes and positions are measured only once the window is on screen, when the layout has
        // settled.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Everything above the button bar, and each wrapped text as tall as
        // its lines need at the width it got.
        const int barTop = dialog.GetConfirmBtn()->parentWidget()->geometry().top();
        // The area from the dialog's top edge down to the button bar, in the dialog's own
        // coordinates.
        const QRect room(0, 0, dialog.width(), barTop);
        for (const char *name : {"m_modalTipDialogContentTitle", "m_modalTipDialogContentText"}) {
            auto *label = dialog.findChild<QLabel *>(name);
            ASSERT_NE(nullptr, label) << name;
            // A label may sit inside a nested container, so its position is mapped to the dialog
            // before it is compared.
            const QRect placed(label->mapTo(&dialog, QPoint(0, 0)), label->size());
            EXPECT_TRUE(room.contains(placed)) << name;
            // A label lower than this would cut off its last wrapped line even though its
            // rectangle lies inside the room.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << name << " dialog " << dialog.width() << "x" << dialog.height() << " label " << label->width();
        }
        const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
        // The icon has no name to search for here, so it is recognised as the first label that
        // holds a pixmap.
        const auto icon = std::find_if(labels.begin(), labels.end(),
                                       [](QLabel *l) { return !l->pixmap(Qt::ReturnByValue).isNull(); });
        ASSERT_NE(labels.end(), icon);
        EXPECT_TRUE(room.contains(QRect((*icon)->mapTo(&dialog, QPoint(0, 0)), (*icon)->size())));
        EXPECT_GT(dialog.height(), 200);

        // The dialog draws its edge (a white note on a white page has none
        // else), and its last line keeps clear of the line above the buttons.
        const QImage picture = dialog.grab().toImage();
        const QColor edge(0xC4, 0xC8, 0xD6);
        // The middle of each side is sampled, and the last pixel lies at width or height minus
        // one. The points are used as image pixels, which holds at a device pixel ratio of 1.
        for (const QPoint &at : {QPoint(0, dialog.height() / 2), QPoint(dialog.width() - 1, dialog.height() / 2),
                                 QPoint(dialog.width() / 2, 0), QPoint(dialog.width() / 2, dialog.height() - 1)})
            EXPECT_EQ(edge, picture.pixelColor(at)) << at.x() << "," << at.y();
        auto *text = dialog.findChild<QLabel *>("m_modalTipDialogContentText");
        // Measured by the height the text needs and not by the label's own height, so spare room
        // inside the label counts towards the 12 pixels.
        const int textBottom = text->mapTo(&dialog, QPoint(0, 0)).y() + text->heightForWidth(text->width());
        EXPECT_GE(barTop - textBottom, 12);
    }
}

// ---- CAIRadioGroup ----

class RadioGroupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the tests address these buttons by the ids 0, 1 and 2 that adding
        // them gives.
        for (const char *text : {"全部", "有行为标注", "未标注"})
            m_group.addButton(QString::fromUtf8(text));
    }
    // The rules of a button's sheet: the blanks between them draw nothing.
    QString style(int id) const { return m_group.buttonGroup()->button(id)->styleSheet().simplified(); }
    // Works out apart from the group what its frame should measure: the widths of the buttons that
    // are not hidden added up, and the tallest of their heights.
    QSize expectedSize() const
    {
        int width = 0, height = 0;
        for (QAbstractButton *b : m_group.buttonGroup()->buttons()) {
            if (b->isHidden())
                continue;
            // The maximum is applied last and wins: a hint of 40 with a minimum of 60 and a
            // maximum of 50 counts as 50.
            const QSize s = b->sizeHint().expandedTo(b->minimumSize()).boundedTo(b->maximumSize());
            width += s.width();
            height = qMax(height, s.height());
        }
        return QSize(width, height);
    }
    CAIRadioGroup m_group;
};

TEST_F(RadioGroupTest, IdsFollowTheOrderOfAddingAndNothingIsCheckedAtFirst)
{
    for (int id = 0; id < 3; ++id)
        EXPECT_NE(m_group.buttonGroup()->button(id), nullptr);
    // -1 is QButtonGroup's answer when no button is checked.
    EXPECT_EQ(m_group.checkedId(), -1);
    EXPECT_EQ(m_group.size(), expectedSize());
}

// A button's look depends on its place and on whether the one before it is checked. With 1
// checked, button 2 takes the "after" look; with 0 checked, button 1 takes it and button 2 keeps
// the plain last one; with 2 checked, nothing follows.
TEST_F(RadioGroupTest, CheckingStylesEachButtonByItsPosition)
{
    const struct
    {
        int checked;
        QString styles[3];
    } rows[] = {
        {1, {CAIRadioGroup::kFirstStyle, CAIRadioGroup::kCheckedMiddleStyle, CAIRadioGroup::kAfterLastStyle}},
        {0, {CAIRadioGroup::kCheckedFirstStyle, CAIRadioGroup::kAfterMiddleStyle, CAIRadioGroup::kLastStyle}},
        {2, {CAIRadioGroup::kFirstStyle, CAIRadioGroup::kMiddleStyle, CAIRadioGroup::kCheckedLastStyle}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.checked);
        QSignalSpy spy(&m_group, &CAIRadioGroup::buttonClicked);
        // Checking from code is reported once through buttonClicked, just like a click, so a
        // listener that calls setChecked itself hears from the group again.
        m_group.setChecked(row.checked);
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy.at(0).at(0).toInt(), row.checked);
        EXPECT_EQ(m_group.checkedId(), row.checked);
        // All three are compared on every row, since the group is reused and looks from the
        // previous choice must be gone.
        for (int id = 0; id < 3; ++id)
            EXPECT_EQ(style(id), row.styles[id].simplified()) << "button " << id;
    }
}

// An id without a button is ignored without a signal, both above the range and for -1, so
// checkedId() can be passed back even when nothing is checked.
TEST_F(RadioGroupTest, UnknownIdsChangeNothing)
{
    QSignalSpy spy(&m_group, &CAIRadioGroup::buttonClicked);
    m_group.setChecked(7);
    m_group.setChecked(-1);
    m_group.removeButton(7);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(m_group.buttonGroup()->buttons().size(), 3);
}

TEST_F(RadioGroupTest, RemovingAndDisablingKeepIdsAndTheFrameFitted)
{
    m_group.disableButtonByText(QString::fromUtf8("全部"));
    m_group.setButtonDisabledByText(QString::fromUtf8("有行为标注"));
    // Buttons 0 and 1 have been disabled through the two different calls, which leaves 2 as the
    // first enabled id.
    EXPECT_EQ(m_group.firstEnabledId(), 2);
    m_group.removeButton(1);
    // Removing does not renumber: id 1 becomes a gap and button 2 keeps its id, so ids must not be
    // taken for positions.
    EXPECT_EQ(m_group.buttonGroup()->button(1), nullptr);
    EXPECT_NE(m_group.buttonGroup()->button(2), nullptr);
    EXPECT_EQ(m_group.size(), expectedSize());
    // Passing true hides button 2 without removing it; the frame shrinks because hidden buttons
    // take no room.
    m_group.updateBorderStyle(2, true);
    EXPECT_TRUE(m_group.buttonGroup()->button(2)->isHidden());
    EXPECT_EQ(m_group.size(), expectedSize());
    // Only button 0 is still counted, and its new, longer text has to be followed by a new fit of
    // the frame.
    m_group.setButtonText(QString::fromUtf8("全部图片"), 0);
    EXPECT_EQ(m_group.buttonGroup()->button(0)->text(), QString::fromUtf8("全部图片"));
    EXPECT_EQ(m_group.size(), expectedSize());
}

// A lone button is first and last at once, and the first style wins.
TEST(RadioGroupSingle, OneButtonCheckedGetsTheCheckedFirstStyle)
{
    CAIRadioGroup group;
    group.setButtons("only");
    group.setChecked(0);
    EXPECT_EQ(group.buttonGroup()->button(0)->styleSheet(), CAIRadioGroup::kCheckedFirstStyle);
}

// The report comes even with nothing checked, so listeners must cope with -1. The styles are not
// swapped for right-to-left: button 0 keeps the first style and button 2 the last.
TEST_F(RadioGroupTest, ALayoutDirectionChangeReportsTheCheckedIdAgain)
{
    QSignalSpy spy(&m_group, &CAIRadioGroup::buttonClicked);
    m_group.setLayoutDirection(Qt::RightToLeft);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), -1);
    EXPECT_EQ(style(0), CAIRadioGroup::kFirstStyle.simplified());
    EXPECT_EQ(style(2), CAIRadioGroup::kLastStyle.simplified());
}

TEST_F(RadioGroupTest, AUserClickIsReported)
{
    m_group.show();
    QSignalSpy spy(&m_group, &CAIRadioGroup::buttonClicked);
    QTest::mouseClick(m_group.buttonGroup()->button(2), Qt::LeftButton);
    // The click both checks the button and reports it, yet only one signal may come out.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
    EXPECT_EQ(m_group.checkedId(), 2);
}

TEST_F(RadioGroupTest, ADisabledButtonExplainsItselfWithTheTip)
{
    m_group.setDisabledTip(QString::fromUtf8("暂无数据 "));
    m_group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_group));
    QAbstractButton *enabled = m_group.buttonGroup()->button(0);
    QAbstractButton *disabled = m_group.buttonGroup()->button(2);
    disabled->setEnabled(false);

    // The tip is shared by the whole process, so one left over from elsewhere is cleared before
    // the enabled button is tried.
    Lumafold::CToolTip::hideText();
    // The help event is made by hand with its local and global position, which saves waiting for a
    // real hover.
    QHelpEvent onEnabled(QEvent::ToolTip, QPoint(2, 2), enabled->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(enabled, &onEnabled);
    EXPECT_NE(Lumafold::CToolTip::currentText(), QString::fromUtf8("暂无数据 "));

    // Qt still delivers tooltip events to disabled widgets, which is what lets the button explain
    // why it cannot be used.
    QHelpEvent onDisabled(QEvent::ToolTip, QPoint(2, 2), disabled->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(disabled, &onDisabled);
    EXPECT_TRUE(Lumafold::CToolTip::isTipVisible());
    EXPECT_EQ(Lumafold::CToolTip::currentText(), QString::fromUtf8("暂无数据 "));
    // Taken down again so that the tip does not stay up for later tests.
    Lumafold::CToolTip::hideText();
}

// ---- CTipsBtn ----

TEST(TipsBtnTest, ReportsItsIndexAndNothingWhileDisabled)
{
    CTipsBtn button;
    button.resize(24, 24);
    QSignalSpy spy(&button, &CTipsBtn::BtnClicked);
    // Clicked before any index is set, so the first report carries the default of 0.
    QTest::mouseClick(&button, Qt::LeftButton);
    button.setIndex(3);
    QTest::mouseClick(&button, Qt::LeftButton);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton);
    // Three clicks but two reports: the one made while disabled adds nothing.
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 3);
}

// ---- CParentMainWidget ----

TEST(ParentMainWidgetTest, FramelessAndDraggedByTheLeftButtonUnlessMaximised)
{
    CParentMainWidget window;
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    window.setGeometry(100, 100, 600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Read back and not assumed to be (100, 100), since a window manager may place the window
    // elsewhere.
    const QPoint start = window.pos();
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    // A move names no button of its own but lists the left one as held, which is what marks it as
    // a drag.
    QMouseEvent move(QEvent::MouseMove, QPoint(80, 30), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(80, 30));
    // The pointer went from (50, 10) to (80, 30) inside the window, so the window must follow by
    // (30, 20).
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));
}

TEST(ParentMainWidgetTest, MaximiseTwiceRestoresAndMaximisedWindowsDoNotMove)
{
    CParentMainWidget window;
    window.setGeometry(100, 100, 600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *maxButton = window.findChild<QPushButton *>("m_FullScreenBtn");
    ASSERT_NE(maxButton, nullptr);
    maxButton->click();
    // The window system may carry out maximising after the click has returned, so the state is
    // waited for.
    TALVERO_WAIT_TRUE(window.isMaximized(), 5000);
    // Taken after the wait, because maximising itself moves the window.
    const QPoint maximised = window.pos();
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(50, 10));
    // On a normal window this drag would shift it by (40, 30); here the position has to stay the
    // same.
    QMouseEvent move(QEvent::MouseMove, QPoint(90, 40), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &move);
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(90, 40));
    EXPECT_EQ(window.pos(), maximised);
    // The same button switches back, so it has to look at the current state and not always
    // maximise.
    maxButton->click();
    TALVERO_WAIT_TRUE(!window.isMaximized(), 5000);
}

}  // namespace
