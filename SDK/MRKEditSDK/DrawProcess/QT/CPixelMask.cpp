/*
 * Paints pixels, pixel paths and flood-filled regions into an ARGB image and keeps, for the same
 * pixels, a painted flag and a value in two parallel arrays. InitMask sizes image and arrays
 * together; the paint methods need that, since an unsized mask contains no pixel and they then do
 * nothing. Single pixels and lines are written through PaintIndex, while FillRegion writes in bulk
 * itself. Both ways skip painted pixels and keep the count and the last painted position in step.
 */
#include "CPixelMask.h"

#include "GeometryHelpers.h"

#include <QColor>

void CPixelMask::InitMask(const QImage& picture)
{
    // Every video frame starts a fresh mask; one of the same size that
    // nothing was painted on is fresh already, so its buffers are kept.
    if (!m_mask.isNull() && m_mask.size() == picture.size() && m_paintedCount == 0)
        return;
    m_mask = QImage(picture.size(), QImage::Format_ARGB32);
    m_mask.fill(0);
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

// The index must lie inside the mask and be unpainted, otherwise the count would run ahead of the
// flags. With width 10, index 23 is row 2, column 3.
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
    // The path is worked out before the loop, while painting moves m_last along it.
    for (const QPoint& p : PixelPath(m_last, pixel))
        PaintPixel(p, color, value);
    PaintPixel(pixel, color, value);
    // The next line starts here even if this pixel lies outside or was painted before.
    m_last = pixel;
}

void CPixelMask::FillRegion(const QPoint& seed, const QColor& color, int value)
{
    if (!Inside(seed))
        return;
    const int width = m_mask.width();
    const int height = m_mask.height();
    // Breadth-first over 4 neighbours, bounded by painted pixels. The queue
    // ends up holding the whole region, in the order it was found.
    std::vector<uint8_t> inRegion(m_painted.size(), 0);
    std::vector<int> queue;
    // The region is at most all unpainted pixels plus a seed that may be painted: 100 pixels with
    // 30 painted reserve 71.
    queue.reserve(m_painted.size() - size_t(m_paintedCount) + 1);
    const int seedIndex = IndexOf(seed);
    inRegion[size_t(seedIndex)] = 1;
    queue.push_back(seedIndex);
    const auto visit = [&](int index) {
        if (!m_painted[size_t(index)] && !inRegion[size_t(index)]) {
            inRegion[size_t(index)] = 1;
            queue.push_back(index);
        }
    };
    for (size_t head = 0; head < queue.size(); ++head) {
        const int q = queue[head];
        const int x = q % width;
        const int y = q / width;
        if (y + 1 < height)
            visit(q + width);
        if (y > 0)
            visit(q - width);
        if (x > 0)
            visit(q - 1);
        if (x + 1 < width)
            visit(q + 1);
    }
    const QRgb rgba = color.rgba();
    QRgb* const bits = reinterpret_cast<QRgb*>(m_mask.bits());
    const int stride = m_mask.bytesPerLine() / int(sizeof(QRgb));
    for (const int index : queue) {
        // Only the seed can be painted already; it spreads the fill but keeps its colour and
        // value.
        if (m_painted[size_t(index)])
            continue;
        const int x = index % width;
        const int y = index / width;
        bits[y * stride + x] = rgba;
        m_painted[size_t(index)] = 1;
        m_values[size_t(index)] = value;
        ++m_paintedCount;
        m_last = QPoint(x, y);
    }
}
