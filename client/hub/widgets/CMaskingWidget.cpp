#include "hub/widgets/CMaskingWidget.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

CMaskingWidget::CMaskingWidget(QWidget *parent)
    : QFrame(parent)
{
    // Polished with its sheet when it is first polished or shown, once.
    setStyleSheet(QStringLiteral("QFrame{background-color:rgba(77,77,77,0.4); border-radius:2px;}"));
}

void CMaskingWidget::paintEvent(QPaintEvent * /*event*/)
{
    // Let the style draw the style sheet's background with its round corners.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void CMaskingWidget::mousePressEvent(QMouseEvent *event)
{
    emit sigMaskFrameClicked();
    QFrame::mousePressEvent(event);
}
