// Shape templates on the canvas: choosing the template to draw, making a
// template from the selected shapes, placing a whole template at its stored
// coordinates, recording the selected shapes as a template's coordinates and
// selecting the targets of a placed template.
#include "CPlayWnd.h"

#include "CalibInfoManager.h"
#include "CommonHelper.h"
#include "NonModalMessageBox.h"
#include "ShapeIdCounter.h"
#include "TargetLoaders.h"
#include "TargetModel.h"
#include "TargetModelControl.h"
#include "TemplateConstruct.h"
#include "TemplateControl.h"
#include "TemplateHelper.h"
#include "TemplateManager.h"

#include <QDebug>

// Both helpers exist before the first connect, since the connections need them as sender or
// receiver. The connects are joined with &&, so the first one that fails ends the chain, the later
// ones are not made and the result is false.
bool CPlayWnd::SetUpTemplates()
{
    m_pTemplateControl = new TemplateControl;
    m_pTemplateConstruct = new TemplateConstruct(this);
    if (!m_pTemplateConstruct->Init())
        return false;
    TemplateControl *control = m_pTemplateControl;
    return connect(control, &TemplateControl::Sig_SetToolMode, this, &CPlayWnd::On_SetToolMode)
           && connect(this, &CPlayWnd::Sig_LstShapeText, m_pTemplateConstruct, &TemplateConstruct::On_LstShapeText)
           && connect(control, &TemplateControl::Sig_InfoListAddTemplate, this, &CPlayWnd::Sig_InfoListAddTemplate)
           && connect(control, &TemplateControl::Sig_InfoListDeleteTemplate, this,
                      &CPlayWnd::Sig_InfoListDeleteTemplate)
           && connect(control, &TemplateControl::Sig_InfoListUpdateShape, this, &CPlayWnd::Sig_InfoListUpdateShape)
           && connect(control, &TemplateControl::Sig_InfoListExpandTemplate, this,
                      &CPlayWnd::Sig_InfoListExpandTemplate)
           && connect(m_pTemplateConstruct, &TemplateConstruct::Sig_NewTemplateConstruct, this,
                      &CPlayWnd::On_NewTemplateConstruct)
           // The canvas answers for its own frame; without an answer no
           // placed template would ever be recorded.
           && connect(control, &TemplateControl::Sig_GetNewTemplateID, this, &CPlayWnd::NewTemplateID,
                      Qt::DirectConnection);
}

// Answers TemplateControl's request with an ID computed from the current frame's stored record.
// Without an open file or a stored record the control gets a null pointer, and without a control
// the answer is 0.
int CPlayWnd::NewTemplateID() const
{
    if (!m_pTemplateControl)
        return 0;
    Brannock::clsFrameInfo stored;
    const bool hasStored =
        m_pFileInfo && m_pStore->GetFrameInfo(m_pFileInfo->strMediaPath, m_nWndIndex, m_strFrame, stored);
    return m_pTemplateControl->NewTemplateID(hasStored ? &stored : nullptr);
}

// Returns the selected records in the order of the model's shape list, which On_GenTemplateVertex
// relies on for matching. The pointers are the ones in that list, not copies, and null entries are
// left out. m_pTargetModelControl must be set; the callers check it first.
QList<MRK_SHAPE_INFO *> CPlayWnd::SelectedShapeRecords()
{
    QList<MRK_SHAPE_INFO *> selected;
    for (MRK_SHAPE_INFO *shape : m_pTargetModelControl->GetShapeInfoList()) {
        if (shape && shape->selected)
            selected.append(shape);
    }
    return selected;
}

// Brings the drawing engine up to date with the model before a template is read from the
// selection. It works in calibration mode 1 only. A rectified view takes its own path through
// SendRectifiedShapes and counts as sent.
bool CPlayWnd::SendModelShapes()
{
    if (!m_pFileInfo || !m_pLoadDrawControl || !m_pTargetModelControl || m_nCalibMode != 1)
        return false;
    if (m_bRectified) {
        SendRectifiedShapes();
        return true;
    }
    return m_pLoadDrawControl->SetFrameShapesInfo(CurrentFrameNumber(), &m_pTargetModelControl->GetShapeInfoList());
}

