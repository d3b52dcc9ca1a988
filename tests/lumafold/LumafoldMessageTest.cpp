/*
 * Shows real Lumafold widgets and reads back what a caller can observe: visibility, geometry,
 * window flags and grabbed pixels. Each test builds its own widgets, so only the tool tip, reached
 * through static calls, and the pointer position are shared between tests. Time-outs are 50 ms
 * where a toast should run out and a minute where it must not. Toasts whose lifetime matters are
 * held in a QPointer, which turns null on deletion, so that a test can tell a hidden toast from a
 * freed one.
 */
#include "CNomalMessage.h"
#include "CPartAlertMsg.h"
#include "CIconPushButton.h"
#include "CToolTip.h"
#include "CShadowWidget.h"
#include "CustomShadowEffect.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

TEST(LumafoldToast, DefaultsAreSuccessStateAndTwoSeconds)
{
    Lumafold::CNomalMessage toast;
    EXPECT_EQ(toast.state(), 0);
    EXPECT_EQ(toast.timeOut(), 2000);
    EXPECT_TRUE(toast.isWindow());
    EXPECT_TRUE(toast.windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST(LumafoldToast, AToastWithAParentHidesAfterItsTimeOutAndCanBeShownAgain)
{
    // The owner is never shown, so the toast's hiding below comes from its time-out and not from
    // the owner leaving. As the parent, it also deletes the toast when the test ends.
    QWidget owner;
    QPointer<Lumafold::CNomalMessage> toast = new Lumafold::CNomalMessage(&owner);
    // A window of its own even with a parent, so that it can be moved in
    // screen coordinates.
    EXPECT_TRUE(toast->isWindow());
    toast->setMsgText(QStringLiteral("保存成功"));
    toast->setState(1);
    toast->setTimeOut(50);
    toast->setFixedSize(320, 48);
    toast->show();
    EXPECT_TRUE(toast->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toast->isVisible(); }, 2000));
    // Waiting for the toast to hide need not run a pending deleteLater. Forcing deferred deletes
    // through here makes the null check catch a toast that frees itself although it has a parent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(toast.isNull());

    // A second show must start the time-out afresh, with the 50 ms and the text set before the
    // first one.
    toast->show();
    EXPECT_TRUE(toast->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !toast->isVisible(); }, 2000));
    ASSERT_FALSE(toast.isNull());
    EXPECT_EQ(toast->msgText(), QStringLiteral("保存成功"));
}

// A toast speaks for its owner: when the owner leaves the screen (its area
// is left), the toast leaves too, before its time-out.
TEST(LumafoldToast, AToastLeavesWhenItsOwnerIsHidden)
{
    QWidget area;
    auto *owner = new QWidget(&area);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    QPointer<Lumafold::CNomalMessage> toast = new Lumafold::CNomalMessage(owner);
    toast->setMsgText(QStringLiteral("创建成功"));
    // A minute is far longer than the test runs, so the hiding checked below cannot come from the
    // time-out.
    toast->setTimeOut(60000);
    toast->show();
    ASSERT_TRUE(toast->isVisible());
    // Hiding the area hides the owner only as its child; nobody calls hide() on the owner itself.
    // The check follows without a turn of the event loop, so the toast has to leave during this
    // call.
    area.hide();
    EXPECT_FALSE(toast->isVisible());
    ASSERT_FALSE(toast.isNull());
    // Shown again later, it stays for its time.
    area.show();
    toast->show();
    EXPECT_TRUE(toast->isVisible());
}

