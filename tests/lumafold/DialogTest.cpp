/*
 * Shows the library's dialogs, clicks or closes them, and checks the results, sizes, positions and
 * pixels that callers depend on. A blocking exec() is driven by a timer started beforehand, while
 * other tests use show() and wait until the window is exposed, since layout and painting are
 * settled only then. Painting is judged by single pixels of a grabbed image, so the fixed sizes
 * and the coordinates read from them belong together. The last part runs dialogs through Escape
 * and the window manager's close and looks at which button was pressed.
 */
#include "CBaseDialog.h"
#include "CDialogWithBottom.h"
#include "CModalTipDialog.h"
#include "CPopoverDialog.h"
#include "CShadowWidget.h"
#include "LumafoldGlobal.h"
#include "WaysOut.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

using Lumafold::CBaseDialogWithBottom;
using Lumafold::CDialogWithBottom;
using Lumafold::CModalTipDialog;

// Runs exec() while action clicks something once the dialog is up.
int execAndThen(QDialog &dialog, const std::function<void()> &action)
{
    // exec() blocks, so the action is queued first and runs inside the loop that exec() starts. If
    // the window never appears, done(-1) ends the loop with a result no row expects, where the
    // test would otherwise hang.
    QTimer::singleShot(0, &dialog, [&dialog, action] {
        if (QTest::qWaitForWindowExposed(&dialog))
            action();
        else
            dialog.done(-1);
    });
    return dialog.exec();
}

TEST(BottomDialog, EachButtonEndsExecWithItsResult)
{
    struct Row {
        const char *name;
        // A function and not a pointer, because the dialog it picks from is built later, once for
        // each kind.
        std::function<QPushButton *(CBaseDialogWithBottom &)> button;
        bool callerConnectsClose;
        int expected;
    };
    const Row rows[] = {
        {"confirm", [](CBaseDialogWithBottom &d) { return d.GetConfirmBtn(); }, false, QDialog::Accepted},
        {"cancel", [](CBaseDialogWithBottom &d) { return d.GetCancelBtn(); }, false, QDialog::Rejected},
        {"close", [](CBaseDialogWithBottom &d) { return d.GetCloseBtn(); }, false, QDialog::Rejected},
        // A caller that also connects both buttons to close still reads 1 on confirm.
        {"confirm with close", [](CBaseDialogWithBottom &d) { return d.GetConfirmBtn(); }, true, QDialog::Accepted},
        {"cancel with close", [](CBaseDialogWithBottom &d) { return d.GetCancelBtn(); }, true, QDialog::Rejected},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (int kind = 0; kind < 2; ++kind) {
            std::unique_ptr<CBaseDialogWithBottom> dialog;
            if (kind == 0)
                dialog = std::make_unique<CModalTipDialog>();
            else
                dialog = std::make_unique<CDialogWithBottom>();
            // Slots run in the order they were connected, so the dialog's own link has already
            // accepted and hidden it when this close arrives. Closing a dialog that is already
            // hidden does not reject it, and the result stays at Accepted.
            if (row.callerConnectsClose) {
                QObject::connect(dialog->GetConfirmBtn(), &QPushButton::clicked, dialog.get(), &QWidget::close);
                QObject::connect(dialog->GetCancelBtn(), &QPushButton::clicked, dialog.get(), &QWidget::close);
            }
            QPushButton *button = row.button(*dialog);
            EXPECT_EQ(execAndThen(*dialog, [button] { QTest::mouseClick(button, Qt::LeftButton); }), row.expected);
            EXPECT_FALSE(dialog->isVisible());
        }
    }
}

