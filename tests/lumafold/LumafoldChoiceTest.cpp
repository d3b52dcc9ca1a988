/*
 * Drives the combo boxes, the radio group and the switch through their public calls and through
 * mouse and wheel events, then compares what they signal with what they hold. Each test builds its
 * own widgets, so no state passes from one to the next. Signal spies are attached after the setup
 * calls whose signals must not count. Tests that need real geometry or delivered events first show
 * the widget and wait until it is exposed.
 */
#include "CBaseComboBox.h"
#include "CEditComboBox.h"
#include "CRadioButton.h"
#include "CRadioGroup.h"
#include "CSearchComboBox.h"
#include "CSwitchControl.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <functional>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

TEST(LumafoldComboBox, RefillingGoesThroughItsOwnIndexChanges)
{
    Lumafold::CBaseComboBox box;
    box.addItem(QStringLiteral("10"), 10);
    box.addItem(QStringLiteral("20"), 20);
    box.setCurrentIndex(1);
    // The string form picks the int overload by name, where Qt 5 also has a QString one. Emptying
    // the box moves the index from 1 to -1, and the first item added to an empty box becomes
    // current, moving it from -1 to 0. Whoever listens during a refill therefore sees both steps.
    QSignalSpy changed(&box, SIGNAL(currentIndexChanged(int)));
    box.clear();
    box.addItem(QStringLiteral("30"), 30);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toInt(), -1);
    EXPECT_EQ(changed.at(1).at(0).toInt(), 0);

    // The cast goes through the Qt meta-object, as it would in a slot that gets the box from
    // sender(), so the class needs its own Q_OBJECT declaration.
    QObject *sender = &box;
    EXPECT_NE(qobject_cast<Lumafold::CBaseComboBox *>(sender), nullptr);
}

TEST(LumafoldComboBox, ListSizeSettingsAreKeptSeparately)
{
    Lumafold::CSearchComboBox box;
    // The flag selects which limit the number sets: true the greatest height, false the width. The
    // second call must leave the 320 of the first in place.
    box.setListViewExpand(true, 320);
    box.setListViewExpand(false, 480);
    EXPECT_EQ(box.listWidth(), 480);
    EXPECT_EQ(box.listMaxHeight(), 320);
    // Forty entries need more than 320 pixels as soon as a row is taller than 8, so the height
    // limit really has to act. The lower bound of 100 further down catches a popup that has
    // collapsed.
    for (int i = 0; i < 40; ++i)
        box.addItem(QStringLiteral("entry %1").arg(i));
    box.resize(200, 32);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    box.showPopup();
    // The view sits inside a popup container, and the size the user sees is that of the container,
    // the view's top-level window.
    QWidget *popup = box.view()->window();
    EXPECT_EQ(popup->width(), 480);
    EXPECT_LE(popup->height(), 320);
    EXPECT_GT(popup->height(), 100);
    box.hidePopup();
}

TEST(LumafoldComboBox, ClearButtonEmptiesTheCurrentText)
{
    Lumafold::CSearchComboBox box;
    box.addItems({QStringLiteral("张三"), QStringLiteral("李四")});
    // A QComboBox has a line edit only while it is editable, and both the placeholder and the
    // clear button are checked on that line edit.
    box.setEditable(true);
    box.setPlaceholder(QStringLiteral("请选择"));
    box.setClearEnable(true);
    box.setCurrentIndex(1);
    ASSERT_NE(box.lineEdit(), nullptr);
    EXPECT_EQ(box.lineEdit()->placeholderText(), QStringLiteral("请选择"));
    EXPECT_TRUE(box.lineEdit()->isClearButtonEnabled());

    QSignalSpy text(&box, &QComboBox::currentTextChanged);
    box.resize(200, 32);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // This is the object name Qt itself gives the action inside QLineEdit. It is an internal name,
    // so the lookup is asserted before the pointer is used.
    auto *clearAction = box.lineEdit()->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"));
    ASSERT_NE(clearAction, nullptr);
    QToolButton *clearButton = nullptr;
    // The action is shown by a tool button inside the line edit. Finding the button by its default
    // action lets the test click what the user would click.
    for (QToolButton *button : box.lineEdit()->findChildren<QToolButton *>())
        if (button->defaultAction() == clearAction)
            clearButton = button;
    ASSERT_NE(clearButton, nullptr);
    clearButton->click();
    EXPECT_TRUE(box.currentText().isEmpty());
    // The number of text signals is left open; what matters is that the last one carries the empty
    // text.
    ASSERT_GE(text.count(), 1);
    EXPECT_TRUE(text.last().at(0).toString().isEmpty());
    // The emptied field fades its clear button out; the fade belongs to no
    // object and frees itself only once it has run to its end.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clearButton->property("opacity").toReal() == 0.0; }, 2000));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(LumafoldComboBox, TypingFiltersByAnyPartOfTheEntry)
{
    Lumafold::CEditComboBox box;
    box.addItems({QStringLiteral("训练集A"), QStringLiteral("校验集B"), QStringLiteral("其他")});
    box.setEditable(true);
    ASSERT_NE(box.completer(), nullptr);
    EXPECT_EQ(box.completer()->filterMode(), Qt::MatchContains);
    // Despite being called a prefix, the text is matched by the filter mode. It stands in the
    // middle of the first two entries and not in the third, so two remain, where matching from the
    // start would leave none.
    box.completer()->setCompletionPrefix(QStringLiteral("集"));
    EXPECT_EQ(box.completer()->completionCount(), 2);
}

TEST(LumafoldRadioGroup, EveryUserClickIsReportedButCheckingByCodeIsNot)
{
    Lumafold::CRadioGroup group;
    EXPECT_EQ(group.checkedItem(), -1);
    EXPECT_EQ(group.addItem(QStringLiteral("训练集")), 0);
    EXPECT_EQ(group.addItem(QStringLiteral("校验集")), 1);
    group.resize(300, 32);
    group.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&group));

    QSignalSpy clicked(&group, &Lumafold::CRadioGroup::buttonClicked);
    group.setCheckedItem(0);
    // With two items, index 9 is out of range: the call neither moves the check from item 0 nor
    // emits anything.
    group.setCheckedItem(9);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(group.checkedItem(), 0);

    // The second click on item 1 hits a button that is already checked and must still be reported,
    // so three clicks give the signals 0, 1, 1.
    const int clicks[] = {0, 1, 1};
    for (int index : clicks)
        QTest::mouseClick(group.item(index), Qt::LeftButton, {}, QPoint(8, group.item(index)->height() / 2));
    ASSERT_EQ(clicked.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(clicked.at(i).at(0).toInt(), clicks[i]);
    EXPECT_EQ(group.checkedItem(), 1);
}

