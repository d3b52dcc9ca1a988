// The canvas's small widgets and helpers that need no media: the ID editor
// and the held-key tracker.

#include "IDModifyWidget.h"
#include "KeyStateTracker.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// Drives the ID editor and the held-key tracker with synthetic key events, without a canvas. The
// editor is checked for what its field accepts, for its size limits and for closing from the
// keyboard; the tracker, one instance shared by the process, is checked for when it forgets a key.
TEST(IDModifyWidget, TakesDigitsOnlyAndKeepsItsSize)
{
    IDModifyWidget editor;
    editor.show();
    editor.SetText(QStringLiteral("12"));
    EXPECT_EQ(editor.LineEdit()->selectedText(), QStringLiteral("12")) << "typing replaces the ID";
    // The selected 12 is replaced by the 4; the letters, the minus and the space are dropped,
    // which leaves 47.
    QTest::keyClicks(editor.LineEdit(), QStringLiteral("4a-7 x"));
    EXPECT_EQ(editor.GetText(), QStringLiteral("47"));
    editor.LineEdit()->clear();
    EXPECT_EQ(editor.GetText(), QString()) << "an empty field is possible";
    editor.LineEdit()->setText(QStringLiteral("123456789012345"));
    editor.adjustSize();
    EXPECT_LE(editor.width(), 112);
    EXPECT_GE(editor.width(), 100);
    EXPECT_EQ(editor.height(), 50);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("修改ID"));
}

TEST(IDModifyWidget, ReturnAndEscapeBothCloseWithTheTypedText)
{
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Enter}) {
        IDModifyWidget editor;
        editor.SetText(QStringLiteral("3"));
        // exec() blocks, so the keys are queued beforehand and typed once its event loop runs.
        QTimer::singleShot(0, [&] {
            QTest::keyClicks(editor.LineEdit(), QStringLiteral("9"));
            QTest::keyClick(editor.LineEdit(), key);
        });
        // A plain QDialog rejects on Escape; here that key has to accept as well.
        EXPECT_EQ(editor.exec(), QDialog::Accepted) << key;
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(editor.GetText(), QStringLiteral("9")) << key;
    }
}

TEST(KeyStateTracker, RemembersHeldKeysByQtCodeUntilReleaseOrFocusLoss)
{
    KeyStateTracker::Install();
    KeyStateTracker *keys = KeyStateTracker::Instance();
    // Keys left held by an earlier test would still be in the shared instance.
    keys->Clear();
    QWidget target;
    target.show();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    // The event goes to an ordinary widget, so the tracker has to notice keys meant for other
    // objects.
    QCoreApplication::sendEvent(&target, &press);
    EXPECT_TRUE(keys->IsKeyDown(Qt::Key_PageDown)) << "any key can be the match-point key";
    EXPECT_FALSE(keys->IsKeyDown(Qt::Key_F9));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &release);
    EXPECT_FALSE(keys->IsKeyDown(Qt::Key_PageDown));

    keys->KeyPressed(Qt::Key_F9);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(keys->IsKeyDown(Qt::Key_F9)) << "a release after the focus left never arrives";
}
