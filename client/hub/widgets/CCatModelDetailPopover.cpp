/*
 * Paints a bubble with an arrow and keeps a container widget inside it for one piece of content.
 * The geometry lives in static functions of the size and arrow settings: paintEvent joins bodyRect
 * and arrowPolygon into one filled path, and resizeEvent places the container by containerRect.
 * The two drawing functions must agree on margin and arrow height, or the arrow would come away
 * from the body. setContentWidget swaps the content inside the container and does not touch the
 * painted shape.
 */
#include "hub/widgets/CCatModelDetailPopover.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The body's distance from the widget's edges, equal to the shadow's blur radius; the arrow's tip
// reaches this line too.
constexpr int kMargin = 15;
constexpr qreal kRadius = 3.0;

}  // namespace

CCatModelDetailPopover::CCatModelDetailPopover(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CCatModelDetailPopover"));
    // The flag alone keeps it a child widget that floats over its siblings.
    setWindowFlags(Qt::FramelessWindowHint);
    m_shadow = new QGraphicsDropShadowEffect(this);
    // With no offset the shadow spreads evenly on all sides. The effect works on what the widget
    // paints, so the shadow follows the arrow as well.
    m_shadow->setOffset(0, 0);
    m_shadow->setColor(QColor(172, 172, 172, 255));
    m_shadow->setBlurRadius(15);
    setGraphicsEffect(m_shadow);
    m_container = new QWidget(this);
    m_container->setObjectName(QStringLiteral("popoverContainer"));
}

CCatModelDetailPopover::~CCatModelDetailPopover() = default;

void CCatModelDetailPopover::setContentWidget(QWidget *widget)
{
    // Destroying the hosted widget and then hosting it would host a
    // destroyed widget: the same widget again is a no-op.
    if (!widget || widget == m_content)
        return;
    if (!m_layout) {
        // The layout is created with the first content and kept for later ones.
        m_layout = new QVBoxLayout(m_container);
        m_layout->setSpacing(0);
        m_layout->setContentsMargins(0, 0, 0, 0);
    } else {
        if (m_content) {
            m_layout->removeWidget(m_content);
            // Deleted at once, so callers must not keep a pointer to the old content, nor delete
            // hosted content themselves: m_content is a plain pointer.
            delete m_content;
        }
        while (QLayoutItem *item = m_layout->takeAt(0))
            delete item;
    }
    // Adding to the layout makes the widget a child of the container, which destroys it together
    // with the popover.
    m_layout->addWidget(widget);
    m_content = widget;
}

// The arrow's height is taken off the side it stands on. For 300x200, arrow on top and height 15,
// the body is at (15, 30) and measures 270x155.
QRect CCatModelDetailPopover::bodyRect(int direction, const QSize &size, int arrowHeight)
{
    const int w = size.width();
    const int h = size.height();
    switch (direction) {
    case ArrowLeft: return QRect(kMargin + arrowHeight, kMargin, w - 2 * kMargin - arrowHeight, h - 2 * kMargin);
    case ArrowRight: return QRect(kMargin, kMargin, w - 2 * kMargin - arrowHeight, h - 2 * kMargin);
    case ArrowTop: return QRect(kMargin, kMargin + arrowHeight, w - 2 * kMargin, h - 2 * kMargin - arrowHeight);
    case ArrowBottom: return QRect(kMargin, kMargin, w - 2 * kMargin, h - 2 * kMargin - arrowHeight);
    default: return QRect();
    }
}

// The offset counts from the widget's own edge, not the body's. On top, with offset 50 and size
// 15x15, half is 7 and the points are (50, 30), (57, 15) and (65, 30); y 30 is the body's top
// edge.
QPolygon CCatModelDetailPopover::arrowPolygon(int direction, const QSize &size, int offset, int arrowWidth,
                                              int arrowHeight)
{
    const int half = arrowWidth / 2;
    const int right = size.width() - kMargin;
    const int bottom = size.height() - kMargin;
    switch (direction) {
    case ArrowLeft:
        return QPolygon({QPoint(kMargin + arrowHeight, offset), QPoint(kMargin, offset + half),
                         QPoint(kMargin + arrowHeight, offset + arrowWidth)});
    case ArrowRight:
        return QPolygon({QPoint(right - arrowHeight, offset), QPoint(right, offset + half),
                         QPoint(right - arrowHeight, offset + arrowWidth)});
    case ArrowTop:
        return QPolygon({QPoint(offset, kMargin + arrowHeight), QPoint(offset + half, kMargin),
                         QPoint(offset + arrowWidth, kMargin + arrowHeight)});
    case ArrowBottom:
        return QPolygon({QPoint(offset, bottom - arrowHeight), QPoint(offset + half, bottom),
                         QPoint(offset + arrowWidth, bottom - arrowHeight)});
    default: return QPolygon();
    }
}

// Independent of the arrow's side: 300x200 gives (30, 40) and 240x120. A popover no wider than 60
// or no higher than 80 leaves no room for content.
QRect CCatModelDetailPopover::containerRect(const QSize &size)
{
    return QRect(30, 40, size.width() - 60, size.height() - 80);
}

void CCatModelDetailPopover::paintEvent(QPaintEvent *)
{
    const QRect body = bodyRect(m_arrowDirection, size(), m_arrowHeight);
    // An unknown direction gives a null rectangle, and nothing is painted.
    if (body.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 255));
    // A QPainterPath fills by the odd-even rule unless told otherwise, so an arrow overlapping the
    // body would leave a hole there.
    QPainterPath path;
    path.addRoundedRect(body, kRadius, kRadius, Qt::AbsoluteSize);
    // The arrow's base lies on the body's edge: one shape, filled once.
    path.addPolygon(arrowPolygon(m_arrowDirection, size(), m_arrowOffset, m_arrowWidth, m_arrowHeight));
    painter.drawPath(path);
}

void CCatModelDetailPopover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The container is in no layout of the popover, so it has to be placed by hand at each resize.
    m_container->setGeometry(containerRect(size()));
}