// The size its owner gives a toast holds a line or two: a longer text grows
// it downwards, so that its last line shows too.
TEST(LumafoldToast, ATextLongerThanItsSizeHoldsGrowsTheToast)
{
    const struct
    {
        const char *text;
        bool grows;
    } rows[] = {
        {"保存成功", false},
        {"修改标注方式失败，只有当数据集下没有已标注和待确认图片时，才能修改标注方式", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        Lumafold::CNomalMessage toast;
        toast.setFixedSize(320, 48);
        toast.setMsgText(QString::fromUtf8(row.text));
        // This toast is on the stack and has no parent. Such a toast deletes itself after its
        // time-out, which must therefore not run out inside the loop.
        toast.setTimeOut(60000);
        toast.show();
        auto *text = toast.findChild<QLabel *>(QStringLiteral("messageText"));
        ASSERT_NE(nullptr, text);
        EXPECT_EQ(320, toast.width());
        EXPECT_EQ(row.grows, toast.height() > 48);
        // heightForWidth() is the height the wrapped text needs at the label's present width. The
        // label must be at least that tall and must end inside the toast, otherwise the last line
        // would be cut off.
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        EXPECT_LE(text->geometry().bottom(), toast.rect().bottom());
    }
}

TEST(LumafoldToast, AToastWithoutParentFreesItselfAfterItsTimeOut)
{
    QPointer<Lumafold::CNomalMessage> toast = new Lumafold::CNomalMessage;
    toast->setMsgText(QStringLiteral("复制成功"));
    toast->setTimeOut(50);
    toast->show();
    // Waits for the deletion and not just for the hiding. The 2000 ms are an upper limit; the wait
    // ends as soon as the pointer is null.
    ASSERT_TRUE(QTest::qWaitFor([&] { return toast.isNull(); }, 2000));
}

TEST(LumafoldToast, HidingEarlyStopsTheTimeOut)
{
    QPointer<Lumafold::CNomalMessage> toast = new Lumafold::CNomalMessage;
    toast->setTimeOut(50);
    toast->show();
    toast->hide();
    // Three times the time-out: had it kept running after hide(), the toast would have freed
    // itself by now. Since it did not, the test has to delete it.
    QTest::qWait(150);
    ASSERT_FALSE(toast.isNull());
    delete toast.data();
}

TEST(LumafoldAlertBar, TheCloseButtonHidesTheBar)
{
    QWidget page;
    auto *bar = new Lumafold::CPartAlertMsg(&page);
    bar->setState(3);
    bar->setMsgText(QStringLiteral("提示"));
    EXPECT_FALSE(bar->isClosable());
    bar->setCloseEable(true);
    bar->setGeometry(0, 0, 300, 36);
    page.resize(300, 40);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_TRUE(bar->isVisible());
    QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(bar->msgText(), QStringLiteral("提示"));
}

TEST(LumafoldToolTip, HidesWhenThePointerLeavesItsRectangle)
{
    QWidget anchor;
    anchor.resize(100, 40);
    anchor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor));
    // The cursor position and the tip's rectangle are both in screen coordinates, so the anchor's
    // rectangle is mapped before use.
    const QRect area(anchor.mapToGlobal(QPoint(0, 0)), anchor.size());
    QCursor::setPos(area.center());
    Lumafold::CToolTip::showText(area.bottomLeft(), QStringLiteral("说明"), &anchor, area);
    EXPECT_TRUE(Lumafold::CToolTip::isTipVisible());
    EXPECT_EQ(Lumafold::CToolTip::currentText(), QStringLiteral("说明"));
    // With the pointer still at the centre the tip must stay, which shows that the later hiding is
    // caused by the pointer leaving.
    QTest::qWait(150);
    EXPECT_TRUE(Lumafold::CToolTip::isTipVisible());
    QCursor::setPos(area.bottomRight() + QPoint(50, 50));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Lumafold::CToolTip::isTipVisible(); }, 2000));

    Lumafold::CToolTip::showText(area.bottomLeft(), QStringLiteral("说明"), &anchor, area);
    // An empty text takes a visible tip down at once, which is why no wait stands before the
    // check.
    Lumafold::CToolTip::showText(area.bottomLeft(), QString());
    EXPECT_FALSE(Lumafold::CToolTip::isTipVisible());
}

