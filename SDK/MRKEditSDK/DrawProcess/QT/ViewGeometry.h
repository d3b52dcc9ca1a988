#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

class QTransform;

// The arithmetic of a drawing window's view, without a widget: how the
// picture is fitted into the widget, zoomed and panned, and how widget points
// map to the display, reference and normalised spaces. Shapes keep their
// points in reference space (the fitted size at the moment the picture size
// last changed); scale = fitted size / reference size.
class ViewGeometry
{
public:
    static constexpr float kMinZoom = 1.0f;
    static constexpr float kMaxZoom = 20.0f;

    // Refit the present picture into a widget of this size (a resize); keeps
    // the reference size and rescales a zoomed view's origin.
    void Fit(int widgetWidth, int widgetHeight);
    // A picture of another size arrived: fit it and make the fitted size the
    // new reference size, with the view reset.
    void FitNewPicture(int widgetWidth, int widgetHeight, int pictureWidth, int pictureHeight);

    // Zoom by a step about a widget point; the picture point under it stays
    // under it. Answers false when the zoom fell back to 1 (the view reset).
    bool ZoomAt(const QPoint& widgetPoint, float step);
    // The zoom step of a wheel delta: one notch of 120 is one step.
    static int WheelStep(int delta);

    QPointF WidgetToPicture(const QPointF& w) const;
    QPointF WidgetToShapePoint(const QPoint& w) const;
    QPointF WidgetToView(const QPoint& w) const;
    QPointF WidgetToView(const QPoint& w, float zoom) const;
    QPointF GetImageCoordinate(const QPointF& w) const;
    bool IsInPictureArea(const QPoint& w, int margin) const;

    // The picture in reference space; shapes are limited to it.
    QRectF PictureArea() const;
    // Display pixels per picture pixel at the present zoom; (0,0) when the
    // picture cannot be mapped.
    QSizeF PixelScale() const;
    // The part of the picture (in picture pixels) that the visible rect shows.
    bool VisiblePictureRect(QRectF* source) const;
    bool PictureToDisplay(QTransform* transform) const;

    static bool MapRectToRect(QTransform* transform, const QRectF& source, const QRectF& target);

    QSize pictureSize = QSize(0, 0);
    QSize referenceSize = QSize(0, 0);
    QSize fittedSize = QSize(0, 0);
    QSize initialFittedSize = QSize(0, 0);
    QPoint pictureOffset;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float zoom = 1.0f;
    QRect visibleRect;
    QPointF viewOrigin;
    QPointF storedViewOrigin;
    QPoint lastZoomPoint;
    QPointF zoomAnchor;
};
