/*
 * Checks what a caller sees of the basic Lumafold widgets: a check box sizing itself to its text,
 * a scroll area holding its bar, a button opening its menu on hover, and signals found by their
 * signature strings. Each case builds its own widgets and shares no state with the others. Only
 * the hover case shows a window and moves the pointer, so it alone depends on a display and on
 * events being processed in time.
 */
#include "Lumafold.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QTest>

namespace {

TEST(LumafoldCheckBox, ExpandingWidthFollowsTheTextUpToTheLimit)
{
    Lumafold::CCheckBox box;
    box.setExpand(true, 200);
    box.setText(QStringLiteral("全选"));
    const int shortWidth = box.width();
    EXPECT_LT(shortWidth, 200);
    EXPECT_EQ(box.minimumWidth(), box.maximumWidth());

    // Sixty characters pass the 200 pixel limit as soon as each is wider than about 3.3 pixels, so
    // the result hardly depends on the font.
    const QString longText(60, QChar(0x6807)); // a row of CJK characters
    box.setText(longText);
    EXPECT_EQ(box.maximumWidth(), 200);
    // The whole text stays readable: it is what text() returns and the tip shows.
    EXPECT_EQ(box.text(), longText);
    EXPECT_EQ(box.toolTip(), longText);

    // Going back to the short text must undo both the clamped width and the tip; neither may stick
    // from the long text.
    box.setText(QStringLiteral("全选"));
    EXPECT_EQ(box.maximumWidth(), shortWidth);
    EXPECT_TRUE(box.toolTip().isEmpty());
}

TEST(LumafoldScrollArea, ScrollBarCanBeKeptVisible)
{
    Lumafold::CScrollArea area;
    area.setScrollBarAlwaysShow(true);
    EXPECT_EQ(area.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    area.setScrollBarAlwaysShow(false);
    EXPECT_EQ(area.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

TEST(LumafoldDropDownTextButton, MenuOpensWhenThePointerRestsOnTheButton)
{
    Lumafold::CDropDownTextButton button(QStringLiteral("矩形"));
    auto *menu = new Lumafold::CCheckMenu(&button);
    menu->addAction(QStringLiteral("多边形"));
    ASSERT_EQ(button.menu(), menu);
    button.resize(100, 32);
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

    // The menu runs its own event loop while open; close it from there.
    bool opened = false;
    // aboutToShow is emitted before the menu is visible, so a direct close would come too early.
    // The zero timer puts it off until the menu's own loop runs.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [&] {
        opened = true;
        QTimer::singleShot(0, menu, &QMenu::close);
    });
    button.SetDropListAutoShow(true);
    QCursor::setPos(button.mapToGlobal(QPoint(50, 16)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return button.underMouse(); }));
    // Sent by hand so that the hover starts at a known moment, after the wait above has seen
    // underMouse() turn true.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&button, &enter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened; }, 3000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }));

    // Off: resting on the button opens nothing.
    opened = false;
    button.SetDropListAutoShow(false);
    QCoreApplication::sendEvent(&button, &enter);
    // Twice the delay, so that a timer started in spite of the setting would have fired before the
    // check.
    QTest::qWait(2 * Lumafold::CDropDownTextButton::kAutoShowDelayMs);
    EXPECT_FALSE(opened);
    QCursor::setPos(QPoint(0, 0));
}

TEST(LumafoldSignals, SignatureStringsThatScreensConnectExist)
{
    // Screens connect these by signature string; a different parameter type
    // would make the connection fail silently at run time.
    struct Row {
        const QMetaObject *meta;
        const char *signature;
    };
    const Row rows[] = {
        {&Lumafold::CSearchLine::staticMetaObject, "signalSearchText(QString)"},
        {&Lumafold::CSearchLine::staticMetaObject, "signalSearch(int)"},
        {&Lumafold::CSearchLine::staticMetaObject, "signalClearClicked()"},
        {&Lumafold::CSearchLine::staticMetaObject, "SignalSearchButtonClicked()"},
        {&Lumafold::CSearchLine::staticMetaObject, "SignalEnterClicked()"},
        {&Lumafold::CLineEdit::staticMetaObject, "SignalFousOut(QString)"},
        {&Lumafold::CLineEdit::staticMetaObject, "SignalFocusIn()"},
        {&Lumafold::CFancyLineEdit::staticMetaObject, "SignalRightButtonClicked()"},
        {&Lumafold::CLabel::staticMetaObject, "SignalMouseClicked()"},
        {&Lumafold::CPushButton::staticMetaObject, "SignalMouseLeave()"},
        {&Lumafold::CLinkButton::staticMetaObject, "SignalMouseLeave()"},
        {&Lumafold::CRadioGroup::staticMetaObject, "buttonClicked(int)"},
        {&Lumafold::CSwitchControl::staticMetaObject, "toggled(bool)"},
        {&Lumafold::CSearchComboBox::staticMetaObject, "currentIndexChanged(QString)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.signature);
        // indexOfSignal() returns -1 for an unknown signature and compares the normalised form,
        // which is why the table says QString and not const QString &.
        EXPECT_GE(row.meta->indexOfSignal(row.signature), 0);
    }
}

TEST(LumafoldSignals, StringFormConnectionsReachTheirSlots)
{
    Lumafold::CSearchLine line;
    QSignalSpy spy(&line, SIGNAL(signalSearchText(const QString &)));
    QObject receiver;
    // Only the connecting is checked. The test does not emit signalClearClicked(), so
    // deleteLater() is not called on a receiver that lives on the stack.
    EXPECT_TRUE(QObject::connect(&line, SIGNAL(signalClearClicked()), &receiver, SLOT(deleteLater())));
    emit line.signalSearchText(QStringLiteral("行人"));
    EXPECT_EQ(spy.count(), 1);

    Lumafold::CPushButton button;
    QVariant carried = QVariant::fromValue(&button);
    EXPECT_EQ(carried.value<Lumafold::CPushButton *>(), &button);
}

} // namespace