TEST(LumafoldShadow, TheShadowFollowsItsTarget)
{
    QWidget target;
    target.setGeometry(100, 100, 200, 150);
    Lumafold::CShadowWidget shadow;
    shadow.setShadowMode(1);
    shadow.setWidget(&target, 10);
    shadow.setAutoShow(true);
    EXPECT_FALSE(shadow.isVisible());
    EXPECT_TRUE(shadow.testAttribute(Qt::WA_TransparentForMouseEvents));

    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    EXPECT_TRUE(shadow.isVisible());
    // The margin of 10 is added on every side, so a 200 x 150 target gets a 220 x 170 shadow that
    // starts 10 px further left and up. After the resize to 300 x 200 it is 320 x 220.
    const QRect expected(target.mapToGlobal(QPoint(0, 0)) - QPoint(10, 10), target.size() + QSize(20, 20));
    EXPECT_EQ(shadow.geometry(), expected);

    target.resize(300, 200);
    EXPECT_EQ(shadow.size(), QSize(320, 220));
    target.hide();
    EXPECT_FALSE(shadow.isVisible());
}

// Owners set the flags of a tool window that takes no input; the shadow that
// shows is still bare, with no title bar or frame from the window manager.
TEST(LumafoldShadow, OwnersFlagsLeaveTheShadowFrameless)
{
    QWidget target;
    target.setGeometry(100, 100, 200, 150);
    Lumafold::CShadowWidget shadow;
    shadow.setWindowFlags(Qt::Tool | Qt::WindowTransparentForInput);
    shadow.setWidget(&target, 10);
    shadow.setAutoShow(true);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    ASSERT_TRUE(shadow.isVisible());
    EXPECT_TRUE(shadow.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(shadow.windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_EQ(Qt::Tool, shadow.windowType());
}

TEST(LumafoldShadow, TheEffectGrowsItsAreaAndDrawsItsColourOutsideTheWidget)
{
    Lumafold::CustomShadowEffect effect;
    effect.setTopBlurRadius(4);
    effect.setBottomBlurRadius(0);
    effect.setTopOffset(0, 0);
    effect.setBottomOffset(0, 10);
    // The area unites both shadows with the widget. The top one spreads 4 px each way, from -4 to
    // 104 across and -4 to 54 down; the bottom one is moved down to 10 to 60. Together they span
    // 108 x 64, although the bottom colour is still fully transparent.
    EXPECT_EQ(effect.boundingRectFor(QRectF(0, 0, 100, 50)), QRectF(-4, -4, 108, 64));
    EXPECT_EQ(effect.bottomColor().alpha(), 0);

    QWidget window;
    window.setStyleSheet(QStringLiteral("QWidget#back{background:#FFFFFF;} QWidget#card{background:#000000;}"));
    window.setObjectName(QStringLiteral("back"));
    window.resize(120, 120);
    auto *card = new QWidget(&window);
    card->setObjectName(QStringLiteral("card"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setGeometry(20, 20, 60, 40);
    auto *cardEffect = new Lumafold::CustomShadowEffect(card);
    // With this colour transparent, the red bottom shadow is the only one that can tint the pixels
    // read below.
    cardEffect->setColor(Qt::transparent);
    cardEffect->setBottomColor(QColor(255, 0, 0));
    cardEffect->setBottomOffset(0, 20);
    card->setGraphicsEffect(cardEffect);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The card covers rows 20 to 59 and its shadow rows 40 to 79, so row 70 shows shadow alone.
    // The point (100, 100) lies outside both and keeps the window's white.
    const QImage image = window.grab().toImage();
    // The card itself, then its red shadow 20 px lower, below the card.
    EXPECT_EQ(QColor(image.pixel(50, 30)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(image.pixel(50, 70)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(image.pixel(100, 100)), QColor(255, 255, 255));
}

} // namespace
