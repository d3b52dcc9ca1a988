/*
 * Turns wheel, drag and resize input into changes of the scene's width or of the part in sight.
 * Zooming widens the scene rather than scaling the view, so mouse offsets in pixels carry over
 * from one zoom level to the next. Panning and cursor dragging can both begin with one press; the
 * scene's m_dragging then wins.
 */
#include "SliceView.h"

#include "EditWndContainer.h"
#include "SliceScene.h"
#include "TimeRulerItem.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>

SliceView::SliceView(SliceScene *scene, EditWndContainer *parent)
    : QGraphicsView(scene, parent)
    , m_scene(scene)
    , m_container(parent)
{
    // Needed for the ruler's hover position, which follows moves with no button down.
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every item sets its own pen and brush: no state to save around each.
    setOptimizationFlags(QGraphicsView::DontSavePainterState);
    // The cursor's label box is drawn only with antialiasing on.
    setRenderHint(QPainter::Antialiasing, true);
}

void SliceView::SetBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    setBackgroundBrush(QBrush(color, Qt::SolidPattern));
}

void SliceView::ZoomByWheel(QWheelEvent *event)
{
    // 120 units are one notch; less gives 0 and is dropped, while 240 still zooms by a single
    // factor of two.
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0)
        return;
    TimeRulerItem *ruler = m_scene->Ruler();
    // The event may come from the container: take the mouse in own coordinates.
    const QPoint mouse = mapFromGlobal(event->globalPosition().toPoint());
    const QPointF m = mapToScene(mouse);
    const QPointF c = mapToScene(rect().center());
    const int frame = ruler->FrameAtX(m.x());
    if (steps > 0) {
        m_scene->ZoomScene(2.0f);
    } else {
        const int containerWidth = m_container ? m_container->width() : width();
        // Halving would leave the scene narrower than the container, so the zoom returns to 1:
        // with a container 1000 wide, a scene of 1600 is reset and one of 2400 is halved.
        if (containerWidth > m_scene->sceneRect().width() / 2) {
            m_scene->m_zoomFactor = 1.0f;
            m_scene->setSceneRect(0, 0, containerWidth - 42, m_scene->m_sceneHeight);
            return;
        }
        m_scene->m_limitZoomIn = false;
        m_scene->ZoomScene(0.5f);
    }
    const double newX = ruler->XOfFrame(frame);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // Keeps the mouse's offset from the centre: mouse 300, centre 500 and new x 600 give centre
    // 800.
    centerOn(newX - (m.x() - c.x()), height() / 2);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
}

void SliceView::mousePressEvent(QMouseEvent *event)
{
    const QPointF scenePoint = mapToScene(event->pos());
    const QPoint point(int(scenePoint.x()), int(scenePoint.y()));
    if (event->button() == Qt::LeftButton && m_scene->itemAt(point, transform()) != m_scene->Ruler()) {
        m_panning = true;
        m_lastPanPos = event->localPos();
    }
    QGraphicsView::mousePressEvent(event);
}

void SliceView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_panning && !m_scene->m_dragging) {
        setCursor(Qt::ClosedHandCursor);
        setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
        const QPointF pos = event->localPos();
        // Moving right by 10 centres the point 10 pixels left of the middle, so the content
        // follows the mouse.
        centerOn(mapToScene(QPoint(int(width() / 2 - (pos.x() - m_lastPanPos.x())), height() / 2)));
        m_lastPanPos = pos;
        setTransformationAnchor(QGraphicsView::AnchorViewCenter);
    }
    QGraphicsView::mouseMoveEvent(event);
}

void SliceView::mouseReleaseEvent(QMouseEvent *event)
{
    setCursor(Qt::ArrowCursor);
    m_panning = false;
    QGraphicsView::mouseReleaseEvent(event);
}

void SliceView::resizeEvent(QResizeEvent *event)
{
    // Widens the scene to fill a larger view; a smaller view leaves its width and the zoom factor
    // as they are.
    if (m_scene->sceneRect().width() < event->size().width())
        m_scene->setSceneRect(0, 0, event->size().width(), m_scene->m_sceneHeight);
    QGraphicsView::resizeEvent(event);
}

void SliceView::wheelEvent(QWheelEvent *event)
{
    // The wheel never scrolls the time line; the container zooms with it.
    event->ignore();
}
