#pragma once

// A pop-over: a frameless pop-up window without title that places itself
// against a target rectangle on the screen (or against its parent) when it
// is shown. As a Qt::Popup it closes on a click outside it, which delivers
// a hide event. Callers may replace the window flags; the placement stays.

#include "CBaseDialog.h"

#include <QRect>

namespace Lumafold {

class CPopoverDialog : public CBaseDialog
{
    Q_OBJECT

public:
    // Direction values: 0 below the target, centred; 1 below, left edges
    // aligned; 2 below, right edges aligned; 3 left of it; 4 right of it;
    // 5 above, left edges aligned; 6 above, right edges aligned; 7 above,
    // centred. Other values count as 1.
    explicit CPopoverDialog(QWidget *parent = nullptr, int direction = 1);

    void setPopoverDirection(int direction);
    int popoverDirection() const { return m_direction; }
    // Room between the pop-over's edge and its content widget.
    void setContentMargin(int margin);
    // The rectangle to point at, in screen coordinates.
    void setTargetRect(const QRect &globalRect);
    QRect targetRect() const { return m_targetRect; }

    // Where a pop-over of the given size goes for target and direction, kept
    // inside screen when screen is valid.
    static QRect popoverGeometry(const QRect &target, const QSize &size, int direction, const QRect &screen);

    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeAgainstTarget();

    QRect m_targetRect;
    int m_direction = 1;
};

} // namespace Lumafold
