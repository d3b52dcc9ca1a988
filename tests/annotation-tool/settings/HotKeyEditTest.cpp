// Capturing a key combination in a hot-key field.

#include "CHotKeyEdit.h"

#include "QtWait.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

namespace hot_key_edit_test {

// Key events sent to the line edit inside a CHotKeyEdit check when a combination is committed,
// refused or abandoned. Every row of the table is one run of the parameterised test: the field
// starts at this key, the row plays its events, and then the committed key, the text and the
// tooltip are compared. A row that expects this key again therefore says that the old one was
// kept. A hot key is a single number, modifier bits plus key code, so Ctrl+C is 0x04000043. Two
// further tests check the digit lookup and SetHotKey() without key events.
const int kCtrlC = Qt::CTRL + Qt::Key_C;

struct KeyCase
{
    // Becomes part of the test's name, so it must be unique in the table and made of letters,
    // digits or underscores.
    const char *name;
    std::function<void(QLineEdit *)> keys;
    int key;          // the committed key afterwards
    const char *text; // what the field shows afterwards
    const char *tip;  // the tooltip shown, empty for none
};

// With modifiers given, QTest sends the presses of the modifier keys first and then the key
// itself.
void press(QLineEdit *edit, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyPress(edit, key, modifiers);
}

// The mirror of press: the key goes up first, then the modifier keys given.
void release(QLineEdit *edit, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyRelease(edit, key, modifiers);
}

// A key event as X11 delivers it, with the key's scan code.
void sendScanned(QLineEdit *edit, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode)
{
    // The QTest helpers cannot carry a scan code, so the event is built by hand. sendEvent()
    // delivers it before returning, which lets it live on the stack.
    QKeyEvent event(type, key, modifiers, scanCode, 0, 0);
    QApplication::sendEvent(edit, &event);
}

class HotKeyEdit : public ::testing::TestWithParam<KeyCase>
{
protected:
    void SetUp() override
    {
        // The tooltip is shared by the application and hides with a delay. Without the wait, a row
        // could read the text left by the row before it.
        QToolTip::hideText();
        TALVERO_WAIT_TRUE(QToolTip::text().isEmpty(), 3000);
        m_field.SetHotKey(kCtrlC);
        m_field.show();
        m_edit = m_field.findChild<QLineEdit *>(QStringLiteral("m_pLineEdit"));
        // A fatal failure in SetUp keeps the test body from running, so the body can use m_edit
        // unchecked.
        ASSERT_NE(nullptr, m_edit);
    }