TEST(BottomDialog, CallerCanCutTheConfirmLinkWithAStringDisconnect)
{
    CDialogWithBottom dialog;
    int callerClicks = 0;
    QObject::connect(dialog.GetConfirmBtn(), &QPushButton::clicked, [&callerClicks] { ++callerClicks; });
    // A string disconnect finds only connections that were also made with SIGNAL and SLOT. If the
    // dialog linked its button through member pointers, this call would return false and callers
    // could no longer cut the link.
    ASSERT_TRUE(QObject::disconnect(dialog.GetConfirmBtn(), SIGNAL(clicked()), &dialog, SLOT(accept())));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.GetConfirmBtn(), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible()) << "the caller decides when it closes";
    EXPECT_EQ(callerClicks, 1);
    // The cancel button keeps its own behaviour.
    QTest::mouseClick(dialog.GetCancelBtn(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

TEST(BottomDialog, CallerSlotRunsAfterTheDialogAcceptedAndMayShowItAgain)
{
    CDialogWithBottom dialog;
    // Both start values are the opposite of what is expected, so a slot that never ran fails the
    // checks.
    bool wasVisibleInSlot = true;
    int resultInSlot = -1;
    QObject::connect(dialog.GetConfirmBtn(), &QPushButton::clicked, &dialog, [&] {
        wasVisibleInSlot = dialog.isVisible();
        resultInSlot = dialog.result();
        dialog.show(); // a rename that failed: let the user correct it
    });
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.GetConfirmBtn(), Qt::LeftButton);
    EXPECT_FALSE(wasVisibleInSlot);
    EXPECT_EQ(resultInSlot, QDialog::Accepted);
    // Still visible after the click, so nothing in the dialog hides it again once the caller's
    // slot has returned.
    EXPECT_TRUE(dialog.isVisible());
}

TEST(BottomDialog, ContentGetsWhatTitleAndBottomBarLeave)
{
    struct Row {
        const char *name;
        bool hideTitle;
        bool hideButtons;
        QSize dialogSize;
        QSize contentSize;
    };
    // Title and bar together take 280 - 187 = 93 pixels of the height, and the bar alone 412 - 363
    // = 49, which leaves 44 for the title. With neither shown the content gets the whole dialog.
    const Row rows[] = {
        {"title and buttons", false, false, QSize(480, 280), QSize(480, 187)},
        {"no title", true, false, QSize(442, 412), QSize(442, 363)},
        {"neither", true, true, QSize(356, 370), QSize(356, 370)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CDialogWithBottom dialog;
        if (row.hideTitle)
            dialog.HideTitle();
        if (row.hideButtons) {
            // The two buttons are hidden by different routes, and the bar has to give up its
            // height all the same once neither is shown.
            dialog.SetConfirmBtnVisible(false);
            dialog.GetCancelBtn()->hide(); // callers also hide the button itself
        }
        dialog.setFixedSize(row.dialogSize);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.GetSetUpUiWidget()->size(), row.contentSize);
    }
}

TEST(BottomDialog, DefaultsAndSettersOfTheButtons)
{
    CDialogWithBottom dialog;
    EXPECT_EQ(dialog.GetConfirmBtn()->text(), QStringLiteral("确定"));
    EXPECT_EQ(dialog.GetCancelBtn()->text(), QStringLiteral("取消"));
    // Style sheets select the bar by this object name, so it is part of what callers rely on.
    EXPECT_EQ(dialog.GetConfirmBtn()->parentWidget()->objectName(), QStringLiteral("m_pBottomFrame"));
    EXPECT_EQ(dialog.GetCancelBtn()->parentWidget(), dialog.GetConfirmBtn()->parentWidget());
    dialog.SetConfirmBtnText(QStringLiteral("保存"));
    dialog.SetCancelBtnText(QStringLiteral("放弃"));
    EXPECT_EQ(dialog.GetConfirmBtn()->text(), QStringLiteral("保存"));
    EXPECT_EQ(dialog.GetCancelBtn()->text(), QStringLiteral("放弃"));
    // With this attribute set, closing would delete the dialog, which must not happen to one that
    // lives on the stack, as here.
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_DeleteOnClose));
}

TEST(BottomDialog, StyleSheetSelectsTheBottomBarThroughTheDialogClass)
{
    QWidget host;
    // The dialog inherits the sheet from its parent. The rule matches only if the bar is a
    // Lumafold::CFrame with this name somewhere below a CDialogWithBottom.
    host.setStyleSheet(QStringLiteral(
        "Lumafold--CDialogWithBottom Lumafold--CFrame#m_pBottomFrame{background-color:#00FF00;border:none;}"));
    CDialogWithBottom dialog(&host);
    dialog.setFixedSize(300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QWidget *bar = dialog.GetConfirmBtn()->parentWidget();
    // A small patch near the bar's left end; pixel (1, 1) of it is (3, 11) of the bar.
    const QImage image = bar->grab(QRect(2, 10, 4, 4)).toImage();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(0, 255, 0));
}

