// Key presses against the default hot-key table: rows, alternates, the file
// steps and the keys that pass on as plain key presses.
#include "HotKeyDispatcher.h"

#include "CustomApplication.h"

#include "SettingsStore.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Drives a HotKeyDispatcher with hand-built key events and compares the integers its signals carry
// with the expected table rows. The fixture owns a main window, a dispatcher loaded with the
// default table, and the signal spies; its press helper empties the press-side spies first, so
// checks that follow see one key only. Later cases replace the table, move the focus or change the
// global settings, then press again. The last test does without the fixture and sends its events
// through RouteToolWindowEvent.
QList<int> ints(const QSignalSpy &spy)
{
    QList<int> values;
    for (const QList<QVariant> &call : spy)
        values.append(call.at(0).toInt());
    return values;
}

class HotKeys : public ::testing::Test
{
protected:
    HotKeys()
        : dispatcher(&window)
        , calib(&dispatcher, &HotKeyDispatcher::Sig_CalibHotKey)
        , pressed(&dispatcher, &HotKeyDispatcher::Sig_KeyPress)
        , released(&dispatcher, &HotKeyDispatcher::Sig_KeyRelease)
        , previous(&dispatcher, &HotKeyDispatcher::Sig_PlayPrevFile)
        , next(&dispatcher, &HotKeyDispatcher::Sig_PlayNextFile)
    {
        // Takes the rows from a default-constructed record, not from the global settings, so the
        // row numbers expected below hold whatever the settings contain.
        dispatcher.SetHotKeyTable(BuildHotKeyCodeTable(clsHotKeyValues()));
    }
    // Passes on the dispatcher's own result: 1 when the key was processed, -1 when the focus keeps
    // hot keys off. The released spy is not cleared here, so release counts add up over a test.
    int press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        calib.clear();
        pressed.clear();
        previous.clear();
        next.clear();
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        return dispatcher.On_KeyPress(&event);
    }

    // Declaration order matters: the dispatcher takes the window's address and the spies connect
    // to the dispatcher, so each must be built after what it uses and destroyed before it.
    QMainWindow window;
    HotKeyDispatcher dispatcher;
    QSignalSpy calib, pressed, released, previous, next;
};

TEST_F(HotKeys, DefaultTableRowsAndAlternates)
{
    // One press can fill both lists. Bare C gives row 0 alone, but Shift+C gives row 0 as an
    // alternate and also passes Key_C on. F9 reaches row 26, the row of Z.
    const struct
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QList<int> calib;
        QList<int> keyPress;
    } rows[] = {
        {"C", Qt::Key_C, Qt::NoModifier, {0}, {}},
        {"Shift+C", Qt::Key_C, Qt::ShiftModifier, {0}, {Qt::Key_C}},
        {"Alt+C", Qt::Key_C, Qt::AltModifier, {0}, {Qt::Key_C}},
        {"Alt+Z", Qt::Key_Z, Qt::AltModifier, {26}, {Qt::Key_Z}},
        {"Z", Qt::Key_Z, Qt::NoModifier, {26}, {Qt::Key_Z}},
        {"F9", Qt::Key_F9, Qt::NoModifier, {26}, {Qt::Key_F9}},
        {"Shift+X", Qt::Key_X, Qt::ShiftModifier, {27}, {Qt::Key_X}},
        {"Ctrl+Shift+O", Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier, {6}, {Qt::Key_O}},
        {"Ctrl+O", Qt::Key_O, Qt::ControlModifier, {6}, {}},
        {"T", Qt::Key_T, Qt::NoModifier, {30}, {Qt::Key_T}},
        {"Space", Qt::Key_Space, Qt::NoModifier, {}, {Qt::Key_Space}},
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, {8}, {}},
        {"F1", Qt::Key_F1, Qt::NoModifier, {23}, {}},
        {"key 0", 0, Qt::NoModifier, {35}, {0}}, // the first empty row
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The result is 1 even for Space, which matches no row: it says that the key was
        // processed, not that a hot key was found.
        EXPECT_EQ(1, press(row.key, row.modifiers));
        EXPECT_EQ(row.calib, ints(calib));
        EXPECT_EQ(row.keyPress, ints(pressed));
    }
}

TEST_F(HotKeys, FileStepsGoToTheTaskListNotTheCanvas)
{
    // Ctrl+Up and Ctrl+Down stand in rows 21 and 22 of the default table, yet they come out as
    // their own signals and not as a row number.
    press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(1, previous.count());
    EXPECT_TRUE(calib.isEmpty());
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(1, next.count());
    EXPECT_TRUE(calib.isEmpty());
}

TEST_F(HotKeys, ARowAndAnAlternateAtOnceEmitBoth)
{
    HotKeyCodeTable table = dispatcher.HotKeyTable();
    // Row 1 now holds the exact code of Shift+C, while row 0 still holds plain C, which Shift+C
    // reaches as an alternate. The exact row is emitted first, hence {1, 0}.
    table[1] = Qt::ShiftModifier + Qt::Key_C;
    dispatcher.SetHotKeyTable(table);
    press(Qt::Key_C, Qt::ShiftModifier);
    EXPECT_EQ(QList<int>({1, 0}), ints(calib));

    // Saturated texts give no key, and added modifiers do not overflow.
    table[0] = HotKeyTextToCode("6710893716");
    // Rows 0 and 26 are the ones that Alt+C and Alt+Z reach as alternates, so both get INT_MAX, to
    // which no modifier can be added within an int.
    table[26] = HotKeyTextToCode("6710893716");
    // An empty text converts to 0, so row 13 matches key 0 ahead of row 35, the first zero row of
    // the default table.
    table[13] = HotKeyTextToCode("");
    dispatcher.SetHotKeyTable(table);
    press(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(calib.isEmpty());
    press(0);
    EXPECT_EQ(QList<int>({13}), ints(calib)); // the empty Stop row now comes first
}

TEST_F(HotKeys, TextFieldsOfTheMainWindowStopHotKeysAndReleasesPassOn)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(1, dispatcher.On_KeyRelease(&release));
    EXPECT_EQ(QList<int>({Qt::Key_Q}), ints(released));

    auto *search = new QLineEdit(&window);
    window.setCentralWidget(search);
    search->setFocus();
    // Asks the window for its own focus child, which does not depend on the window being the
    // active one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.focusWidget() == search; }, 2000));
    EXPECT_EQ(-1, press(Qt::Key_C));
    EXPECT_TRUE(calib.isEmpty());
    EXPECT_EQ(-1, dispatcher.On_KeyRelease(&release));
    EXPECT_EQ(-1, dispatcher.On_KeyPress(nullptr));
}

