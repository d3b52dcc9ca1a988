// The mark-mode and mark-shape choosers: card borders, clicks, hover and the
// disabled state.

#include "mark-editing/ChooseMarkModelWidget.h"
#include "mark-editing/chooseMarkChildWidget.h"
#include "mark-editing/selectMarkTypeWidget.h"

#include "lumafold/CustomShadowEffect.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests compare these with the card's style sheet as exact text, so a change of spacing alone
// makes them fail. Grey is the border after a hover and when disabled, none that of an unselected
// card at rest, and blue that of the selected one.
const QString kGrey = QStringLiteral("#m_MarkTipsFrame{border: 1px solid rgba(0, 0, 0, 0.12);}");
const QString kNone = QStringLiteral("#m_MarkTipsFrame{border: none;}");
const QString kBlue = QStringLiteral("#m_MarkTipsFrame{border: 1px solid #3569f4;}");

void enter(QWidget *card)
{
    // sendEvent runs the handler before it returns, so a test can check the card at once, and the
    // real mouse pointer plays no part.
    QEvent event(QEvent::Enter);
    QApplication::sendEvent(card, &event);
}

void leave(QWidget *card)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(card, &event);
}

TEST(MarkChoosersTest, CardsReportOnlyAPressWithTheLeftButtonAlone)
{
    struct Case
    {
        // The first field is the button that caused the press, the second all buttons down at that
        // moment. In the third case the left button is pressed while the right one is held, which
        // must not count as a click.
        Qt::MouseButton button;
        Qt::MouseButtons held;
        int clicks;
    };
    const std::vector<Case> cases = {{Qt::LeftButton, Qt::LeftButton, 1},
                                     {Qt::RightButton, Qt::RightButton, 0},
                                     {Qt::LeftButton, Qt::LeftButton | Qt::RightButton, 0}};
    for (const Case &c : cases) {
        chooseMarkChildWidget card;
        card.setIndex(2);
        QSignalSpy clicked(&card, &chooseMarkChildWidget::SignalMouseClick);
        // The event is built by hand because the test has to set the held buttons itself.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), c.button, c.held, Qt::NoModifier);
        QApplication::sendEvent(&card, &press);
        ASSERT_EQ(clicked.count(), c.clicks);
        if (c.clicks) {
            EXPECT_EQ(clicked.at(0).at(0).toInt(), 2);
        }
    }
}

TEST(MarkChoosersTest, CardBordersFollowHoverAndSelection)
{
    chooseMarkChildWidget card;
    card.setIndex(1);
    QSignalSpy entered(&card, &chooseMarkChildWidget::SignalMarkChildWidgetEntered);
    QSignalSpy left(&card, &chooseMarkChildWidget::SignalMarkChildWidgeteaved);
    card.setSelected(false);
    EXPECT_EQ(card.frameStyleSheet(), kNone);
    enter(&card);
    leave(&card);
    // Leaving does not bring back the borderless look from before the hover: the card keeps a grey
    // border.
    EXPECT_EQ(card.frameStyleSheet(), kGrey);
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(left.count(), 1);

    card.setSelected(true);
    EXPECT_EQ(card.frameStyleSheet(), kBlue);
    enter(&card);  // a selected card ignores hover
    leave(&card);
    EXPECT_EQ(card.frameStyleSheet(), kBlue);
    // The count is still 1 from the first hover, so a selected card neither changes its border nor
    // reports the enter.
    EXPECT_EQ(entered.count(), 1);
}

