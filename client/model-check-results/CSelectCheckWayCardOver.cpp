/*
 * Paints the frame of a card and shows a mark in its corner, both driven by the one flag that
 * setSelected stores.
 */
#include "CSelectCheckWayCardOver.h"

#include "CLabel.h"

#include <QPainter>
#include <QPen>

CSelectCheckWayCardOver::CSelectCheckWayCardOver(QWidget *parent)
    : QWidget(parent)
{
    // Presses, enters and leaves reach the card below; without this the overlay, which covers it
    // fully, would take them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_markLabel = new Lumafold::CLabel(this);
    m_markLabel->setFixedSize(32, 32);
    m_markLabel->setObjectName(QStringLiteral("slectMarkLabel"));
    m_markLabel->setStyleSheet(
        QStringLiteral("#slectMarkLabel{border-image: url(:/picture/Resources/picture/img_tag_pic_selected.png);}"));
    m_markLabel->hide();
}

void CSelectCheckWayCardOver::setSelected(bool selected)
{
    m_selected = selected;
    m_markLabel->setVisible(selected);
    update();
}

void CSelectCheckWayCardOver::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_selected ? QPen(QColor(53, 105, 244, 255), 2) : QPen(QColor(104, 130, 188, 59), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(4, 4, width() - 8, height() - 8), 4, 4, Qt::AbsoluteSize);
}

void CSelectCheckWayCardOver::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // 36 is the mark's 32 plus the frame's inset of 4: at width 205 the mark spans 169 to 201,
    // where the frame's right edge lies.
    m_markLabel->move(width() - 36, 4);
}
