#include "CShapeManager.h"

#include "CBaseShape.h"
#include "DrawDebug.h"
#include "ImageSlicer.h"
#include "PerspectiveWarp.h"
#include "ShapeRecordRules.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QGraphicsItem>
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
#include <limits>

namespace {

constexpr int kTypeCount = 10;

// Wakes the widget's thread when the player has handed over a frame. The
// wake-up carries no data: the frames wait in the window's own queue. It is
// posted while the picture lock is held and taken after that lock was passed
// once, so the hand-over is ordered by a lock that ThreadSanitizer can see
// (Qt's own event queue lock is invisible to it).
class FrameWaker : public QObject
{
public:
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
        m_wake();
        return true;
    }

private:
    std::mutex* m_lock;
    std::function<void()> m_wake;
};
constexpr int kPermissionCount = 18;
constexpr int kIdle = MRK_STATE_IDLE;

bool IsLive(const CBaseShape* shape)
{
    return shape && shape->IsAlive();
}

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
    return !m_widget || QThread::currentThread() == m_widget->thread();
}

int CShapeManager::SetRGBData(unsigned char* data, int width, int height, unsigned int frameNo)
{
    if (!data || width == 0 || height == 0)
        return kBadArgument;
    QImage picture;
    if (width == kPathMarker && height == kPathMarker) {
        picture = QImage(QString::fromLocal8Bit(reinterpret_cast<const char*>(data)));
        if (!picture.isNull() && picture.format() != QImage::Format_RGB32)
            picture = picture.convertToFormat(QImage::Format_RGB32);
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
        if (!picture.isNull()) {
            m_picture = picture;
        } else if (m_picture.size() == QSize(width, height) && m_picture.format() == QImage::Format_RGB32
            && m_picture.isDetached() && m_picture.bytesPerLine() == width * 4) {
            // A video frame of the same size: copied into the picture's own
            // buffer, without a new allocation per frame.
            std::memcpy(m_picture.bits(), data, size_t(width) * size_t(height) * 4);
        } else {
            m_picture = QImage(data, width, height, width * 4, QImage::Format_RGB32).copy();
        }
        m_pendingFrames.push_back(PendingFrame{width, height, frameNo});
        // The player's thread only exchanges the pixels; the window's state
        // follows on the widget's thread, in frame order.
        if (!OnWidgetThread())
            QCoreApplication::postEvent(m_frameContext.get(), new QEvent(QEvent::User));
    }
    if (OnWidgetThread())
        ApplyPendingFrames();
    return kOk;
}

void CShapeManager::ApplyPendingFrames()
{
    std::vector<PendingFrame> frames;
    QImage picture;
    {
        std::lock_guard<std::mutex> lock(m_pictureLock);
        if (m_pendingFrames.empty())
            return;
        frames.swap(m_pendingFrames);
        picture = m_picture;
    }
    for (size_t i = 0; i < frames.size(); ++i)
        ApplyFrame(frames[i], i + 1 == frames.size(), picture);
}