TEST(BaseDialog, ContentWindowFillsTheContentAreaAndAnEarlierOneIsKeptHidden)
{
    Lumafold::CBaseDialog dialog;
    auto *first = new QWidget;
    auto *second = new QWidget;
    // Tells after the exchange whether the first window was deleted or merely put aside.
    QPointer<QWidget> firstGuard(first);
    dialog.SetContentWnd(first);
    dialog.SetContentWnd(second);
    dialog.resize(400, 300);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(second->parentWidget(), dialog.GetSetUpUiWidget());
    EXPECT_EQ(second->geometry(), dialog.GetSetUpUiWidget()->rect());
    dialog.resize(500, 420);
    // Lets pending layout work finish, so that the content has taken up the new size before it is
    // compared.
    QApplication::processEvents();
    EXPECT_EQ(second->size(), dialog.GetSetUpUiWidget()->size());
    ASSERT_FALSE(firstGuard.isNull());
    EXPECT_FALSE(first->isVisible());
}

TEST(BaseDialog, ContentWindowSizeReachesTheDialog)
{
    // A dialog that sizes itself (adjustSize, a pop-over without a fixed
    // size) keeps the whole content window.
    CDialogWithBottom dialog;
    auto *content = new QWidget;
    // The content states its need only through a minimum size, which has to pass through the
    // dialog's layouts for adjustSize() to see it.
    content->setMinimumSize(520, 240);
    dialog.SetContentWnd(content);
    dialog.adjustSize();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_GE(content->width(), 520);
    EXPECT_GE(content->height(), 240);
    EXPECT_EQ(content->geometry(), dialog.GetSetUpUiWidget()->rect());
    // The bar's height comes on top of the 240, so the content must not get its room by squeezing
    // the buttons.
    EXPECT_GE(dialog.height(), 240 + dialog.GetConfirmBtn()->parentWidget()->height());
}

TEST(BaseDialog, ATranslucentDialogStillDrawsItsStyledBackground)
{
    // Dialogs with a shadow are translucent windows, for which the system
    // draws no background: the content must not stand on nothing.
    Lumafold::CBaseDialog dialog;
    dialog.setAttribute(Qt::WA_TranslucentBackground);
    dialog.setStyleSheet(QStringLiteral("Lumafold--CBaseDialog{background:#00FF00;}"));
    // With the title hidden and no content set, the middle of the dialog at (100, 60) shows the
    // dialog's own background.
    dialog.HideTitle();
    dialog.resize(200, 120);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QImage image = dialog.grab().toImage();
    EXPECT_EQ(image.pixelColor(100, 60), QColor(0, 255, 0));
}

TEST(BaseDialog, TheBottomBarIsSeparatedByOneLightLine)
{
    // Under the library's own style: one thin light line between the
    // content and the buttons, none dark, and none once the line is hidden.
    QString sheet;
    // The path is joined at compile time from a macro, and the call fills the sheet. Nothing below
    // means anything without the library's style, so a failed load ends the test here.
    ASSERT_TRUE(Lumafold::InitResource(QStringLiteral(TALVERO_BIN_DIR "/rcc/guiresource.rcc"), sheet, false));
    CDialogWithBottom dialog;
    dialog.setStyleSheet(sheet);
    dialog.HideTitle();
    dialog.setFixedSize(480, 280);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QWidget *bar = dialog.GetConfirmBtn()->parentWidget();
    const int x = 10;  // left of the buttons
    // Walks down one column of pixels and counts the rows that are not nearly white, so a line two
    // pixels thick counts as 2. A grey value below 250 makes a line and one below 160 a dark line.
    // The walk starts 8 pixels above the bar to catch a line on either side of the border.
    const auto linesAbove = [&](bool &dark) {
        const QImage image = dialog.grab().toImage();
        int lines = 0;
        dark = false;
        // From the content area's lower part down to the buttons' top.
        for (int y = bar->y() - 8; y < dialog.GetConfirmBtn()->mapTo(&dialog, QPoint(0, 0)).y(); ++y) {
            const int grey = qGray(image.pixel(x, y));
            lines += grey < 250 ? 1 : 0;
            dark = dark || grey < 160;
        }
        return lines;
    };
    bool dark = false;
    EXPECT_EQ(1, linesAbove(dark));
    EXPECT_FALSE(dark);
    dialog.SetLineVisible(false);
    QApplication::processEvents();
    EXPECT_EQ(0, linesAbove(dark));
    // A borderless bar, as some hints ask for, hides it too.
    dialog.SetLineVisible(true);
    // A sheet set on the widget itself outranks the one inherited from the dialog, so this removes
    // the border although the line was just switched on again.
    bar->setStyleSheet(QStringLiteral("border:none"));
    QApplication::processEvents();
    EXPECT_EQ(0, linesAbove(dark));
}

