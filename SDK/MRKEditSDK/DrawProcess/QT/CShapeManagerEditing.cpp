/*
 * Mouse-driven editing of the shapes in m_shapes. A press fixes the operation in m_opState and the
 * shape it acts on in m_currentShape, moves preview the change on that shape, and the release
 * applies the last step, stores or drops a newly drawn shape and sends the notifications. HitTest
 * decides what lies under the mouse, and the mode flags set through SetShapeComplexOp steer the
 * same handlers towards uniting, subtracting, band selection or vertex edits. The mouse handlers
 * and the calls that edit shapes run ApplyPendingFrames before they touch the shape list. Panning
 * and magnifying change m_view instead of the shapes.
 */
#include "CShapeManager.h"

#include "CBaseShape.h"
#include "CShapeManagerInternal.h"
#include "DrawDebug.h"

#include <QGraphicsItem>
#include <QMouseEvent>
#include <QPixmap>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

// ---------------------------------------------------------------------------
// Mouse editing

void CShapeManager::SetWidgetCursor(const QCursor& cursor)
{
    if (m_widget)
        m_widget->setCursor(cursor);
}

// Takes the kinds HitTest reports while hovering and also m_opState during a press, so both
// numberings have to agree with this switch. A value without a case leaves the cursor as it is.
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
                // The scaling keeps the aspect ratio, so one side may be shorter than 30 and the
                // hot spot has to come from the real size: a 40 x 20 picture becomes 30 x 15 with
                // its hot spot at (15, 7).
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

// Sorts out ownership before a delete: a shape found in m_shapes or in one of the pools still
// belongs to that list and is not collected. The caller's pointer is cleared in both cases. Since
// collected is a set, a shape reached through several pointers is entered once and so deleted
// once.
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

// Lets go of a working shape and deletes it if no list or pool holds it. For a stored shape this
// merely clears the pointer passed in; the shape itself stays.
void CShapeManager::DiscardShape(CBaseShape*& shape)
{
    // The address is kept because CollectTransientShape nulls shape, which may itself be one of
    // the members compared below.
    CBaseShape* discarded = shape;
    QSet<CBaseShape*> collected;
    CollectTransientShape(shape, collected);
    // Other members may point at the same shape. They are cleared before the delete, or they would
    // dangle; when the shape is stored and survives, they keep their value.
    for (CBaseShape*& p : {std::ref(m_currentShape), std::ref(m_selectedShape), std::ref(m_savedSelection)}) {
        if (p == discarded && collected.contains(discarded))
            p = nullptr;
    }
    for (CBaseShape* s : collected) {
        if (IsLive(s))
            delete s;
    }
}

// Returns null for an empty list. A single entry is returned without measuring; with several,
// entries that are not one-point dots are passed over, and on equal distance the earlier one
// stays.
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