void CShapeManager::ApplyFrame(const PendingFrame& frame, bool last, const QImage& picture)
{
    if (QSize(frame.width, frame.height) != m_view.pictureSize) {
        const int ww = m_widget ? m_widget->width() : frame.width;
        const int wh = m_widget ? m_widget->height() : frame.height;
        m_view.FitNewPicture(ww, wh, frame.width, frame.height);
    }
    m_shownFrameNo = frame.frameNo;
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

    const double a = double(size.width()) / size.height();
    const double b = double(m_pictureBounds.width()) / m_pictureBounds.height();
    QSize target;
    if (b < a)
        target = QSize(m_pictureBounds.width(), int(m_pictureBounds.width() / a));
    else
        target = QSize(int(m_pictureBounds.height() * a), m_pictureBounds.height());
    const auto corners = [](const QRectF& r) {
        return QPolygonF({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
    };
    QTransform first;
    if (!QTransform::quadToQuad(QPolygonF(q), corners(QRectF(m_view.pictureOffset, QSizeF(target))), first)
        || !first.isInvertible())
        return kWrongState;
    const QRect bounds(m_view.pictureOffset, m_pictureBounds.size());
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
        std::lock_guard<std::mutex> lock(m_pictureLock);
        DrawPicture(m_picture, &painter);
    }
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
    ApplySetting(MRK_STATE_PEN_COLOR, [c](CBaseShape* s) { s->SetSelectPenColor(c); });
}

void CShapeManager::SetOpacity(double opacity)
{
    m_fillOpacity = opacity;
    ApplySetting(MRK_STATE_OPACITY, [opacity](CBaseShape* s) { s->SetOpacity(opacity); });
}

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

// ---------------------------------------------------------------------------
// Records

void CShapeManager::SetNotifyShapeChangeCb(MRK_ShapeChangeCallback callback, unsigned long long user)
{
    m_shapeChangeCb = callback;
    m_shapeChangeUser = user;
}

MRK_SHAPE_INFO* CShapeManager::TakeFreeRecord()
{
    if (!m_freeRecords.isEmpty())
        return m_freeRecords.takeFirst();
    return new MRK_SHAPE_INFO;
}

CBaseShape* CShapeManager::GetShapeObject(int type)
{
    if (!IsShapeType(type))
        return nullptr;
    QList<CBaseShape*>& pool = m_pools[type];
    while (!pool.isEmpty()) {
        CBaseShape* shape = pool.takeFirst();
        if (IsLive(shape))
            return shape;
    }
    MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "create from set shape";
    return m_factory.CreateShape(type);
}

void CShapeManager::StoreShapeInfo(const MRK_SHAPE_INFO* info)
{
    if (!info)
        return;
    MRK_SHAPE_INFO* record = TakeFreeRecord();
    m_frameRecords.append(record);
    if (record == info)
        return;
    record->shapeId = info->shapeId;
    record->shapeType = info->shapeType;
    record->label = info->label;
    record->fillOpacity = info->fillOpacity;
    record->penColor = info->penColor;
    record->fillColor = info->fillColor;
    record->points = info->points;
    record->selectable = info->selectable;
    record->selected = info->selected;
    record->editable = info->editable;
    record->visible = info->visible;
    // A reused record would otherwise show the pen style and state of the
    // shape that owned it before.
    record->penStyle = info->penStyle;
    record->state = MRK_STATE_IDLE;
}

int CShapeManager::CreateShapeFromInfo(const MRK_SHAPE_INFO* info, CBaseShape** shape)
{
    if (!info || !shape || !IsShapeType(info->shapeType))
        return kBadArgument;
    if (!HasValidPointCount(info->shapeType, info->points.size()))
        return kBadArgument;
    *shape = GetShapeObject(info->shapeType);
    if (!*shape)
        return kNoObject;
    const int result = ApplyShapeInfo(info, shape);
    if (result != kOk) {
        (*shape)->SetType(info->shapeType);
        RecycleShape(*shape);
        *shape = nullptr;
    }
    return result;
}

void CShapeManager::WriteShapeInfo(CBaseShape* shape, MRK_SHAPE_INFO* info) const
{
    if (!shape || !info)
        return;
    info->shapeId = shape->GetId();
    info->shapeType = shape->GetType();
    info->label = shape->GetLabel();
    info->fillOpacity = float(shape->GetOpacity());
    info->penColor = shape->GetPenColor();
    info->fillColor = shape->GetFillColor();
    info->selectable = shape->IsSelectable() ? 1 : 0;
    info->selected = shape->IsSelected() ? 1 : 0;
    info->editable = shape->IsEditable() ? 1 : 0;
    info->visible = shape->IsVisible() ? 1 : 0;
    info->penStyle = shape->GetPenStyle();
    info->points.clear();
    const int rw = m_view.referenceSize.width();
    const int rh = m_view.referenceSize.height();
    if (rw == 0 || rh == 0)
        return;
    for (const QPointF& p : shape->GetPoints())
        info->points.append(MRK_NORM_POINT{float(p.x() / rw), float(p.y() / rh)});
}

int CShapeManager::ApplyShapeInfo(const MRK_SHAPE_INFO* info, CBaseShape** shapeOut)
{
    if (!info || !shapeOut || !*shapeOut)
        return kBadArgument;
    CBaseShape* shape = *shapeOut;
    const int type = info->shapeType;
    // Checked before the shape is cleared: a refused record keeps the shape.
    if (!HasValidPointCount(type, info->points.size()))
        return kBadArgument;
    const float rw = float(m_view.referenceSize.width());
    const float rh = float(m_view.referenceSize.height());
    QVector<QPointF> points;
    for (const MRK_NORM_POINT& p : info->points)
        points.append(QPointF(p.x * rw, p.y * rh));
    shape->ClearPoints();
    switch (type) {
    case MRK_SHAPE_RECT:
    case MRK_SHAPE_SQUARE:
        if (points.size() == 2) {
            shape->AddPoint(points[0]);
            shape->AddPoint(points[1]);
        } else {
            shape->SetPoints(points);
        }
        break;
    case MRK_SHAPE_CIRCLE:
    case MRK_SHAPE_LINE:
        shape->AddPoint(points[0]);
        shape->AddPoint(points[1]);
        break;
    case MRK_SHAPE_DOT:
        shape->DragLastPoint(points[0]);
        shape->SetPoints(points);
        break;
    case MRK_SHAPE_POLYGON:
    case MRK_SHAPE_POLYLINE:
    case MRK_SHAPE_LINEPEN:
        for (const QPointF& p : points)
            shape->AddPoint(p);
        break;
    default:
        break;
    }
    shape->SetOpacity(info->fillOpacity);
    shape->SetPenColor(info->penColor);
    shape->SetFillColor(info->fillColor);
    shape->SetSelectPenColor(m_selectPenColor);
    shape->SetId(info->shapeId);
    if (info->shapeId > m_lastShapeId && info->shapeId > 0)
        m_lastShapeId = info->shapeId;
    shape->SetLabel(info->label);
    shape->SetType(type);
    shape->ApplyEdit();
    shape->SetCreating(false);
    shape->SetGraphicsItem();
    shape->SetFinished(true);
    shape->SetSelectable(info->selectable != 0);
    shape->SetSelected(info->selected != 0);
    shape->SetEditable(info->editable != 0);
    shape->SetVisible(info->visible != 0);
    shape->SetDotSize(m_pixelScale);
    shape->SetPenStyle(info->penStyle);
    return kOk;
}

void CShapeManager::GetShapesInfo(int* frameNo, QList<MRK_SHAPE_INFO*>* out)
{
    ApplyPendingFrames();
    if (m_frameRecords.isEmpty() || !frameNo || !out)
        return;
    *frameNo = int(m_shownFrameNo);
    for (CBaseShape* shape : m_shapes) {
        MRK_SHAPE_INFO* record = FindShapeInfo(m_shownFrameNo, shape->GetId());
        if (!record)
            continue;
        WriteShapeInfo(shape, record);
        out->append(record);
    }
}

void CShapeManager::GetSelectShapes(QVector<MRK_SHAPE_INFO>* out)
{
    ApplyPendingFrames();
    if (!out)
        return;
    for (const MRK_SHAPE_INFO* record : m_frameRecords) {
        if (record->selected != 0)
            out->append(*record);
    }
}

int CShapeManager::SetFrameShapesInfo(int frameNo, const QList<MRK_SHAPE_INFO*>* shapes)
{
    ApplyPendingFrames();
    for (CBaseShape* shape : m_shapes)
        RecycleShape(shape);
    m_shapes.clear();
    m_freeRecords.append(m_frameRecords);
    m_frameRecords.clear();
    m_selectedShape = nullptr;
    m_hiddenForSelectOnly.clear();
    m_loadedFrameNo = unsigned(frameNo);
    int firstError = kOk;
    if (shapes) {
        for (const MRK_SHAPE_INFO* info : *shapes) {
            CBaseShape* shape = nullptr;
            const int result = CreateShapeFromInfo(info, &shape);
            if (result != kOk) {
                if (firstError == kOk)
                    firstError = result;
                continue;
            }
            m_shapes.append(shape);
            StoreShapeInfo(info);
        }
    }
    ZoomToPendingShape();
    if (m_multiSelection.isEmpty()) {
        for (CBaseShape* shape : m_shapes) {
            if (shape->IsSelected()) {
                m_multiSelection.insert(shape);
                m_selectedShape = shape;
            }
        }
        if (m_multiSelection.size() == 1)
            m_multiSelection.clear();
    }
    Repaint();
    return firstError;
}

int CShapeManager::SetSingleShapeInfo(int frameNo, int shapeId, MRK_SHAPE_INFO* info)
{
    ApplyPendingFrames();
    if (!info)
        return kBadArgument;
    MRK_SHAPE_INFO* record = FindShapeInfo(unsigned(frameNo), shapeId);
    CBaseShape* shape = FindShape(unsigned(frameNo), shapeId);
    if (!record || !shape)
        info->state = MRK_STATE_CREATED;
    if (info->shapeId != shapeId && FindShape(unsigned(frameNo), info->shapeId))
        return kBadArgument;
    int result = kOk;
    if (info->state == MRK_STATE_CREATED) {
        CBaseShape* created = nullptr;
        result = CreateShapeFromInfo(info, &created);
        if (result == kOk) {
            m_shapes.append(created);
            StoreShapeInfo(info);
            shape = created;
        } else {
            shape = nullptr;
        }
    } else if (info->state == MRK_STATE_DELETED) {
        m_shapes.removeOne(shape);
        m_multiSelection.remove(shape);
        if (m_selectedShape == shape)
            m_selectedShape = nullptr;
        RecycleShape(shape);
        m_frameRecords.removeOne(record);
        m_freeRecords.append(record);
        shape = nullptr;
    } else if (info->state == MRK_STATE_ROTATED || info->state < 0 || info->state >= 16) {
        result = kNullArgument;
    } else {
        if (!IsShapeType(shape->GetType()))
            return kBadArgument;
        result = ApplyShapeInfo(info, &shape);
        if (result == kOk)
            WriteShapeInfo(shape, record);
    }
    if (shape && shape->IsSelected()) {
        const int state = m_opState;
        SelectHitShape(shape, MRK_STATE_SELECTION, false);
        m_opState = state;
        m_currentShape = nullptr;
    }
    if (result == kOk)
        Repaint();
    return result;
}

void CShapeManager::NotifyShapeChange(bool callCallback, bool refreshUnselected)
{
    MRK_SHAPE_INFO* touched = nullptr;
    for (MRK_SHAPE_INFO* record : m_frameRecords) {
        record->state = MRK_STATE_IDLE;
        if ((m_currentShape && record->shapeId == m_currentShape->GetId())
            || (m_selectedShape && record->shapeId == m_selectedShape->GetId()))
            touched = record;
    }
    switch (m_opState) {
    case MRK_STATE_CREATED:
        if ((m_currentShape && IsShapeType(m_currentShape->GetType())) || m_moved) {
            touched = TakeFreeRecord();
            m_frameRecords.append(touched);
            WriteShapeInfo(m_currentShape, touched);
        }
        break;
    case 1:
    case 2:
    case 3:
    case 4:
    case 8:
        if (touched && m_moved)
            WriteShapeInfo(m_currentShape, touched);
        break;
    case 5:
    case 7:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 17:
        if (touched && m_selectedShape)
            WriteShapeInfo(m_selectedShape, touched);
        break;
    default:
        break;
    }
    if (refreshUnselected) {
        for (CBaseShape* shape : m_shapes) {
            if (!IsLive(shape) || shape->IsSelected())
                continue;
            for (MRK_SHAPE_INFO* record : m_frameRecords) {
                if (record->shapeId == shape->GetId()) {
                    WriteShapeInfo(shape, record);
                    break;
                }
            }
        }
    }
    if (!touched)
        return;
    touched->state = m_opState;
    if (m_shapeChangeCb && callCallback)
        m_shapeChangeCb(m_shownFrameNo, &m_frameRecords, m_shapeChangeUser);
    if (m_opState == MRK_STATE_DELETED) {
        m_frameRecords.removeOne(touched);
        m_freeRecords.append(touched);
    }
}

// ---------------------------------------------------------------------------
// Selection, lookups and per-type settings

void CShapeManager::SetSelectedFlags(bool selected)
{
    for (CBaseShape* shape : m_shapes) {
        if (shape)
            shape->SetSelected(selected);
    }
}

void CShapeManager::ClearMultiSelection()
{
    for (CBaseShape* shape : m_multiSelection) {
        if (IsLive(shape))
            shape->SetSelected(false);
    }
    m_multiSelection.clear();
}

void CShapeManager::SelectHitShape(CBaseShape* shape, int kind, bool notify)
{
    if (!shape)
        return;
    m_batchToggle = false;
    if (m_batchMode) {
        m_batchToggle = m_multiSelection.contains(shape);
        m_multiSelection.clear();
        for (CBaseShape* s : m_shapes) {
            if (s && s->IsSelected())
                m_multiSelection.insert(s);
        }
        m_multiSelection.insert(shape);
    } else {
        if (shape == m_selectedShape && shape->IsSelected() && m_multiSelection.isEmpty()) {
            m_opState = kind;
            m_currentShape = shape;
            return;
        }
        SetSelectedFlags(false);
        ClearMultiSelection();
    }
    m_selectedShape = shape;
    shape->SetSelected(true);
    m_opState = MRK_STATE_SELECTION;
    if (notify)
        NotifyShapeChange(true, true);
    m_multiOutline.clear();
    for (CBaseShape* s : m_multiSelection)
        m_multiOutline += CBaseShape::ToIntPoints(s->GetPoints());
}

CBaseShape* CShapeManager::FindShape(unsigned int frameNo, int shapeId) const
{
    if (frameNo != m_shownFrameNo)
        return nullptr;
    for (CBaseShape* shape : m_shapes) {
        if (shape && shape->GetId() == shapeId)
            return shape;
    }
    return nullptr;
}

MRK_SHAPE_INFO* CShapeManager::FindShapeInfo(unsigned int frameNo, int shapeId) const
{
    if (frameNo != m_shownFrameNo)
        return nullptr;
    for (MRK_SHAPE_INFO* record : m_frameRecords) {
        if (record->shapeId == shapeId)
            return record;
    }
    return nullptr;
}

CBaseShape* CShapeManager::GetSingleSelectedShape() const
{
    CBaseShape* found = nullptr;
    int count = 0;
    for (CBaseShape* shape : m_shapes) {
        if (shape && shape->IsSelected()) {
            found = shape;
            ++count;
        }
    }
    return count == 1 ? found : nullptr;
}

int CShapeManager::GetShapeCountOfType(int type) const
{
    if (type < 0 || type >= kTypeCount)
        return 0;
    return int(std::count_if(m_shapes.begin(), m_shapes.end(),
        [type](const CBaseShape* s) { return s && s->GetType() == type; }));
}

QSize CShapeManager::GetMinShapeSize(int type) const
{
    return type >= 0 && type < kTypeCount ? m_minSizes[type] : QSize();
}

int CShapeManager::GetShapeVertexNum(int type) const
{
    return type >= 0 && type < kTypeCount ? m_vertexNums[type] : -1;
}

int CShapeManager::GetMaxShapeCount(int type) const
{
    return type >= 0 && type < kTypeCount ? m_maxCounts[type] : -1;
}

bool CShapeManager::IsShapeOpEnabled(int operation) const
{
    return operation >= 0 && operation < m_opEnabled.size() && m_opEnabled[operation];
}

void CShapeManager::SetShapeMaxCount(int type, int count)
{
    if (type >= 0 && type < kTypeCount)
        m_maxCounts[type] = count;
}

void CShapeManager::SetShapeMinSize(int type, QSize size)
{
    ApplyPendingFrames();
    // Stored always; shapes on the picture follow only while there is one.
    if (type >= 0 && type < kTypeCount)
        m_minSizes[type] = size;
    const QSize picture = m_view.pictureSize;
    if (picture.width() <= 0 || picture.height() <= 0)
        return;
    const float w = float(m_view.visibleRect.width() * size.width()) / float(picture.width());
    const float h = float(m_view.visibleRect.height() * size.height()) / float(picture.height());
    for (CBaseShape* shape : m_shapes) {
        if (shape && shape->GetType() == type)
            shape->SetMinSize(QSizeF(w, h));
    }
}

int CShapeManager::SetShapeVertexNum(int type, int number)
{
    if (number == 0 || number == 1 || (type != MRK_SHAPE_POLYGON && type != MRK_SHAPE_POLYLINE))
        return kNullArgument;
    m_vertexNums[type] = number;
    return kOk;
}

int CShapeManager::SetEnableShapeOP(int operation, bool allowed)
{
    if (operation < 1 || operation > 4)
        return kNullArgument;
    m_opEnabled[operation] = allowed;
    return kOk;
}

// ---------------------------------------------------------------------------
// Layers

void CShapeManager::SetNotifyShapeLayerChangeCb(MRK_ShapeLayerChangeCallback callback, unsigned long long user)
{
    m_layerChangeCb = callback;
    m_layerChangeUser = user;
}

void CShapeManager::ReportLayerMove(CBaseShape* shape, int from, int to)
{
    if (m_layerChangeCb)
        m_layerChangeCb(int(m_shownFrameNo), shape->GetId(), from, to, m_layerChangeUser);
}

void CShapeManager::RaiseSelectShape()
{
    ApplyPendingFrames();
    const int i = m_shapes.indexOf(m_selectedShape);
    if (m_selectedShape && i >= 0) {
        for (int j = i + 1; j < m_shapes.size(); ++j) {
            if (m_selectedShape->CollidesWith(m_shapes[j])) {
                m_shapes.move(i, j);
                ReportLayerMove(m_selectedShape, i, j);
                break;
            }
        }
    }
    Repaint();
}

void CShapeManager::LowerSelectShape()
{
    ApplyPendingFrames();
    const int i = m_shapes.indexOf(m_selectedShape);
    if (m_selectedShape && i >= 0) {
        for (int j = i - 1; j >= 0; --j) {
            if (m_selectedShape->CollidesWith(m_shapes[j])) {
                m_shapes.move(i, j);
                ReportLayerMove(m_selectedShape, i, j);
                break;
            }
        }
    }
    Repaint();
}

void CShapeManager::SelectShapeToTop()
{
    ApplyPendingFrames();
    const int i = m_shapes.indexOf(m_selectedShape);
    if (m_selectedShape && i >= 0) {
        const int last = m_shapes.size() - 1;
        m_shapes.swapItemsAt(i, last);
        ReportLayerMove(m_selectedShape, i, last);
    }
    Repaint();
}

void CShapeManager::SelectShapeToBottom()
{
    ApplyPendingFrames();
    const int i = m_shapes.indexOf(m_selectedShape);
    if (m_selectedShape && i >= 0) {
        m_shapes.swapItemsAt(i, 0);
        ReportLayerMove(m_selectedShape, i, 0);
    }
    Repaint();
}

void CShapeManager::SetShapeIndexInList(int frameNo, int shapeId, int newIndex)
{
    ApplyPendingFrames();
    if (unsigned(frameNo) != m_shownFrameNo || newIndex < 0 || newIndex >= m_shapes.size() || shapeId != newIndex)
        return;
    for (int k = 0; k < m_shapes.size(); ++k) {
        if (m_shapes[k] && m_shapes[k]->GetId() == shapeId) {
            m_shapes.move(k, newIndex);
            if (k < m_frameRecords.size() && newIndex < m_frameRecords.size())
                m_frameRecords.move(k, newIndex);
            Repaint();
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Mouse editing

void CShapeManager::SetWidgetCursor(const QCursor& cursor)
{
    if (m_widget)
        m_widget->setCursor(cursor);
}

void CShapeManager::SetCursorByHitKind(int kind)
{
    switch (kind) {
    case 1:
        SetWidgetCursor(Qt::ClosedHandCursor);
        break;
    case 2:
        SetWidgetCursor(Qt::SizeAllCursor);
        break;
    case 3:
        if (m_selectedShape) {
            // Turned and scaled only when the edge's angle changes: a hover
            // along one edge reuses the cursor.
            const double angle = m_selectedShape->GetEdgeAngle();
            if (!m_edgeCursorValid || angle != m_edgeCursorAngle) {
                QTransform turn;
                turn.rotate(-angle);
                const QPixmap edge = QPixmap::fromImage(m_splitPicture.transformed(turn, Qt::FastTransformation))
                                         .scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                m_edgeCursor = QCursor(edge, edge.width() / 2, edge.height() / 2);
                m_edgeCursorAngle = angle;
                m_edgeCursorValid = true;
            }
            SetWidgetCursor(m_edgeCursor);
        }
        break;
    case 4:
        SetWidgetCursor(m_rotateCursor);
        break;
    case MRK_STATE_IDLE:
        SetWidgetCursor(Qt::ArrowCursor);
        break;
    default:
        break;
    }
}

void CShapeManager::CollectTransientShape(CBaseShape*& shape, QSet<CBaseShape*>& collected)
{
    if (!shape)
        return;
    bool listed = m_shapes.contains(shape);
    for (const QList<CBaseShape*>& pool : m_pools)
        listed = listed || pool.contains(shape);
    if (!listed)
        collected.insert(shape);
    shape = nullptr;
}

void CShapeManager::DiscardShape(CBaseShape*& shape)
{
    CBaseShape* discarded = shape;
    QSet<CBaseShape*> collected;
    CollectTransientShape(shape, collected);
    for (CBaseShape*& p : {std::ref(m_currentShape), std::ref(m_selectedShape), std::ref(m_savedSelection)}) {
        if (p == discarded && collected.contains(discarded))
            p = nullptr;
    }
    for (CBaseShape* s : collected) {
        if (IsLive(s))
            delete s;
    }
}

CBaseShape* CShapeManager::FindNearestDot(const QList<CBaseShape*>& dots, const QPointF& p) const
{
    if (dots.size() == 1)
        return dots.first();
    CBaseShape* nearest = nullptr;
    float best = 0.0f;
    for (CBaseShape* dot : dots) {
        const QVector<QPointF> points = dot->GetPoints();
        if (dot->GetType() != MRK_SHAPE_DOT || points.size() != 1)
            continue;
        const float d = float(std::hypot(points[0].x() - p.x(), points[0].y() - p.y()));
        if (!nearest || d < best) {
            nearest = dot;
            best = d;
        }
    }
    return nearest;
}

CBaseShape* CShapeManager::HitTest(const QPoint& w, Qt::MouseButton button, int* kind)
{
    *kind = MRK_STATE_IDLE;
    QList<CBaseShape*> vertexHits, rotateHits, edgeHits, bodyHits;
    const QPoint reference = m_view.WidgetToShapePoint(w).toPoint();
    for (int i = m_shapes.size() - 1; i >= 0; --i) {
        CBaseShape* shape = m_shapes[i];
        if (!IsLive(shape) || !shape->IsSelectable())
            continue;
        ApplyViewToShape(nullptr, shape);
        if (IsShapeOpEnabled(2) && shape->HitVertex(w)) {
            vertexHits.prepend(shape);
        } else if (IsShapeOpEnabled(4) && shape->HitRotateZone(w)) {
            if (button != Qt::LeftButton)
                rotateHits.prepend(shape);
        } else if (IsShapeOpEnabled(3) && shape->HitEdge(w)) {
            if (button != Qt::LeftButton)
                edgeHits.prepend(shape);
        } else if (IsShapeOpEnabled(1) && shape->Contains(reference)) {
            bodyHits.prepend(shape);
        }
    }
    // Within a kind the shape nearest the bottom of the list wins.
    const std::pair<int, QList<CBaseShape*>*> ordered[] = {{2, &vertexHits}, {4, &rotateHits}, {3, &edgeHits}};
    for (const auto& candidates : ordered) {
        if (!candidates.second->isEmpty()) {
            *kind = candidates.first;
            return candidates.second->first();
        }
    }
    QList<CBaseShape*> others;
    QList<CBaseShape*> dots;
    for (CBaseShape* shape : bodyHits)
        (shape->GetType() == MRK_SHAPE_DOT ? dots : others).append(shape);
    if (CBaseShape* nearest = FindNearestDot(dots, QPointF(reference)))
        others.append(nearest);
    QList<CBaseShape*> chosen;
    for (CBaseShape* shape : bodyHits) {
        bool enclosesAnother = false;
        for (CBaseShape* other : others)
            enclosesAnother = enclosesAnother || (other != shape && shape->Encloses(other));
        if (!enclosesAnother)
            chosen.append(shape);
    }
    if (chosen.isEmpty())
        return nullptr;
    *kind = 1;
    return chosen.first();
}

void CShapeManager::ProcessSingleShapeMove(const QPointF& anchor, const QPointF& target)
{
    CBaseShape* shape = m_currentShape;
    if (!shape)
        return;
    const QPointF dx(target.x() - anchor.x(), 0);
    const QPointF dy(0, target.y() - anchor.y());
    QPointF p = anchor + dx;
    shape->MoveTo(p);
    shape->SetGraphicsItem();
    if (!m_pictureBounds.contains(shape->GetBoundingRect())) {
        p -= dx;
        shape->MoveTo(p);
        MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "shape move X overrange";
    }
    p += dy;
    shape->MoveTo(p);
    shape->SetGraphicsItem();
    if (!m_pictureBounds.contains(shape->GetBoundingRect())) {
        p -= dy;
        shape->MoveTo(p);
        MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "shape move Y overrange";
    }
    shape->SetGraphicsItem();
}

void CShapeManager::ProcessMultiShapeMove(const QPointF& anchor, const QPointF& target)
{
    const QPointF d = target - anchor;
    m_groupPolygon->ClearPoints();
    for (const QPoint& q : m_multiOutline)
        m_groupPolygon->AddPoint(QPointF(q) + d);
    ApplyViewToShape(nullptr, m_groupPolygon);
    m_groupPolygon->SetFinished(true);
    m_groupPolygon->SetGraphicsItem();
    if (!m_pictureBounds.contains(m_groupPolygon->GetBoundingRect()))
        return;
    m_multiOutline.clear();
    for (CBaseShape* shape : m_shapes) {
        if (!m_multiSelection.contains(shape))
            continue;
        shape->MoveTo(shape->GetMoveAnchor() + d);
        shape->SetGraphicsItem();
        shape->ApplyEdit();
        m_multiOutline += CBaseShape::ToIntPoints(shape->GetPoints());
    }
}

bool CShapeManager::SearchNearPoint(const QPointF& r, CBaseShape** found, QPointF* vertex) const
{
    double best = std::numeric_limits<double>::max();
    bool any = false;
    for (CBaseShape* shape : m_shapes) {
        const int type = shape ? shape->GetType() : 0;
        if (!IsLive(shape) || !shape->IsEditable()
            || (type != MRK_SHAPE_RECT && type != MRK_SHAPE_POLYGON && type != MRK_SHAPE_LINE
                && type != MRK_SHAPE_POLYLINE))
            continue;
        QPointF v = r;
        float nearest = std::numeric_limits<float>::max();
        for (const QPointF& p : shape->GetPoints()) {
            const float d = float(std::hypot(p.x() - r.x(), p.y() - r.y()));
            if (d < nearest) {
                nearest = d;
                v = p;
            }
        }
        const double d = std::hypot(v.x() - r.x(), v.y() - r.y());
        if (d < 0.1)
            return false;
        if (d < m_nearPointRadius && d < best) {
            best = d;
            *found = shape;
            *vertex = v;
            any = true;
        }
    }
    return any;
}

void CShapeManager::ApplyWindowAppearance(CBaseShape* shape)
{
    shape->SetSelected(true);
    shape->SetSelectPenColor(m_selectPenColor);
    shape->SetFillColor(m_fillColor);
    shape->SetPenColor(m_penColor);
    shape->SetDotSize(m_pixelScale);
    shape->SetOpacity(m_fillOpacity);
}

void CShapeManager::PaintPixelAnnotation(const QPoint& widgetPoint)
{
    if (!m_pixelAnnotation.enabled)
        return;
    const QImage picture = GetPicture();
    QTransform toFitted;
    if (!ViewGeometry::MapRectToRect(&toFitted, QRectF(picture.rect()),
            QRectF(0, 0, m_view.fittedSize.width(), m_view.fittedSize.height())))
        return;
    const QPointF p = toFitted.inverted().map(m_view.WidgetToPicture(QPointF(widgetPoint)));
    const QPoint pixel(int(std::floor(p.x())), int(std::floor(p.y())));
    switch (m_pixelAnnotation.mode) {
    case 1:
        m_mask.PaintPixel(pixel, m_penColor, 1);
        break;
    case 2:
        m_mask.PaintLine(pixel, m_penColor, 1);
        break;
    case 3:
        m_mask.FillRegion(pixel, m_penColor, 1);
        break;
    case 4:
        m_mask.Reset();
        break;
    default:
        break;
    }
}

void CShapeManager::MousePressEvent(QMouseEvent* event)
{
    ApplyPendingFrames();
    if (!event)
        return;
    const QPoint w = event->pos();
    const Qt::MouseButton b = event->button();
    if (!IsInPictureArea(w, 0))
        return;
    if (m_batchMode || (m_creationType != 0 && m_creationType != 1)) {
        if (m_opState != MRK_STATE_CREATED && m_currentShape)
            DiscardShape(m_currentShape);
        m_opState = MRK_STATE_CREATED;
    } else {
        m_opState = kIdle;
    }
    m_moved = false;
    if (m_selectedShape && m_insertMode)
        return;
    if (m_dragImage) {
        m_buttonHeld = true;
        m_dragPoint = w;
        return;
    }
    if (m_pixelAnnotation.enabled) {
        if (b == Qt::LeftButton)
            m_pixelAnnotation.mode = 1;
        else if (b == Qt::RightButton)
            m_pixelAnnotation.mode = 2;
        else if (b == Qt::MiddleButton)
            m_pixelAnnotation.mode = 3;
        PaintPixelAnnotation(w);
        Repaint();
        return;
    }
    if (m_nearPointSearch) {
        m_opState = MRK_STATE_VERTEX_MOVED;
        return;
    }
    if (!m_uniteMode && !m_subtractMode && !m_currentShape) {
        int kind = kIdle;
        CBaseShape* hit = HitTest(w, b, &kind);
        SelectHitShape(hit, kind, true);
        if (hit && kind != 4 && kind != 2)
            hit->SetSelectedPoint(QPointF(0, 0), -1);
        if (kind == 3)
            m_opState = MRK_STATE_EDGE_MOVED;
    }
    SetCursorByHitKind(m_opState);
    const QPointF reference = m_view.WidgetToShapePoint(w);
    switch (m_opState) {
    case MRK_STATE_MOVED:
        if (m_currentShape)
            m_currentShape->SetMoveAnchor(reference);
        break;
    case MRK_STATE_ROTATED:
        if (m_currentShape)
            m_currentShape->SetRotateStart(reference);
        break;
    case MRK_STATE_CREATED:
        m_savedSelection = m_selectedShape;
        if (m_batchMode) {
            MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "create batch shape";
            if (m_batchRect)
                DiscardShape(m_batchRect);
            m_batchRect = m_factory.CreateShape(MRK_SHAPE_RECT);
            if (m_batchRect)
                m_batchRect->AddPoint(reference);
            m_batchStartSelection = m_multiSelection;
            break;
        }
        if (!m_currentShape && b == Qt::LeftButton
            && GetShapeCountOfType(m_creationType) < GetMaxShapeCount(m_creationType)) {
            MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "mouse event create shape";
            m_currentShape = m_factory.CreateShape(m_creationType);
            if (m_currentShape) {
                m_currentShape->SetType(m_creationType);
                const QSize m = GetMinShapeSize(m_creationType);
                const QSize picture = m_view.pictureSize;
                if (picture.width() > 0 && picture.height() > 0)
                    m_currentShape->SetMinSize(
                        QSizeF(int(std::floor(float(m_view.visibleRect.width()) * m.width() / picture.width())),
                            int(std::floor(float(m_view.visibleRect.height()) * m.height() / picture.height()))));
                m_currentShape->SetLimitRect(m_pictureArea.toRect());
            }
        }
        if (m_currentShape) {
            if (b == Qt::LeftButton)
                m_currentShape->AddPoint(reference);
            SetSelectedFlags(false);
            ApplyWindowAppearance(m_currentShape);
        }
        break;
    default:
        break;
    }
    if (m_currentShape) {
        const int v = GetShapeVertexNum(m_creationType);
        if (b == Qt::RightButton || m_currentShape->GetPointCount() == v) {
            m_currentShape->SetFinished(true);
        } else if (m_opState == MRK_STATE_CREATED) {
            m_currentShape->SetFinished(false);
            m_currentShape->SetCreating(true);
        }
    }
    m_dragPoint = w;
    m_buttonHeld = true;
    Repaint();
}

void CShapeManager::MouseMoveEvent(QMouseEvent* event)
{
    ApplyPendingFrames();
    if (!event) {
        Repaint();
        return;
    }
    const QPoint w = event->pos();
    m_lastMousePoint = w;
    if (m_dragImage && m_buttonHeld && IsInPictureArea(w, 0)) {
        MoveImage(m_dragPoint - w, 1.0f);
        SetWidgetCursor(Qt::OpenHandCursor);
        m_dragPoint = w;
        return;
    }
    SetWidgetCursor(Qt::ArrowCursor);
    if (!m_currentShape) {
        if (m_batchMode) {
            UpdateBatchSelection(w, false);
        } else if (!m_uniteMode && !m_subtractMode && !m_insertMode) {
            int kind = kIdle;
            HitTest(w, m_buttonHeld ? event->button() : Qt::NoButton, &kind);
            SetCursorByHitKind(kind);
        }
    } else {
        CBaseShape* shape = m_currentShape;
        shape->SetLimitRect(m_pictureArea.toRect());
        switch (m_opState) {
        case MRK_STATE_CREATED:
            if (shape->IsCreating())
                shape->DragLastPoint(m_view.WidgetToShapePoint(w));
            break;
        case MRK_STATE_MOVED:
            if (IsInPictureArea(w, 0)) {
                if (m_multiSelection.isEmpty())
                    ProcessSingleShapeMove(shape->GetMoveAnchor(), m_view.WidgetToShapePoint(w));
                else
                    ProcessMultiShapeMove(shape->GetMoveAnchor(), m_view.WidgetToShapePoint(w));
            }
            break;
        case MRK_STATE_VERTEX_MOVED:
            shape->Resize(m_view.WidgetToPicture(QPointF(w)));
            shape->SetSelected(true);
            break;
        case MRK_STATE_EDGE_MOVED:
            shape->MoveEdge(m_view.WidgetToShapePoint(w).toPoint());
            shape->SetSelected(true);
            break;
        case MRK_STATE_ROTATED:
            shape->Rotate(m_view.WidgetToShapePoint(w), false);
            break;
        default:
            break;
        }
        shape->ApplyEdit();
    }
    m_moved = true;
    m_dragPoint = w;
    Repaint();
}

void CShapeManager::MouseReleaseEvent(QMouseEvent* event)
{
    ApplyPendingFrames();
    if (!event)
        return;
    const QPoint w = event->pos();
    int hitKind = kIdle;
    CBaseShape* hit = HitTest(w, Qt::NoButton, &hitKind);
    if (!m_moved && m_batchToggle && hit && m_batchMode && m_multiSelection.contains(hit)) {
        hit->SetSelected(false);
        m_multiSelection.remove(hit);
        const int state = m_opState;
        m_opState = MRK_STATE_SELECTION;
        NotifyShapeChange(true, true);
        m_opState = state;
    }
    if (m_nearPointSearch) {
        CBaseShape* found = nullptr;
        QPointF vertex;
        if (SearchNearPoint(m_view.WidgetToShapePoint(w), &found, &vertex)) {
            m_currentShape = found;
            m_opState = MRK_STATE_VERTEX_MOVED;
            const int i = found->FindPointIndex(vertex);
            if (i != -1) {
                found->SetSelectedPoint(vertex, i);
                m_moved = true;
                SelectHitShape(found, MRK_STATE_VERTEX_MOVED, true);
                // The selection step reported the selection; the drag below
                // is the vertex move.
                m_currentShape = found;
                m_opState = MRK_STATE_VERTEX_MOVED;
            }
        }
    }
    if (m_batchMode)
        UpdateBatchSelection(w, true);
    if (m_currentShape) {
        CBaseShape* shape = m_currentShape;
        shape->SetLimitRect(m_pictureArea.toRect());
        if (m_moved || shape->GetType() == MRK_SHAPE_DOT) {
            const QPointF reference = m_view.WidgetToShapePoint(w);
            switch (m_opState) {
            case MRK_STATE_CREATED:
                if (shape->IsCreating())
                    shape->DragLastPoint(reference);
                break;
            case MRK_STATE_MOVED:
                if (IsInPictureArea(w, 0))
                    ProcessSingleShapeMove(shape->GetMoveAnchor(), reference);
                break;
            case MRK_STATE_VERTEX_MOVED:
                shape->Resize(m_view.WidgetToPicture(QPointF(w)));
                break;
            case MRK_STATE_EDGE_MOVED:
                shape->MoveEdge(reference.toPoint());
                break;
            case MRK_STATE_ROTATED:
                shape->Rotate(reference, true);
                break;
            default:
                break;
            }
        }
        if (shape->IsFinished()) {
            if (m_opState == MRK_STATE_CREATED) {
                const int count = shape->GetPointCount();
                const int minimum = m_creationType == MRK_SHAPE_POLYGON ? 3 : m_creationType == MRK_SHAPE_DOT ? 1 : 2;
                const int v = GetShapeVertexNum(m_creationType);
                const bool countOk = count >= minimum && (v <= 0 || count == v);
                shape->SetGraphicsItem();
                if (!countOk || !shape->IsValidShape()) {
                    MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "mouse rel shape deleted";
                    DiscardShape(m_currentShape);
                } else {
                    const bool compoundType =
                        m_creationType == MRK_SHAPE_POLYGON || m_creationType == MRK_SHAPE_LINEPEN;
                    const bool canCombine = IsLive(m_compoundTarget) && m_compoundTarget != shape && compoundType
                        && m_shapes.contains(m_compoundTarget);
                    bool united = false;
                    bool subtracted = false;
                    if (m_uniteMode && canCombine)
                        united = m_compoundTarget->UniteShape(shape);
                    else if (m_subtractMode && canCombine)
                        subtracted = m_compoundTarget->SubtractShape(shape);
                    if (!united && !subtracted) {
                        if (!m_shapes.contains(shape)) {
                            shape->SetId(++m_lastShapeId);
                            m_shapes.append(shape);
                        }
                    } else {
                        DiscardShape(m_currentShape);
                        m_opState = united ? MRK_STATE_UNITED : MRK_STATE_SUBTRACTED;
                        if (subtracted && m_compoundTarget->GetPointCount() == 0) {
                            m_selectedShape = m_compoundTarget;
                            m_opState = MRK_STATE_DELETED;
                            DeleteShapes();
                            m_opState = MRK_STATE_SUBTRACTED;
                            m_buttonHeld = false;
                            Repaint();
                            return;
                        }
                        CBaseShape* current = m_currentShape;
                        m_currentShape = m_compoundTarget;
                        NotifyShapeChange(true, true);
                        m_currentShape = current;
                        m_opState = MRK_STATE_CREATED;
                    }
                }
            }
            m_selectedShape = m_currentShape;
            if (m_savedSelection && !m_currentShape) {
                SetSelectedFlags(false);
                if (IsLive(m_savedSelection) && m_savedSelection->IsSelectable()) {
                    m_savedSelection->SetSelected(true);
                    m_selectedShape = m_savedSelection;
                } else {
                    m_selectedShape = nullptr;
                    m_savedSelection = nullptr;
                }
                NotifyShapeChange(false, true);
            }
            if (m_currentShape) {
                m_currentShape->ApplyEdit();
                m_currentShape->SetCreating(false);
                m_currentShape->SetGraphicsItem();
                if (m_opState == MRK_STATE_CREATED)
                    NotifyShapeChange(true, true);
                else if (m_moved && m_multiSelection.isEmpty())
                    NotifyShapeChange(true, true);
                else if (m_moved)
                    NotifyMultiSelection();
            }
            m_currentShape = nullptr;
            m_opState = kIdle;
        }
    }
    if (m_selectedShape && !m_moved && m_insertMode) {
        const int v = GetShapeVertexNum(m_selectedShape->GetType());
        if (v < 0 || m_selectedShape->GetPointCount() < v) {
            ApplyViewToShape(nullptr, m_selectedShape);
            if (m_selectedShape->InsertPoint(m_view.WidgetToShapePoint(w).toPoint())) {
                m_opState = MRK_STATE_VERTEX_INSERTED;
                NotifyShapeChange(true, true);
                m_currentShape = nullptr;
            }
        }
    }
    if (m_batchRect)
        DiscardShape(m_batchRect);
    if (m_selectedShape && !m_moved) {
        for (CBaseShape* shape : m_shapes) {
            if (!IsLive(shape) || shape->IsSelected())
                continue;
            WriteShapeInfo(shape, FindShapeInfo(m_shownFrameNo, shape->GetId()));
        }
    }
    m_buttonHeld = false;
    Repaint();
}

int CShapeManager::SetShapeComplexOp(int code)
{
    ApplyPendingFrames();
    switch (code) {
    case 0:
        if (!m_uniteMode && m_selectedShape)
            m_compoundTarget = m_selectedShape;
        m_uniteMode = true;
        break;
    case 1:
        m_uniteMode = false;
        break;
    case 2:
        if (!m_subtractMode && m_selectedShape)
            m_compoundTarget = m_selectedShape;
        m_subtractMode = true;
        break;
    case 3:
        m_subtractMode = false;
        break;
    case 4:
        m_batchMode = true;
        break;
    case 5:
        m_batchMode = false;
        break;
    case 6:
        m_insertMode = true;
        break;
    case 7:
        m_insertMode = false;
        break;
    case 8:
        m_deleteVertexMode = true;
        break;
    case 9:
        m_deleteVertexMode = false;
        break;
    default:
        return kBadArgument;
    }
    return kOk;
}

void CShapeManager::DeleteShapes()
{
    ApplyPendingFrames();
    if (m_deleteVertexMode && m_multiSelection.isEmpty()) {
        CBaseShape* s = m_currentShape && m_currentShape != m_selectedShape ? m_currentShape : m_selectedShape;
        bool deleted = false;
        if (s) {
            const int v = GetShapeVertexNum(s->GetType());
            if (v < 0 || v < s->GetPointCount() || !s->IsFinished())
                deleted = s->DeleteSelectedPoint();
        }
        if (deleted && !m_currentShape) {
            m_opState = MRK_STATE_VERTEX_DELETED;
            m_selectedShape = s;
            m_currentShape = s;
            NotifyShapeChange(true, true);
            m_currentShape = nullptr;
        }
    } else if (m_multiSelection.isEmpty()) {
        if (m_currentShape && m_currentShape != m_selectedShape)
            return;
        CBaseShape* s = m_selectedShape;
        if (s && m_shapes.contains(s)) {
            m_opState = MRK_STATE_DELETED;
            m_shapes.removeOne(s);
            RecycleShape(s);
            NotifyShapeChange(true, true);
            s->SetSelected(false);
            m_selectedShape = nullptr;
        }
    } else {
        m_opState = MRK_STATE_DELETED;
        for (CBaseShape* shape : m_multiSelection) {
            m_shapes.removeOne(shape);
            RecycleShape(shape);
        }
        NotifyMultiSelection();
        for (CBaseShape* shape : m_multiSelection)
            shape->SetSelected(false);
        m_multiSelection.clear();
        m_selectedShape = nullptr;
    }
    SelectTopShapeIfNoneSelected(true);
    Repaint();
}

void CShapeManager::SelectTopShapeIfNoneSelected(bool notify)
{
    const bool anySelected = std::any_of(
        m_shapes.begin(), m_shapes.end(), [](const CBaseShape* s) { return s && s->IsSelected(); });
    const bool creating = m_currentShape && m_currentShape != m_selectedShape;
    if (anySelected || creating || m_shapes.isEmpty())
        return;
    const int state = m_opState;
    m_opState = MRK_STATE_SELECTION;
    for (int i = m_shapes.size() - 1; i >= 0; --i) {
        CBaseShape* shape = m_shapes[i];
        if (!shape || !shape->IsSelectable())
            continue;
        shape->SetSelected(true);
        m_selectedShape = shape;
        if (notify) {
            NotifyShapeChange(true, true);
        } else if (MRK_SHAPE_INFO* record = FindShapeInfo(m_shownFrameNo, shape->GetId())) {
            record->selected = 1;
        }
        break;
    }
    m_opState = state;
}

int CShapeManager::DeleteSingleShape(unsigned int frameNo, int shapeId)
{
    ApplyPendingFrames();
    if (frameNo != m_shownFrameNo)
        return kBadArgument;
    MRK_SHAPE_INFO* record = FindShapeInfo(frameNo, shapeId);
    CBaseShape* shape = FindShape(frameNo, shapeId);
    if (!record || !shape)
        return kBadArgument;
    m_opState = MRK_STATE_DELETED;
    m_shapes.removeOne(shape);
    RecycleShape(shape);
    m_frameRecords.removeOne(record);
    m_freeRecords.append(record);
    // The shape now waits in its pool: nothing may keep pointing at it as a
    // working shape, or a later move or delete would act on a pooled shape.
    shape->SetSelected(false);
    m_multiSelection.remove(shape);
    m_batchStartSelection.remove(shape);
    m_hiddenForSelectOnly.remove(shape);
    for (CBaseShape** p : {&m_currentShape, &m_selectedShape, &m_savedSelection, &m_compoundTarget}) {
        if (*p == shape)
            *p = nullptr;
    }
    SelectTopShapeIfNoneSelected(false);
    Repaint();
    return kOk;
}

QImage CShapeManager::GetPixelAnnotationMask()
{
    ApplyPendingFrames();
    return m_mask.GetMask();
}

void CShapeManager::UpdateBatchSelection(const QPoint& w, bool notify)
{
    if (!IsLive(m_batchRect))
        return;
    m_batchRect->DragLastPoint(m_view.WidgetToShapePoint(w));
    ApplyViewToShape(nullptr, m_batchRect);
    m_batchRect->ApplyEdit();
    m_batchRect->SetGraphicsItem();
    const QGraphicsItem* band = m_batchRect->GetItem();
    if (!band)
        return;
    QList<CBaseShape*> changed;
    for (CBaseShape* shape : m_shapes) {
        if (!IsLive(shape) || !shape->GetItem())
            continue;
        if (shape->GetItem()->collidesWithItem(band, Qt::ContainsItemShape)) {
            shape->SetSelected(true);
            if (!m_multiSelection.contains(shape)) {
                m_multiSelection.insert(shape);
                m_selectedShape = shape;
                changed.append(shape);
            }
        } else if (m_multiSelection.contains(shape)) {
            shape->SetSelected(false);
            m_multiSelection.remove(shape);
            changed.append(shape);
        }
    }
    if (notify) {
        // The band selects live while it is dragged, without reports; the
        // release reports every shape whose selection differs from the
        // moment the band started, or a dragged band would never be reported.
        changed.clear();
        for (CBaseShape* shape : m_shapes) {
            if (m_multiSelection.contains(shape) != m_batchStartSelection.contains(shape))
                changed.append(shape);
        }
        m_batchStartSelection = m_multiSelection;
    }
    CBaseShape* selected = m_selectedShape;
    const int state = m_opState;
    m_opState = MRK_STATE_SELECTION;
    for (CBaseShape* shape : changed) {
        m_selectedShape = shape;
        NotifyShapeChange(notify, false);
    }
    m_selectedShape = selected;
    m_opState = state;
}

bool CShapeManager::MoveImage(QPoint v, float factor)
{
    factor = std::fabs(factor);
    if (v.isNull()) {
        MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "CShapeManager::MoveImage [Return] mov vec ==0";
        return false;
    }
    const QPoint s(int(factor * float(v.x())), int(factor * float(v.y())));
    const QRect candidate = m_view.visibleRect.translated(v);
    const QRect bounds(0, 0, int(m_view.fittedSize.width() * m_view.zoom), int(m_view.fittedSize.height() * m_view.zoom));
    if (bounds.contains(candidate)) {
        m_view.visibleRect = candidate;
        m_view.viewOrigin += QPointF(s);
        Repaint();
        return true;
    }
    if (bounds.left() < candidate.left() && candidate.right() < bounds.right()) {
        const QPoint half(v.x(), v.y() / 2);
        if (std::abs(half.y()) < 2) {
            MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "CShapeManager::MoveImage [Return] mov vec Y overRange";
            return false;
        }
        return MoveImage(half, factor);
    }
    const QPoint half(v.x() / 2, v.y());
    if (std::abs(half.x()) < 2) {
        MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "CShapeManager::MoveImage [Return] mov vec X overRange";
        return false;
    }
    return MoveImage(half, factor);
}

bool CShapeManager::MoveSelectShape(const QPointF& offset)
{
    ApplyPendingFrames();
    if (!m_selectedShape && m_multiSelection.isEmpty())
        return false;
    if (!m_selectedShape)
        return false;
    CBaseShape* remembered = m_currentShape;
    m_currentShape = m_selectedShape;
    const QPointF anchor = m_currentShape->GetMoveAnchor();
    if (m_multiSelection.isEmpty()) {
        ProcessSingleShapeMove(anchor, anchor + offset);
    } else {
        m_multiOutline.clear();
        for (CBaseShape* s : m_multiSelection)
            m_multiOutline += CBaseShape::ToIntPoints(s->GetPoints());
        ProcessMultiShapeMove(anchor, anchor + offset);
    }
    m_currentShape = remembered;
    Repaint();
    return true;
}

CShapeManager::MagnifyState CShapeManager::CalcMagnify(CBaseShape* shape, const QRect& visibleRect, bool nativeScale)
{
    MagnifyState result;
    if (!shape)
        return result;
    ApplyViewToShape(nullptr, shape);
    const QRect box = shape->GetBoundingRect();
    const QRect r(shape->MapToWidget(box.topLeft()), shape->MapToWidget(box.bottomRight()));
    float k = 1.0f;
    if (nativeScale) {
        if (!m_corrected && visibleRect.width() > 0 && visibleRect.height() > 0)
            k = std::min(float(m_view.pictureSize.width()) / float(visibleRect.width()),
                float(m_view.pictureSize.height()) / float(visibleRect.height()));
    } else {
        const QSize target(int(float(visibleRect.width()) * 0.95f), int(float(visibleRect.height()) * 0.95f));
        if (r.width() == 0 || r.height() == 0 || r.width() > target.width() || r.height() > target.height())
            return result;
        k = std::min(float(target.width()) / float(r.width()), float(target.height()) / float(r.height()));
    }
    if (k <= 1.0f)
        return result;
    result.active = true;
    result.centre = QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2);
    result.zoomStep = k * m_view.zoom - m_view.zoom;
    return result;
}

int CShapeManager::SetMagnifySelectShape(int mode)
{
    ApplyPendingFrames();
    if (mode == 0) {
        if (m_magnify.active) {
            MoveImage(-m_magnify.pan, 1.0f);
            ZoomAt(m_magnify.centre, -m_magnify.zoomStep);
            RepaintNow();
            m_magnify = MagnifyState();
        }
        return kOk;
    }
    CBaseShape* shape = GetSingleSelectedShape();
    if (!shape)
        return kWrongState;
    if (mode == 1 || mode == 2)
        m_magnify = CalcMagnify(shape, m_view.visibleRect, mode == 2);
    if (m_magnify.active) {
        ZoomAt(m_magnify.centre, m_magnify.zoomStep);
        Repaint();
        ApplyViewToShape(nullptr, shape);
    }
    // Bring the shape's centre to the centre of the shown picture.
    const QRect box = shape->GetBoundingRect();
    const QPoint c = shape->MapToWidget(QPoint(box.left() + box.width() / 2, box.top() + box.height() / 2));
    const QPoint v = m_view.pictureOffset + QPoint(m_view.visibleRect.width() / 2, m_view.visibleRect.height() / 2);
    m_magnify.pan = c - v;
    if (std::abs(m_magnify.pan.x()) > 1 || std::abs(m_magnify.pan.y()) > 1) {
        m_magnify.active = true;
        MoveImage(m_magnify.pan, 1.0f);
    }
    RepaintNow();
    return kOk;
}

void CShapeManager::SetNearPointSearch(bool on, int radius)
{
    m_nearPointSearch = on;
    m_nearPointRadius = radius;
}

void CShapeManager::SetEnableVertexID(bool show)
{
    m_showPointIndex = show;
    Repaint();
}
