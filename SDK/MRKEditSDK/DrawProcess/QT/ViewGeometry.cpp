/*
 * Keeps the fit, zoom and pan of a picture as plain numbers and converts widget points through
 * them. FitNewPicture sets the reference size that Fit later scales against, so it has to run
 * before a resize can yield a meaningful scale. ZoomAt moves the view origin, and the conversions
 * read it together with offset, scale and zoom. Rectangle mappings go through MapRectToRect, which
 * reports failure for empty input.
 */
#include "ViewGeometry.h"

#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

bool IsUnitZoom(float zoom)
{
    return std::fabs(zoom - 1.0f) < 0.0001f;
}

QPolygonF Corners(const QRectF& r)
{
    QPolygonF quad;
    quad << r.topLeft() << r.topRight() << r.bottomRight() << r.bottomLeft();
    return quad;
}

} // namespace

void ViewGeometry::Fit(int widgetWidth, int widgetHeight)
{
    const int pw = pictureSize.width();
    const int ph = pictureSize.height();
    if (pw <= 0 || ph <= 0)
        return;
    const float ax = float(widgetWidth) / float(pw);
    const float ay = float(widgetHeight) / float(ph);
    int fw = 0;
    int fh = 0;
    // The tighter side decides. A 1000 by 500 picture in an 800 by 600 widget would need 1200
    // pixels of width at full height, so it becomes 800 by 400 with an offset of (0, 100).
    if (widgetWidth < pw * ay) {
        fw = widgetWidth;
        fh = int(ph * ax);
    } else {
        fh = widgetHeight;
        fw = widgetHeight < ph * ax ? int(pw * ay) : widgetWidth;
    }
    fw = std::min(fw, widgetWidth);
    fh = std::min(fh, widgetHeight);
    fittedSize = QSize(fw, fh);
    pictureOffset = QPoint((widgetWidth - fw) >> 1, (widgetHeight - fh) >> 1);
    if (referenceSize.width() != 0 && referenceSize.height() != 0) {
        scaleX = float(fw) / float(referenceSize.width());
        scaleY = float(fh) / float(referenceSize.height());
    }
    if (IsUnitZoom(zoom)) {
        visibleRect = QRect(0, 0, fw, fh);
        viewOrigin = QPointF(0, 0);
    } else {
        // The stored origin is only read here, so truncation does not add up over repeated
        // resizes.
        viewOrigin = QPointF(int(storedViewOrigin.x() * scaleX), int(storedViewOrigin.y() * scaleY));
        visibleRect = QRect(viewOrigin.toPoint(), fittedSize);
    }
}

void ViewGeometry::FitNewPicture(int widgetWidth, int widgetHeight, int pictureWidth, int pictureHeight)
{
    pictureSize = QSize(pictureWidth, pictureHeight);
    // An empty picture leaves just its size behind, which makes a later Fit return at once.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return;
    const float sx = float(widgetWidth) / float(pictureWidth);
    const float sy = float(widgetHeight) / float(pictureHeight);
    int fw = widgetWidth;
    int fh = widgetHeight;
    if (pictureWidth * sy > widgetWidth) {
        fh = int(pictureHeight * sx);
    } else if (pictureHeight * sx > widgetHeight) {
        fw = int(pictureWidth * sy);
    }
    fw = std::min(fw, widgetWidth);
    fh = std::min(fh, widgetHeight);
    fittedSize = QSize(fw, fh);
    initialFittedSize = fittedSize;
    pictureOffset = QPoint((widgetWidth - fw) >> 1, (widgetHeight - fh) >> 1);
    visibleRect = QRect(0, 0, fw, fh);
    viewOrigin = QPointF(0, 0);
    storedViewOrigin = QPointF(0, 0);
    referenceSize = fittedSize;
    // The reference size is the fitted size now, so shapes map one to one.
    // Keeping the previous picture's scale would draw every shape of the new
    // picture scaled by the old widget-to-reference ratio.
    scaleX = 1.0f;
    scaleY = 1.0f;
}

bool ViewGeometry::ZoomAt(const QPoint& widgetPoint, float step)
{
    const float before = zoom;
    zoom = std::max(std::min(before + step, kMaxZoom), kMinZoom);
    if (IsUnitZoom(zoom)) {
        initialFittedSize = fittedSize;
        visibleRect = QRect(QPoint(0, 0), fittedSize);
        viewOrigin = QPointF(0, 0);
        storedViewOrigin = QPointF(0, 0);
        return false;
    }
    if (lastZoomPoint.isNull())
        lastZoomPoint = widgetPoint;
    if (zoomAnchor.isNull())
        zoomAnchor = widgetPoint;
    const QPointF offset(pictureOffset);
    // While the pointer rests on one pixel the first anchor is reused, so rounding cannot make the
    // picture drift. After a move the point is worked out with the old zoom, because viewOrigin
    // still belongs to it.
    const QPointF q = widgetPoint == lastZoomPoint ? zoomAnchor : WidgetToView(widgetPoint, before) + offset;
    const QPointF v = (q - offset) * zoom;
    // Places the scaled anchor under the pointer again. With offset (0, 100), pointer (200, 300)
    // and a first zoom from 1 to 2, the anchor scales to (400, 400) and the origin becomes (200,
    // 200).
    viewOrigin = QPointF(v.toPoint() - (widgetPoint - pictureOffset));
    storedViewOrigin = viewOrigin;
    visibleRect = QRect(viewOrigin.toPoint(), fittedSize);
    lastZoomPoint = widgetPoint;
    zoomAnchor = QPointF(q.toPoint());
    return true;
}

