/*
 * Holds the settings of a two-layer shadow and the painting step its subclasses share. The radii
 * and offsets also decide how far the effect reaches beyond the widget, which margins and
 * boundingRectFor compute from the same fields. A draw override picks its variant through the
 * argument it gives drawLayers.
 */
#pragma once

#include <QColor>
#include <QGraphicsEffect>

// Two soft shadow layers under a widget, the widget painted on top.
class CustomShadowEffect : public QGraphicsEffect
{
    Q_OBJECT

public:
    struct Margins
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    explicit CustomShadowEffect(QObject* parent = nullptr);
    ~CustomShadowEffect() override;

    void setFirstBlurRadius(double radius);
    void setSecondBlurRadius(double radius);
    void setFirstOffset(double x, double y);
    void setSecondOffset(double x, double y);
    // A colour has no bearing on the painted area, so the bounding rectangle is left alone.
    void setFirstColor(const QColor& color) { m_firstColor = color; }
    void setSecondColor(const QColor& color) { m_secondColor = color; }

    // Gives the stored radius, which for small values differs from the one set: 2 reads back as
    // 2.5.
    double firstBlurRadius() const { return m_firstBlur; }
    double secondBlurRadius() const { return m_secondBlur; }
    double firstOffsetX() const { return m_firstX; }
    double firstOffsetY() const { return m_firstY; }
    double secondOffsetX() const { return m_secondX; }
    double secondOffsetY() const { return m_secondY; }
    QColor firstColor() const { return m_firstColor; }
    QColor secondColor() const { return m_secondColor; }

    Margins margins() const;
    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;
    // Paints both layers; `cutRadius` >= 0 clears the widget's rounded area
    // out of them, and the widget itself is then left out.
    void drawLayers(QPainter* painter, int cutRadius);

private:
    QImage makeLayer(const QPixmap& source, double offsetX, double offsetY, double blur, const QColor& color) const;

    double m_firstX = 0;
    double m_firstY = 0;
    double m_firstBlur = 0;
    // Fully transparent until set, which keeps the layer invisible.
    QColor m_firstColor = QColor(0, 0, 0, 0);
    QColor m_secondColor = QColor(0, 0, 0, 0);
    double m_secondX = 0;
    double m_secondY = 0;
    double m_secondBlur = 0;
};
