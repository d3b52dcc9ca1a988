/*
 * Changes and answers which shapes are selected, looks shapes up, holds limits per shape type and
 * reorders layers. A hit passes through SelectHitShape, which brings the shapes' own flags,
 * m_multiSelection and m_selectedShape into line, notifies if asked, and then leaves the operation
 * and current shape ready for the drag. The order of m_shapes is the layer order, a higher index
 * being a higher layer, and layer changes are reported to the host as a pair of indexes.
 */
#include "CShapeManager.h"

#include "CBaseShape.h"
#include "CShapeManagerInternal.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// Selection, lookups and per-type settings

void CShapeManager::SetSelectedFlags(bool selected)
{
    for (CBaseShape* shape : m_shapes) {
        if (shape)
            shape->SetSelected(selected);
    }
}

// The set may still hold objects that are no longer alive, so each is tested before its flag is
// cleared. m_selectedShape is not touched.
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
        // Membership has to be read before the set is cleared, as it tells whether the shape was
        // already in the set before this hit.
        m_batchToggle = m_multiSelection.contains(shape);
        m_multiSelection.clear();
        // Rebuilding from the flags brings in a shape that was selected alone and so was in no
        // set: with A selected, a batch hit on B gives A and B.
        for (CBaseShape* s : m_shapes) {
            if (s && s->IsSelected())
                m_multiSelection.insert(s);
        }
        m_multiSelection.insert(shape);
    } else {
        // The shape is already the only one selected, so nothing is notified and just the
        // operation starts.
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
    // NotifyShapeChange copies m_opState into the record and finds that record through
    // m_selectedShape, so both are set before the call.
    m_opState = MRK_STATE_SELECTION;
    if (notify)
        NotifyShapeChange(true, true);
    // Joins the points of all shapes in the set; after a single selection the set is empty and so
    // is the outline.
    m_multiOutline.clear();
    for (CBaseShape* s : m_multiSelection)
        m_multiOutline += CBaseShape::ToIntPoints(s->GetPoints());
    // The press that selected the shape goes on as the operation of the zone
    // it hit: one gesture selects and drags.
    m_opState = kind;
    m_currentShape = shape;
}

// Another frame's number gives null, even if a shown shape happens to have the same id.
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

// Counts the flags instead of using m_selectedShape, which after a batch selection still names one
// shape. Null means none or several.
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

// An unknown type gives a default QSize, which Qt treats as invalid, with width and height of -1.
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
    // Scales the minimum from picture to view: for a 1920 x 1080 picture in a 960 x 540 visible
    // rectangle, 40 x 40 becomes 20 x 20.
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

// Call it after the move with a shape that is not null; both positions are indexes in m_shapes.
void CShapeManager::ReportLayerMove(CBaseShape* shape, int from, int to)
{
    if (m_layerChangeCb)
        m_layerChangeCb(int(m_shownFrameNo), shape->GetId(), from, to, m_layerChangeUser);
}

// Moves the shape just past the nearest one above that it touches, since passing shapes it does
// not touch would change nothing visible. From index 1, with touching shapes at 3 and 5, it goes
// to 3, and those at 2 and 3 slide down to 1 and 2.
void CShapeManager::RaiseSelectShape()
{
    ApplyPendingFrames();
    const int i = m_shapes.indexOf(m_selectedShape);
    // Both tests are needed: a shape not in the list gives -1, and a null selection could match a
    // null entry.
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

// The mirror of RaiseSelectShape, searching downwards: from index 4, with touching shapes at 2 and
// 0, the shape goes to 2, and those at 2 and 3 slide up to 3 and 4.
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
            // The record list can be shorter than the shape list, and QList::move needs both
            // indexes in range, so the record's move is checked separately.
            if (k < m_frameRecords.size() && newIndex < m_frameRecords.size())
                m_frameRecords.move(k, newIndex);
            Repaint();
            return;
        }
    }
}
