/*
 * Runs an annotation window: takes in frames, fits and zooms the view, paints picture, mask and
 * shapes, and applies appearance settings. Pixels and a queue of frame numbers go in under
 * m_pictureLock; the widget's thread drains the queue in ApplyPendingFrames, which Paint, the
 * wheel and resize handlers and ApplySetting run first so that they act on the newest frame. A
 * change of frame moves shapes into pools by type and records into a free list instead of deleting
 * them. Painting hands the current view to a shape right before drawing it, so zooming needs no
 * walk over the shapes.
 */
#include "CShapeManager.h"

#include "CBaseShape.h"
#include "CShapeManagerInternal.h"
#include "DrawDebug.h"
#include "ImageSlicer.h"
#include "PerspectiveWarp.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMetaObject>
#include <QPainter>
#include <QPolygon>
#include <QResource>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Wakes the widget's thread when the player has handed over a frame. The
// wake-up carries no data: the frames wait in the window's own queue. It is
// posted while the picture lock is held and taken after that lock was passed
// once, so the hand-over is ordered by a lock that ThreadSanitizer can see
// (Qt's own event queue lock is invisible to it).
class FrameWaker : public QObject
{
public:
    // The mutex is borrowed. The manager declares it after the waker and would destroy it first,
    // so its destructor has to drop the waker by hand.
    FrameWaker(std::mutex* lock, std::function<void()> wake)
        : m_lock(lock)
        , m_wake(std::move(wake))
    {
    }

    bool event(QEvent* event) override
    {
        {
            std::lock_guard<std::mutex> passed(*m_lock);
        }
        if (event->type() != QEvent::User)
            return QObject::event(event);
        // Runs with the lock released, as the callback locks the same non-recursive mutex itself.
        m_wake();
        return true;
    }

private:
    std::mutex* m_lock;
    std::function<void()> m_wake;
};
constexpr int kPermissionCount = 18;

