#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QPointF>

class QWidget;

namespace Lumafold {

// A graphics effect that paints two blurred shadows of its widget, one above
// (top colour, offset and blur) and one below (bottom colour, offset and
// blur), and then the widget itself.
class CustomShadowEffect : public QGraphicsEffect
{
    Q_OBJECT
public:
    explicit CustomShadowEffect(QObject *parent = nullptr);

    // The shadow the widget carries, made (with `parent`) and set on it
    // when it has none. A widget deletes the effect it had when it is given
    // another, and an enter, leave, show or hide may come while Qt is still
    // walking past that effect: a shadow that changes with such an event is
    // kept and changed in place through this.
    static CustomShadowEffect *keptOn(QWidget *widget, QObject *parent);

    void setTopBlurRadius(qreal radius);
    void setBottomBlurRadius(qreal radius);
    void setColor(const QColor &colour);
    void setBottomColor(const QColor &colour);
    void setTopOffset(qreal dx, qreal dy);
    void setBottomOffset(qreal dx, qreal dy);

    qreal topBlurRadius() const { return m_topBlur; }
    qreal bottomBlurRadius() const { return m_bottomBlur; }
    QColor color() const { return m_topColour; }
    QColor bottomColor() const { return m_bottomColour; }
    QPointF topOffset() const { return m_topOffset; }
    QPointF bottomOffset() const { return m_bottomOffset; }

    QRectF boundingRectFor(const QRectF &rect) const override;

protected:
    void draw(QPainter *painter) override;

private:
    qreal m_topBlur = 0;
    qreal m_bottomBlur = 0;
    QColor m_topColour = QColor(0, 0, 0, 40);
    QColor m_bottomColour = Qt::transparent;
    QPointF m_topOffset;
    QPointF m_bottomOffset;
};

} // namespace Lumafold