// Finds the shape under widget point w and writes to kind what was hit: 2 vertex, 4 rotate zone, 3
// edge, 1 body. Each shape is filed under the first kind that matches, then the kinds are ranked
// across all shapes, so a vertex of one shape beats the body of another. Without a hit it returns
// null and kind stays idle.
CBaseShape* CShapeManager::HitTest(const QPoint& w, Qt::MouseButton button, int* kind)
{
    *kind = MRK_STATE_IDLE;
    QList<CBaseShape*> vertexHits, rotateHits, edgeHits, bodyHits;
    const QPoint reference = m_view.WidgetToShapePoint(w).toPoint();
    // The walk runs from the end of the list to the front and prepends, so the hit lists end up in
    // the order of m_shapes and first() is the entry with the lowest index.
    for (int i = m_shapes.size() - 1; i >= 0; --i) {
        CBaseShape* shape = m_shapes[i];
        if (!IsLive(shape) || !shape->IsSelectable())
            continue;
        // The shape gets the current view before it is tested, because the vertex, rotate and edge
        // tests are given widget coordinates.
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
    // Of all the dots hit, just the nearest one takes part in the enclosure test below.
    if (CBaseShape* nearest = FindNearestDot(dots, QPointF(reference)))
        others.append(nearest);
    QList<CBaseShape*> chosen;
    // A shape gives way to a hit shape lying inside it. If a large rectangle and a small one
    // within it both contain the point, the large one encloses the other and is dropped, so the
    // inner shape can still be picked.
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

// Tries the two axes one after the other, so a shape pushed against the picture's edge slides
// along it instead of stopping. With anchor (10, 10) and target (50, 20), where the X step leaves
// the picture, p goes to (50, 10), back to (10, 10) and ends at (10, 20).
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
    // A refused Y step moves the shape back without rebuilding its graphics item, so the item is
    // brought up to date here.
    shape->SetGraphicsItem();
}

// Moves the whole group by target - anchor, or leaves it where it is. The points in
// m_multiOutline, shifted by that offset, form m_groupPolygon, and its bounding box is tested
// against the picture before any shape moves. The outline must therefore hold the points of the
// selected shapes when this is called.
void CShapeManager::ProcessMultiShapeMove(const QPointF& anchor, const QPointF& target)
{
    const QPointF d = target - anchor;
    m_groupPolygon->ClearPoints();
    for (const QPoint& q : m_multiOutline)
        m_groupPolygon->AddPoint(QPointF(q) + d);
    ApplyViewToShape(nullptr, m_groupPolygon);
    m_groupPolygon->SetFinished(true);
    m_groupPolygon->SetGraphicsItem();
    // On refusal m_multiOutline is left alone: it still describes the unmoved shapes, and the next
    // drag step starts from it.
    if (!m_pictureBounds.contains(m_groupPolygon->GetBoundingRect()))
        return;
    // The outline is rebuilt from the moved shapes, so the next step measures from their new
    // places.
    m_multiOutline.clear();
    for (CBaseShape* shape : m_shapes) {
        if (!m_multiSelection.contains(shape))
            continue;
        // Each shape starts from its own anchor; the anchor passed in belongs to the pressed shape
        // and serves to compute the common offset.
        shape->MoveTo(shape->GetMoveAnchor() + d);
        shape->SetGraphicsItem();
        shape->ApplyEdit();
        m_multiOutline += CBaseShape::ToIntPoints(shape->GetPoints());
    }
}

// A drag step of the current shape. A multi-selection moves as one or not at
// all: the last step on release follows the same rule, or a release after a
// step the picture's edge refused would carry the pressed shape away from the
// rest of its group.
void CShapeManager::MoveCurrentShapeTo(const QPointF& target)
{
    if (!m_currentShape)
        return;
    const QPointF anchor = m_currentShape->GetMoveAnchor();
    if (m_multiSelection.isEmpty())
        ProcessSingleShapeMove(anchor, target);
    else
        ProcessMultiShapeMove(anchor, target);
}

// Looks for the vertex closest to r among editable rectangles, polygons, lines and polylines. The
// distance must be below m_nearPointRadius: with a radius of 10 and vertices 12, 6 and 4 away, the
// one at 4 is returned. found and vertex may be written before the search is given up, so they
// count only when the result is true.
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
        // A point practically on a vertex already leaves nothing to pull there, so the whole
        // search ends, even if another shape had offered a candidate.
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

// Applies the current annotation mode at a widget point. The point goes back through the view to
// the fitted picture and from there, by the inverse of the picture-to-fitted scaling, to a pixel
// of the full picture. With a picture 2000 wide fitted to 500, x = 125.3 becomes 501.2 and so
// column 501.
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
    // floor is needed before the cast because a cast alone rounds towards zero: -0.4 would land in
    // column 0, while floor gives -1, outside the picture.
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

// Starts an operation. The order matters: the operation is chosen first, then the modes that take
// over the whole press return early, then existing shapes are hit-tested, and a new shape is begun
// only if m_currentShape is still null after that.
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
        // A current shape left from an operation other than creation is let go. In the creation
        // state it is kept, because shapes with several vertices are drawn over several presses.
        if (m_opState != MRK_STATE_CREATED && m_currentShape)
            DiscardShape(m_currentShape);
        m_opState = MRK_STATE_CREATED;
    } else {
        m_opState = kIdle;
    }
    m_moved = false;
    // Inserting a vertex is a matter for the release; returning here keeps the press from
    // selecting or dragging anything. m_moved has just been cleared, so the release can tell a
    // click from a drag.
    if (m_selectedShape && m_insertMode)
        return;
    if (m_dragImage) {
        m_buttonHeld = true;
        m_dragPoint = w;
        return;
    }
    if (m_pixelAnnotation.enabled) {
        // The button picks the annotation mode, and the choice stays in m_pixelAnnotation after
        // the press. Other buttons paint with the mode already set.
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
    // The vertex is searched for on release, where m_currentShape is set as well, so the press
    // just records the operation.
    if (m_nearPointSearch) {
        m_opState = MRK_STATE_VERTEX_MOVED;
        return;
    }
    if (!m_uniteMode && !m_subtractMode && !m_currentShape) {
        int kind = kIdle;
        CBaseShape* hit = HitTest(w, b, &kind);
        SelectHitShape(hit, kind, true);
        // A press on a body or an edge picks no vertex, hence index -1. Vertex and rotate hits are
        // left as SelectHitShape set them.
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
        // Remembered so that the release can bring this selection back if the new shape is dropped
        // or merged into another one.
        m_savedSelection = m_selectedShape;
        if (m_batchMode) {
            MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "create batch shape";
            if (m_batchRect)
                DiscardShape(m_batchRect);
            m_batchRect = m_factory.CreateShape(MRK_SHAPE_RECT);
            if (m_batchRect)
                m_batchRect->AddPoint(reference);
            // The baseline for the release, which reports the shapes whose selection differs from
            // this set.
            m_batchStartSelection = m_multiSelection;
            break;
        }
        // Runs for the first vertex; later presses find m_currentShape set and go straight to
        // AddPoint. Once the number of shapes of this type reaches its maximum, no shape is
        // created and the press adds nothing.
        if (!m_currentShape && b == Qt::LeftButton
            && GetShapeCountOfType(m_creationType) < GetMaxShapeCount(m_creationType)) {
            MRK_DRAW_DEBUG(MRK_MODULE_SHAPE_MANAGER) << "mouse event create shape";
            m_currentShape = m_factory.CreateShape(m_creationType);
            if (m_currentShape) {
                m_currentShape->SetType(m_creationType);
                const QSize m = GetMinShapeSize(m_creationType);
                const QSize picture = m_view.pictureSize;
                // The minimum size is scaled by visible size over picture size: a minimum width of
                // 20 in a picture 2000 wide, with 500 visible, gives 5. The test on the picture
                // size keeps the division from meeting zero.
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
            // The old flags are cleared first, because ApplyWindowAppearance marks the new shape
            // as selected.
            SetSelectedFlags(false);
            ApplyWindowAppearance(m_currentShape);
        }
        break;
    default:
        break;
    }
    if (m_currentShape) {
        const int v = GetShapeVertexNum(m_creationType);
        // Drawing ends with the right button, which adds no point, or when the type's vertex count
        // is reached. The finished flag is what lets the release store the shape.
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

// Previews the running operation on m_currentShape, or updates the band or the hover cursor when
// there is none. Nothing is reported from here except what the called steps do themselves; the
// final step is repeated on release.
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
        // The vector runs from the new mouse position to the old one, so the picture follows the
        // mouse: dragging from x = 100 to 90 shifts the visible part by +10.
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
            if (IsInPictureArea(w, 0))
                MoveCurrentShapeTo(m_view.WidgetToShapePoint(w));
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

// Ends the operation. The steps build on each other: the click toggle and the near-point search
// come first, since the search may supply m_currentShape; then the last drag step, the storing or
// merging of a finished shape and its notification; the vertex insert and the removal of the band
// come last.
void CShapeManager::MouseReleaseEvent(QMouseEvent* event)
{
    ApplyPendingFrames();
    if (!event)
        return;
    const QPoint w = event->pos();
    int hitKind = kIdle;
    CBaseShape* hit = HitTest(w, Qt::NoButton, &hitKind);
    // In batch mode with m_batchToggle, a click without a drag on a shape of the group takes it
    // out again. m_opState is switched to selection just for the notification, as the code below
    // still depends on the real operation.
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
                // Set even if the mouse stayed still: the block below skips its drag step without
                // it, and the found vertex would not be pulled to the released point.
                m_moved = true;
                // The selection step reports the selection and leaves the
                // vertex move as the operation that the drag below ends.
                SelectHitShape(found, MRK_STATE_VERTEX_MOVED, true);
            }
        }
    }
    if (m_batchMode)
        UpdateBatchSelection(w, true);
    if (m_currentShape) {
        CBaseShape* shape = m_currentShape;
        shape->SetLimitRect(m_pictureArea.toRect());
        // A dot is complete with one click, so it takes its last step without any mouse movement.
        if (m_moved || shape->GetType() == MRK_SHAPE_DOT) {
            const QPointF reference = m_view.WidgetToShapePoint(w);
            switch (m_opState) {
            case MRK_STATE_CREATED:
                if (shape->IsCreating())
                    shape->DragLastPoint(reference);
                break;
            case MRK_STATE_MOVED:
                if (IsInPictureArea(w, 0))
                    MoveCurrentShapeTo(reference);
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
        // An unfinished shape skips all of this and stays in m_currentShape, ready for the vertex
        // of the next press.
        if (shape->IsFinished()) {
            if (m_opState == MRK_STATE_CREATED) {
                const int count = shape->GetPointCount();
                const int minimum = m_creationType == MRK_SHAPE_POLYGON ? 3 : m_creationType == MRK_SHAPE_DOT ? 1 : 2;
                const int v = GetShapeVertexNum(m_creationType);
                // A vertex count of zero or less sets no exact number, and just the minimum
                // applies. A polygon of 4 points passes the minimum of 3; if the type asks for
                // exactly 5, it is still refused.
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
                        // A shape already in the list keeps its id; a new one takes the next
                        // number, so after 4 comes 5.
                        if (!m_shapes.contains(shape)) {
                            shape->SetId(++m_lastShapeId);
                            m_shapes.append(shape);
                        }
                    } else {
                        // The drawn shape was merely the tool for the merge. The target carries
                        // the result, so the tool is deleted and m_currentShape becomes null.
                        DiscardShape(m_currentShape);
                        m_opState = united ? MRK_STATE_UNITED : MRK_STATE_SUBTRACTED;
                        // Nothing is left of the target after the subtraction, so it is deleted as
                        // the selected shape, and the release ends here because its normal path
                        // would go on to report the target as changed.
                        if (subtracted && m_compoundTarget->GetPointCount() == 0) {
                            m_selectedShape = m_compoundTarget;
                            m_opState = MRK_STATE_DELETED;
                            DeleteShapes();
                            m_opState = MRK_STATE_SUBTRACTED;
                            m_buttonHeld = false;
                            Repaint();
                            return;
                        }
                        // The target stands in as current shape while the change is reported;
                        // afterwards the former value returns, so the code below does not treat
                        // the target as a newly created shape.
                        CBaseShape* current = m_currentShape;
                        m_currentShape = m_compoundTarget;
                        NotifyShapeChange(true, true);
                        m_currentShape = current;
                        m_opState = MRK_STATE_CREATED;
                    }
                }
            }
            m_selectedShape = m_currentShape;
            // No shape came out of the drawing: it was refused or merged. The selection saved at
            // the press returns, provided that shape is still live and selectable.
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
                // A creation is reported even without movement, while other operations need a
                // drag. A moved group is reported as a whole, so a mere click on a shape sends
                // nothing from here.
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
        // A negative vertex count means no limit; otherwise a point is inserted only while the
        // shape has fewer than its type allows.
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

// Codes come in pairs, the even one switching a mode on and the next odd one switching it off. The
// modes are separate flags, so one does not end another; with unite and subtract both on, the
// release tries unite. An unknown code changes no flag.
int CShapeManager::SetShapeComplexOp(int code)
{
    ApplyPendingFrames();
    switch (code) {
    case 0:
        // The target is taken on the change from off to on. Sending code 0 again with another
        // shape selected keeps the first target, and switching on without a selection leaves the
        // previous one in place.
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

// Deletes the selected vertex in vertex mode, otherwise the selected shape or the whole group, and
// then selects a remaining shape if none is selected.
void CShapeManager::DeleteShapes()
{
    ApplyPendingFrames();
    if (m_deleteVertexMode && m_multiSelection.isEmpty()) {
        CBaseShape* s = m_currentShape && m_currentShape != m_selectedShape ? m_currentShape : m_selectedShape;
        bool deleted = false;
        if (s) {
            const int v = GetShapeVertexNum(s->GetType());
            // A finished shape may not drop below its type's vertex count: with a count of 4, a
            // shape of 5 points may lose one and a shape of 4 may not. A negative count sets no
            // limit, nor does one apply while the shape is still being drawn.
            if (v < 0 || v < s->GetPointCount() || !s->IsFinished())
                deleted = s->DeleteSelectedPoint();
        }
        // A shape the mouse still holds (pressed, the button not yet let go)
        // is a stored shape too: its vertex delete is reported at once and
        // ends the drag, since the vertex it held is gone. Only a shape being
        // created, which nothing stores yet, is left to its release.
        if (deleted && (!m_currentShape || m_currentShape == m_selectedShape)) {
            m_opState = MRK_STATE_VERTEX_DELETED;
            m_selectedShape = s;
            m_currentShape = s;
            NotifyShapeChange(true, true);
            m_currentShape = nullptr;
        }
    } else if (m_deleteVertexMode) {
        // A vertex delete with several shapes selected has no one vertex to
        // take; it must not fall through to deleting the shapes themselves.
    } else if (m_multiSelection.isEmpty()) {
        // A shape is being drawn, so the delete is ignored rather than taking the selected shape
        // behind it.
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
        // The set is still needed here: the shapes were recycled, not destroyed, so their flags
        // can be cleared after the group has been reported.
        for (CBaseShape* shape : m_multiSelection)
            shape->SetSelected(false);
        m_multiSelection.clear();
        m_selectedShape = nullptr;
    }
    SelectTopShapeIfNoneSelected(true);
    Repaint();
}

// Keeps a selection alive after a delete by taking the selectable shape nearest the end of the
// list. It does nothing while a shape is being drawn. With notify false the record of the shown
// frame is marked directly, without a notification, and m_opState is the same afterwards as
// before.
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

// Deletes one shape by id, in the shown frame only. Record and shape are both looked up before
// anything is removed, so a bad argument leaves the lists as they are. Unlike DeleteShapes it
// calls no notification, and the record goes to m_freeRecords for reuse.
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

// Stretches the band to w and makes the selection match it: shapes inside are added, and selected
// shapes outside are removed, even those selected before the band began.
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
        // ContainsItemShape asks for the shape to lie completely within the band; touching it is
        // not enough.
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
            // If A was selected at the start and the band ends around B, both A and B are
            // reported. A shape the band covered for a while and left again is not, as its state
            // is the same as at the start.
            if (m_multiSelection.contains(shape) != m_batchStartSelection.contains(shape))
                changed.append(shape);
        }
        m_batchStartSelection = m_multiSelection;
    }
    CBaseShape* selected = m_selectedShape;
    const int state = m_opState;
    m_opState = MRK_STATE_SELECTION;
    for (CBaseShape* shape : changed) {
        // Each changed shape takes the role of selected shape for its own notification; the real
        // selection and operation are put back after the loop.
        m_selectedShape = shape;
        NotifyShapeChange(notify, false);
    }
    m_selectedShape = selected;
    m_opState = state;
}

// Shifts the visible part within the zoomed picture. A step that would leave it is halved on the
// offending axis and tried again, until it fits or the halved part falls below 2 pixels, which
// returns false. With bounds 1600 wide and an 800 wide view at x = 700, a step of 200 ends at 1700
// and fails, while 100 ends at 1600 and is applied.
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
    // The candidate lies within the picture horizontally, so the vertical part is to blame and X
    // is kept. Otherwise X is halved first, and Y gets its turn in a later call.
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

// Moves the selection by an offset under the same picture limits as a mouse drag. True means there
// was a selected shape to move, not that the edge let it go the full way.
bool CShapeManager::MoveSelectShape(const QPointF& offset)
{
    ApplyPendingFrames();
    if (!m_selectedShape && m_multiSelection.isEmpty())
        return false;
    if (!m_selectedShape)
        return false;
    CBaseShape* remembered = m_currentShape;
    // The move functions work on m_currentShape, so the selected shape is lent to it and the
    // previous value restored afterwards.
    m_currentShape = m_selectedShape;
    const QPointF anchor = m_currentShape->GetMoveAnchor();
    if (m_multiSelection.isEmpty()) {
        ProcessSingleShapeMove(anchor, anchor + offset);
    } else {
        // No press has prepared the outline here, so it is collected from the group, as
        // ProcessMultiShapeMove requires.
        m_multiOutline.clear();
        for (CBaseShape* s : m_multiSelection)
            m_multiOutline += CBaseShape::ToIntPoints(s->GetPoints());
        ProcessMultiShapeMove(anchor, anchor + offset);
    }
    m_currentShape = remembered;
    Repaint();
    return true;
}

// Works out the zoom for a shape without changing the view zoom. The result stays inactive if
// there is no shape or the factor would not enlarge.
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
        // The smaller ratio wins: a picture of 4000 x 3000 with 1000 x 1000 visible gives min(4,
        // 3) = 3.
        if (!m_corrected && visibleRect.width() > 0 && visibleRect.height() > 0)
            k = std::min(float(m_view.pictureSize.width()) / float(visibleRect.width()),
                float(m_view.pictureSize.height()) / float(visibleRect.height()));
    } else {
        // The shape may fill 95 percent of the visible part. For 1000 x 800 that is 950 x 760, and
        // a shape of 190 x 200 gets min(5, 3.8) = 3.8. A box of zero width or height is turned
        // away before it could divide.
        const QSize target(int(float(visibleRect.width()) * 0.95f), int(float(visibleRect.height()) * 0.95f));
        if (r.width() == 0 || r.height() == 0 || r.width() > target.width() || r.height() > target.height())
            return result;
        k = std::min(float(target.width()) / float(r.width()), float(target.height()) / float(r.height()));
    }
    if (k <= 1.0f)
        return result;
    result.active = true;
    result.centre = QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2);
    // Stored as a difference, so that the same amount can later be subtracted again: at zoom 2
    // with k = 3 the step is 4.
    result.zoomStep = k * m_view.zoom - m_view.zoom;
    return result;
}