bool CPlayWnd::On_SetTemplateIndex(int nIndex)
{
    if (!m_pTemplateControl)
        return false;
    // Remembered here as well as in the control, because placing or recording a template switches
    // the control's index for a while and then restores it from this member.
    m_nTemplateIndex = nIndex;
    m_pTemplateControl->SetTemplateIndex(nIndex);
    return true;
}

// Collects the selected shapes into a ShapeTemplate with a parallel list of target IDs, then opens
// the construct dialog on them. True means that the dialog was run, not that a template came out
// of it; a new template is reported through On_NewTemplateConstruct.
bool CPlayWnd::On_NewTemplateBtnClicked()
{
    if (!m_pLoadDrawControl || !m_pTemplateConstruct || !m_pTargetModelControl || !SendModelShapes())
        return false;
    QList<TargetModel *> models;
    m_pTargetModelControl->GetSelectedTargets(models);
    QMap<int, const TargetModel *> selectedModels;
    for (const TargetModel *model : std::as_const(models))
        selectedModels.insert(model->GetID(), model);

    ShapeTemplate shapeTemplate;
    QList<int> lstTargetID;
    for (const MRK_SHAPE_INFO *shape : SelectedShapeRecords()) {
        const int targetID = m_pTargetModelControl->GetTargetIDByShapeID(shape->shapeId);
        const TargetModel *model = selectedModels.value(targetID, nullptr);
        // A selected shape whose target is not among the selected targets has no model to take the
        // property page from, so it is left out.
        if (!model)
            continue;
        TemplateShape templateShape;
        templateShape.ShapeType = TemplateHelper::FromSdkShapeType(shape->shapeType);
        templateShape.PropertyPageName = CommonHelper::FromLocal8Bit(model->GetPropertyPage().PropertyPageName);
        for (const MRK_NORM_POINT &point : shape->points)
            templateShape.ShapeVertex.append(TemplatePoint{point.x, point.y});
        // The key is the number of shapes taken so far, which keeps the keys without gaps and in
        // step with lstTargetID. If the second of three shapes is skipped, the first and third get
        // keys 0 and 1.
        shapeTemplate.Shapes.insert(lstTargetID.size(), templateShape);
        lstTargetID.append(targetID);
    }
    if (!m_pTemplateConstruct->SetTemplateInfo(shapeTemplate, lstTargetID))
        return false;
    m_pTemplateConstruct->exec();
    return true;
}

void CPlayWnd::On_NewTemplateConstruct(QList<int> &lstTargetID)
{
    emit Sig_NewTemplateConstruct();
    if (!m_pTemplateControl)
        return;
    TemplateManager *store = TemplateManager::GetInstance();
    // The template just made is taken to be the last in the store: with 5 templates its index is
    // 4.
    const int newest = store->GetTemplateCount() - 1;
    // An empty list: the dialog dropped the coordinates, so the shapes it
    // was made from are no copy of the template.
    if (lstTargetID.size() != store->GetShapeCount(newest))
        return;
    // AddTargetToTemplate works on the control's current template, so the index points to the new
    // one during the loop and returns to the user's choice afterwards.
    m_pTemplateControl->SetTemplateIndex(newest);
    for (const int targetID : std::as_const(lstTargetID))
        m_pTemplateControl->AddTargetToTemplate(targetID);
    m_pTemplateControl->SetTemplateIndex(m_nTemplateIndex);
    // The shapes now form a placed template, an event of the frame.
    StoreEditedFrame();
}

