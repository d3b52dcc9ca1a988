/*
 * Places a frameless pop-up next to a target rectangle and keeps it on the screen. The setters for
 * direction and target, the resize handler and setVisible() all lead to placeAgainstTarget(),
 * which settles target, size and screen and leaves the arithmetic to the static popoverGeometry().
 * While the window is hidden the setters only store their values, and the move happens just before
 * it is shown. Only the position is changed here, never the size.
 */
#include "CPopoverDialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace Lumafold {

namespace {
constexpr int kGap = 4;
constexpr int kDefaultMargin = 8;
} // namespace

CPopoverDialog::CPopoverDialog(QWidget *parent, int direction)
    : CBaseDialog(parent)
{
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    HideTitle();
    // Closed by any click outside it, a pop-over closes on Escape too.
    setEscapeRejectsWithoutButton(true);
    setPopoverDirection(direction);
    setContentMargin(kDefaultMargin);
}

// A shown pop-over follows a new direction, target or size at once: callers
// show it first and then point it, and its content arrives later still.
void CPopoverDialog::setPopoverDirection(int direction)
{
    m_direction = (direction >= 0 && direction <= 7) ? direction : 1;
    if (isVisible())
        placeAgainstTarget();
}

void CPopoverDialog::setContentMargin(int margin)
{
    // A negative margin counts as 0.
    margin = std::max(margin, 0);
    mainLayout()->setContentsMargins(margin, margin, margin, margin);
}

void CPopoverDialog::setTargetRect(const QRect &globalRect)
{
    // Passing an invalid rectangle, such as a default QRect, brings back the placement against the
    // parent.
    m_targetRect = globalRect;
    if (isVisible())
        placeAgainstTarget();
}

void CPopoverDialog::resizeEvent(QResizeEvent *event)
{
    CBaseDialog::resizeEvent(event);
    // Placing only moves the window, so it cannot set off another resize event and loop.
    if (isVisible())
        placeAgainstTarget();
}

QRect CPopoverDialog::popoverGeometry(const QRect &target, const QSize &size, int direction, const QRect &screen)
{
    // QRect::bottom() and right() are the last pixels inside the rectangle, hence the + 1. For a
    // target at (100, 200) of 80 x 30 and a pop-over of 200 x 100, bottom() is 229, so below is
    // 229 + 1 + 4 = 234 and above is 200 - 4 - 100 = 96.
    const int below = target.bottom() + 1 + kGap;
    const int above = target.top() - kGap - size.height();
    // With the same numbers centredX is 100 + (80 - 200) / 2 = 40 and rightAligned is 179 + 1 -
    // 200 = -20, which the clamping below brings back to 0 on a screen that starts at 0.
    const int centredX = target.left() + (target.width() - size.width()) / 2;
    const int centredY = target.top() + (target.height() - size.height()) / 2;
    const int leftAligned = target.left();
    const int rightAligned = target.right() + 1 - size.width();

    QPoint topLeft;
    switch (direction) {
    case 0: topLeft = QPoint(centredX, below); break;
    case 2: topLeft = QPoint(rightAligned, below); break;
    case 3: topLeft = QPoint(target.left() - kGap - size.width(), centredY); break;
    case 4: topLeft = QPoint(target.right() + 1 + kGap, centredY); break;
    case 5: topLeft = QPoint(leftAligned, above); break;
    case 6: topLeft = QPoint(rightAligned, above); break;
    case 7: topLeft = QPoint(centredX, above); break;
    case 1:
    default: topLeft = QPoint(leftAligned, below); break;
    }

    QRect placed(topLeft, size);
    if (screen.isValid()) {
        // std::clamp needs its lower bound not to exceed the upper one. The inner max ensures that
        // when the pop-over is wider than the screen, and then its left edge stays visible. The
        // next line does the same for the height and the top edge.
        placed.moveLeft(std::clamp(placed.left(), screen.left(), std::max(screen.left(), screen.right() + 1 - size.width())));
        placed.moveTop(std::clamp(placed.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height())));
    }
    return placed;
}

void CPopoverDialog::placeAgainstTarget()
{
    QRect target = m_targetRect;
    // Without a valid target the parent's area is used, turned into screen coordinates because the
    // target is expected in those.
    if (!target.isValid() && parentWidget())
        target = QRect(parentWidget()->mapToGlobal(QPoint(0, 0)), parentWidget()->size());
    // With neither a target nor a parent of some size, the window stays where it is.
    if (!target.isValid())
        return;
    // Until a widget has been resized, size() is only a default, so a first placement uses the
    // size hint, raised to the minimum size.
    const QSize size = testAttribute(Qt::WA_Resized) ? this->size() : sizeHint().expandedTo(minimumSize());
    // The screen under the target's centre sets the limits, not the one the pop-over was last on.
    // A centre that lies on no screen falls back to the primary one.
    QScreen *screen = QGuiApplication::screenAt(target.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    move(popoverGeometry(target, size, m_direction, available).topLeft());
}

void CPopoverDialog::setVisible(bool visible)
{
    // Placed before the base class shows it, so the window does not appear at its old position
    // first. Showing it while it is already visible does not move it.
    if (visible && !isVisible())
        placeAgainstTarget();
    CBaseDialog::setVisible(visible);
}

} // namespace Lumafold