TEST(BaseDialog, DialogsSurviveBeingClosed)
{
    QPointer<CModalTipDialog> dialog(new CModalTipDialog);
    dialog->show();
    dialog->close();
    // Had close() scheduled a deletion, it would be carried out here and the guarded pointer would
    // turn null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(dialog.isNull());
    delete dialog.data();
}

TEST(BaseDialog, OwnsOneShadowThatStaysDetachedUntilTheCallerAttachesIt)
{
    // Declared outside the block so that it can be asked after the dialog is gone.
    QPointer<Lumafold::CShadowWidget> shadow;
    {
        Lumafold::CBaseDialog dialog;
        shadow = dialog.GetShadowWidget();
        ASSERT_FALSE(shadow.isNull());
        // A second call has to return the same object, so callers may fetch the shadow anew each
        // time without creating another.
        EXPECT_EQ(dialog.GetShadowWidget(), shadow.data());
        // Without a widget to follow, the shadow must stay hidden even when the dialog is shown.
        EXPECT_EQ(shadow->widget(), nullptr);
        dialog.show();
        EXPECT_FALSE(shadow->isVisible());
    }
    EXPECT_TRUE(shadow.isNull()) << "freed with its dialog";
}

TEST(ModalTipDialog, ModelChangesThePictureNotTheButtons)
{
    CModalTipDialog dialog;
    dialog.SetCancelBtnVisible(false);
    // The cancel button is hidden once, before the loop, and no change of model may bring it back.
    // isHidden() is used because the dialog is never shown, so isVisible() would be false for both
    // buttons.
    for (int model : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(model);
        dialog.setDialogModel(model);
        EXPECT_EQ(dialog.dialogModel(), model);
        EXPECT_TRUE(dialog.GetCancelBtn()->isHidden());
        EXPECT_FALSE(dialog.GetConfirmBtn()->isHidden());
    }
    // 4 is the value the loop left out. The model stays at 5, the last one the loop set.
    dialog.setDialogModel(4);
    EXPECT_EQ(dialog.dialogModel(), 5) << "an unknown kind changes nothing";
    dialog.setDialogPicture(QStringLiteral(":/GuiPublic/Common/common_feedback_warning_lg.svg"));
    EXPECT_EQ(dialog.dialogPicture(), QStringLiteral(":/GuiPublic/Common/common_feedback_warning_lg.svg"));
    dialog.setContentTitle(QStringLiteral("提示"));
    dialog.setContentText(QStringLiteral("<font color=#ff0000>账号已冻结</font><br>请联系管理员"));
    EXPECT_EQ(dialog.contentTitle(), QStringLiteral("提示"));
}

TEST(ModalTipDialog, WorksWithoutModalityThroughShow)
{
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    CModalTipDialog dialog(&owner);
    // Two settings that contradict each other, in the order a caller might make them: the later
    // setModal(false) has to win, as the check for NonModal shows.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setModal(false);
    dialog.setDialogSize(2);
    // The fixed size comes after the size kind and must hold exactly.
    dialog.setFixedSize(363, 168);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.size(), QSize(363, 168));
    EXPECT_EQ(dialog.windowModality(), Qt::NonModal);
    QTest::mouseClick(dialog.GetConfirmBtn(), Qt::LeftButton);
    // The confirm button works without exec() too: it hides the dialog, emits accepted once and
    // leaves the result to be read.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// A message box grows to its text, the size a caller fixed included, and