QPen OutlinePen(const QColor& color)
{
    return QPen(QBrush(color), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

CShapeManager::CShapeManager()
    : m_frameContext(new FrameWaker(&m_pictureLock, [this]() { ApplyPendingFrames(); }))
    , m_pools(kTypeCount)
    , m_minSizes(kTypeCount, QSize(5, 5))
    , m_vertexNums(kTypeCount, -1)
    , m_maxCounts(kTypeCount, 2147483647)
    , m_opEnabled(kPermissionCount, true)
    , m_slicer(new ImageSlicer)
{
}

CShapeManager::~CShapeManager()
{
    // Frames still queued for this window are dropped with their context.
    m_frameContext.reset();
    // Shapes that the list or a pool also holds are freed with their container below. The others
    // go into a set, so a shape held by two pointers is deleted once.
    QSet<CBaseShape*> loose;
    for (CBaseShape** p : {&m_currentShape, &m_selectedShape, &m_savedSelection, &m_groupPolygon, &m_batchRect}) {
        CBaseShape* shape = *p;
        *p = nullptr;
        if (!shape || m_shapes.contains(shape))
            continue;
        bool pooled = false;
        for (const QList<CBaseShape*>& pool : m_pools)
            pooled = pooled || pool.contains(shape);
        if (!pooled)
            loose.insert(shape);
    }
    for (CBaseShape* shape : loose) {
        MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "clear mem";
        if (IsLive(shape))
            delete shape;
    }
    for (CBaseShape* shape : m_shapes) {
        if (IsLive(shape))
            delete shape;
    }
    m_shapes.clear();
    qDeleteAll(m_freeRecords);
    m_freeRecords.clear();
    qDeleteAll(m_frameRecords);
    m_frameRecords.clear();
    for (QList<CBaseShape*>& pool : m_pools) {
        for (CBaseShape* shape : pool) {
            if (IsLive(shape))
                delete shape;
        }
        pool.clear();
    }
}

int CShapeManager::Init(QWidget* widget)
{
    if (!widget)
        return kNullArgument;
    m_widget = widget;
    // Events arrive on the thread an object lives in. Qt moves an object only from its own thread,
    // so if the threads differ, Init has to run on the one that created the manager.
    m_frameContext->moveToThread(widget->thread());
    MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "CShapeManager::Init: init create poly";
    if (!m_groupPolygon)
        m_groupPolygon = m_factory.CreateShape(MRK_SHAPE_POLYGON);
    if (!m_groupPolygon)
        return kInitFailed;
    InitExtraCursor();
    return kOk;
}

void CShapeManager::InitExtraCursor()
{
    // Relative on purpose: the cursor pictures sit in the tool's working
    // folder next to the program.
    if (!QResource::registerResource(QStringLiteral("DrawProcess.rcc")))
        MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "register cursor resources failure";
    const QPixmap rotate = QPixmap(QStringLiteral(":/ico/resources/360_nor.png"))
                               .scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_rotateCursor = QCursor(rotate, rotate.width() / 2, rotate.height() / 2);
    m_splitPicture = QImage(QStringLiteral(":/ico/resources/cursor-vsplit.png"))
                         .scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_edgeCursorValid = false;
}

// ---------------------------------------------------------------------------
// Pictures and frames

bool CShapeManager::OnWidgetThread() const
{
    // Without a widget any thread counts as the widget's, so SetRGBData applies frames at once in
    // the caller.
    return !m_widget || QThread::currentThread() == m_widget->thread();
}

// Takes packed rows of 4 bytes per pixel, or a file path in the local 8-bit encoding when both
// sizes equal kPathMarker. Pixels and queue entry are stored under one lock, so they cannot get
// out of step. The pixels are copied, so the caller may reuse its buffer after the return.
int CShapeManager::SetRGBData(unsigned char* data, int width, int height, unsigned int frameNo)
{
    if (!data || width == 0 || height == 0)
        return kBadArgument;
    QImage picture;
    if (width == kPathMarker && height == kPathMarker) {
        picture = QImage(QString::fromLocal8Bit(reinterpret_cast<const char*>(data)));
        if (!picture.isNull() && picture.format() != QImage::Format_RGB32)
            picture = picture.convertToFormat(QImage::Format_RGB32);
        // A file that cannot be read clears the picture but queues no frame, so view, shapes and
        // frame number stay as they were.
        if (picture.width() == 0 || picture.height() == 0) {
            std::lock_guard<std::mutex> lock(m_pictureLock);
            m_picture = QImage();
            return kNoPicture;
        }
        width = picture.width();
        height = picture.height();
    } else if (width < 0 || height < 0) {
        return kBadArgument;
    }
    {
        std::lock_guard<std::mutex> lock(m_pictureLock);
        // Writing in place is allowed only while no other QImage shares the buffer; a copy handed
        // out by GetPicture makes the frame go into a new one. A 1920 by 1080 frame copies 8294400
        // bytes.
        if (!picture.isNull()) {
            m_picture = picture;
        } else if (m_picture.size() == QSize(width, height) && m_picture.format() == QImage::Format_RGB32
            && m_picture.isDetached() && m_picture.bytesPerLine() == width * 4) {
            // A video frame of the same size: copied into the picture's own
            // buffer, without a new allocation per frame.
            std::memcpy(m_picture.bits(), data, size_t(width) * size_t(height) * 4);
        } else {
            // The inner QImage only wraps the caller's memory; copy() gives the window pixels of
            // its own.
            m_picture = QImage(data, width, height, width * 4, QImage::Format_RGB32).copy();
        }
        m_pendingFrames.push_back(PendingFrame{width, height, frameNo});
        // The player's thread only exchanges the pixels; the window's state
        // follows on the widget's thread, in frame order.
        if (!OnWidgetThread())
            QCoreApplication::postEvent(m_frameContext.get(), new QEvent(QEvent::User));
    }
    // Runs after the lock is released, since ApplyPendingFrames takes the same mutex, which one
    // thread must not lock twice.
    if (OnWidgetThread())
        ApplyPendingFrames();
    return kOk;
}

// Swaps the queue out under the lock and works on it without, so the player can deliver meanwhile.
// A wake-up may find the queue already emptied by a direct call. With frames 5, 6 and 7 waiting,
// all pass through ApplyFrame, but only 7 touches the mask and repaints.
void CShapeManager::ApplyPendingFrames()
{
    std::vector<PendingFrame> frames;
    QImage picture;
    {
        std::lock_guard<std::mutex> lock(m_pictureLock);
        if (m_pendingFrames.empty())
            return;
        frames.swap(m_pendingFrames);
        // While this copy lives, m_picture shares its buffer, so a frame arriving meanwhile goes
        // into a new buffer and not over these pixels.
        picture = m_picture;
    }
    for (size_t i = 0; i < frames.size(); ++i)
        ApplyFrame(frames[i], i + 1 == frames.size(), picture);
}

void CShapeManager::ApplyFrame(const PendingFrame& frame, bool last, const QImage& picture)
{
    // A frame of the same size keeps the user's zoom and pan.
    if (QSize(frame.width, frame.height) != m_view.pictureSize) {
        const int ww = m_widget ? m_widget->width() : frame.width;
        const int wh = m_widget ? m_widget->height() : frame.height;
        m_view.FitNewPicture(ww, wh, frame.width, frame.height);
    }
    m_shownFrameNo = frame.frameNo;
    // Shapes survive only if the frame number equals m_loadedFrameNo. The working pointers go
    // first, because they are checked against m_shapes, which RecycleAll empties.
    if (m_shownFrameNo != m_loadedFrameNo) {
        ClearWorkingShapes();
        RecycleAll();
    }
    if (!last)
        return;
    m_mask.InitMask(picture);
    m_pixelScale = CalcPixelScale();
    m_pictureArea = m_view.PictureArea();
    m_pictureBounds = m_pictureArea.toRect();
    Repaint();
}

void CShapeManager::ClearWorkingShapes()
{
    QSet<CBaseShape*> loose;
    for (CBaseShape** p : {&m_currentShape, &m_selectedShape, &m_savedSelection}) {
        CBaseShape* shape = *p;
        *p = nullptr;
        if (!shape || m_shapes.contains(shape))
            continue;
        bool pooled = false;
        for (const QList<CBaseShape*>& pool : m_pools)
            pooled = pooled || pool.contains(shape);
        if (!pooled)
            loose.insert(shape);
    }
    for (CBaseShape* shape : loose) {
        MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "clear mem";
        if (IsLive(shape))
            delete shape;
    }
}

// Leaves the shape in m_shapes; the caller has to take it out there. It must not enter a pool
// twice, or one object would count as two spare ones.
void CShapeManager::RecycleShape(CBaseShape* shape)
{
    if (!IsLive(shape))
        return;
    const int type = shape->GetType();
    if (type < 0 || type >= kTypeCount)
        return;
    if (!m_pools[type].contains(shape))
        m_pools[type].append(shape);
}

void CShapeManager::RecycleAll()
{
    for (CBaseShape* shape : m_shapes)
        RecycleShape(shape);
    m_shapes.clear();
    m_freeRecords.append(m_frameRecords);
    m_frameRecords.clear();
    m_multiSelection.clear();
    m_hiddenForSelectOnly.clear();
}

// The copy shares its pixels through QImage's copy-on-write, so it is cheap and stays unchanged
// when later frames arrive.
QImage CShapeManager::GetPicture()
{
    std::lock_guard<std::mutex> lock(m_pictureLock);
    return m_picture;
}

void CShapeManager::Repaint()
{
    if (m_widget && OnWidgetThread())
        m_widget->update();
}

void CShapeManager::RepaintNow()
{
    if (m_widget && OnWidgetThread())
        m_widget->repaint();
}

void CShapeManager::ResizeEvent()
{
    ApplyPendingFrames();
    // The size is compared with the last one fitted, so a repeated event keeps the user's zoom.
    if (!m_widget || m_widget->size() == m_widgetSize)
        return;
    m_view.Fit(m_widget->width(), m_widget->height());
    m_widgetSize = m_widget->size();
    ZoomAt(QPoint(0, 0), -2147483648.0f);
    Repaint();
}

void CShapeManager::WheelEvent(QWheelEvent* event)
{
    ApplyPendingFrames();
    if (!event)
        return;
    const int step = ViewGeometry::WheelStep(event->angleDelta().y());
    ZoomAt(event->position().toPoint(), float(step));
    Repaint();
}

// The step is a difference to the present zoom, not a factor: to get from 1 to 3,
// ZoomToPendingShape passes 2. The pixel scale is recomputed only if the view reports a change.
void CShapeManager::ZoomAt(const QPoint& widgetPoint, float step)
{
    if (m_view.ZoomAt(widgetPoint, step))
        m_pixelScale = CalcPixelScale();
}

QPointF CShapeManager::GetImageCoordinate(const QPointF& widgetPoint)
{
    ApplyPendingFrames();
    return m_view.GetImageCoordinate(widgetPoint);
}

bool CShapeManager::IsInPictureArea(const QPoint& widgetPoint, int margin) const
{
    return m_view.IsInPictureArea(widgetPoint, margin);
}

void CShapeManager::SetZoomToShapeId(int shapeId)
{
    if (shapeId != -1)
        m_zoomToShapeId = shapeId;
}

// Serves a request once: the ID is cleared even if the shape is not on the shown frame. If no zoom
// can be calculated, it goes to zoom 1 about the untouched corner (0, 0).
void CShapeManager::ZoomToPendingShape()
{
    if (m_zoomToShapeId == -1)
        return;
    CBaseShape* shape = FindShape(m_shownFrameNo, m_zoomToShapeId);
    m_zoomToShapeId = -1;
    if (!shape)
        return;
    QPoint corner;
    int zoom = 1;
    if (CalcZoomForShape(shape, &corner, &zoom) != kOk)
        zoom = 1;
    ZoomAt(corner, float(zoom) - m_view.zoom);
}

// Finds the largest whole zoom at which the shape's box, measured in the current view, still fits
// the fitted picture. A box of 100 by 200 in 800 by 600 allows 8 across and 3 down, so 3 is taken.
// For a shape without points, an empty box or one larger than half the picture in a direction, it
// returns kWrongState and leaves both outputs untouched.
int CShapeManager::CalcZoomForShape(CBaseShape* shape, QPoint* corner, int* zoom)
{
    if (!shape || !corner || !zoom)
        return kNullArgument;
    const QVector<QPointF> points = shape->GetPoints();
    if (points.isEmpty())
        return kWrongState;
    ApplyViewToShape(nullptr, shape);
    const QRect box = QPolygon(CBaseShape::ToIntPoints(shape->MapPointsToWidget(points))).boundingRect();
    const int w = box.width();
    const int h = box.height();
    const int fw = m_view.fittedSize.width();
    const int fh = m_view.fittedSize.height();
    if (w <= 0 || h <= 0 || fw < 2 * w || fh < 2 * h)
        return kWrongState;
    *zoom = std::min(fw / w, fh / h);
    const QPointF centre(fw / 2 + m_view.pictureOffset.x(), fh / 2 + m_view.pictureOffset.y());
    double farthest = -1.0;
    // The corner farthest from the picture's centre becomes the fixed point of the zoom. On a tie
    // the first in this order wins.
    for (const QPoint& c : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
        const double d = std::sqrt(std::pow(c.x() - centre.x(), 2) + std::pow(c.y() - centre.y(), 2));
        if (d > farthest) {
            farthest = d;
            *corner = c;
        }
    }
    return kOk;
}

int CShapeManager::SetImageSlice(const MRK_SLICE_PARAM* param)
{
    ApplyPendingFrames();
    if (!param)
        return kNullArgument;
    bool done = false;
    switch (param->operation) {
    case 1:
        done = m_slicer->Init(this, GetPicture(), QPoint(param->columns, param->rows), param->overlap);
        break;
    case 2:
        done = m_slicer->SetViewByIndex(param->index);
        break;
    case 3:
        done = m_slicer->RestoreOrgView();
        break;
    default:
        return kNullArgument;
    }
    return done ? kOk : kWrongState;
}

// ---------------------------------------------------------------------------
// Perspective correction

int CShapeManager::SetCorrection(QSize size)
{
    // Warps the visible picture once into m_correctedPicture so that the selected four-point shape
    // becomes a rectangle with the proportions of size, then moves the shapes' points to match. It
    // refuses while a correction is active, as the points would be mapped twice.
    ApplyPendingFrames();
    CBaseShape* quad = m_selectedShape;
    if (m_corrected || !quad || size.isEmpty())
        return kNullArgument;
    const QVector<QPointF> q = quad->GetPoints();
    if ((quad->GetType() != MRK_SHAPE_POLYGON && quad->GetType() != MRK_SHAPE_RECT) || q.size() != 4)
        return kNullArgument;
    const QImage picture = GetPicture();
    QTransform toDisplay;
    if (!ViewGeometry::MapRectToRect(&toDisplay, QRectF(picture.rect()),
            QRectF(0, 0, m_view.fittedSize.width() * m_view.zoom, m_view.fittedSize.height() * m_view.zoom)))
        return kNullArgument;
    m_pictureUnderlay = picture.copy(toDisplay.inverted().mapRect(m_view.visibleRect));

    // The target is the largest rectangle of the wanted proportions inside the picture bounds. For
    // bounds of 800 by 600, a size of 200 by 100 gives 800 by 400 and one of 100 by 100 gives 600
    // by 600.
    const double a = double(size.width()) / size.height();
    const double b = double(m_pictureBounds.width()) / m_pictureBounds.height();
    QSize target;
    if (b < a)
        target = QSize(m_pictureBounds.width(), int(m_pictureBounds.width() / a));
    else
        target = QSize(int(m_pictureBounds.height() * a), m_pictureBounds.height());
    // Corners run clockwise from top left, so the shape's first point lands top left and its point
    // order decides how the result is turned.
    const auto corners = [](const QRectF& r) {
        return QPolygonF({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
    };
    QTransform first;
    if (!QTransform::quadToQuad(QPolygonF(q), corners(QRectF(m_view.pictureOffset, QSizeF(target))), first)
        || !first.isInvertible())
        return kWrongState;
    const QRect bounds(m_view.pictureOffset, m_pictureBounds.size());
    // Finds the area of the uncorrected picture that would fill the whole bounds after the first
    // mapping. The second transform maps that area onto the bounds, so the result covers all of
    // them and not just the target.
    const QPolygon shown = first.inverted().mapToPolygon(bounds);
    QTransform second;
    if (!QTransform::quadToQuad(QPolygonF(shown), corners(QRectF(bounds)), second) || !second.isInvertible())
        return kWrongState;
    m_correction = second;
    m_correctionInverse = second.inverted();

    const QSize visible = m_view.visibleRect.size();
    const QImage underlay = m_pictureUnderlay.scaled(visible, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    ApplyViewToShape(nullptr, quad);
    QPolygonF source;
    for (const QPoint& p : shown)
        source.append(quad->MapPointToWidget(QPointF(p)) - QPointF(m_view.pictureOffset));
    const QImage corrected = WarpQuadToRect(underlay, source, QRect(QPoint(0, 0), visible));
    if (corrected.size() != visible)
        return kWrongState;
    m_correctedPicture = corrected;

    for (CBaseShape* shape : m_shapes) {
        if (!IsLive(shape))
            continue;
        // m_correction yields positions that include the picture offset; the points are stored
        // without it, and UncorrectWidgetPoint adds it again before inverting.
        QVector<QPointF> mapped;
        for (const QPointF& p : shape->GetPoints())
            mapped.append(m_correction.map(p) - QPointF(m_view.pictureOffset));
        shape->SetPoints(mapped);
    }
    quad->SetSelectable(false);
    m_view.visibleRect = QRect(QPoint(0, 0), visible);
    ZoomAt(m_view.pictureOffset, -m_view.zoom);
    m_corrected = true;
    Repaint();
    return kOk;
}

// Reverses offset, pan, zoom and scale, then the correction. With offset (10, 10), origin (100,
// 0), zoom 2 and scale 1, widget point (50, 30) becomes (70, 10), and (80, 20) once the offset is
// back, which is the form the inverse transform expects.
QPointF CShapeManager::UncorrectWidgetPoint(const QPointF& widgetPoint) const
{
    QPointF r = (m_view.viewOrigin + (widgetPoint - QPointF(m_view.pictureOffset))) / double(m_view.zoom);
    r.setX(r.x() / m_view.scaleX);
    r.setY(r.y() / m_view.scaleY);
    r += QPointF(m_view.pictureOffset);
    return m_correctionInverse.map(r);
}

void CShapeManager::CorrectionReturn()
{
    ApplyPendingFrames();
    if (!m_corrected)
        return;
    for (CBaseShape* shape : m_shapes) {
        if (!IsLive(shape))
            continue;
        // The shape has to map with the same view that UncorrectWidgetPoint reverses, or the two
        // steps would not cancel out.
        ApplyViewToShape(nullptr, shape);
        QVector<QPointF> restored;
        for (const QPointF& p : shape->GetPoints())
            restored.append(UncorrectWidgetPoint(shape->MapPointToWidget(p)));
        shape->SetSelectable(true);
        shape->SetPoints(restored);
    }
    ZoomAt(m_view.pictureOffset, -m_view.zoom);
    CBaseShape* selected = m_selectedShape;
    const int state = m_opState;
    // Each shape in turn poses as the current and selected one while its change is passed on with
    // the callback off. Selection and state are put back afterwards; the current shape ends as
    // null.
    m_opState = MRK_STATE_VERTEX_MOVED;
    for (CBaseShape* shape : m_shapes) {
        m_currentShape = shape;
        m_selectedShape = shape;
        NotifyShapeChange(false, true);
    }
    m_selectedShape = selected;
    m_currentShape = nullptr;
    m_opState = state;
    m_corrected = false;
    Repaint();
}

// ---------------------------------------------------------------------------
// Painting

void CShapeManager::ApplyViewToShape(QPainter* painter, CBaseShape* shape)
{
    // The names do not pair up: the shape's view origin receives pictureOffset and its offset
    // receives viewOrigin. With a null painter only the settings are passed, which callers need
    // before they map points.
    shape->SetShowPointIndex(m_showPointIndex);
    shape->SetZoom(m_view.zoom);
    shape->SetViewOrigin(m_view.pictureOffset);
    shape->SetOffset(m_view.viewOrigin);
    shape->SetScale(m_view.scaleX, m_view.scaleY);
    if (painter)
        shape->Paint(painter);
}

QSizeF CShapeManager::CalcPixelScale() const
{
    return m_view.PixelScale();
}

// Draws just the part of the image under the visible rectangle. A 1600 by 1200 image fitted to 800
// by 600 at zoom 2 has a display size of 1600 by 1200, so a visible rectangle at (400, 300) reads
// the image from that same position.
void CShapeManager::DrawPicture(const QImage& image, QPainter* painter)
{
    QTransform toDisplay;
    if (!ViewGeometry::MapRectToRect(&toDisplay, QRectF(image.rect()),
            QRectF(0, 0, m_view.fittedSize.width() * m_view.zoom, m_view.fittedSize.height() * m_view.zoom)))
        return;
    const QRectF source = toDisplay.inverted().mapRect(QRectF(m_view.visibleRect));
    const QRectF target(QPointF(m_view.pictureOffset), QSizeF(m_view.visibleRect.size()));
    QTransform check;
    if (!ViewGeometry::MapRectToRect(&check, source, target))
        return;
    painter->drawImage(target, image, source);
}

// Mode 0 hides the cross while a button is held, mode 1 keeps it, other modes show none. Only the
// low byte of m_crossInsideOnly is tested, so 256 counts as off.
bool CShapeManager::IsCrossVisible() const
{
    bool visible = false;
    if (m_cross.mode == 0)
        visible = !m_buttonHeld;
    else if (m_cross.mode == 1)
        visible = true;
    if (visible && (m_crossInsideOnly & 0xff) && !IsInPictureArea(m_lastMousePoint, 2))
        visible = false;
    return visible;
}

void CShapeManager::PaintCross(QPainter* painter)
{
    const QPoint d = m_dragPoint;
    if (d.isNull())
        return;
    painter->setPen(OutlinePen(Qt::red));
    const int top = m_view.pictureOffset.y();
    const int left = m_view.pictureOffset.x();
    const int right = left + m_view.fittedSize.width();
    painter->drawLine(QPoint(d.x(), top), QPoint(d.x(), top + m_view.fittedSize.height()));
    painter->drawLine(QPoint(left, d.y()), QPoint(right, d.y()));
    if (m_cross.tickSpacing == 0)
        return;
    // The spacing is scaled to the widget and cut to whole pixels: 50 at a scale of 0.5 gives 25.
    // A tick count of 5 gives at most 4 ticks on each side, as the centre has none.
    const int step = int(m_cross.tickSpacing * m_pixelScale.width());
    for (int i = 1; i < m_cross.tickCount; ++i) {
        const QPoint tick(d.x() - i * step, d.y());
        if (tick.x() <= left)
            break;
        painter->drawLine(tick, tick - QPoint(0, 10));
    }
    for (int i = 1; i < m_cross.tickCount; ++i) {
        const QPoint tick(d.x() + i * step, d.y());
        if (tick.x() >= right)
            break;
        painter->drawLine(tick, tick - QPoint(0, 10));
    }
}

// Keeps the selectable flag in the low byte and the visible flag in the high byte, so both set
// gives 257. A shape already stored is left alone: Paint runs this repeatedly, and a second save
// would record the hidden state as the original one.
void CShapeManager::HideForSelectOnly(CBaseShape* shape)
{
    if (!shape || m_hiddenForSelectOnly.contains(shape))
        return;
    const quint16 flags = quint16((shape->IsSelectable() ? 1 : 0) | ((shape->IsVisible() ? 1 : 0) << 8));
    m_hiddenForSelectOnly.insert(shape, flags);
    shape->SetSelectable(false);
    shape->SetVisible(false);
}

void CShapeManager::RestoreSelectOnly()
{
    for (auto it = m_hiddenForSelectOnly.begin(); it != m_hiddenForSelectOnly.end(); ++it) {
        if (!IsLive(it.key()))
            continue;
        it.key()->SetSelectable((it.value() & 0xff) != 0);
        it.key()->SetVisible((it.value() >> 8) != 0);
    }
    m_hiddenForSelectOnly.clear();
}

// Paints from back to front: picture, mask, cross, shapes in list order, the current shape, the
// batch rectangle. It returns early while the fitted size is zero in a direction.
void CShapeManager::Paint()
{
    ApplyPendingFrames();
    if (!m_widget || m_view.fittedSize.width() == 0 || m_view.fittedSize.height() == 0) {
        MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "CShapeManager::Paint(): Param Err 0" << m_widget << "-"
                                                 << m_view.fittedSize.width() << "-" << m_view.fittedSize.height();
        return;
    }
    QPainter painter(m_widget);
    painter.setClipRect(QRectF(QPointF(m_view.pictureOffset), QSizeF(m_view.fittedSize)).toRect());
    painter.setRenderHints(QPainter::RenderHints(m_renderHints), true);
    m_pixelScale = CalcPixelScale();
    if (m_pixelScale.width() <= 0 || m_pixelScale.height() <= 0)
        m_pixelScale = QSizeF(1, 1);
    if (m_corrected) {
        DrawPicture(m_correctedPicture, &painter);
    } else {
        // m_picture is drawn without a copy, so the lock is held throughout; the player's thread
        // waits and cannot write into the pixels being read.
        std::lock_guard<std::mutex> lock(m_pictureLock);
        DrawPicture(m_picture, &painter);
    }
    // The mask is laid out in uncorrected picture pixels and would not match the corrected
    // picture.
    if (!m_corrected)
        DrawPicture(m_mask.GetMask(), &painter);
    if (IsCrossVisible())
        PaintCross(&painter);
    if (m_drawSelectOnly) {
        for (CBaseShape* shape : m_shapes) {
            if (!shape)
                MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "CShapeManager::Paint(): Param Err 1" << shape;
            else if (!shape->IsSelected())
                HideForSelectOnly(shape);
        }
    }
    for (CBaseShape* shape : m_shapes) {
        // Left for the end so that it lies above the others, and drawn there only if it is
        // selected.
        if (shape == m_currentShape)
            continue;
        if (!IsLive(shape)) {
            MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "CShapeManager::Paint(): Param Err 2";
            continue;
        }
        if (!shape->IsVisible())
            continue;
        if (shape->GetType() == MRK_SHAPE_DOT)
            shape->SetDotSize(m_pixelScale);
        QColor fill = shape->GetFillColor();
        fill.setAlphaF(qBound(0.0, shape->GetOpacity(), 1.0));
        painter.setBrush(QBrush(fill, Qt::SolidPattern));
        painter.setPen(OutlinePen(shape->IsSelected() ? shape->GetSelectPenColor() : shape->GetPenColor()));
        ApplyViewToShape(&painter, shape);
        if (m_opState != MRK_STATE_CREATED || m_multiSelection.contains(shape))
            shape->PaintVertices(&painter);
    }
    if (IsLive(m_currentShape) && m_currentShape->IsSelected()) {
        QColor fill = m_currentShape->GetFillColor();
        // The current shape gets twice its opacity, capped at 1: 0.3 gives 0.6 and 0.7 gives 1.
        fill.setAlphaF(qBound(0.0, 2.0 * m_currentShape->GetOpacity(), 1.0));
        painter.setBrush(QBrush(fill, Qt::SolidPattern));
        painter.setPen(OutlinePen(m_currentShape->GetSelectPenColor()));
        ApplyViewToShape(&painter, m_currentShape);
        m_currentShape->PaintVertices(&painter);
    }
    if (IsLive(m_batchRect)) {
        QColor fill(Qt::yellow);
        fill.setAlphaF(0.5);
        painter.setBrush(QBrush(fill, Qt::SolidPattern));
        painter.setPen(OutlinePen(Qt::blue));
        ApplyViewToShape(&painter, m_batchRect);
    }
}

// Changes the multi-selection if there is one, otherwise the selected shape, otherwise nothing.
// The value is applied before the notification so that the report can carry it, and m_opState
// stays at the change code.
void CShapeManager::ApplySetting(int changeCode, const std::function<void(CBaseShape*)>& apply)
{
    ApplyPendingFrames();
    if (m_multiSelection.isEmpty()) {
        if (!m_selectedShape)
            return;
        apply(m_selectedShape);
        m_opState = changeCode;
        NotifyShapeChange(true, true);
        Repaint();
        return;
    }
    m_opState = changeCode;
    for (CBaseShape* shape : m_multiSelection)
        apply(shape);
    NotifyMultiSelection();
    Repaint();
}

void CShapeManager::NotifyMultiSelection()
{
    // One report per shape of the multi-selection, each as the current and
    // selected one so that its own record is written and reported. Shapes
    // that were just deleted have left the list already, so the set itself
    // is walked, in ID order to keep the reports in a stable order.
    QList<CBaseShape*> shapes = m_multiSelection.values();
    std::sort(shapes.begin(), shapes.end(),
        [](const CBaseShape* a, const CBaseShape* b) { return a->GetId() < b->GetId(); });
    CBaseShape* current = m_currentShape;
    CBaseShape* selected = m_selectedShape;
    for (CBaseShape* shape : shapes) {
        m_currentShape = shape;
        m_selectedShape = shape;
        NotifyShapeChange(true, true);
    }
    m_currentShape = current;
    m_selectedShape = selected;
}

void CShapeManager::SetFillColor(const QColor* color)
{
    if (!color)
        return;
    const QColor c = *color;
    m_fillColor = c;
    ApplySetting(MRK_STATE_FILL_COLOR, [c](CBaseShape* s) { s->SetFillColor(c); });
}

void CShapeManager::SetPenColor(const QColor* color)
{
    if (!color)
        return;
    const QColor c = *color;
    m_penColor = c;
    ApplySetting(MRK_STATE_PEN_COLOR, [c](CBaseShape* s) { s->SetPenColor(c); });
}

void CShapeManager::SetSelectPenColor(const QColor* color)
{
    if (!color)
        return;
    const QColor c = *color;
    m_selectPenColor = c;
    // Reported under the same code as the normal pen colour.
    ApplySetting(MRK_STATE_PEN_COLOR, [c](CBaseShape* s) { s->SetSelectPenColor(c); });
}

void CShapeManager::SetOpacity(double opacity)
{
    // Stored as given; Paint limits it to the range 0 to 1 when filling.
    m_fillOpacity = opacity;
    ApplySetting(MRK_STATE_OPACITY, [opacity](CBaseShape* s) { s->SetOpacity(opacity); });
}

// Needs both the shape and its record, and changes neither if one is missing. The state is
// switched only around the write and then put back, so unlike ApplySetting it leaves m_opState as
// it was.
int CShapeManager::SetShapePenColor(int frameNo, int shapeId, const QColor* color)
{
    ApplyPendingFrames();
    MRK_SHAPE_INFO* record = FindShapeInfo(unsigned(frameNo), shapeId);
    CBaseShape* shape = FindShape(unsigned(frameNo), shapeId);
    if (!color || !record || !shape)
        return kBadArgument;
    const int state = m_opState;
    m_opState = MRK_STATE_PEN_COLOR;
    shape->SetPenColor(*color);
    WriteShapeInfo(shape, record);
    Repaint();
    m_opState = state;
    return kOk;
}

int CShapeManager::SetLabel(int frameNo, int shapeId, const MRK_LABEL_INFO* label)
{
    ApplyPendingFrames();
    MRK_SHAPE_INFO* record = FindShapeInfo(unsigned(frameNo), shapeId);
    CBaseShape* shape = FindShape(unsigned(frameNo), shapeId);
    if (!label || !record || !shape)
        return kBadArgument;
    const int state = m_opState;
    m_opState = MRK_STATE_LABEL;
    shape->SetLabel(*label);
    WriteShapeInfo(shape, record);
    Repaint();
    m_opState = state;
    return kOk;
}

void CShapeManager::SetRenderHint(const int* hints)
{
    if (hints)
        m_renderHints = *hints;
    Repaint();
}

void CShapeManager::SetEnableCross(const MRK_CROSS_INFO* cross, int insideOnly)
{
    if (cross)
        m_cross = *cross;
    m_crossInsideOnly = insideOnly;
    Repaint();
}

// Switching off restores the saved flags at once; switching on takes effect in the next Paint,
// which does the hiding.
void CShapeManager::SetDrawSelectOnly(int on)
{
    if ((on & 0xff) == 0)
        RestoreSelectOnly();
    m_drawSelectOnly = (on & 0xff) != 0;
    Repaint();
}

void CShapeManager::SetPixelAnnotation(MRK_PIXEL_ANNOTATION settings)
{
    m_pixelAnnotation = settings;
}
