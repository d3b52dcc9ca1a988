#pragma once

#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QWidget>

class QGraphicsDropShadowEffect;
class QVBoxLayout;

// A speech-bubble panel floating over its parent: a white rounded body with
// a small arrow on one side and a soft grey shadow, around a container in
// which one content widget is laid out. The popover owns its content.
class CCatModelDetailPopover : public QWidget
{
    Q_OBJECT

public:
    // Arrow directions: 0 on the left, 2 on top. 1 and 3 draw a right and a
    // bottom arrow the same way; other values draw nothing.
    enum Direction { ArrowLeft = 0, ArrowRight = 1, ArrowTop = 2, ArrowBottom = 3 };

    explicit CCatModelDetailPopover(QWidget *parent = nullptr);
    ~CCatModelDetailPopover() override;

    // Hosts a new content widget and destroys the one before; null, or the
    // widget already hosted, changes nothing.
    void setContentWidget(QWidget *widget);
    // The container that content widgets are created in.
    QWidget *contentWidget() const { return m_container; }
    QWidget *hostedWidget() const { return m_content; }

    // Taken at the next repaint.
    void setArrowOffset(int offset) { m_arrowOffset = offset; }
    void setArrowSize(int width, int height)
    {
        m_arrowWidth = width;
        m_arrowHeight = height;
    }
    void setArrowDirection(int direction) { m_arrowDirection = direction; }
    int arrowOffset() const { return m_arrowOffset; }
    int arrowDirection() const { return m_arrowDirection; }
    QSize arrowSize() const { return QSize(m_arrowWidth, m_arrowHeight); }

    // The painted shape for a popover of `size`: the body and the arrow's
    // three points (base, tip, base). An empty rectangle and polygon for a
    // direction that draws nothing.
    static QRect bodyRect(int direction, const QSize &size, int arrowHeight);
    static QPolygon arrowPolygon(int direction, const QSize &size, int offset, int arrowWidth, int arrowHeight);
    // Where the container lies in a popover of `size`.
    static QRect containerRect(const QSize &size);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QGraphicsDropShadowEffect *m_shadow = nullptr;
    int m_arrowOffset = 50;
    int m_arrowWidth = 15;
    int m_arrowHeight = 15;
    int m_arrowDirection = ArrowTop;
    QWidget *m_container = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
};
