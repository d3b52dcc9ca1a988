/*
 * Cuts out the source quad's bounding box, warps it with a projective transform and crops the
 * result to the mapped quad. WarpQuadToRect adds a final scaling to the requested size.
 */
#include "PerspectiveWarp.h"

QImage WarpQuadToQuad(const QImage& picture, const QPolygonF& source, const QPolygonF& target)
{
    if (picture.size().isEmpty() || source.size() != 4 || target.size() != 4)
        return QImage();
    // Only the bounding rectangle of the source quad is transformed.
    const QRect bounds = source.boundingRect().toRect();
    const QImage cut = picture.copy(bounds).convertToFormat(QImage::Format_ARGB32);
    // The cut image starts at its own origin, so the quad must move with it.
    const QPolygonF local = source.translated(-QPointF(bounds.topLeft()));
    QTransform transform;
    if (!QTransform::quadToQuad(local, target, transform))
        return QImage();
    // transformed() shifts its result to start at the origin; trueMatrix includes that shift, so
    // the mapped quad lands on the right pixels for the crop.
    const QTransform trueTransform = QImage::trueMatrix(transform, cut.width(), cut.height());
    const QImage warped = cut.transformed(trueTransform, Qt::SmoothTransformation);
    return warped.copy(trueTransform.map(local).boundingRect().toRect());
}

QImage WarpQuadToRect(const QImage& picture, const QPolygonF& source, const QRect& target)
{
    const QPolygonF corners({QPointF(target.topLeft()), QPointF(target.topRight()), QPointF(target.bottomRight()),
                             QPointF(target.bottomLeft())});
    const QImage warped = WarpQuadToQuad(picture, source, corners);
    if (warped.isNull())
        return QImage();
    // QRect corners are last pixels, one short of the full width and height, so scaling supplies
    // the exact size.
    return warped.scaled(target.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

bool QuadToQuad(const QPolygonF& from, const QPolygonF& to, QTransform& out)
{
    return QTransform::quadToQuad(from, to, out);
}

bool InvertTransform(const QTransform& transform, QTransform& out)
{
    bool invertible = false;
    out = transform.inverted(&invertible);
    return invertible;
}