TEST(MarkChoosersTest, ModelChooserReportsTheChoiceBeforeClosing)
{
    ChooseMarkModelWidget chooser;
    // The three signals write into one list, because separate spies would give their counts but
    // not their order.
    std::vector<std::string> order;
    QObject::connect(&chooser, &ChooseMarkModelWidget::manualMark, [&order] { order.push_back("manual"); });
    QObject::connect(&chooser, &ChooseMarkModelWidget::autoMark, [&order] { order.push_back("auto"); });
    QObject::connect(&chooser, &ChooseMarkModelWidget::closeWidgetSignal, [&order] { order.push_back("close"); });
    QTest::mousePress(chooser.autoCard(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // The second press shows that the chooser can be used again after it has asked to be closed:
    // every press gives its choice first and then the close.
    QTest::mousePress(chooser.manualCard(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(order, (std::vector<std::string>{"auto", "close", "manual", "close"}));

    // Hovering lights the card entered and empties the other one's shadow.
    enter(chooser.autoCard());
    ASSERT_NE(chooser.autoCard()->graphicsEffect(), nullptr);
    // Entering one card gives the other a shadow as well, so both effects exist after the first
    // hover.
    ASSERT_NE(chooser.manualCard()->graphicsEffect(), nullptr);
    leave(chooser.autoCard());
    EXPECT_NE(chooser.autoCard()->graphicsEffect(), nullptr);
}

// Each card keeps one shadow that the hover changes in place: an enter can
// come while Qt walks the chooser to show it, and a shadow replaced there
// would be deleted under Qt's feet. The entered card's shadow rises, the
// other's is empty.
TEST(MarkChoosersTest, HoverChangesEachCardsOneShadowInPlace)
{
    ChooseMarkModelWidget modes;
    selectMarkTypeWidget shapes;
    const std::pair<chooseMarkChildWidget *, chooseMarkChildWidget *> pairs[] = {
        {modes.manualCard(), modes.autoCard()}, {shapes.rectangleCard(), shapes.quadrilateralCard()}};
    for (const auto &pair : pairs) {
        SCOPED_TRACE(pair.first->parentWidget()->metaObject()->className());
        enter(pair.first);
        // A QPointer turns null when its object is deleted. A raw pointer would dangle and could
        // not show that a shadow had been replaced.
        QPointer<QGraphicsEffect> first = pair.first->graphicsEffect();
        QPointer<QGraphicsEffect> second = pair.second->graphicsEffect();
        ASSERT_TRUE(first && second);
        // The hover moves to the other card and back, so each shadow is both raised and emptied at
        // least once before the final look is checked.
        leave(pair.first);
        enter(pair.second);
        enter(pair.first);
        // This comes before the comparison of addresses, since a new shadow could by chance be
        // placed where a deleted one was.
        ASSERT_FALSE(first.isNull());
        ASSERT_FALSE(second.isNull());
        EXPECT_EQ(first.data(), pair.first->graphicsEffect());
        EXPECT_EQ(second.data(), pair.second->graphicsEffect());
        const auto *raised = qobject_cast<Lumafold::CustomShadowEffect *>(first.data());
        const auto *empty = qobject_cast<Lumafold::CustomShadowEffect *>(second.data());
        ASSERT_TRUE(raised && empty);
        EXPECT_EQ(20, raised->topBlurRadius());
        EXPECT_EQ(QColor(242, 244, 255), raised->color());
        EXPECT_EQ(QColor(242, 244, 255), raised->bottomColor());
        // An empty shadow is still attached to its card; it just has no blur and fully transparent
        // colours, so nothing of it is drawn.
        EXPECT_EQ(0, empty->topBlurRadius());
        EXPECT_EQ(0, empty->bottomBlurRadius());
        EXPECT_EQ(0, empty->color().alpha());
        EXPECT_EQ(0, empty->bottomColor().alpha());
    }
}

TEST(MarkChoosersTest, ShapeChooserKeepsTheChosenTypeAndIgnoresInputWhenDisabled)
{
    selectMarkTypeWidget chooser;
    // The type is 1 from the start although neither card is marked, so the type cannot be told
    // from the cards alone.
    EXPECT_EQ(chooser.getMarkType(), 1);
    EXPECT_FALSE(chooser.rectangleCard()->isSelected());
    EXPECT_FALSE(chooser.quadrilateralCard()->isSelected());

    QSignalSpy rectangle(&chooser, &selectMarkTypeWidget::rectangularLabelOption);
    QSignalSpy quadrilateral(&chooser, &selectMarkTypeWidget::quadrilateralLabelOption);
    QTest::mousePress(chooser.quadrilateralCard(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(chooser.getMarkType(), 2);
    EXPECT_EQ(quadrilateral.count(), 2);  // once from the card, once after the type changed
    EXPECT_TRUE(chooser.quadrilateralCard()->isSelected());
    EXPECT_EQ(chooser.quadrilateralCard()->frameStyleSheet(), kBlue);
    EXPECT_EQ(chooser.rectangleCard()->frameStyleSheet(), kNone);

    // The value 5 is kept as it is and not turned into 2, while the quadrilateral card is still
    // the marked one.
    chooser.setMarkType(5);
    EXPECT_EQ(chooser.getMarkType(), 5);
    EXPECT_TRUE(chooser.quadrilateralCard()->isSelected());

    // The type goes back to 2 so that the checks after disabling have a known choice to compare
    // with.
    chooser.setMarkType(2);
    chooser.setOptionEnabled(false);
    EXPECT_EQ(chooser.rectangleCard()->frameStyleSheet(), kGrey);
    // Disabling greys the chosen card too and hides which one it is, but the choice itself is
    // kept.
    EXPECT_EQ(chooser.quadrilateralCard()->frameStyleSheet(), kGrey);
    QTest::mousePress(chooser.rectangleCard(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    enter(chooser.rectangleCard());
    EXPECT_EQ(rectangle.count(), 0);
    EXPECT_EQ(chooser.rectangleCard()->frameStyleSheet(), kGrey);
    // No card has been hovered earlier in this test, so the missing effect shows that the enter on
    // the disabled chooser did not create one.
    EXPECT_EQ(chooser.rectangleCard()->graphicsEffect(), nullptr);
    EXPECT_EQ(chooser.getMarkType(), 2);

    chooser.setOptionEnabled(true);
    // Enabling draws the blue border again from the kept choice, without a new click.
    EXPECT_EQ(chooser.quadrilateralCard()->frameStyleSheet(), kBlue);
}

} // namespace
