#include "CPixelMask.h"

#include "GeometryHelpers.h"

#include <QColor>

void CPixelMask::InitMask(const QImage& picture)
{
    m_mask = QImage(picture.size(), QImage::Format_ARGB32);
    m_mask.fill(0);
    m_picture = picture;
    const size_t count = size_t(m_mask.width()) * size_t(m_mask.height());
    m_painted.assign(count, 0);
    m_values.assign(count, 0);
    m_paintedCount = 0;
}

void CPixelMask::Reset()
{
    m_mask = QImage();
    m_picture = QImage();
    m_painted.clear();
    m_values.clear();
    m_paintedCount = 0;
    m_last = QPoint(0, 0);
}

bool CPixelMask::Inside(const QPoint& pixel) const
{
    return pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < m_mask.width() && pixel.y() < m_mask.height();
}

bool CPixelMask::IsPainted(const QPoint& pixel) const
{
    return Inside(pixel) && m_painted[size_t(IndexOf(pixel))] != 0;
}

int CPixelMask::PaintedValue(const QPoint& pixel) const
{
    return IsPainted(pixel) ? m_values[size_t(IndexOf(pixel))] : 0;
}

void CPixelMask::PaintIndex(int index, uint32_t rgba, int value)
{
    const int width = m_mask.width();
    reinterpret_cast<QRgb*>(m_mask.scanLine(index / width))[index % width] = rgba;
    m_painted[size_t(index)] = 1;
    m_values[size_t(index)] = value;
    ++m_paintedCount;
    m_last = QPoint(index % width, index / width);
}

void CPixelMask::PaintPixel(const QPoint& pixel, const QColor& color, int value)
{
    if (!Inside(pixel) || m_painted[size_t(IndexOf(pixel))])
        return;
    // A one-pixel solid pen on a transparent pixel leaves exactly the
    // colour, alpha included: write it straight into the scan line.
    PaintIndex(IndexOf(pixel), color.rgba(), value);
}

void CPixelMask::PaintLine(const QPoint& pixel, const QColor& color, int value)
{
    for (const QPoint& p : PixelPath(m_last, pixel))
        PaintPixel(p, color, value);
    PaintPixel(pixel, color, value);
    m_last = pixel;
}

void CPixelMask::FillRegion(const QPoint& seed, const QColor& color, int value)
{
    if (!Inside(seed))
        return;
    const int width = m_mask.width();
    const int height = m_mask.height();
    // Breadth-first over 4 neighbours, bounded by painted pixels.
    std::vector<uint8_t> inRegion(m_painted.size(), 0);
    std::vector<int> queue;
    queue.reserve(1024);
    const int seedIndex = IndexOf(seed);
    inRegion[size_t(seedIndex)] = 1;
    queue.push_back(seedIndex);
    for (size_t head = 0; head < queue.size(); ++head) {
        const int q = queue[head];
        const int x = q % width;
        const int y = q / width;
        const int neighbours[4][2] = {{x, y + 1}, {x, y - 1}, {x - 1, y}, {x + 1, y}};
        for (const auto& n : neighbours) {
            if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height)
                continue;
            const int index = n[1] * width + n[0];
            if (m_painted[size_t(index)] || inRegion[size_t(index)])
                continue;
            inRegion[size_t(index)] = 1;
            queue.push_back(index);
        }
    }
    const uint32_t rgba = color.rgba();
    for (const int index : queue) {
        if (!m_painted[size_t(index)])
            PaintIndex(index, rgba, value);
    }
}