// draws its own edge: without a compositing manager there is no shadow.
TEST(ModalTipDialog, GrowsToItsTextAndDrawsItsFrame)
{
    // The text has no spaces, so wrapping has to break it between characters.
    const QString longLine = QStringLiteral("所选数据集中有图片尚未完成标注，开始训练前请先完成全部图片的标注并保存，否则这些图片不会参与训练");
    struct Row {
        const char *name;
        QString title;
        QString text;
        bool grows;
    };
    const Row rows[] = {
        {"short", QString(), QStringLiteral("即将退出客户端登录？"), false},
        {"long plain", QStringLiteral("提示"), longLine, true},
        {"long rich", QStringLiteral("账号或密码错误"),
         QStringLiteral("<font color=#ff0000>账号或密码错误</font> <br>%1").arg(longLine + longLine), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CModalTipDialog dialog;
        dialog.setContentTitle(row.title);
        dialog.setContentText(row.text);
        // Fixed after the texts are set. For a long text the dialog must still exceed these 363
        // pixels, up to a width of 600, while a short one leaves the size as it is.
        dialog.setFixedSize(363, 168);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        if (row.grows) {
            EXPECT_GT(dialog.width(), 363);
            EXPECT_LE(dialog.width(), 600);
        } else {
            EXPECT_EQ(QSize(363, 168), dialog.size());
        }
        // Every label shows its text whole, above the button bar.
        for (const char *name : {"m_modalTipDialogContentTitle", "m_modalTipDialogContentText"}) {
            auto *label = dialog.findChild<QLabel *>(QString::fromLatin1(name));
            ASSERT_TRUE(label) << name;
            // A hidden label takes no room, so there is nothing to measure.
            if (label->isHidden())
                continue;
            // heightForWidth() gives the height the wrapped text needs at the label's present
            // width; anything less would cut off lines.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
            // Label and button need not share a parent, so both are brought into the dialog's
            // coordinates before they are compared.
            const QRect onDialog(label->mapTo(&dialog, QPoint(0, 0)), label->size());
            EXPECT_LE(onDialog.bottom(), dialog.GetConfirmBtn()->mapTo(&dialog, QPoint(0, 0)).y()) << name;
        }
        const QImage picture = dialog.grab().toImage();
        const QColor edge(0xC4, 0xC8, 0xD6);
        // The middle of each side. The last column and row are width - 1 and height - 1, where an
        // edge drawn one pixel too far out would be missing.
        for (const QPoint &at : {QPoint(0, picture.height() / 2), QPoint(picture.width() - 1, picture.height() / 2),
                                 QPoint(picture.width() / 2, 0), QPoint(picture.width() / 2, picture.height() - 1)})
            EXPECT_EQ(edge, picture.pixelColor(at)) << at.x() << "," << at.y();
    }
}

// Qt places an unplaced dialog up and left of its owner's centre by a window
// frame it guesses; the library's frameless dialogs open centred, and a
// dialog the caller placed stays where it was put.
TEST(BaseDialog, OpensCentredOnItsOwnersWindowUnlessPlaced)
{
    // Within the test platform's 800 x 600 screen, which the dialog keeps to.
    QWidget owner(nullptr, Qt::FramelessWindowHint);
    owner.setGeometry(50, 40, 700, 520);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    QWidget inner(&owner);
    inner.setGeometry(10, 10, 100, 100);
    // A child widget as parent must give the same place as its window, so the small inner widget
    // in the corner must not draw the dialog towards itself.
    for (QWidget *parent : {&owner, &inner}) {
        CDialogWithBottom dialog(parent);
        dialog.setFixedSize(420, 300);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The owner spans 50 to 749 and 40 to 559, so its centre is (399, 299). A dialog of 420 x
        // 300 has that centre with its corner at (190, 150).
        EXPECT_EQ(owner.geometry().center(), dialog.geometry().center());
    }
    CDialogWithBottom placed(&owner);
    placed.setFixedSize(300, 200);
    // Moving the dialog before the first show is what marks it as placed by the caller.
    placed.move(60, 50);
    placed.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&placed));
    EXPECT_EQ(QPoint(60, 50), placed.pos());
}

TEST(PopoverDialog, ClickOutsideClosesItWithAHideEvent)
{
    QWidget window;
    window.resize(600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Lumafold::CPopoverDialog popover(&window, 1);
    // Without a margin the content area fills the whole pop-over, which is why it is expected to
    // measure 133 x 149 below.
    popover.setContentMargin(0);
    popover.setFixedSize(133, 149);
    // The target is given in screen coordinates, hence the mapping from the window.
    popover.setTargetRect(QRect(window.mapToGlobal(QPoint(100, 50)), QSize(40, 20)));

    // Counts hide events, on which callers may hang their clean-up. The filter returns false so
    // that the pop-over still handles the event itself.
    struct HideWatcher : QObject {
        int hides = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            hides += event->type() == QEvent::Hide ? 1 : 0;
            return false;
        }
    } watcher;
    popover.installEventFilter(&watcher);
    popover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    // Being Qt's active popup is what lets the pop-over receive clicks made outside it.
    EXPECT_EQ(QApplication::activePopupWidget(), &popover);
    EXPECT_EQ(popover.GetSetUpUiWidget()->size(), QSize(133, 149));
    // The target ends at y = 50 + 20 = 70 and a gap of 4 follows, which gives 74. Direction 1
    // lines up the left edges at x = 100.
    EXPECT_EQ(popover.pos(), window.mapToGlobal(QPoint(100, 74)));

    // A click inside keeps it; a click elsewhere in the window closes it.
    QTest::mouseClick(popover.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(popover.isVisible());
    // The clicks are sent to the QWindow and not to a widget, so they take the route of real
    // input, on which Qt hands them to an open popup first.
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(500, 350));
    QApplication::processEvents();
    EXPECT_FALSE(popover.isVisible());
    EXPECT_EQ(watcher.hides, 1);
}

