/*
 * Draws the time line's frame cursor: a marker picture chosen by mouse state, with a text label to
 * its right. The event handlers only set m_hovered or m_pressed and ask for a repaint; paint then
 * reads these flags. The label is built anew at every paint from m_frame, which is set from
 * outside, and from the picture path that the scene's container gives for it.
 */
#include "EditTimePos.h"

#include "EditWndContainer.h"
#include "MarquellResources.h"
#include "SliceScene.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

// Only remembers the scene; the item is not added to it here. Hover events are off by default in
// Qt, so the hover handlers depend on the last call.
EditTimePos::EditTimePos(SliceScene *scene)
    : m_scene(scene)
{
    InitMarquellResources();
    m_normal.load(QStringLiteral(":/Velistra/Resources/EditTimePos_Normal.png"));
    m_hover.load(QStringLiteral(":/Velistra/Resources/EditTimePos_Hover.png"));
    m_selected.load(QStringLiteral(":/Velistra/Resources/EditTimePos_Selected.png"));
    setAcceptHoverEvents(true);
}

QRectF EditTimePos::boundingRect() const
{
    return QRectF(0, 0, 14, 184);
}

QString EditTimePos::LabelText() const
{
    // Without a scene or container, or with a frame outside the picture list, the path is empty
    // and frame 7 reads "7f".
    const QString path = m_scene && m_scene->Container() ? m_scene->Container()->GetPicturePath(m_frame) : QString();
    if (path.isEmpty())
        return QString::number(m_frame) + QStringLiteral("f");
    const QString shortText = QStringLiteral("序号:%1f").arg(m_frame);
    const QString longText = shortText + QStringLiteral(",文件:") + QFileInfo(path).fileName();
    return QFontMetrics(QApplication::font()).horizontalAdvance(longText) > 300 ? shortText : longText;
}

void EditTimePos::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QPen red(QColor(255, 0, 0), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    painter->setPen(red);
    // Pressed is tested before hovered, as a held cursor is usually under the mouse as well. At
    // rest m_selected is drawn.
    const QPixmap &picture = m_pressed ? m_normal : (m_hovered ? m_hover : m_selected);
    painter->drawPixmap(QRectF(0, 0, 14, 184), picture, QRectF(picture.rect()));
    const QString text = LabelText();
    const int width = QFontMetrics(QApplication::font()).horizontalAdvance(text);
    // The box has a minimum width: a text 30 pixels wide gets 50 + 4 = 54, one of 80 gets 84. The
    // box appears only with antialiasing on, the text in either case.
    const int boxWidth = qMax(width, 50);
    if (painter->testRenderHint(QPainter::Antialiasing)) {
        painter->setPen(QColor(0, 0, 0, 60));
        painter->setBrush(QColor(255, 255, 255, 150));
        painter->drawRoundedRect(QRectF(14, 0, boxWidth + 4, 18), 5, 5);
    }
    painter->setPen(red);
    painter->setFont(QApplication::font());
    painter->drawText(QRectF(15, 1, boxWidth + 2, 16), Qt::AlignCenter, text);
}

void EditTimePos::hoverEnterEvent(QGraphicsSceneHoverEvent *)
{
    m_hovered = true;
    update();
}

void EditTimePos::hoverLeaveEvent(QGraphicsSceneHoverEvent *)
{
    m_hovered = false;
    update();
}

// The event stays accepted, which makes this item the mouse grabber, so the release reaches it
// even when the mouse has moved off.
void EditTimePos::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    update();
}

void EditTimePos::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    m_pressed = false;
    update();
}
