/*
 * Drives one ChildTagFrame through Qt mouse, key and focus events and checks what it emits, shows
 * and stores. A typical test builds a chip, attaches a SignalLog or QSignalSpy once the set-up is
 * done, acts, and compares the result with an exact expectation. The chip only reports an edit;
 * the new text becomes the stored name when slotsSaveEditResult is called. Tests that check
 * isVisible put the chip in a shown window, because Qt counts a child as visible only while its
 * ancestors are shown.
 */
#include "tags/ChildTagFrame.h"

#include "hub/widgets/AILabel.h"

#include "CFancyLineEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Records the chip's signals in the order they arrive.
struct SignalLog
{
    // The lambdas capture this without a context object, so the connections last as long as the
    // chip. A copied or moved log would leave them writing to the old one, and the chip must not
    // emit once the log is gone.
    explicit SignalLog(ChildTagFrame &chip)
    {
        QObject::connect(&chip, &ChildTagFrame::TagClicked, [this] { names << QStringLiteral("TagClicked"); });
        QObject::connect(&chip, &ChildTagFrame::TagSelected, [this] { names << QStringLiteral("TagSelected"); });
        // The two-argument arg fills both places in one pass, so a percent sequence in the typed
        // text is not taken for a placeholder.
        QObject::connect(&chip, &ChildTagFrame::TagEditFinshed, [this](const QString &text, bool focusOut) {
            names << QStringLiteral("TagEditFinshed(%1,%2)").arg(text, focusOut ? "true" : "false");
        });
    }
    QStringList names;
};

// Looks the label up by object name and gives null if that name changes; callers use the result
// unchecked.
AILabel *title(ChildTagFrame &chip)
{
    return chip.findChild<AILabel *>(QStringLiteral("EditTextLabel"));
}

QString iconStyle(ChildTagFrame &chip)
{
    return chip.findChild<QLabel *>(QStringLiteral("m_Iconlabel"))->styleSheet();
}

// Delivers the event synchronously and without the window system, so the outcome does not depend
// on the editor really holding the focus, and the handlers have run on return.
void loseFocus(QWidget *editor)
{
    QFocusEvent focusOut(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(editor, &focusOut);
}

} // namespace

TEST(TagChip, FirstReleaseSelectsAndLaterReleasesOnlyClick)
{
    ChildTagFrame chip;
    chip.resize(300, 32);
    SignalLog log(chip);

    // No press goes before it: the release alone triggers both signals, TagClicked first.
    QTest::mouseRelease(&chip, Qt::LeftButton, {}, QPoint(40, 16));
    EXPECT_EQ(log.names, QStringList({"TagClicked", "TagSelected"}));
    EXPECT_TRUE(chip.isSelected());

    log.names.clear();
    QTest::mouseRelease(&chip, Qt::RightButton, {}, QPoint(40, 16));
    EXPECT_EQ(log.names, QStringList({"TagClicked"}));
    EXPECT_TRUE(chip.isSelected());

    // Only the owner unselects; restyling back keeps the flag off.
    chip.setUnselected();
    EXPECT_FALSE(chip.isSelected());
    EXPECT_EQ(chip.styleSheet(), QStringLiteral("QFrame{background-color:transparent; border-radius:4px;}"));
}