// Shown first and pointed afterwards, as the home window's training results
// are, and grown by content that arrives later: it ends against its target.
TEST(PopoverDialog, AShownPopoverFollowsItsTargetDirectionAndSize)
{
    QWidget window;
    window.setGeometry(100, 100, 600, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QWidget button(&window);
    button.setGeometry(450, 350, 100, 30);
    Lumafold::CPopoverDialog popover(&button, 1);
    popover.resize(200, 100);
    popover.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popover));
    // Taken from the button after the window is exposed, when its position on the screen is known.
    const QRect target(button.mapToGlobal(QPoint(0, 0)), button.size());
    popover.setTargetRect(target);
    popover.setPopoverDirection(6);
    // QRect's bottom is the last row inside, so top - 5 leaves the four rows top - 4 to top - 1
    // free: the same gap of 4 as below a target.
    EXPECT_EQ(popover.geometry().bottomRight(), QPoint(target.right(), target.top() - 5));
    // Growing must keep the corner next to the target in place, so the added 100 x 50 pixels go to
    // the left and upwards.
    popover.resize(300, 150);
    EXPECT_EQ(popover.geometry().bottomRight(), QPoint(target.right(), target.top() - 5));
}

TEST(PopoverDialog, PlacesItselfAgainstTheTargetByDirection)
{
    const QRect target(400, 300, 100, 20); // right edge 499, bottom 319
    const QSize size(60, 40);
    struct Row {
        int direction;
        QPoint topLeft;
    };
    // Directions 0 to 2 go below, at y = 320 + 4 = 324: centred at x = 400 + (100 - 60) / 2 = 420,
    // then flush left at 400 and flush right at 440. Direction 3 goes left, at x = 400 - 60 - 4 =
    // 336, and 4 goes right, at 500 + 4 = 504, both centred at y = 300 - 10 = 290. Directions 5 to
    // 7 go above, at y = 300 - 40 - 4 = 256.
    const Row rows[] = {
        {0, {420, 324}}, {1, {400, 324}}, {2, {440, 324}}, {3, {336, 290}},
        {4, {504, 290}}, {5, {400, 256}}, {6, {440, 256}}, {7, {420, 256}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.direction);
        // The empty screen rectangle leaves the plain arithmetic of the table, with no limit
        // applied.
        EXPECT_EQ(Lumafold::CPopoverDialog::popoverGeometry(target, size, row.direction, QRect()).topLeft(),
                  row.topLeft);
    }
    // Kept on the screen.
    const QRect screen(0, 0, 800, 600);
    // Unlimited, direction 1 would give (780, 599). The screen allows at most 800 - 60 = 740 and
    // 600 - 40 = 560.
    EXPECT_EQ(Lumafold::CPopoverDialog::popoverGeometry(QRect(780, 590, 10, 5), size, 1, screen).topLeft(),
              QPoint(740, 560));
}

} // namespace

using Lumafold::CBaseDialog;

