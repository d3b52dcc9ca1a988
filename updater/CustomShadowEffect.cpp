/*
 * Paints two blurred, tinted copies of a widget's outline behind it. The radius and offset setters
 * call updateBoundingRect, because boundingRectFor derives the padded area from those values. On a
 * paint, drawLayers fetches the source pixmap with that padding, has makeLayer turn it into one
 * image per layer, cuts the widget's area out if asked, and draws the layers before the widget.
 */
#include "CustomShadowEffect.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

// Qt's own blur, exported by QtWidgets for its graphics effects.
QT_BEGIN_NAMESPACE
extern Q_WIDGETS_EXPORT void qt_blurImage(QPainter* p, QImage& blurImage, qreal radius, bool quality, bool alphaOnly,
                                          int transposed = 0);
QT_END_NAMESPACE

CustomShadowEffect::CustomShadowEffect(QObject* parent) : QGraphicsEffect(parent) {}

CustomShadowEffect::~CustomShadowEffect() = default;

void CustomShadowEffect::setFirstBlurRadius(double radius)
{
    // Radii up to 2 are raised by half a pixel: 2 becomes 2.5 and 0 becomes 0.5, while 3 stays 3.
    m_firstBlur = radius <= 2 ? radius + 0.5 : radius;
    updateBoundingRect();
}

void CustomShadowEffect::setSecondBlurRadius(double radius)
{
    // Radii up to 4 are doubled: 4 becomes 8, while 5 stays 5.
    m_secondBlur = radius <= 4 ? 2 * radius : radius;
    updateBoundingRect();
}

void CustomShadowEffect::setFirstOffset(double x, double y)
{
    m_firstX = x;
    m_firstY = y;
    updateBoundingRect();
}

void CustomShadowEffect::setSecondOffset(double x, double y)
{
    m_secondX = x;
    m_secondY = y;
    updateBoundingRect();
}

// Whole-pixel form of the padding in boundingRectFor. Change the two together: drawLayers uses
// these numbers to find the widget inside the padded pixmap. Blurs of 24 and 36 with a second
// offset of (0, 4) give 36, 36, 36 and 40.
CustomShadowEffect::Margins CustomShadowEffect::margins() const
{
    Margins m;
    m.left = m.top = static_cast<int>(std::max(m_firstBlur, m_secondBlur));
    m.right = static_cast<int>(m_secondBlur + m_secondX);
    m.bottom = static_cast<int>(m_secondBlur + m_secondY);
    return m;
}

QRectF CustomShadowEffect::boundingRectFor(const QRectF& rect) const
{
    const double m = std::max(m_firstBlur, m_secondBlur);
    // The union keeps the widget's own rectangle covered even when a negative offset outweighs the
    // blur.
    return rect.united(rect.adjusted(-m, -m, m_secondBlur + m_secondX, m_secondBlur + m_secondY));
}

QImage CustomShadowEffect::makeLayer(const QPixmap& source, double offsetX, double offsetY, double blur,
                                     const QColor& color) const
{
    const QSize size(static_cast<int>(source.width() + offsetX), static_cast<int>(source.height() + offsetY));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(QPointF(offsetX, offsetY), source.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    }
    QImage blurred(size, QImage::Format_ARGB32_Premultiplied);
    blurred.fill(0);
    {
        QPainter painter(&blurred);
        qt_blurImage(&painter, image, blur, false, true);
    }
    QPainter painter(&blurred);
    // SourceIn keeps the blurred alpha as a mask and scales it by the colour's own alpha, so a
    // fully transparent colour leaves an empty layer.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(blurred.rect(), color);
    return blurred;
}

void CustomShadowEffect::draw(QPainter* painter)
{
    drawLayers(painter, -1);
}

void CustomShadowEffect::drawLayers(QPainter* painter, int cutRadius)
{
    QWidget* widget = qobject_cast<QWidget*>(parent());
    // The cut takes its size from the parent, so it requires a widget there; without a cut another
    // kind of parent will do.
    if ((cutRadius >= 0 && !widget) || (widget && !widget->isVisible()) || !painter || !painter->device())
        return;
    if (m_firstBlur <= 0 && m_secondBlur <= 0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    // The padding gives the blur room to spread; offset receives the place of the pixmap's top
    // left corner.
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    // The source and its offset are in the widget's own coordinates; the
    // painter's transform is what places the widget in its window (the
    // inner frame lies 36 px in from the shadow window's corner), so it
    // stays: without it the ring would be drawn that far up and left.
    QImage first = makeLayer(source, m_firstX, m_firstY, m_firstBlur, m_firstColor);
    QImage second = makeLayer(source, m_secondX, m_secondY, m_secondBlur, m_secondColor);
    if (cutRadius >= 0) {
        const Margins m = margins();
        auto cut = [&](QImage& image, int x, int y) {
            QPainter clear(&image);
            clear.setCompositionMode(QPainter::CompositionMode_Clear);
            clear.setBrush(Qt::transparent);
            clear.setPen(Qt::NoPen);
            clear.setRenderHint(QPainter::Antialiasing);
            clear.drawRoundedRect(QRect(x, y, widget->width(), widget->height()), cutRadius, cutRadius);
        };
        cut(first, m.left, m.top);
        cut(second, m.left, m.bottom);
    }
    painter->drawImage(offset, first);
    // Takes back the shift makeLayer put in. With blur 36 and offset (0, 4) the hole cut at y = 40
    // lands at 36, the widget's top edge.
    painter->drawImage(offset - QPoint(static_cast<int>(m_secondX), static_cast<int>(m_secondY)), second);
    if (cutRadius < 0)
        painter->drawPixmap(offset, source);
}
