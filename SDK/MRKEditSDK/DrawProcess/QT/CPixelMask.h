#pragma once

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <vector>

class QColor;

// The pixel-annotation layer of a drawing window: a transparent ARGB32 mask
// of the picture's size on which single pixels, pixel lines and filled
// regions are painted. A pixel keeps the colour it was painted with first.
class CPixelMask
{
public:
    void InitMask(const QImage& picture);
    void Reset();
    void PaintPixel(const QPoint& pixel, const QColor& color, int value);
    // From the last painted pixel to this one, 8-connected.
    void PaintLine(const QPoint& pixel, const QColor& color, int value);
    // The unpainted pixels 4-connected to the seed, and the seed.
    void FillRegion(const QPoint& seed, const QColor& color, int value);
    QImage GetMask() const { return m_mask; }

    bool IsPainted(const QPoint& pixel) const;
    int PaintedValue(const QPoint& pixel) const;
    int PaintedCount() const { return m_paintedCount; }
    QPoint GetLast() const { return m_last; }

private:
    bool Inside(const QPoint& pixel) const;
    int IndexOf(const QPoint& pixel) const { return pixel.y() * m_mask.width() + pixel.x(); }
    void PaintIndex(int index, uint32_t rgba, int value);

    QImage m_mask;
    QImage m_picture;
    QPoint m_last;
    // The painted set, kept per pixel of the mask: membership and value.
    std::vector<uint8_t> m_painted;
    std::vector<int> m_values;
    int m_paintedCount = 0;
};
