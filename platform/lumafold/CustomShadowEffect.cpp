/*
 * Paints up to two blurred, tinted copies of a widget's outline with the widget on top. draw()
 * fetches the source padded to boundingRectFor(), and shadowImage() grows, blurs and colours a
 * copy for each shadow. Setters that change blur or offset call updateBoundingRect(), because Qt
 * caches that rectangle; a colour change needs only update().
 */
#include "CustomShadowEffect.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cmath>
#include <vector>

namespace Lumafold {

namespace {

// One horizontal and one vertical pass of a box blur over the alpha channel.
void boxBlurAlpha(QImage &image, int radius)
{
    if (radius <= 0)
        return;
    const int w = image.width();
    const int h = image.height();
    std::vector<int> line(size_t(qMax(w, h)));
    const int window = 2 * radius + 1;
    for (int pass = 0; pass < 2; ++pass) {
        const bool horizontal = pass == 0;
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto alphaAt = [&](int i) -> int {
                if (i < 0 || i >= inner)
                    return 0;
                const int x = horizontal ? i : o;
                const int y = horizontal ? o : i;
                return qAlpha(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]);
            };
            // Running sum of the window around pixel 0; alphaAt() gives 0 outside the image, so
            // edges fade out.
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += alphaAt(i);
            for (int i = 0; i < inner; ++i) {
                line[size_t(i)] = sum / window;
                // Slides the window one pixel: with radius 1, going from pixel 0 to 1 adds pixel 2
                // and drops pixel -1. The row or column is read to its end before it is written
                // back, or blurred values would enter the sum.
                sum += alphaAt(i + radius + 1) - alphaAt(i - radius);
            }
            for (int i = 0; i < inner; ++i) {
                const int x = horizontal ? i : o;
                const int y = horizontal ? o : i;
                reinterpret_cast<QRgb *>(image.scanLine(y))[x] = qRgba(0, 0, 0, line[size_t(i)]);
            }
        }
    }
}

QImage shadowImage(const QPixmap &source, qreal blurRadius, const QColor &colour)
{
    // Margin for the blur: radius 20 gives 20 pixels a side and a box radius of 6, so three passes
    // spread 18 pixels and stay inside.
    const int blur = qMax(0, int(std::ceil(blurRadius)));
    QImage image(source.size() + QSize(2 * blur, 2 * blur), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the blur writes to the pixels.
        QPainter p(&image);
        p.drawPixmap(blur, blur, source);
    }
    // Three box passes approach a Gaussian blur of the given radius.
    const int boxRadius = blur / 3;
    for (int i = 0; i < 3; ++i)
        boxBlurAlpha(image, boxRadius);
    QPainter p(&image);
    // Keeps the blurred alpha as a mask and scales it by the colour's: 128 under alpha 40 gives
    // about 20.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(image.rect(), colour);
    return image;
}

} // namespace

CustomShadowEffect::CustomShadowEffect(QObject *parent)
    : QGraphicsEffect(parent)
{
}

CustomShadowEffect *CustomShadowEffect::keptOn(QWidget *widget, QObject *parent)
{
    // An effect of another type fails the cast and is replaced below.
    if (auto *kept = qobject_cast<CustomShadowEffect *>(widget->graphicsEffect()))
        return kept;
    auto *effect = new CustomShadowEffect(parent);
    widget->setGraphicsEffect(effect);
    return effect;
}

void CustomShadowEffect::setTopBlurRadius(qreal radius)
{
    m_topBlur = qMax<qreal>(0, radius);
    updateBoundingRect();
}

void CustomShadowEffect::setBottomBlurRadius(qreal radius)
{
    m_bottomBlur = qMax<qreal>(0, radius);
    updateBoundingRect();
}

void CustomShadowEffect::setColor(const QColor &colour)
{
    m_topColour = colour;
    update();
}

void CustomShadowEffect::setBottomColor(const QColor &colour)
{
    m_bottomColour = colour;
    update();
}

void CustomShadowEffect::setTopOffset(qreal dx, qreal dy)
{
    m_topOffset = QPointF(dx, dy);
    updateBoundingRect();
}

void CustomShadowEffect::setBottomOffset(qreal dx, qreal dy)
{
    m_bottomOffset = QPointF(dx, dy);
    updateBoundingRect();
}

QRectF CustomShadowEffect::boundingRectFor(const QRectF &rect) const
{
    // A 100x50 rectangle at (0, 0) with blur 24 and offset (0, 8) gives a shadow from (-24, -16)
    // to (124, 82).
    const QRectF top = rect.translated(m_topOffset).adjusted(-m_topBlur, -m_topBlur, m_topBlur, m_topBlur);
    const QRectF bottom =
        rect.translated(m_bottomOffset).adjusted(-m_bottomBlur, -m_bottomBlur, m_bottomBlur, m_bottomBlur);
    return rect.united(top).united(bottom);
}

void CustomShadowEffect::draw(QPainter *painter)
{
    const bool drawTop = m_topColour.alpha() > 0;
    const bool drawBottom = m_bottomColour.alpha() > 0;
    if (!drawTop && !drawBottom) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    const QTransform restore = painter->worldTransform();
    // The source is already in device coordinates; the world transform would be applied twice.
    painter->setWorldTransform(QTransform());
    if (drawTop) {
        const int blur = qMax(0, int(std::ceil(m_topBlur)));
        // shadowImage() puts the source blur pixels inside its image, so the image starts that
        // much further up and left.
        painter->drawImage(QPointF(offset) + m_topOffset - QPointF(blur, blur),
                           shadowImage(source, m_topBlur, m_topColour));
    }
    if (drawBottom) {
        const int blur = qMax(0, int(std::ceil(m_bottomBlur)));
        painter->drawImage(QPointF(offset) + m_bottomOffset - QPointF(blur, blur),
                           shadowImage(source, m_bottomBlur, m_bottomColour));
    }
    painter->drawPixmap(offset, source);
    painter->setWorldTransform(restore);
}

} // namespace Lumafold