// Keys typed into any text field, a combo box's editor or a dialog are
// text: no hot key, wherever the field stands; other widgets of the main
// window leave the hot keys on.
TEST_F(HotKeys, TypingAnywhereButTheMainWindowsOtherWidgetsStopsHotKeys)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    struct Case
    {
        const char *what;
        std::function<QWidget *(QWidget *parent)> make;
        bool inDialog;
        int expected;
    };
    const Case cases[] = {
        {"a button of the main window", [](QWidget *p) { return new QPushButton(p); }, false, 1},
        {"a spin box", [](QWidget *p) { return new QSpinBox(p); }, false, -1},
        {"a plain text field", [](QWidget *p) { return new QPlainTextEdit(p); }, false, -1},
        {"an editable combo box", [](QWidget *p) {
             auto *combo = new QComboBox(p);
             combo->setEditable(true);
             return combo;
         }, false, -1},
        {"a button of a dialog", [](QWidget *p) { return new QPushButton(p); }, true, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one pass of the loop, so a dialog and the field in it are gone before the next
        // case activates its window.
        std::unique_ptr<QDialog> dialog;
        QWidget *host = &window;
        if (c.inDialog) {
            dialog = std::make_unique<QDialog>(&window);
            dialog->setLayout(new QVBoxLayout);
            host = dialog.get();
        }
        // Made without a parent because the layout or the main window takes ownership below;
        // setCentralWidget also disposes of the previous case's field.
        QWidget *field = c.make(nullptr);
        if (c.inDialog)
            dialog->layout()->addWidget(field);
        else
            window.setCentralWidget(field);
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host));
        field->setFocus();
        // An editable combo box hands its focus to the line edit inside it, so the wait also
        // accepts a focus proxy.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field || field->hasFocus()
                                                 || (field->focusProxy() && field->focusProxy()->hasFocus()); },
                                    2000));
        EXPECT_EQ(c.expected, press(Qt::Key_C));
        EXPECT_EQ(c.expected == 1 ? QList<int>{0} : QList<int>{}, ints(calib));
    }
}

TEST_F(HotKeys, TableComesFromTheGlobalSettings)
{
    clsHotKeyValues saved;
    {
        LockedSettingValues settings;
        saved = settings->stHotKey;
        // 72 is Qt::Key_H, by default the key of row 12. With row 12 turned to 0 by "abc", H can
        // only give row 13.
        settings->stHotKey.Stop = "72";          // row 13 takes H
        settings->stHotKey.PlayOrPause = "abc";  // row 12 gives no key
    }
    EXPECT_TRUE(dispatcher.On_ReadHotKeyConfig());
    {
        LockedSettingValues settings;
        // The old record returns before the key is pressed: the dispatcher works from the table it
        // has already read, and later tests find the settings unchanged.
        settings->stHotKey = saved;
    }
    press(Qt::Key_H);
    EXPECT_EQ(QList<int>({13}), ints(calib));
}

} // namespace

namespace {

// The application's routing: events of a top-level window's QWidgetWindow
// reach the hot keys (once), those of the widgets inside do not.
TEST(ToolEventRouting, KeysOfTopLevelWindowsReachTheHotKeysOnce)
{
    QMainWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWindow *handle = window.windowHandle();
    ASSERT_NE(nullptr, handle);
    ASSERT_STREQ("QWidgetWindow", handle->metaObject()->className());

    HotKeyDispatcher dispatcher(&window);
    dispatcher.SetHotKeyTable(BuildHotKeyCodeTable(clsHotKeyValues()));
    QSignalSpy calib(&dispatcher, &HotKeyDispatcher::Sig_CalibHotKey);
    QSignalSpy released(&dispatcher, &HotKeyDispatcher::Sig_KeyRelease);
    int repaints = 0;
    const std::function<void()> repaint = [&repaints] { ++repaints; };

    QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier);
    RouteToolWindowEvent(&dispatcher, repaint, handle, &press);
    // Qt delivers a key first to the native window and then to a widget inside it, so the same
    // event is sent for both targets; Q must give its row 1 once.
    RouteToolWindowEvent(&dispatcher, repaint, &window, &press); // the widget: not again
    EXPECT_EQ(QList<int>({1}), ints(calib));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Q, Qt::NoModifier);
    RouteToolWindowEvent(&dispatcher, repaint, handle, &release);
    EXPECT_EQ(1, released.count());
    QResizeEvent resize(QSize(10, 10), QSize(5, 5));
    RouteToolWindowEvent(&dispatcher, repaint, handle, &resize);
    RouteToolWindowEvent(&dispatcher, repaint, &window, &resize);
    EXPECT_EQ(1, repaints);
    // Before the main window is known nothing is routed.
    RouteToolWindowEvent(nullptr, repaint, handle, &press);
    EXPECT_EQ(1, calib.count());
}

} // namespace
