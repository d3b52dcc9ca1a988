/*
 * Paints the whole bar itself: a rounded track, the filled part over it and the text at the right.
 * Range and value come from QProgressBar; the setters store the look and ask for a repaint.
 */
#include "CIconTextProgressBar.h"
#include "CKeptText.h"

#include <QPainter>

#include <algorithm>

namespace Lumafold {

CIconTextProgressBar::CIconTextProgressBar(QWidget *parent)
    : QProgressBar(parent)
{
}

void CIconTextProgressBar::setWidth(int px)
{
    // This is the thickness of the drawn bar, not the widget's width.
    m_barWidth = std::max(px, 1);
    update();
}

void CIconTextProgressBar::setCustomText(const QString &text)
{
    m_customText = text;
    // The flag decides, not the text, so an empty custom text hides the percentage too.
    m_hasCustomText = true;
    update();
}

void CIconTextProgressBar::setRoundColor(const QColor &colour)
{
    m_roundColor = colour;
    update();
}

void CIconTextProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QString shown = m_hasCustomText ? m_customText : (isTextVisible() ? text() : QString());
    const int textWidth = shown.isEmpty() ? 0 : fontMetrics().horizontalAdvance(shown) + 8;
    const int thickness = std::min(m_barWidth, height());
    // The text takes its room first: in a width of 200, a text of 32 plus 8 leaves a track of 160.
    const QRectF track(0, (height() - thickness) / 2.0, std::max(width() - textWidth, 0), thickness);
    const qreal radius = thickness / 2.0;

    painter.setPen(Qt::NoPen);
    painter.setBrush(m_trackColor);
    painter.drawRoundedRect(track, radius, radius);

    const qreal span = qreal(maximum()) - minimum();
    // An empty range counts as no progress, and the clamp covers a reset bar, whose value lies
    // below the minimum.
    const qreal fraction = span > 0 ? std::clamp((qreal(value()) - minimum()) / span, 0.0, 1.0) : 0.0;
    if (fraction > 0) {
        QRectF filled = track;
        filled.setWidth(track.width() * fraction);
        painter.setBrush(m_roundColor);
        painter.drawRoundedRect(filled, radius, radius);
    }
    if (!shown.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        drawKeptText(&painter, QRect(width() - textWidth, 0, textWidth, height()), Qt::AlignRight | Qt::AlignVCenter, shown);
    }
}

} // namespace Lumafold
