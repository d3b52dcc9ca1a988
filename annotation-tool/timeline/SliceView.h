#pragma once

#include <QColor>
#include <QGraphicsView>

class EditWndContainer;
class SliceScene;

// The view of the time line: no scroll bars; dragging outside the ruler
// pans, Ctrl and the wheel (handled by the container) zoom around the mouse.
class SliceView : public QGraphicsView
{
    Q_OBJECT
    Q_PROPERTY(QColor m_pmBackgroundColor READ BackgroundColor WRITE SetBackgroundColor)
public:
    SliceView(SliceScene *scene, EditWndContainer *parent);

    QColor BackgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(const QColor &color);

    // Zooms in (wheel up) or out (wheel down) keeping the frame under the
    // mouse where it is.
    void ZoomByWheel(QWheelEvent *event);
    bool IsPanning() const { return m_panning; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    SliceScene *m_scene;
    EditWndContainer *m_container;
    QColor m_backgroundColor;
    bool m_panning = false;
    QPointF m_lastPanPos;
};