    CHotKeyEdit m_field;
    QLineEdit *m_edit = nullptr;
};

TEST_P(HotKeyEdit, Keys)
{
    const KeyCase &row = GetParam();
    // -1 is no key of the table, so it shows that nothing was announced.
    int announced = -1;
    QObject::connect(&m_field, &CHotKeyEdit::Sig_NewHotKey, [&](CHotKeyEdit *, int newKey, int) {
        announced = newKey;
        // True accepts the new key, as a dialog without a conflict would.
        return true;
    });
    row.keys(m_edit);
    EXPECT_EQ(row.key, m_field.HotKey());
    EXPECT_EQ(QString::fromUtf8(row.text), m_edit->text());
    EXPECT_EQ(QString::fromUtf8(row.tip), QToolTip::text());
    // A committed change is announced first, so the dialog can refuse it.
    if (row.key != kCtrlC && row.key != 0) {
        // Rows that keep Ctrl+C or clear the field are left out, so the table claims nothing about
        // announcements for them.
        EXPECT_EQ(row.key, announced);
    }
}

const KeyCase kKeyCases[] = {
    {"CtrlShiftK",
     [](QLineEdit *e) {
         // The expected 0x0600004B is 0x04000000 for Ctrl, 0x02000000 for Shift and 0x4B for K.
         press(e, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
         release(e, Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier);
     },
     0x0600004B, "Ctrl+Shift+K", ""},
    {"ReleasingCtrlFirstAbandons",
     [](QLineEdit *e) {
         press(e, Qt::Key_K, Qt::ControlModifier);
         // Ctrl goes up while K is still down, so the later release of K must not commit anything.
         release(e, Qt::Key_Control, Qt::ControlModifier);
         release(e, Qt::Key_K);
     },
     kCtrlC, "Ctrl+C", ""},
    {"BareDigitRefused",
     [](QLineEdit *e) {
         // A digit needs a modifier: the next row presses the same key with Ctrl, and there it is
         // taken.
         press(e, Qt::Key_5);
         release(e, Qt::Key_5);
     },
     kCtrlC, "Ctrl+C", "不能是单纯的数字"},
    {"CtrlDigitTaken",
     [](QLineEdit *e) {
         press(e, Qt::Key_5, Qt::ControlModifier);
         release(e, Qt::Key_5, Qt::ControlModifier);
     },
     Qt::CTRL + Qt::Key_5, "Ctrl+5", ""},
    {"BareSpaceKeepsTheKeyShown",
     [](QLineEdit *e) {
         press(e, Qt::Key_Space);
         release(e, Qt::Key_Space);
     },
     kCtrlC, "Ctrl+C", "快捷键冲突"},
    {"CtrlSpaceRefused",
     [](QLineEdit *e) {
         // Space is refused with Ctrl as well as alone, with the same conflict message.
         press(e, Qt::Key_Space, Qt::ControlModifier);
         release(e, Qt::Key_Space, Qt::ControlModifier);
     },
     kCtrlC, "Ctrl+C", "快捷键冲突"},
    {"CtrlZRefused",
     [](QLineEdit *e) {
         press(e, Qt::Key_Z, Qt::ControlModifier);
         release(e, Qt::Key_Z, Qt::ControlModifier);
     },
     kCtrlC, "Ctrl+C", "快捷键冲突"},
    {"CtrlYRefused",
     [](QLineEdit *e) {
         press(e, Qt::Key_Y, Qt::ControlModifier);
         release(e, Qt::Key_Y, Qt::ControlModifier);
     },
     kCtrlC, "Ctrl+C", "快捷键冲突"},
    {"CtrlShiftZTaken",
     [](QLineEdit *e) {
         // Ctrl+Z is refused above, yet adding Shift makes it acceptable: the refusal is for the
         // exact combination, not for the key Z.
         press(e, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
         release(e, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
     },
     Qt::CTRL + Qt::SHIFT + Qt::Key_Z, "Ctrl+Shift+Z", ""},
    {"FunctionKey",
     [](QLineEdit *e) {
         // Unlike a digit, a function key is accepted without a modifier.
         press(e, Qt::Key_F5);
         release(e, Qt::Key_F5);
     },
     Qt::Key_F5, "F5", ""},
    {"AltPageDown",
     [](QLineEdit *e) {
         press(e, Qt::Key_PageDown, Qt::AltModifier);
         release(e, Qt::Key_PageDown, Qt::AltModifier);
     },
     Qt::ALT + Qt::Key_PageDown, "Alt+PageDown", ""},
    {"BackspaceEmpties",
     [](QLineEdit *e) {
         // Backspace is not captured as a key: it clears the field to 0 with an empty text and no
         // tooltip.
         press(e, Qt::Key_Backspace);
         release(e, Qt::Key_Backspace);
     },
     0, "", ""},
    {"UnnamedKeyRefused",
     [](QLineEdit *e) {
         // The message differs from the conflict one: this key is not supported at all, whether or
         // not it is in use.
         press(e, Qt::Key_Comma, Qt::ControlModifier);
         release(e, Qt::Key_Comma, Qt::ControlModifier);
     },
     kCtrlC, "Ctrl+C", "不支持该快捷键"},
    {"ShiftAndTheTopRowOne",
     [](QLineEdit *e) {
         // X11 key code 10 is the 1 key of the top row; with Shift the key
         // is "!".
         sendScanned(e, QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 50);
         // The scan code decides the text and the key code decides the value: the field shows
         // "Shift+1" but commits Shift plus Key_Exclam, not Key_1.
         sendScanned(e, QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, 10);
         sendScanned(e, QEvent::KeyRelease, Qt::Key_Exclam, Qt::ShiftModifier, 10);
     },
     Qt::SHIFT + Qt::Key_Exclam, "Shift+1", ""},
};

INSTANTIATE_TEST_SUITE_P(HotKeyCapture, HotKeyEdit, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

TEST(HotKeyEditScanCodes, TopRowDigitsByX11KeyCode)
{
    const struct
    {
        quint32 scanCode;
        // 0 stands for no digit and is compared as a null QChar.
        char digit;
    } rows[] = {{10, '1'}, {14, '5'}, {18, '9'}, {19, '0'}, {9, 0}, {20, 0}, {0, 0}, {2, 0}};
    for (const auto &row : rows)
        EXPECT_EQ(row.digit ? QChar(row.digit) : QChar(), CHotKeyEdit::DigitOfScanCode(row.scanCode)) << row.scanCode;
}

TEST(HotKeyEditScanCodes, SetHotKeyShowsTheKeyAndConflictReturnsToIt)
{
    CHotKeyEdit field;
    auto *edit = field.findChild<QLineEdit *>(QStringLiteral("m_pLineEdit"));
    ASSERT_NE(nullptr, edit);
    // Being read-only, the edit takes no typed text of its own; what it shows comes from the
    // hot-key code.
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(Qt::NoContextMenu, edit->contextMenuPolicy());
    // 67108937 is 0x04000049, the Ctrl bit plus the code of I.
    field.SetHotKey(67108937);
    EXPECT_EQ(QStringLiteral("Ctrl+I"), edit->text());
    field.SetHotKey(0);
    EXPECT_EQ(QString(), edit->text());
    field.SetHotKey(Qt::Key_G);
    // A conflict leaves the committed key in place and the field goes on showing it, here G.
    EXPECT_TRUE(field.OnKeyConflict());
    EXPECT_EQ(Qt::Key_G, field.HotKey());
    EXPECT_EQ(QStringLiteral("G"), edit->text());
}

} // namespace hot_key_edit_test
