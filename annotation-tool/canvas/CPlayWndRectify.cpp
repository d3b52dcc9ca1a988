// Size rectification on the canvas: the drawing engine straightens the
// picture around one selected quadrilateral, the user adjusts the targets on
// the straightened picture, and before the frame is stored the engine takes
// the warp back so that every target returns to picture coordinates.
#include "CPlayWnd.h"

#include "SizeRectify.h"
#include "TargetModel.h"
#include "TargetModelControl.h"

#include <QSize>

void CPlayWnd::ReadSizeRectifyTable()
{
    m_mapSizeRectify = SizeRectify::ReadSizeRectifyTable();
}

bool CPlayWnd::Rectify()
{
    if (!m_pFileInfo || !m_pLoadDrawControl || !m_pTargetModelControl)
        return false;
    QList<TargetModel *> selected;
    m_pTargetModelControl->GetSelectedTargets(selected);
    const TargetModel *target = selected.size() == 1 ? selected.front() : nullptr;
    const int vertexCount = target ? target->GetShapeInfo().points.size() : 0;
    const std::string &page = target ? target->GetPropertyPage().PropertyPageName : std::string();
    QSize size;
    if (!SizeRectify::RectifySize(m_mapSizeRectify, selected.size(), vertexCount,
                                  QString::fromLocal8Bit(page.c_str(), static_cast<int>(page.size())),
                                  QSize(width(), height()), &size))
        return false;
    m_nRectifyTarget = target->GetID();
    if (!m_pLoadDrawControl->SetCorrection(size.width(), size.height()))
        return false;
    emit Sig_UpdateUIRectify(1);
    return true;
}

bool CPlayWnd::ReRectify()
{
    if (!m_pFileInfo || !m_pLoadDrawControl || !m_pLoadDrawControl->CorrectionReturn())
        return false;
    QList<MRK_SHAPE_INFO *> shapes;
    if (!m_pLoadDrawControl->GetShapes(&shapes))
        return false;
    emit Sig_UpdateUIRectify(0);
    emit Sig_SetTargetInfoListCurTarget(m_nRectifyTarget);
    // The engine mapped its shapes back to the picture: the models take that
    // geometry, so no straightened coordinates reach the store.
    if (m_pTargetModelControl)
        m_pTargetModelControl->UpdateShapes(shapes);
    On_SetSelTarget(m_nRectifyTarget);
    return true;
}

void CPlayWnd::SendRectifiedShapes()
{
    // The engine's geometry is the straightened one: it stays, and only the
    // selection and the labels come from the models. Copies, as loading a
    // frame's shapes replaces the engine's records.
    QList<MRK_SHAPE_INFO *> engine;
    if (!m_pLoadDrawControl->GetShapes(&engine))
        return;
    QVector<MRK_SHAPE_INFO> copies;
    copies.reserve(engine.size());
    for (const MRK_SHAPE_INFO *shape : std::as_const(engine)) {
        if (!shape)
            continue;
        MRK_SHAPE_INFO copy = *shape;
        const int targetID = m_pTargetModelControl->GetTargetIDByShapeID(shape->shapeId);
        if (const MRK_SHAPE_INFO *model = targetID > 0 ? m_pTargetModelControl->GetTargetShapeInfo(targetID) : nullptr) {
            copy.selected = model->selected;
            copy.label = model->label;
        }
        copy.state = ShapeStateUntouched;
        copies.append(copy);
    }
    QList<MRK_SHAPE_INFO *> records;
    for (MRK_SHAPE_INFO &copy : copies)
        records.append(&copy);
    m_pLoadDrawControl->SetFrameShapesInfo(CurrentFrameNumber(), &records);
}

void CPlayWnd::EndRectification()
{
    if (!m_bRectified)
        return;
    if (m_pLoadDrawControl)
        m_pLoadDrawControl->CorrectionReturn();
    m_bRectified = 0;
    emit Sig_UpdateUIRectify(0);
}
