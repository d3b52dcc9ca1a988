#include "hub/widgets/AICrumbEllipse.h"

AICrumbEllipse::AICrumbEllipse(QWidget *parent)
    : Lumafold::CIconPushButton(parent)
{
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
