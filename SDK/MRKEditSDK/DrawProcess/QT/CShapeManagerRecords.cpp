/*
 * Keeps the shown frame in two forms, live shape objects in m_shapes and caller-facing records in
 * m_frameRecords, matched by shape id. Loading runs from record to object and scales normalized
 * points by the reference size; reading back and change notification run from object to record and
 * divide by it again. Objects come from per-type pools and records from a free list, so both are
 * reused when a frame is replaced. Calls that load or read a frame run ApplyPendingFrames first,
 * so that waiting frames are dealt with before the lists are touched.
 */
#include "CShapeManager.h"

#include "CBaseShape.h"
#include "CShapeManagerInternal.h"
#include "DrawDebug.h"
#include "ShapeRecordRules.h"

// ---------------------------------------------------------------------------
// Records

void CShapeManager::SetNotifyShapeChangeCb(MRK_ShapeChangeCallback callback, unsigned long long user)
{
    m_shapeChangeCb = callback;
    m_shapeChangeUser = user;
}

// A reused record still holds its old contents and belongs to no list until the caller appends it.
// Callers therefore overwrite it at once, either field by field or through WriteShapeInfo.
MRK_SHAPE_INFO* CShapeManager::TakeFreeRecord()
{
    if (!m_freeRecords.isEmpty())
        return m_freeRecords.takeFirst();
    return new MRK_SHAPE_INFO;
}

// Pooled objects that are no longer alive are dropped as they are met, so the factory is asked
// only once the pool has run empty. Nothing is reset here: ApplyShapeInfo gives a reused object
// its new points, style and flags.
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
    // The free list can hand back the very record being stored: SetFrameShapesInfo frees the
    // frame's records before it walks the caller's list, and GetShapesInfo gives out those same
    // pointers. There is nothing to copy then.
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
    // The state in info is a request, such as MRK_STATE_CREATED in SetSingleShapeInfo, and is not
    // kept with the shape.
    record->state = MRK_STATE_IDLE;
}

// On kOk the caller must put *shape into m_shapes. The early refusals leave *shape as it was,
// which is why callers start it at null.
int CShapeManager::CreateShapeFromInfo(const MRK_SHAPE_INFO* info, CBaseShape** shape)
{
    if (!info || !shape || !IsShapeType(info->shapeType))
        return kBadArgument;
    // Tested before an object is taken from the pool, so a record with a bad point count costs
    // none.
    if (!HasValidPointCount(info->shapeType, info->points.size()))
        return kBadArgument;
    *shape = GetShapeObject(info->shapeType);
    if (!*shape)
        return kNoObject;
    const int result = ApplyShapeInfo(info, shape);
    // ApplyShapeInfo sets the type only after its checks have passed, so a refused object gets it
    // here before RecycleShape receives it.
    if (result != kOk) {
        (*shape)->SetType(info->shapeType);
        RecycleShape(*shape);
        *shape = nullptr;
    }
    return result;
}

// Leaves info->state alone; it belongs to the caller, and NotifyShapeChange sets it afterwards.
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
    // A zero width or height would mean dividing by zero, so the record then keeps an empty point
    // list while its other fields are up to date.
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
    // With a reference size of 1920 x 1080, the normalized point (0.5, 0.25) becomes (960, 270);
    // WriteShapeInfo turns it back.
    const float rw = float(m_view.referenceSize.width());
    const float rh = float(m_view.referenceSize.height());
    QVector<QPointF> points;
    for (const MRK_NORM_POINT& p : info->points)
        points.append(QPointF(p.x * rw, p.y * rh));
    shape->ClearPoints();
    switch (type) {
    case MRK_SHAPE_RECT:
    case MRK_SHAPE_SQUARE:
        // Two points are fed in singly through AddPoint; any other count that passed the check is
        // taken as the complete outline.
        if (points.size() == 2) {
            shape->AddPoint(points[0]);
            shape->AddPoint(points[1]);
        } else {
            shape->SetPoints(points);
        }
        break;
    case MRK_SHAPE_CIRCLE:
    case MRK_SHAPE_LINE:
        // The fixed indexes here rely on HasValidPointCount having refused shorter lists, as
        // operator[] does no range check in release builds.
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
    // Keeps the highest id met so far: with 7 stored, id 12 raises it to 12, while 3 or a negative
    // id changes nothing.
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

// The list receives the manager's own records, not copies, so later changes show through the
// pointers and a new frame may reuse them. The order is that of m_shapes, and when there are no
// records the frame number is left unset.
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

// Gives out copies and goes by the flag in the record, not by the shape, so a changed selection
// shows here only after the record has been refreshed.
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

// A bad record does not stop the load: with three records of which the second is refused, two
// shapes are shown and the second's error is returned. A null list just empties the frame.
int CShapeManager::SetFrameShapesInfo(int frameNo, const QList<MRK_SHAPE_INFO*>* shapes)
{
    ApplyPendingFrames();
    for (CBaseShape* shape : m_shapes)
        RecycleShape(shape);
    m_shapes.clear();
    m_freeRecords.append(m_frameRecords);
    m_frameRecords.clear();
    m_selectedShape = nullptr;
    // The selected shapes went to the pools with the others and may come back
    // as other shapes: the records' selected flags make the selection anew.
    m_multiSelection.clear();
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
            // Only accepted input reaches both lists. Later code pairs them by id, since layer
            // moves such as RaiseSelectShape reorder m_shapes alone.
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
        // The set is for two or more shapes. If A and C are flagged, it holds both and
        // m_selectedShape is C; if only B is flagged, it ends empty and m_selectedShape is B.
        // SelectHitShape relies on the empty set to recognise a single selection.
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
    // An unknown shape turns any request into a creation, and the caller's info is changed to say
    // so. The later branches can thus count on both pointers being set.
    if (!record || !shape)
        info->state = MRK_STATE_CREATED;
    // An update may rename a shape, say from 4 to 9, but not to an id another shape already has.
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
        // The lists and m_selectedShape let go of the object before it is recycled, because a pool
        // may hand it out again as another shape.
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
        // The record is read back from the shape rather than copied from info, so it holds what
        // the shape took over.
        if (result == kOk)
            WriteShapeInfo(shape, record);
    }
    if (shape && shape->IsSelected()) {
        // SelectHitShape is written for a mouse press and leaves an operation and a current shape
        // behind. Restoring the one and clearing the other keeps the selection without starting a
        // drag.
        const int state = m_opState;
        SelectHitShape(shape, MRK_STATE_SELECTION, false);
        m_opState = state;
        m_currentShape = nullptr;
    }
    if (result == kOk)
        Repaint();
    return result;
}

// Sets every record idle, then marks at most one with m_opState, so the host can tell from the
// list which shape changed and how. m_opState and the current or selected shape must be set before
// the call.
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
        // A press without movement leaves the record's geometry alone, yet the record is still
        // marked and reported below.
        if (touched && m_moved)
            WriteShapeInfo(m_currentShape, touched);
        break;
    case 8:
        // A vertex is deleted by a key, not by a drag: the record takes the
        // shape as it is now whether or not the mouse moved before.
        if (touched)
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
    // A new selection clears the flag on other shapes, whose records would otherwise go on saying
    // selected.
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
    // Removed only after the callback, so the host still finds the deleted shape's record in the
    // list it is given.
    if (m_opState == MRK_STATE_DELETED) {
        m_frameRecords.removeOne(touched);
        m_freeRecords.append(touched);
    }
}