// Every frameless dialog of the library draws its edge over its parts: with
// no compositing manager there is no shadow, and a white dialog on a white
// page would have none. The confirm button still draws where it stands.
TEST(BaseDialog, EveryDialogDrawsItsEdgeOverItsParts)
{
    struct Row {
        const char *name;
        // Returns a new dialog that the loop takes over in a unique_ptr.
        std::function<CBaseDialog *()> make;
    };
    const Row rows[] = {
        {"plain", [] {
             auto *dialog = new CBaseDialog;
             dialog->SetTitle(QStringLiteral("选择校验集"));
             auto *content = new QWidget;
             // An opaque white content over the content area would hide an edge drawn only on the
             // dialog's own background.
             content->setStyleSheet(QStringLiteral("background-color:#ffffff;"));
             content->setAutoFillBackground(true);
             dialog->SetContentWnd(content);
             return dialog;
         }},
        {"with bottom, title hidden", [] {
             auto *dialog = new CDialogWithBottom;
             dialog->HideTitle();
             dialog->SetConfirmBtnText(QStringLiteral("开始上传"));
             // The QWidget selector also reaches the dialog's children, so its parts paint
             // themselves white.
             dialog->setStyleSheet(QStringLiteral("QWidget{background-color:#ffffff;}"));
             return dialog;
         }},
        {"message", [] {
             auto *dialog = new CModalTipDialog;
             dialog->setContentText(QStringLiteral("确定结束标注吗？"));
             return dialog;
         }},
        // As the upload requirement notes are made: translucent for a shadow.
        {"translucent, with its shadow", [] {
             auto *dialog = new CDialogWithBottom;
             dialog->HideTitle();
             dialog->setAttribute(Qt::WA_TranslucentBackground);
             dialog->setStyleSheet(QStringLiteral("QWidget{background-color:#ffffff;}"));
             // The shadow starts unattached, so a caller that wants one has to bind it to the
             // dialog and ask for it to show along with it.
             dialog->GetShadowWidget()->setWidget(dialog, 2);
             dialog->GetShadowWidget()->setAutoShow(true);
             return dialog;
         }},
    };
    const QColor edge(0xC4, 0xC8, 0xD6);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<CBaseDialog> dialog(row.make());
        dialog->setFixedSize(442, 300);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        const QImage picture = dialog->grab().toImage();
        // For 442 x 300 the last column is 441 and the last row 299. Two opposite corners are read
        // as well, so the sides have to meet there.
        for (const QPoint &at : {QPoint(0, 150), QPoint(441, 150), QPoint(221, 0), QPoint(221, 299), QPoint(0, 0),
                                 QPoint(441, 299)})
            EXPECT_EQ(edge, picture.pixelColor(at)) << at.x() << "," << at.y();
        // Guards against a dialog that is simply filled with the edge colour, which would pass the
        // checks above.
        EXPECT_NE(edge, picture.pixelColor(221, 150));
        // The cast gives null for the plain dialog, and the confirm button is then not checked.
        auto *dialogWithBottom = qobject_cast<CBaseDialogWithBottom *>(dialog.get());
        if (dialogWithBottom && dialogWithBottom->GetConfirmBtn()->isVisible()) {
            QPushButton *confirm = dialogWithBottom->GetConfirmBtn();
            const QPoint middle = confirm->mapTo(dialog.get(), confirm->rect().center());
            // The button grabbed alone and the same point in the dialog's picture must agree,
            // which shows that whatever draws the edge does not cover the parts inside it.
            EXPECT_EQ(confirm->grab().toImage().pixelColor(confirm->rect().center()), picture.pixelColor(middle));
        }
    }
}