// Mode 1 fits the selected shape to the view, mode 2 uses the native scale, and both then centre
// it. Mode 0 takes the stored change back and needs no selection.
int CShapeManager::SetMagnifySelectShape(int mode)
{
    ApplyPendingFrames();
    if (mode == 0) {
        if (m_magnify.active) {
            // Undone in the reverse order of applying: the pan came after the zoom and is measured
            // at that zoom, so it is taken back first.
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
        // The zoom changed the view, and the shape must know the new one before MapToWidget is
        // used for centring.
        ApplyViewToShape(nullptr, shape);
    }
    // Bring the shape's centre to the centre of the shown picture.
    const QRect box = shape->GetBoundingRect();
    const QPoint c = shape->MapToWidget(QPoint(box.left() + box.width() / 2, box.top() + box.height() / 2));
    const QPoint v = m_view.pictureOffset + QPoint(m_view.visibleRect.width() / 2, m_view.visibleRect.height() / 2);
    m_magnify.pan = c - v;
    // An offset of one pixel is ignored. A real pan marks the state active even if no zoom took
    // place, so that mode 0 has something to undo.
    if (std::abs(m_magnify.pan.x()) > 1 || std::abs(m_magnify.pan.y()) > 1) {
        m_magnify.active = true;
        MoveImage(m_magnify.pan, 1.0f);
    }
    RepaintNow();
    return kOk;
}

// The radius is compared with distances in shape coordinates, not in widget pixels, and the limit
// itself is excluded.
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
