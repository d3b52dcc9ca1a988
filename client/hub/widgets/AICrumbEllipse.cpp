#include "hub/widgets/AICrumbEllipse.h"

#include "hub/widgets/HoverLook.h"

AICrumbEllipse::AICrumbEllipse(QWidget *parent)
    : Lumafold::CIconPushButton(parent)
{
    // A leave the window system never sent (a modal dialog came between)
    // still takes the hover look away.
    HoverLook::sendMissingLeaves(this);
}

void AICrumbEllipse::enterEvent(QEvent *event)
{
    emit enterEllipse();
    Lumafold::CIconPushButton::enterEvent(event);
}

void AICrumbEllipse::leaveEvent(QEvent *event)
{
    emit leaveEllipse();
    Lumafold::CIconPushButton::leaveEvent(event);
}

void AICrumbEllipse::mousePressEvent(QMouseEvent *event)
{
    emit pressEllipse();
    Lumafold::CIconPushButton::mousePressEvent(event);
}

void AICrumbEllipse::mouseReleaseEvent(QMouseEvent *event)
{
    emit releaseEllipse();
    Lumafold::CIconPushButton::mouseReleaseEvent(event);
}