namespace {

// ---- Escape and the window manager's close ----

// What Escape (as the window system delivers it, to the dialog's window)
// and the window manager's close do: they press the dialog's way out (the
// title's close button, else the bottom bar's cancel, else the button the
// caller names) with everything connected to it; a dialog that shows no way
// out but its answers stays, as does one told to ignore them; a pop-over
// closes.
TEST(BaseDialog, EscapeAndTheWindowManagersClosePressTheDialogsOwnWayOut)
{
    // What one row hands to the loop. Both pointers refer to widgets inside the dialog and are
    // valid only as long as it lives; null means the row has no such button to watch.
    struct Made
    {
        std::unique_ptr<Lumafold::CBaseDialog> dialog;
        QAbstractButton *wayOut = nullptr;  // the button expected to be pressed, if any
        QAbstractButton *answer = nullptr;  // a button that must not be pressed
    };
    struct Row
    {
        const char *name;
        // Called once for each way of closing, because a dialog that has been closed or answered
        // no longer fits the next run.
        std::function<Made()> make;
        bool closes;
    };
    const Row rows[] = {
        {"the title's close button",
         [] {
             Made m;
             auto *d = new Lumafold::CDialogWithBottom;
             m.dialog.reset(d);
             m.wayOut = d->GetCloseBtn();
             m.answer = d->GetConfirmBtn();
             return m;
         },
         true},
        {"the cancel button where the title shows none",
         [] {
             Made m;
             auto *d = new Lumafold::CDialogWithBottom;
             // The title stays but loses its close button, so the bottom bar's cancel is next in
             // line.
             d->SetCloseBtnVisible(false);
             m.dialog.reset(d);
             m.wayOut = d->GetCancelBtn();
             m.answer = d->GetConfirmBtn();
             return m;
         },
         true},
        {"only answers: nothing",
         [] {
             Made m;
             auto *d = new Lumafold::CDialogWithBottom;
             // Hiding the title takes its close button along, and with cancel hidden too only the
             // confirm button is left. Escape must not be taken for that answer.
             d->HideTitle();
             d->SetCancelBtnVisible(false);
             m.dialog.reset(d);
             m.answer = d->GetConfirmBtn();
             return m;
         },
         false},
        {"no title and no buttons: nothing",
         [] {
             Made m;
             m.dialog.reset(new Lumafold::CBaseDialog);
             m.dialog->HideTitle();
             return m;
         },
         false},
        {"a close button of its own content",
         [] {
             Made m;
             m.dialog.reset(new Lumafold::CBaseDialog);
             m.dialog->HideTitle();
             auto *own = new QPushButton(QStringLiteral("x"), m.dialog->GetSetUpUiWidget());
             // This button accepts and does not reject, so the row shows that the way out is a
             // real press with whatever the caller connected to it.
             QObject::connect(own, &QPushButton::clicked, m.dialog.get(), &QDialog::accept);
             m.dialog->setEscapeButton(own);
             m.wayOut = own;
             return m;
         },
         true},
        {"ignored",
         [] {
             Made m;
             m.dialog.reset(new Lumafold::CBaseDialog);
             // The close button is still there in this row. It is noted as the answer, so a press
             // on it fails the test.
             m.dialog->setEscapeIgnored(true);
             m.answer = m.dialog->GetCloseBtn();
             return m;
         },
         false},
        {"rejects without a button",
         [] {
             Made m;
             m.dialog.reset(new Lumafold::CBaseDialog);
             m.dialog->HideTitle();
             // The title is hidden as in the row that stays open; this setting alone makes the
             // difference. There is no button to watch, so only the closing is checked.
             m.dialog->setEscapeRejectsWithoutButton(true);
             return m;
         },
         true},
        {"a pop-over",
         [] {
             Made m;
             m.dialog.reset(new Lumafold::CPopoverDialog);
             return m;
         },
         true},
    };
    for (const Row &row : rows) {
        for (const auto &way : waysout::escapeAndClose()) {
            SCOPED_TRACE(std::string(row.name) + ", " + way.name);
            Made made = row.make();
            QDialog *dialog = made.dialog.get();
            dialog->resize(300, 200);
            dialog->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            // A key press goes to the active window, so the dialog asks to be it before Escape is
            // sent.
            dialog->activateWindow();
            QSignalSpy rejected(dialog, &QDialog::rejected);
            // Held by pointer because a spy needs a button to watch, and some rows have none.
            std::unique_ptr<QSignalSpy> pressed;
            std::unique_ptr<QSignalSpy> answered;
            if (made.wayOut)
                pressed = std::make_unique<QSignalSpy>(made.wayOut, &QAbstractButton::clicked);
            if (made.answer)
                answered = std::make_unique<QSignalSpy>(made.answer, &QAbstractButton::clicked);
            // Goes in at the window handle, so the event takes the path of real input before it
            // reaches the dialog.
            way.run(dialog->windowHandle());
            QCoreApplication::processEvents();
            EXPECT_EQ(!row.closes, dialog->isVisible());
            if (pressed) {
                // Exactly one click: the closing that follows from it must not press the button a
                // second time.
                EXPECT_EQ(1, pressed->count());
            }
            if (answered) {
                EXPECT_EQ(0, answered->count());
            }
            // A dialog that stays must not report a rejection either, since callers may act on the
            // signal alone. Rows that close are not held to it, because their button may accept.
            if (!row.closes) {
                EXPECT_EQ(0, rejected.count());
            }
        }
    }
}

// A close by code keeps QDialog's meaning: it rejects a dialog that shows
// no way out to the user.
TEST(BaseDialog, ACloseByCodeStillRejects)
{
    Lumafold::CDialogWithBottom dialog;
    // The same set-up as the row with only answers above, which Escape and the window manager's
    // close leave open.
    dialog.HideTitle();
    dialog.SetCancelBtnVisible(false);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    // close() called by the program has to get through where the user's close does not, hiding the
    // dialog and reporting one rejection.
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(1, rejected.count());
}

} // namespace