int ViewGeometry::WheelStep(int delta)
{
    // 120 becomes 15 and then 1, and -120 gives -1; positive deltas below 80 give 0.
    return (delta >> 3) / 10;
}

QPointF ViewGeometry::WidgetToPicture(const QPointF& w) const
{
    // Undoes offset, pan, zoom and scale in one go, so the result is in reference space, not in
    // picture pixels.
    const double x = (viewOrigin.x() + (w.x() - pictureOffset.x())) / (double(scaleX) * zoom);
    const double y = (viewOrigin.y() + (w.y() - pictureOffset.y())) / (double(scaleY) * zoom);
    return QPointF(x, y);
}

QPointF ViewGeometry::WidgetToShapePoint(const QPoint& w) const
{
    const QPointF q = WidgetToView(w);
    return QPointF(float(q.x()) / scaleX, float(q.y()) / scaleY);
}

QPointF ViewGeometry::WidgetToView(const QPoint& w) const
{
    return WidgetToView(w, zoom);
}

QPointF ViewGeometry::WidgetToView(const QPoint& w, float atZoom) const
{
    return (viewOrigin + QPointF(w - pictureOffset)) / double(atZoom);
}

QPointF ViewGeometry::GetImageCoordinate(const QPointF& w) const
{
    if (referenceSize.width() == 0 || referenceSize.height() == 0)
        return QPointF(0, 0);
    const QPointF r = WidgetToPicture(w);
    // Dividing by the reference size makes the result a fraction of the picture; points outside it
    // fall below 0 or above 1.
    return QPointF(r.x() / referenceSize.width(), r.y() / referenceSize.height());
}

bool ViewGeometry::IsInPictureArea(const QPoint& w, int margin) const
{
    if (visibleRect.width() < 2 * margin && visibleRect.height() < 2 * margin)
        return false;
    // The area is placed at pictureOffset because w is a widget point; visibleRect supplies just
    // the size.
    const QRect area(pictureOffset + QPoint(margin, margin),
        QSize(visibleRect.width() - 2 * margin, visibleRect.height() - 2 * margin));
    return area.contains(w);
}

QRectF ViewGeometry::PictureArea() const
{
    // Once Fit or FitNewPicture has set the scale, this works out to the reference size.
    return QRectF(0, 0, float(fittedSize.width()) / scaleX, float(fittedSize.height()) / scaleY);
}

bool ViewGeometry::PictureToDisplay(QTransform* transform) const
{
    // Covers the full zoomed picture, without pan or offset; visibleRect is a window into this
    // same space.
    return MapRectToRect(transform, QRectF(QPointF(0, 0), QSizeF(pictureSize)),
        QRectF(0, 0, fittedSize.width() * zoom, fittedSize.height() * zoom));
}

bool ViewGeometry::VisiblePictureRect(QRectF* source) const
{
    // A 1000 by 500 picture fitted to 800 by 400 at zoom 2 is 1600 by 800 on display, so a visible
    // rect at (200, 200) maps back to (125, 125) sized 500 by 250. On failure source is not
    // written.
    QTransform toDisplay;
    if (!PictureToDisplay(&toDisplay))
        return false;
    *source = toDisplay.inverted().mapRect(QRectF(visibleRect));
    return true;
}

QSizeF ViewGeometry::PixelScale() const
{
    QTransform toDisplay;
    if (!PictureToDisplay(&toDisplay))
        return QSizeF(0, 0);
    // Mapping a QRect rounds to whole picture pixels, so the scale follows that rounded size: 800
    // / 500 = 1.6 at zoom 2 in the case above. A size rounded to 0 must not reach the division.
    const QRect r = toDisplay.inverted().mapRect(visibleRect);
    if (r.width() == 0 || r.height() == 0)
        return QSizeF(0, 0);
    return QSizeF(float(fittedSize.width()) / float(r.width()), float(fittedSize.height()) / float(r.height()));
}

bool ViewGeometry::MapRectToRect(QTransform* transform, const QRectF& source, const QRectF& target)
{
    if (source.isEmpty() || target.isEmpty())
        return false;
    QTransform t;
    // Checking invertibility here lets the callers use inverted() without a test of their own.
    if (!QTransform::quadToQuad(Corners(source), Corners(target), t) || !t.isInvertible())
        return false;
    *transform = t;
    return true;
}