// Creates one target for each template shape that has vertices, then stores the frame once for all
// of them. A template without complete coordinates is refused with a message before anything
// changes.
bool CPlayWnd::On_DrawWholeTemplate(int nIndex)
{
    TemplateManager *store = TemplateManager::GetInstance();
    if (!store->IsTemplateVertexComplete(nIndex)) {
        NonModalMessageBox::ShowMessage(QStringLiteral("该模板尚未设置坐标，模板未放置！"));
        return false;
    }
    if (!m_pTargetModelControl || !m_pTemplateControl)
        return false;
    m_pTemplateControl->SetTemplateIndex(nIndex);
    // Pictures and sequences place their shapes in frame 0 and a video in the frame shown. For
    // other media the value stays -1.
    int frame = -1;
    if (m_pFileInfo && (m_pFileInfo->nMediaType == SingleFileInfo::KindPicture || isSequence()))
        frame = 0;
    else if (isVideo())
        frame = CurrentFrameNumber();
    const int count = store->GetShapeCount(nIndex);
    for (int i = 0; i < count; ++i) {
        QList<TemplatePoint> vertices;
        store->GetShapeVertex(nIndex, i, vertices);
        if (vertices.isEmpty())
            continue;
        MRK_SHAPE_INFO shape;
        // Each placed shape gets an ID of its own, so placing the same template twice gives
        // separate shapes.
        shape.shapeId = ShapeIdNext();
        shape.selectable = 1;
        shape.selected = 1;
        shape.shapeType = TemplateHelper::ToSdkShapeType(store->GetShapeType(nIndex, i));
        shape.fillOpacity = 0;
        shape.state = MRK_STATE_CREATED;
        shape.penColor = TargetPenColor(CommonHelper::ToLocal8Bit(store->GetPropertyPageName(nIndex, i)));
        // The last argument is alpha, so the fill is fully transparent.
        shape.fillColor = QColor(255, 255, 0, 0);
        // Fractions of the picture: the engine scales them to the picture shown.
        for (const TemplatePoint &point : std::as_const(vertices))
            shape.points.append(MRK_NORM_POINT{point.x, point.y});
        emit Sig_SetModifyTargetID(m_pTargetModelControl->GetTargetIDByShapeID(shape.shapeId));
        CreateTarget(frame, shape, newEntry(0));
    }
    m_pTemplateControl->SetTemplateIndex(m_nTemplateIndex);
    UpdateCurrentTarget();
    StoreEditedFrame();
    return true;
}

// Overwrites the stored coordinates of a template with those of the selected shapes. Count and
// types are checked first and the points are gathered in a local map, so a mismatch at any shape
// leaves the template as it was.
bool CPlayWnd::On_GenTemplateVertex(int nIndex)
{
    if (!m_pLoadDrawControl || !m_pTargetModelControl || !SendModelShapes())
        return false;
    TemplateManager *store = TemplateManager::GetInstance();
    // Matched by their order in the frame's shape list, not by the order
    // in which the user selected them.
    const QList<MRK_SHAPE_INFO *> selected = SelectedShapeRecords();
    if (selected.size() != store->GetShapeCount(nIndex)) {
        NonModalMessageBox::ShowMessage(QStringLiteral("选中图形与模板图形数量不匹配，坐标未更新！"));
        return false;
    }
    QMap<int, QList<TemplatePoint>> vertices;
    for (int i = 0; i < selected.size(); ++i) {
        if (TemplateHelper::ToSdkShapeType(store->GetShapeType(nIndex, i)) != selected.at(i)->shapeType) {
            NonModalMessageBox::ShowMessage(QStringLiteral("选中图形与模板图形类型不匹配，坐标未更新！"));
            return false;
        }
        // The subscript creates the entry, so a shape without points still has an empty list under
        // its index.
        QList<TemplatePoint> &points = vertices[i];
        for (const MRK_NORM_POINT &point : selected.at(i)->points)
            points.append(TemplatePoint{point.x, point.y});
    }
    return store->UpdateTemplateVertex(nIndex, vertices);
}

// Makes the selection exactly the selectable shapes of the listed targets: the others are
// deselected, and an empty list clears the selection. The flags are written into the model's own
// records, so UpdateSelection and RefreshShapes must follow to bring the rest into line.
void CPlayWnd::On_SelectLstTargetID(QList<int> &lstTargetID)
{
    if (!m_pTemplateControl || !m_pTargetModelControl)
        return;
    QList<MRK_SHAPE_INFO *> &shapes = m_pTargetModelControl->GetShapeInfoList();
    for (MRK_SHAPE_INFO *shape : shapes) {
        if (!shape)
            continue;
        const int targetID = m_pTargetModelControl->GetTargetIDByShapeID(shape->shapeId);
        shape->selected = shape->selectable && lstTargetID.contains(targetID) ? 1 : 0;
    }
    m_pTargetModelControl->UpdateSelection(shapes);
    RefreshShapes();
}