TEST(TagChip, EditorOffersNamesOnlyWhenTheOwnerMustDecide)
{
    struct Case
    {
        const char *name;
        // For a focus-out row this is also the name the title must still show afterwards.
        QString committed;
        bool newChip;        // opened by setEditMode(true) rather than the edit button
        QString typed;       // null: leave the editor's text alone
        bool byFocusOut;     // close by losing the focus rather than the save button
        // The exact list of signals; empty means that closing the editor reports nothing.
        QStringList expected;
        bool editorHidden;
    };
    // Example: with "cat" stored, saving "dog" reports TagEditFinshed(dog,false) and leaves the
    // editor open for the owner's answer, while losing the focus with "dog" reports true and hides
    // it. Saving an unchanged name is silent, but a focus-out reports even then.
    const Case cases[] = {
        {"save unchanged", "cat", false, QString(), false, {}, true},
        {"save changed", "cat", false, "dog", false, {"TagEditFinshed(dog,false)"}, false},
        {"new chip saved empty", "", true, QString(), false, {"TagEditFinshed(,false)"}, false},
        {"focus out unchanged", "cat", false, QString(), true, {"TagEditFinshed(cat,true)"}, true},
        {"focus out changed", "cat", false, "dog", true, {"TagEditFinshed(dog,true)"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // The window owns the chip and deletes it at the end of each turn.
        auto *chip = new ChildTagFrame(&window);
        chip->resize(300, 32);
        window.show();
        if (c.newChip) {
            chip->setEditMode(true);
            chip->setTagName(QString());
        } else {
            chip->setTagName(c.committed);
            // The editor is checked without an event pass in between, so this button must act
            // within the click, unlike the delete, lock and pin buttons.
            QTest::mouseClick(chip->findChild<QPushButton *>(QStringLiteral("m_editButton")), Qt::LeftButton);
            EXPECT_EQ(chip->editor()->text(), c.committed);
        }
        ASSERT_TRUE(chip->editor()->isVisible());
        if (!c.typed.isNull())
            chip->editor()->setText(c.typed);
        // Attached after the typing, so that nothing from the set-up gets into the compared list.
        SignalLog log(*chip);
        if (c.byFocusOut)
            loseFocus(chip->editor());
        else
            chip->slotsEditFinshed();
        EXPECT_EQ(log.names, c.expected);
        EXPECT_EQ(chip->editor()->isHidden(), c.editorHidden);
        // A focus-out reports the text without storing it: after typing "dog" the title still
        // reads "cat".
        if (c.byFocusOut) {
            EXPECT_EQ(title(*chip)->fullText(), c.committed);
        }
    }
}

TEST(TagChip, FocusOutAfterTheSaveButtonClosedTheEditorSaysNothingAndALaterCommitStillSaves)
{
    QWidget window;
    auto *chip = new ChildTagFrame(&window);
    chip->resize(300, 32);
    window.show();
    chip->setTagName("cat");
    chip->slotsEditButtonClicked();
    chip->slotsEditFinshed(); // unchanged: closes
    SignalLog log(*chip);
    // Qt sends a focus-out to a focused widget when it is hidden, so closing by the save button
    // can be followed by this event. It must not count as a second end of the same edit.
    loseFocus(chip->editor());
    EXPECT_TRUE(log.names.isEmpty());

    // Reopening must lift that silence, or the next focus-out would lose the user's text.
    chip->slotsEditButtonClicked();
    chip->editor()->setText("狗dog");
    loseFocus(chip->editor());
    EXPECT_EQ(log.names, QStringList({"TagEditFinshed(狗dog,true)"}));
    EXPECT_EQ(chip->getTagName(), QStringLiteral("cat"));
    // Plays the owner's acceptance: until this call getTagName returns "cat", although "狗dog" has
    // been reported.
    chip->slotsSaveEditResult();
    EXPECT_EQ(chip->getTagName(), QStringLiteral("狗dog"));
    EXPECT_FALSE(chip->isEditing());
}

TEST(TagChip, EditorAdmitsTwentyLettersDigitsUnderscoresAndCommonIdeographs)
{
    ChildTagFrame chip;
    const QValidator *validator = chip.editor()->validator();
    ASSERT_NE(validator, nullptr);
    struct Case
    {
        QString text;
        bool accepted;
    };
    const Case cases[] = {
        {QStringLiteral("中"), true},
        {QString(20, QLatin1Char('a')), true},
        {QString(21, QLatin1Char('a')), false},
        {QString(QChar(0x9FA5)), true},
        {QString(QChar(0x9FA6)), false},
        {QStringLiteral("a_Z9"), true},
        {QStringLiteral("a&b"), false},
        {QStringLiteral("a b"), false},
    };
    for (const Case &c : cases) {
        // validate takes text and position by non-const reference, so each row works on a copy.
        QString text = c.text;
        int pos = text.size();
        EXPECT_EQ(validator->validate(text, pos) == QValidator::Acceptable, c.accepted) << c.text.toStdString();
    }

    chip.editor()->show();
    // The limit holds during typing too: the twenty-first key is dropped rather than refused
    // later.
    QTest::keyClicks(chip.editor(), QString(21, QLatin1Char('x')));
    EXPECT_EQ(chip.editor()->text(), QString(20, QLatin1Char('x')));
}

TEST(TagChip, SearchHighlightWrapsEveryMatchInAnyCaseAndKeepsMarkupAsTyped)
{
    const QString f = QStringLiteral("<font style='font-size:14px; color:#3569F4;'>%1</font>");
    struct Case
    {
        QString name, keyword, shown;
    };
    // In "abXaBAB" the keyword matches at 0, 3 and 5; each match keeps its own case and X stays
    // outside the tags. The name's own angle brackets are escaped, so they show as characters.
    const Case cases[] = {
        {"abXaBAB", "ab", f.arg("ab") + "X" + f.arg("aB") + f.arg("AB")},
        {"<b>x</b>", "x", "&lt;b&gt;" + f.arg("x") + "&lt;/b&gt;"},
        {"标签ab", "标签", f.arg("标签") + "ab"},
        {"", "ab", ""},
    };
    for (const Case &c : cases) {
        ChildTagFrame chip;
        chip.setTagName(c.name);
        chip.setSearchHighlight(c.keyword, QStringLiteral("#3569F4"));
        EXPECT_EQ(title(chip)->text(), c.shown) << c.name.toStdString();
        EXPECT_EQ(title(chip)->textFormat(), Qt::RichText);
        // The format must go back to plain text along with the name, or "<b>x</b>" would be
        // rendered as bold x.
        chip.clearSearchHighlight();
        EXPECT_EQ(title(chip)->textFormat(), Qt::PlainText);
        EXPECT_EQ(title(chip)->text(), c.name);
    }
}

TEST(TagChip, TheLastOfLockAndAbnormalDecidesTheIcon)
{
    ChildTagFrame chip;
    chip.setLockState(true);
    chip.setAbnormalState(1);
    EXPECT_TRUE(iconStyle(chip).contains("AbnormalTaget_sm.png"));
    chip.setLockState(true);
    EXPECT_TRUE(iconStyle(chip).contains("ico_success_24.png"));
    // Unlocking falls back to the abnormal icon, because the state set earlier is remembered
    // beneath the lock.
    chip.setLockState(false);
    EXPECT_TRUE(iconStyle(chip).contains("AbnormalTaget_sm.png"));
    chip.setAbnormalState(0);
    EXPECT_TRUE(iconStyle(chip).contains("LabelIcon.png"));
    EXPECT_TRUE(title(chip)->styleSheet().contains("rgba(0,0,0,0.70)"));
    chip.setAbnormalState(2);
    EXPECT_TRUE(title(chip)->styleSheet().contains("#FA3239"));
}

TEST(TagChip, ButtonSignalsArriveOnALaterPassAndTheLockClickLeavesTheLockFlag)
{
    QWidget window;
    auto *chip = new ChildTagFrame(&window);
    chip->resize(300, 32);
    window.show();
    QSignalSpy deleted(chip, &ChildTagFrame::TagDelected);
    QSignalSpy locked(chip, &ChildTagFrame::TagLocked);
    QSignalSpy pinned(chip, &ChildTagFrame::TagUpFirst);
    QTest::mouseClick(chip->findChild<QPushButton *>("m_deleteButton"), Qt::LeftButton);
    QTest::mouseClick(chip->findChild<QPushButton *>("m_LockButton"), Qt::LeftButton);
    QTest::mouseClick(chip->findChild<QPushButton *>("m_UpFirstButton"), Qt::LeftButton);
    // Still zero straight after the clicks: the signals are queued and need the event pass below.
    EXPECT_EQ(deleted.count() + locked.count() + pinned.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(pinned.count(), 1);
    ASSERT_EQ(locked.count(), 1);
    // The signal carries the wanted state, true, while the chip's own flag stays false until the
    // owner sets it.
    EXPECT_TRUE(locked.at(0).at(0).toBool());
    EXPECT_FALSE(chip->isLockState());

    chip->setLockButtonChecked(false);
    // Without this pass a wrongly queued signal would go unseen and the count would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(locked.count(), 1);
}