TEST(LumafoldSwitch, StartsOffAndReportsEveryChange)
{
    Lumafold::CSwitchControl toggle;
    toggle.setCloseOpenTime(0);
    toggle.setSizetype(0);
    EXPECT_FALSE(toggle.isToggled());
    toggle.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&toggle));

    QSignalSpy toggled(&toggle, SIGNAL(toggled(bool)));
    toggle.setToggle(true);
    // Setting the state it already has is no change, so the count stays at one.
    toggle.setToggle(true);
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled.at(0).at(0).toBool());

    QTest::mouseClick(&toggle, Qt::LeftButton);
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_FALSE(toggle.isToggled());

    toggle.setEnabled(false);
    // A disabled widget does not act on the mouse, so neither the count nor the state moves.
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(toggled.count(), 2);
    EXPECT_FALSE(toggle.isToggled());
}

} // namespace

// Scrolling a form with the wheel scrolls it, whatever chooser passes under
// the pointer: a chooser's choice changes by the wheel only once the user has
// picked that chooser.
TEST(LumafoldComboBox, AWheelOverAnUnpickedChooserScrollsTheFormInstead)
{
    struct Row {
        const char *name;
        // Makes a fresh box without a parent for each row. Adding it to the layout and setting the
        // form on the scroll area hands it over, so it is deleted together with the area.
        std::function<Lumafold::CBaseComboBox *()> make;
    };
    const Row rows[] = {
        {"plain", [] { return new Lumafold::CBaseComboBox; }},
        {"searching", [] {
             auto *box = new Lumafold::CSearchComboBox;
             box->setEditable(true);
             return box;
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QScrollArea area;
        area.resize(300, 200);
        auto *form = new QWidget;
        auto *column = new QVBoxLayout(form);
        // The field the user is typing in holds the focus.
        auto *typing = new QLineEdit;
        column->addWidget(typing);
        column->addSpacing(100);
        Lumafold::CBaseComboBox *box = row.make();
        box->addItems({QStringLiteral("VEXO_V1.0"), QStringLiteral("VEXO_V2.0"), QStringLiteral("VEXO_V3.0")});
        column->addWidget(box);
        // Makes the form much taller than the 200 pixel area, so that there is something to
        // scroll.
        column->addSpacing(800);
        area.setWidget(form);
        area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
        // A widget has the focus only inside the active window, so the window is activated before
        // the field asks for it.
        QApplication::setActiveWindow(&area);
        typing->setFocus();
        ASSERT_TRUE(typing->hasFocus());
        const auto turn = [box] {
            const QPoint at = box->rect().center();
            // An angle delta of -120 is one notch of an ordinary wheel, turned downwards: it
            // scrolls the form down or moves the choice one entry on.
            QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            // As the window system delivers it (sendEvent would clear the
            // mark): only such a wheel goes on to the parents of a widget
            // that leaves it.
            QSpontaneKeyEvent::setSpontaneous(&wheel);
            qApp->notify(box, &wheel);
        };
        turn();
        EXPECT_EQ(0, box->currentIndex());
        EXPECT_GT(area.verticalScrollBar()->value(), 0);
        EXPECT_FALSE(box->hasFocus());

        // Picked, the chooser takes the wheel.
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        const int scrolled = area.verticalScrollBar()->value();
        // The same notch now moves the choice from 0 to 1, and the form stays where it was because
        // the box keeps the event.
        turn();
        EXPECT_EQ(1, box->currentIndex());
        EXPECT_EQ(scrolled, area.verticalScrollBar()->value());
    }
}
