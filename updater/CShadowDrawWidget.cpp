#include "CShadowDrawWidget.h"

#include <QPainter>
#include <QStyleOption>

CShadowDrawWidget::CShadowDrawWidget(QWidget* parent) : QFrame(parent) {}

CShadowDrawWidget::~CShadowDrawWidget() = default;

void CShadowDrawWidget::paintEvent(QPaintEvent*)
{
    // The style sheet's background (white, rounded) is the shape to blur.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
