/*
 * Hides instead of closing, so the object and its dates survive. On cancel, the base class's
 * earlier connection restores the confirmed range before the hide runs.
 */
#include "CBeginEndCalendarTimePopup.h"

#include "CPushButton.h"

namespace Lumafold {

CBeginEndCalendarTimePopup::CBeginEndCalendarTimePopup(bool flag, QWidget *parent)
    : CBeginEndCalendarWidget(parent)
{
    Q_UNUSED(flag)
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_StyledBackground);
    connect(this, &CBeginEndCalendarWidget::SignalDateChanged, this, &QWidget::hide);
    connect(cancelButton(), &QPushButton::clicked, this, &QWidget::hide);
}

} // namespace Lumafold
