// The canvas's shapes and targets: engine reports become targets, frames are
// stored and loaded, undo and redo, ID changes, copy and paste, and the
// drawing settings of the shown file.
#include "CPlayWnd.h"

#include "CalibInfoManager.h"
#include "History.h"
#include "KeyStateTracker.h"
#include "NonModalMessageBox.h"
#include "PlayWndHost.h"
#include "SettingsStore.h"
#include "ShapeIdCounter.h"
#include "TargetModel.h"
#include "TargetModelControl.h"
#include "TargetPropertyPageDlg.h"
#include "TemplateControl.h"

#include <QDebug>
#include <QDir>
#include <QMouseEvent>
#include <QPolygonF>

namespace {

// The history code of an engine change code; -1: the change is not recorded.
int historyCodeOf(int changeCode)
{
    // The results are the kinds that applyHistory() switches on: 0 is undone by removing a target,
    // 1 by bringing one back, and the other values here by putting a target's earlier snapshot
    // back. Change codes 2 and 3 share kind 11. A code that falls to -1, such as 5 or 11, gets no
    // entry in OnShapeChanged() and so cannot be undone.
    switch (changeCode) {
    case 0:
        return 0;
    case 1:
        return 7;
    case 2:
    case 3:
        return 11;
    case 4:
        return 4;
    case 6:
        return 1;
    case 7:
        return 2;
    case 8:
        return 3;
    case 9:
        return 5;
    case 10:
        return 6;
    default:
        return -1;
    }
}

// The annotation records hold their text in the local 8-bit encoding. storeShownFrame() converts
// the other way with toLocal8Bit(), so both directions must keep to the same encoding.
QString textOf(const std::string &text)
{
    return QString::fromLocal8Bit(text.c_str(), static_cast<int>(text.size()));
}

// Builds the target list's row for one model. The width and height passed in are those of the
// picture; the row receives the shape's own size in pixels, which ShapePixelSize() works out from
// them.
TargetInfoPtr rowOf(TargetModel *model, int width, int height)
{
    TargetInfoPtr row = TargetInfoPtr::create();
    row->targetID = model->GetID();
    const QSize size = TargetModelControl::ShapePixelSize(model->GetShapeInfo(), width, height);
    row->width = size.width();
    row->height = size.height();
    row->classText = textOf(model->GetPropertyPage().PropertyPageDescript);
    return row;
}

// Hands an entry that received no snapshots back to the pool.
void dropEntry(HistoryInfo *entry)
{
    if (entry)
        History::GetInstance()->RecycleInfo(entry);
}

// Callers pass freshly made snapshots and must not touch them afterwards. Without an entry both
// are deleted here, so the result of newEntry() can be passed on without a null check.
void addEntry(HistoryInfo *entry, HistoryData *first, HistoryData *second)
{
    if (!entry) {
        delete first;
        delete second;
        return;
    }
    // Only an entry that accepted its snapshots joins the history; a refused one goes back to the
    // pool, so no undo step without content arises.
    if (entry->SetSnapshots(first, second))
        History::GetInstance()->AddInfo(entry);
    else
        History::GetInstance()->RecycleInfo(entry);
}

} // namespace

// The size that came with the loaded frame wins. Until one is set, a default QSize holds -1, which
// the test treats like 0, and the size is asked from the draw control, which must then exist.
int CPlayWnd::pictureWidth() const
{
    return m_frameSize.width() > 0 ? m_frameSize.width() : m_pLoadDrawControl->GetPictureWidth();
}

int CPlayWnd::pictureHeight() const
{
    return m_frameSize.height() > 0 ? m_frameSize.height() : m_pLoadDrawControl->GetPictureHeight();
}

// Takes an entry from the pool and stamps it with the mode, file and window, the window being what
// Undo() and Redo() ask by. Null means that no entry was to be had: the edit still happens, it
// only gets no undo step.
HistoryInfo *CPlayWnd::newEntry(int kind)
{
    HistoryInfo *entry = History::GetInstance()->AcquireInfo();
    if (entry)
        entry->SetInfo(kind, m_nCalibMode, m_pFileInfo ? m_pFileInfo->strMediaPath : QString(), m_nWndIndex);
    return entry;
}

// ---- Engine reports ----------------------------------------------------------------

void CPlayWnd::OnShapeChanged(unsigned long long frameNo, const QList<MRK_SHAPE_INFO *> *shapes)
{
    // Reports count only in the paused state, so shapes that change while frames run on never
    // become targets.
    if (!shapes || !m_pFileInfo || !m_pLoadDrawControl
        || m_pLoadDrawControl->GetPlayState() != LoadDrawControl::StatePaused)
        return;
    // Drops a report about a frame that is no longer shown. Text "120" accepts frame 120 only.
    // Text that is not a number, such as the file name of a sequence's picture, converts to 0,
    // which is the number pictures go by.
    if (frameNo != static_cast<unsigned long long>(static_cast<long long>(m_strFrame.toInt())))
        return;
    const int frame = CurrentFrameNumber();
    // The engine's own records; a copy of the list, as answering the engine
    // may change it.
    const QList<MRK_SHAPE_INFO *> records = *shapes;
    // A selection alone changes nothing that is stored.
    bool edited = false;
    for (MRK_SHAPE_INFO *record : records) {
        if (!record || record->visible == 0)
            continue;
        const int code = record->state;
        const int historyCode = historyCodeOf(code);
        // The entry is taken before it is known which branch runs, so each branch must dispose of
        // it: the three target methods take it over, and the last branch hands it back. A new
        // branch has to do the same or the entry is lost to the pool.
        HistoryInfo *entry = (m_nCalibMode == 1 && historyCode >= 0) ? newEntry(historyCode) : nullptr;
        if (code == MRK_STATE_CREATED) {
            emit Sig_SetModifyTargetID(m_pTargetModelControl->GetTargetIDByShapeID(record->shapeId));
            CreateTarget(frame, *record, entry);
            edited = true;
        } else if (code == MRK_STATE_DELETED) {
            // The ID has to be looked up before RemoveTarget() takes the model out, as afterwards
            // no target belongs to this shape ID.
            emit Sig_SetModifyTargetID(m_pTargetModelControl->GetTargetIDByShapeID(record->shapeId));
            RemoveTarget(*record, entry);
            edited = true;
        } else if (code >= 11 && code <= 14) {
            // Codes 11 to 14 have no history code, so the entry is null here: the model and the
            // list row follow the change, but no undo step arises and no modified ID is announced.
            ModifyTarget(*record, entry);
            edited = true;
        } else if ((code >= 1 && code <= 4) || (code >= 7 && code <= 10) || code == 15) {
            emit Sig_SetModifyTargetID(m_pTargetModelControl->GetTargetIDByShapeID(record->shapeId));
            ModifyTarget(*record, entry);
            edited = edited || code != MRK_STATE_SELECTION;
        } else {
            dropEntry(entry);
        }
    }
    if (m_nCalibMode != 1)
        return;
    // The order matters from here on. The models take the engine's selection first, since both
    // SelectedTargetIDs() and UpdateCurrentTarget() read it from the models, and the frame is
    // stored last, when all reports of the batch are in. Storing inside the loop would write half
    // a batch.
    m_pTargetModelControl->UpdateSelection(records);
    if (m_pTemplateControl)
        m_pTemplateControl->UpdateSelectedTargets(SelectedTargetIDs());
    emit Sig_SetHintInfo(QStringLiteral("当前最大ID为") + QString::number(m_pTargetModelControl->GetMaxID()));
    UpdateCurrentTarget();
    if (edited)
        StoreEditedFrame();
}

// Decides which property page the next new target starts with and leaves it as the first page of
// m_pCurTarget, where CreateTarget() picks it up. A selected template dictates the page; without
// any page the default one is fetched; otherwise the last target's page stays, with its values if
// properties are inherited, or as a blank page of the same name if not. A failed lookup keeps what
// was there.
void CPlayWnd::PreparePropertyPage()
{
    if (!m_pCurTarget)
        return;
    Brannock::clsPropertyPage page;
    if (m_pTemplateControl && m_pTemplateControl->IsTemplateSelected()) {
        // A template's shape becomes a target of the shape's own page.
        if (TargetPropertyPageDlg::GetPageTemplate(m_pTemplateControl->GetCurPropertyPageName(), page))
            m_pCurTarget->PropertyPages.assign(1, page);
    } else if (m_pCurTarget->PropertyPages.empty()) {
        if (TargetPropertyPageDlg::GetPageTemplate(QString(), page))
            m_pCurTarget->PropertyPages.assign(1, page);
    } else if (!IsPropertyInherited()) {
        if (TargetPropertyPageDlg::GetPageTemplate(textOf(m_pCurTarget->PropertyPages.front().PropertyPageName), page))
            m_pCurTarget->PropertyPages.assign(1, page);
    }
    // The minimum shape size depends on the page's name, so it has to follow a change of page.
    On_SetShapeMinSize();
}

// Turns a shape the user has drawn into a target. The shape is remembered for the frame in every
// mode, but a model, a list row and an undo step arise only in mode 1. Takes over the entry on
// every path.
void CPlayWnd::CreateTarget(int frame, MRK_SHAPE_INFO &shape, HistoryInfo *entry)
{
    m_pLoadDrawControl->RememberShape(frame, shape.shapeId);
    if (m_nCalibMode != 1) {
        dropEntry(entry);
        return;
    }
    // Must run before the page pointer below is taken, because it may replace the list of pages
    // that the pointer points into.
    PreparePropertyPage();
    const Brannock::clsPropertyPage *page =
        m_pCurTarget && !m_pCurTarget->PropertyPages.empty() ? &m_pCurTarget->PropertyPages.front() : nullptr;
    // Set by AddNewTarget() when the new target took an ID that another target of the frame had.
    // That model is then no longer in the control, and this method has to dispose of it.
    TargetModel *displaced = nullptr;
    const TargetInfoPtr row =
        m_pTargetModelControl->AddNewTarget(shape, page, pictureWidth(), pictureHeight(), entry, displaced);
    if (!row) {
        dropEntry(entry);
        return;
    }
    emit Sig_UpdateTargetInfoItem(row, 0);
    // The record still carries the change code it was reported with. It is reset before it goes
    // back, so that the engine receives the finished shape and not another creation.
    shape.state = ShapeStateUntouched;
    m_pLoadDrawControl->SetSingleShapeInfo(frame, shape.shapeId, &shape);
    if (displaced) {
        // The ID's former target leaves the frame: hidden in the engine, its
        // model back to the pool.
        MRK_SHAPE_INFO &old = displaced->GetShapeInfo();
        old.selectable = 0;
        old.selected = 0;
        old.editable = 0;
        old.visible = 0;
        old.state = ShapeStateUntouched;
        // The engine is told to hide the shape before the model is released, since the record
        // passed here lives inside that model.
        m_pLoadDrawControl->SetSingleShapeInfo(frame, old.shapeId, &old);
        ReleaseTargetModel(displaced);
    }
    if (m_pTemplateControl && m_pTemplateControl->IsTemplateSelected())
        m_pTemplateControl->AddTargetToTemplate(row->targetID);
}

// Carries a changed shape into its model and its list row. Takes over the entry on every path,
// like CreateTarget().
void CPlayWnd::ModifyTarget(MRK_SHAPE_INFO &shape, HistoryInfo *entry)
{
    if (m_nCalibMode != 1) {
        dropEntry(entry);
        return;
    }
    bool labelChanged = false;
    const TargetInfoPtr row =
        m_pTargetModelControl->UpdateTarget(shape, pictureWidth(), pictureHeight(), entry, labelChanged);
    if (!row) {
        dropEntry(entry);
        return;
    }
    emit Sig_UpdateTargetInfoItem(row, 0);
    // The engine already has the geometry it reported, so the shape is sent back only when the
    // update gave it another label.
    if (labelChanged) {
        shape.state = ShapeStateUntouched;
        m_pLoadDrawControl->SetSingleShapeInfo(CurrentFrameNumber(), shape.shapeId, &shape);
    }
}

// Handles a deletion that the engine reported, so only the model, the list and the store have to
// follow. deleteTarget() is the counterpart for deletions that start on the canvas and must tell
// the engine as well.
void CPlayWnd::RemoveTarget(MRK_SHAPE_INFO &shape, HistoryInfo *entry)
{
    if (m_nCalibMode != 1 || !m_pFileInfo) {
        dropEntry(entry);
        return;
    }
    TargetModel *model = m_pTargetModelControl->TakeModelByShape(shape);
    if (!model) {
        dropEntry(entry);
        return;
    }
    const int id = model->GetID();
    emit Sig_DelCurTarget(id);
    FrameTargetMap removed;
    // With Shift held the target also goes from the later frames in the store. What was taken out
    // is collected per frame in removed, so that undo can put it back.
    if (KeyStateTracker::IsShiftDown())
        m_pStore->DeleteTargetInLaterFrames(m_pFileInfo->strMediaPath, m_nWndIndex, m_strFrame, id, removed);
    if (!entry) {
        ReleaseTargetModel(model);
        return;
    }
    // The model itself moves into the first snapshot and is not released, as undo needs it.
    // applyHistory() does nothing unless both snapshots exist, so a placeholder fills the second
    // one when no later frame was touched.
    addEntry(entry, new HistoryData(model),
             removed.isEmpty() ? new HistoryData(true) : new HistoryData(std::move(removed)));
}

void CPlayWnd::On_DeleteTarget(int nTargetID)
{
    if (deleteTarget(nTargetID))
        StoreEditedFrame();
}

// Deletes one target in the models, the engine and the list, with an undo step of kind 1. It does
// not store the frame: the caller does that once after its last deletion. False means that nothing
// was deleted.
bool CPlayWnd::deleteTarget(int nTargetID)
{
    if (nTargetID < 1 || m_nCalibMode != 1 || !m_pFileInfo || !pausedOrNotVideo())
        return false;
    MRK_SHAPE_INFO *shape = m_pTargetModelControl->GetTargetShapeInfo(nTargetID);
    if (!shape)
        return false;
    TargetModel *model = m_pTargetModelControl->TakeModelByShape(*shape);
    if (!model)
        return false;
    // The shape ID is read from the model while this method still holds it; addEntry() below takes
    // the model over.
    m_pLoadDrawControl->DeleteSingleShape(CurrentFrameNumber(), model->GetShapeInfo().shapeId);
    emit Sig_DelCurTarget(nTargetID);
    FrameTargetMap removed;
    if (KeyStateTracker::IsShiftDown())
        m_pStore->DeleteTargetInLaterFrames(m_pFileInfo->strMediaPath, m_nWndIndex, m_strFrame, nTargetID, removed);
    addEntry(newEntry(1), new HistoryData(model),
             removed.isEmpty() ? new HistoryData(true) : new HistoryData(std::move(removed)));
    return true;
}

bool CPlayWnd::DeleteSelected()
{
    if (!m_pLoadDrawControl || !m_pTargetModelControl)
        return false;
    // With Alt held the deletion is left to the engine, so neither the template rule nor the guard
    // for the reference target below applies.
    if (KeyStateTracker::IsAltDown()) {
        m_pLoadDrawControl->DeleteShapes();
        return true;
    }
    // The engine's current selection is taken into the models first, because the IDs to delete are
    // read from the models.
    QList<MRK_SHAPE_INFO *> shapes;
    m_pLoadDrawControl->GetShapes(&shapes);
    m_pTargetModelControl->UpdateSelection(shapes);
    QList<TargetModel *> selected;
    m_pTargetModelControl->GetSelectedTargets(selected);
    QList<int> ids;
    for (TargetModel *model : std::as_const(selected))
        ids.append(model->GetID());
    // A placed template loses all its targets only when all are selected,
    // otherwise its last drawn one.
    if (m_pTemplateControl)
        ids = m_pTemplateControl->DeleteTemplateTargets(ids);
    bool deleted = false;
    for (int i = ids.size() - 1; i >= 0; --i) {
        // The straightened picture stands on its reference target.
        if (m_bRectified && ids.at(i) == m_nRectifyTarget)
            continue;
        // The call stands on the left of the "or" on purpose: the other way round, the first
        // success would make the rest of the loop skip its deletions.
        deleted = deleteTarget(ids.at(i)) || deleted;
    }
    SelectLastTarget();
    UpdateCurrentTarget();
    if (deleted)
        StoreEditedFrame();
    return true;
}

// Makes sure that something stays selected after a deletion. If no selectable shape is selected,
// the last selectable one in the engine's order is: of three shapes whose third is not selectable,
// the second. The mark is set in the engine's record, passes to the models and comes back to the
// engine with RefreshShapes().
void CPlayWnd::SelectLastTarget()
{
    QList<MRK_SHAPE_INFO *> shapes;
    if (!m_pLoadDrawControl->GetShapes(&shapes))
        return;
    bool anySelected = false;
    MRK_SHAPE_INFO *last = nullptr;
    for (MRK_SHAPE_INFO *shape : std::as_const(shapes)) {
        if (shape->selectable && shape->selected)
            anySelected = true;
        if (shape->selectable)
            last = shape;
    }
    if (!anySelected && last)
        last->selected = 1;
    m_pTargetModelControl->UpdateSelection(shapes);
    RefreshShapes();
    if (m_pTemplateControl)
        m_pTemplateControl->UpdateSelectedTargets(SelectedTargetIDs());
}

// ---- Shapes to the engine ---------------------------------------------------------

void CPlayWnd::RefreshShapes()
{
    if (!m_pLoadDrawControl || !m_pFileInfo || !m_pTargetModelControl || m_nCalibMode != 1)
        return;
    // While the picture is straightened the engine's geometry is the valid one; sending the
    // models' list would overwrite it.
    if (m_bRectified) {
        SendRectifiedShapes();
        return;
    }
    m_pLoadDrawControl->SetFrameShapesInfo(CurrentFrameNumber(), &m_pTargetModelControl->GetShapeInfoList());
}

// Brings the property panel, the target list and m_pCurTarget in line with the first selected
// target.
void CPlayWnd::UpdateCurrentTarget()
{
    if (!m_pFileInfo || !m_pTargetModelControl)
        return;
    if (!m_pCurTarget)
        m_pCurTarget = new Brannock::clsTarget;
    if (m_nCalibMode != 1)
        return;
    if (m_pFramePage)
        emit Sig_SetFrameTagPage(*m_pFramePage);
    // Without a selection m_pCurTarget keeps the target selected before. PreparePropertyPage()
    // relies on that when the next shape is drawn, as it takes that target's page as its starting
    // point.
    if (Brannock::clsTarget *selected = m_pTargetModelControl->GetFirstSelectedTarget()) {
        emit Sig_UpdatePropertyUI(*selected);
        emit Sig_SetTargetInfoListCurTarget(selected->TargetID);
        *m_pCurTarget = *selected;
        // Has to follow the copy into m_pCurTarget, because the minimum size is looked up by the
        // page name found there.
        On_SetShapeMinSize();
    }
}

void CPlayWnd::UpdateTargetInfoList()
{
    if (!m_pFileInfo || !m_pLoadDrawControl || !m_pTargetModelControl)
        return;
    UpdateCurrentTarget();
    UpdateTargetInfoList(pictureWidth(), pictureHeight());
}

// In other modes than 1 a null pointer is sent instead of an empty list, so whatever is connected
// to the signal has to test for null.
void CPlayWnd::UpdateTargetInfoList(int width, int height)
{
    if (!m_pTargetModelControl)
        return;
    if (m_nCalibMode != 1) {
        emit Sig_UpdateTargetInfoList(TargetListInfoPtr());
        return;
    }
    TargetListInfoPtr list = m_pTargetModelControl->BuildTargetListInfo(width, height);
    if (list) {
        list->windowIndex = m_nWndIndex;
        list->frameText = m_strFrame;
    }
    emit Sig_UpdateTargetInfoList(list);
}

// Shows what the check of IDs in the later frames of this file reports. The overload with an ID
// asks about that one target; On_SetSelTarget() uses it, while loading a frame uses this one. In
// other modes the hint is cleared.
void CPlayWnd::UpdateHint()
{
    if (m_nCalibMode != 1 || !m_pFileInfo) {
        emit Sig_SetHintInfo(QString());
        return;
    }
    emit Sig_SetHintInfo(
        m_pTargetModelControl->CheckIDInLaterFrames(m_pFileInfo->strMediaPath, m_nWndIndex, m_strFrame));
}

void CPlayWnd::UpdateHint(int targetID)
{
    if (m_nCalibMode != 1 || !m_pFileInfo) {
        emit Sig_SetHintInfo(QString());
        return;
    }
    emit Sig_SetHintInfo(m_pTargetModelControl->CheckGivenIDInLaterFrames(m_pFileInfo->strMediaPath, m_nWndIndex,
                                                                          m_strFrame, targetID));
}

// ---- Frames in the store ------------------------------------------------------------

bool CPlayWnd::ClearTargets()
{
    // The event keys belong to the frame being cleared. If they stayed, storeShownFrame() would
    // take equal keys in the next frame for the canvas's own and drop those events.
    m_setTemplateEvents.clear();
    if (m_pTemplateControl)
        m_pTemplateControl->Clear();
    return !m_pTargetModelControl || m_pTargetModelControl->ClearModels();
}

// Fills the models, the template control and the lists from one stored frame. The callers clear
// the old targets first. On failure the method returns at once, and what was loaded up to then
// stays.
bool CPlayWnd::LoadFrameInfo(const Brannock::clsFrameInfo &frame, int width, int height)
{
    if (!m_pCurTarget)
        m_pCurTarget = new Brannock::clsTarget;
    if (!m_pFramePage)
        m_pFramePage = new Brannock::clsPropertyPage;
    *m_pFramePage = frame.PropertyPages.empty() ? Brannock::clsPropertyPage() : frame.PropertyPages.front();
    if (!m_pTargetModelControl->LoadFrameInfo(&frame))
        return false;
    if (m_pTemplateControl && !m_pTemplateControl->LoadTemplatesFromFrame(&frame))
        return false;
    // Can only be read after the templates are loaded. From here on these keys mark the events
    // that storeShownFrame() writes anew instead of copying them from the store.
    if (m_pTemplateControl) {
        const QList<int> placed = m_pTemplateControl->PlacedTemplates().keys();
        m_setTemplateEvents = QSet<int>(placed.begin(), placed.end());
    }
    // Loaded shapes took new IDs; a shape the engine numbers next must not
    // reuse one of them.
    RefreshShapes();
    UpdateTargetInfoList(width, height);
    UpdateCurrentTarget();
    return true;
}

// Shows the targets of a frame that has just arrived, in one of three ways: a stored frame
// replaces the models; a frame not stored empties them; or, with target inheritance on, the
// targets of the frame before stay and show on this one as well.
bool CPlayWnd::loadStoredFrame(const QString &frameText, int width, int height)
{
    if (!m_pFileInfo)
        return false;
    // Set before anything is loaded: the size serves pictureWidth() and pictureHeight(), and the
    // two flags tell storeShownFrame() that this frame has content, but no edit of the user yet.
    m_frameSize = QSize(width, height);
    m_bFrameLoaded = true;
    m_bFrameEdited = false;
    Brannock::clsFrameInfo frame;
    if (m_pStore->GetFrameInfo(m_pFileInfo->strMediaPath, m_nWndIndex, frameText, frame)) {
        if (!ClearTargets() || !LoadFrameInfo(frame, width, height))
            return false;
    } else if (!IsTargetInherited()) {
        if (!ClearTargets())
            return false;
        RefreshShapes();
        emit Sig_UpdateTargetInfoList(TargetListInfoPtr());
    } else {
        // Inherited targets are not marked as an edit, so on a video frame off the step grid they
        // are not stored until the user changes something.
        RefreshShapes();
        UpdateTargetInfoList(width, height);
    }
    UpdateHint();
    return true;
}

bool CPlayWnd::LoadCaliFrameInfoFromMemory(const QString &frameText)
{
    if (!m_pFileInfo)
        return false;
    // Must be set before loading, because the list and the hint both use m_strFrame.
    m_strFrame = frameText;
    return loadStoredFrame(frameText, m_pLoadDrawControl->GetPictureWidth(), m_pLoadDrawControl->GetPictureHeight());
}

// The completeness check. True lets the caller go on, which is also the answer when confirmation
// is switched off in the settings; false means the user has been told which targets still lack
// properties.
bool CPlayWnd::JudgeTargetProperty()
{
    if (!m_pFileInfo)
        return false;
    // Drawing a template starts over at its first shape on the next frame.
    if (m_pTemplateControl)
        m_pTemplateControl->SetTemplateIndex(m_nTemplateIndex);
    bool confirm = false;
    {
        // The inner block ends the settings object before the check and the message box run, so
        // neither of them works while it is held.
        LockedSettingValues settings;
        confirm = settings->stAllGlbConfig.stOtherConfig.bAllTargetConfirm;
    }
    if (!confirm)
        return true;
    QString incomplete;
    if (m_pTargetModelControl->AreAllTargetsComplete(incomplete))
        return true;
    NonModalMessageBox::ShowMessage(incomplete + QStringLiteral("的属性没有设置完全！"));
    return false;
}

bool CPlayWnd::SaveTargetInfoToMemory()
{
    return storeShownFrame(true);
}

bool CPlayWnd::StoreShownFrame()
{
    return storeShownFrame(false);
}

// Builds a new record from the models, adds what the store holds beyond them and replaces the
// stored frame. True can also mean that there was nothing to store: a straightened picture that
// stays shown, a video that is neither paused nor in the state StateNone, a frame not loaded yet,
// or an unedited frame off the step grid.
bool CPlayWnd::storeShownFrame(bool leaving)
{
    if (!m_pLoadDrawControl || !m_pFileInfo)
        return false;
    // While the picture is straightened the targets hold straightened
    // coordinates: only leaving (or saving) takes the straightening back and
    // stores them.
    if (!leaving && m_bRectified)
        return true;
    // A straightening that cannot be taken back keeps the picture
    // straightened; the frame's edits are stored all the same (a store that
    // refused them would lose them at the close) and the user is told.
    bool takenBack = true;
    if (m_bRectified) {
        if (ReRectify()) {
            // Cleared only after ReRectify() has returned: it reaches RefreshShapes() through
            // On_SetSelTarget(), and with the flag still set that call keeps the engine's
            // geometry.
            m_bRectified = 0;
        } else {
            qDebug("SaveTargetInfoToMemory : ReRectify Failed!");
            NonModalMessageBox::ShowMessage(QStringLiteral("尺寸校正无法还原，本帧的标定已按校正后的位置保存，请检查！"));
            takenBack = false;
        }
    }
    // Needed only for the signal near the end; the store finds the frame by its text in
    // m_strFrame.
    ulong frameNumber = 0;
    switch (m_pFileInfo->nMediaType) {
    case SingleFileInfo::KindPicture:
        break;
    case SingleFileInfo::KindVideo: {
        const int state = m_pLoadDrawControl->GetPlayState();
        if (state != LoadDrawControl::StatePaused && state != LoadDrawControl::StateNone)
            return true;
        if (!m_bFrameLoaded)
            return true;
        const int frame = m_strFrame.toInt();
        // The first frame that gets here without a base fixes the step grid. With base 10 and step
        // 5, frame 20 is on the grid (10 % 5 = 0), while frame 22 is not (12 % 5 = 2) and is
        // stored only if it was edited. The qMax below keeps a step of 0 from dividing by zero.
        if (m_nStepBase < 0) {
            m_nStepBase = frame;
        } else {
            // Frames off the step grid are stored only when the user changed
            // them: dropping edits without a word would lose work. Changed,
            // not merely with an undo history: opening a file in another
            // canvas empties every history.
            const int step = qMax(1, GetFrameStepLength());
            if (std::abs(frame - m_nStepBase) % step != 0 && !m_bFrameEdited)
                return true;
        }
        frameNumber = static_cast<ulong>(frame);
        break;
    }
    case SingleFileInfo::KindSequence: {
        // The list holds full paths with forward slashes, so the name of the shown picture is
        // brought into that form before the search. A path that is not found gives -1 and is
        // reported as index 0.
        const QString path = QDir::fromNativeSeparators(m_pFileInfo->strMediaPath + QLatin1Char('/') + m_strFrame);
        const int index = m_pFileInfo->lstPicturePaths.indexOf(path);
        frameNumber = static_cast<ulong>(qMax(0, index));
        break;
    }
    default:
        return false;
    }

    Brannock::clsFrameInfo frame;
    frame.FrameNum = m_strFrame.toLocal8Bit().toStdString();
    frame.TimeStamp = m_nTimeStamp;
    frame.OsdTime = m_llAbsTime;
    if (!m_pTargetModelControl->ConvetToFrameInfo(&frame))
        return false;
    // The store replaces the whole frame: the rules and the events the canvas
    // does not own (read from an annotation file, made elsewhere) go back in.
    Brannock::clsFrameInfo stored;
    if (m_pStore->GetFrameInfo(m_pFileInfo->strMediaPath, m_nWndIndex, m_strFrame, stored)) {
        frame.mapRules = stored.mapRules;
        for (const auto &event : stored.mapFrameEvents) {
            // An example: the store holds events 3 and 7, and the set contains 7. Event 3 is
            // copied over; 7 is left out, as the template control writes it anew below, or it
            // disappears because its template was deleted.
            if (!m_setTemplateEvents.contains(event.first))
                frame.mapFrameEvents.insert(event);
        }
        if (frame.PropertyPages.empty())
            frame.PropertyPages = stored.PropertyPages;
    }
    if (m_pTemplateControl) {
        // What is written now is the canvas's own at the next store too.
        const QList<int> placed = m_pTemplateControl->PlacedTemplates().keys();
        // The keys are read above this call because saving with leaving set empties the control's
        // list of placed templates; afterwards there would be none to remember.
        if (!m_pTemplateControl->SaveTemplatesToFrame(&frame, leaving))
            return false;
        // United, not replaced: the key of a template deleted meanwhile still counts as the
        // canvas's own, so its event is not copied back from the store.
        m_setTemplateEvents.unite(QSet<int>(placed.begin(), placed.end()));
    }
    const int targets = static_cast<int>(frame.mapTargets.size());
    // A frame without targets, events and rules is taken out of the store unless the settings ask
    // for empty frames to be kept. Property pages alone do not count as content here.
    const bool removed =
        targets == 0 && frame.mapFrameEvents.empty() && frame.mapRules.empty() && !IsSaveEmptyFrame();
    if (!removed) {
        if (!m_pStore->SetFrameInfo(m_pFileInfo->strMediaPath, m_nWndIndex, frame))
            return false;
    } else if (!m_pStore->RemoveFrameInfo(m_pFileInfo->strMediaPath, m_nWndIndex, m_strFrame)) {
        return false;
    }
    if (m_pFileInfo->nMediaType != SingleFileInfo::KindPicture)
        emit Sig_UpdateCalibInfoItem(frameNumber, targets, removed);
    // Comes after the record because SetFrameInfo() replaces the whole frame.
    if (m_pFramePage && !m_pFramePage->PropertyPageName.empty())
        m_pStore->SetFramePropertyPage(m_pFileInfo->strMediaPath, m_nWndIndex, m_strFrame, m_pFramePage);
    // False at this point does not mean that the frame is missing from the store. It was stored,
    // but the straightening is still in place, and callers such as On_ModifyID() go no further.
    return takenBack;
}

void CPlayWnd::StoreEditedFrame()
{
    // Set before storing, since storeShownFrame() skips an unedited video frame off the step grid.
    m_bFrameEdited = true;
    if (hasValidFile())
        storeShownFrame(false);
}

bool CPlayWnd::SaveCurrentFile()
{
    if (!hasValidFile())
        return false;
    return m_pHost ? m_pHost->SaveRecordOf(*this) : StoreAndRequestSave();
}

bool CPlayWnd::StoreAndRequestSave()
{
    if (!hasValidFile())
        return false;
    // A frame that could not be stored has said so; the record is written
    // all the same with what the store holds.
    SaveTargetInfoToMemory();
    return m_pStore->RequestSave(m_pFileInfo->strMediaPath, ResultPath());
}

void CPlayWnd::On_DeleteFrameInfo(ulong lFrameID)
{
    if (!m_pFileInfo || !m_pLoadDrawControl)
        return;
    QString key = QString::number(lFrameID);
    if (isSequence()) {
        const int index = static_cast<int>(lFrameID);
        if (index < 0 || index >= m_pFileInfo->lstPicturePaths.size())
            return;
        // The store's key for a picture is its path below the play path. With "/data/seq" (9
        // characters) and "/data/seq/a.jpg", mid(10) skips the slash too and gives "a.jpg".
        key = m_pFileInfo->lstPicturePaths.at(index).mid(m_pFileInfo->strPlayPath.size() + 1);
    }
    if (!m_pStore->RemoveFrameInfo(m_pFileInfo->strMediaPath, m_nWndIndex, key))
        return;
    // If the removed frame is the shown one, its shapes and models have to go as well, or the next
    // store would write the frame back.
    if (key == m_strFrame) {
        m_pLoadDrawControl->DeleteRememberedShapes();
        ClearTargets();
    }
}

// ---- Undo and redo -----------------------------------------------------------------

bool CPlayWnd::Undo()
{
    if (!m_pFileInfo || !m_pLoadDrawControl || m_nCalibMode != 1)
        return false;
    HistoryInfo entry;
    if (!History::GetInstance()->Undo(m_nWndIndex, &entry))
        return false;
    // Hidden and locked targets are released first, so that the replayed change is seen and the
    // target it touches can be edited.
    m_pTargetModelControl->ShowAllTargets();
    m_pTargetModelControl->LockUnselected(false);
    const bool applied = applyHistory(entry, true);
    // Undoing is an edit like any other: the store receives the frame as it stands after the
    // replay, whatever applyHistory() returned.
    StoreEditedFrame();
    return applied;
}

bool CPlayWnd::Redo()
{
    if (!m_pFileInfo || !m_pLoadDrawControl || m_nCalibMode != 1)
        return false;
    HistoryInfo entry;
    if (!History::GetInstance()->Redo(m_nWndIndex, &entry))
        return false;
    m_pTargetModelControl->ShowAllTargets();
    m_pTargetModelControl->LockUnselected(false);
    const bool applied = applyHistory(entry, false);
    StoreEditedFrame();
    return applied;
}

// Replays one history entry in either direction. A creation keeps its target in the second
// snapshot and a deletion in the first; a change has the state before in the first and the state
// after in the second. Undoing kind 7, for example, applies the first snapshot and redoing it the
// second. Entries without both snapshots and unknown kinds count as applied.
bool CPlayWnd::applyHistory(HistoryInfo &entry, bool undo)
{
    HistoryData *first = entry.GetFirst();
    HistoryData *second = entry.GetSecond();
    if (!first || !second)
        return true;
    auto modelOf = [](HistoryData *data) -> const TargetModel * {
        return data->targetModels.isEmpty() ? nullptr : data->targetModels.front();
    };
    switch (entry.GetKind()) {
    case 0:
        if (undo)
            RemoveSnapshotTarget(modelOf(second), nullptr);
        else
            RestoreSnapshotTarget(modelOf(second), nullptr);
        return true;
    case 1:
        if (undo)
            RestoreSnapshotTarget(modelOf(first), &second->frameTargets);
        else
            RemoveSnapshotTarget(modelOf(first), &second->frameTargets);
        return true;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 11:
        return ApplySnapshotTarget(modelOf(undo ? first : second));
    case 8:
    case 9: {
        HistoryData *page = undo ? first : second;
        ApplySnapshotPage(page->pageKind, page->pageKind == 1 ? page->mainTagPage : page->frameTagPage);
        return true;
    }
    case 10:
        ApplySnapshotFrames(undo ? first->frameTargets : second->frameTargets);
        return true;
    // An ID change needs only one snapshot, as each pair in it holds both the old and the new ID;
    // undo reads the pairs the other way round.
    case 12:
        ApplySnapshotIDs(first->idChanges, undo);
        return true;
    default:
        return true;
    }
}

void CPlayWnd::RestoreSnapshotTarget(const TargetModel *target, const FrameTargetMap *frames)
{
    if (!target)
        return;
    // The snapshot belongs to the history entry, so a clone goes to the models.
    TargetModel *copy = target->Clone();
    if (!copy)
        return;
    // The engine receives the shape marked as created; right afterwards the model's own record
    // goes back to untouched, so later refreshes do not send it as a new shape again.
    copy->GetShapeInfo().state = MRK_STATE_CREATED;
    m_pLoadDrawControl->SetSingleShapeInfo(CurrentFrameNumber(), copy->GetShapeInfo().shapeId,
                                           &copy->GetShapeInfo());
    copy->GetShapeInfo().state = ShapeStateUntouched;
    if (m_pTemplateControl)
        m_pTemplateControl->RestoreTemplateTarget(copy->GetID());
    emit Sig_UpdateTargetInfoItem(rowOf(copy, pictureWidth(), pictureHeight()), 0);
    m_pTargetModelControl->AddSelectedModel(copy);
    // For a deletion made with Shift, the target returns to the later frames it was taken from. An
    // undone deletion without Shift has an empty map and ends with the shown frame.
    if (frames && !frames->isEmpty())
        m_pStore->AddTargetsToFrames(m_pFileInfo->strMediaPath, m_nWndIndex, frames);
    RefreshShapes();
}

void CPlayWnd::RemoveSnapshotTarget(const TargetModel *target, const FrameTargetMap *frames)
{
    if (!target)
        return;
    const int id = target->GetID();
    if (MRK_SHAPE_INFO *shape = m_pTargetModelControl->GetTargetShapeInfo(id)) {
        // Copied out first: the record is part of the model that RemoveTarget() takes away on the
        // next line.
        const int shapeId = shape->shapeId;
        m_pTargetModelControl->RemoveTarget(id);
        m_pLoadDrawControl->DeleteSingleShape(CurrentFrameNumber(), shapeId);
        if (m_pTemplateControl)
            m_pTemplateControl->RemoveTemplateTarget(id);
        emit Sig_DelCurTarget(id);
    }
    if (frames && !frames->isEmpty())
        m_pStore->RemoveTargetsFromFrames(m_pFileInfo->strMediaPath, m_nWndIndex, frames);
}

// Puts the snapshot's state into the living target of the same ID, then sends the shape to the
// engine and a fresh row to the list. False when there is no snapshot or the models refuse it,
// which Undo() and Redo() pass on.
bool CPlayWnd::ApplySnapshotTarget(const TargetModel *target)
{
    if (!target || !m_pTargetModelControl->RestoreModel(target))
        return false;
    MRK_SHAPE_INFO *shape = m_pTargetModelControl->GetTargetShapeInfo(target->GetID());
    shape->state = ShapeStateUntouched;
    m_pLoadDrawControl->SetSingleShapeInfo(CurrentFrameNumber(), shape->shapeId, shape);
    TargetInfoPtr row = TargetInfoPtr::create();
    row->targetID = target->GetID();
    const QSize size = TargetModelControl::ShapePixelSize(*shape, pictureWidth(), pictureHeight());
    row->width = size.width();
    row->height = size.height();
    row->classText = textOf(target->GetPropertyPage().PropertyPageDescript);
    emit Sig_UpdateTargetInfoItem(row, 0);
    return true;
}

// The kinds match those of On_UpdateTargetCalibInfo(): 1 is the page of the whole file, 2 the page
// of the shown frame. The page object concerned must already exist, as it is assigned into.
void CPlayWnd::ApplySnapshotPage(int kind, const Brannock::clsPropertyPage &page)
{
    if (kind == 1) {
        *m_pMainPage = page;
        m_pStore->SetMainTagPage(m_pFileInfo->strMediaPath, m_nWndIndex, m_pMainPage);
        emit Sig_SetMainTagPage(*m_pMainPage);
    } else if (kind == 2) {
        *m_pFramePage = page;
        m_pStore->SetFramePropertyPage(m_pFileInfo->strMediaPath, m_nWndIndex, m_strFrame, m_pFramePage);
        emit Sig_SetFrameTagPage(*m_pFramePage);
    }
}

// The map has one target per frame, keyed by frame text. Only the shown frame has a model, a shape
// and a row to bring up to date; all frames of the map, the shown one included, then go to the
// store together.
void CPlayWnd::ApplySnapshotFrames(const FrameTargetMap &frames)
{
    const auto shown = frames.constFind(m_strFrame);
    if (shown != frames.cend()) {
        *m_pCurTarget = shown.value();
        const int id = shown.value().TargetID;
        if (!shown.value().PropertyPages.empty()
            && m_pTargetModelControl->SetTargetPropertyPage(id, &shown.value().PropertyPages.front())) {
            MRK_SHAPE_INFO *shape = m_pTargetModelControl->GetTargetShapeInfo(id);
            m_pLoadDrawControl->SetSingleShapeInfo(CurrentFrameNumber(), shape->shapeId, shape);
            TargetInfoPtr row = TargetInfoPtr::create();
            row->targetID = id;
            row->classText = textOf(shown.value().PropertyPages.front().PropertyPageDescript);
            // Type 1 accompanies changes of a property page. The row has no size filled in here,
            // unlike the rows sent with type 0.
            emit Sig_UpdateTargetInfoItem(row, 1);
        }
        emit Sig_UpdatePropertyUI(*m_pCurTarget);
        On_SetShapeMinSize();
    }
    m_pStore->ApplyTargetsToFrames(m_pFileInfo->strMediaPath, m_nWndIndex, &frames);
}

void CPlayWnd::ApplySnapshotIDs(const TargetIDChangeMap &changes, bool undo)
{
    const auto shown = changes.constFind(m_strFrame);
    // The store is changed first and the canvas reloaded from it; the models are not renumbered by
    // hand. With the pair (5, 9) for the shown frame, undo then selects 5 and redo selects 9.
    m_pStore->ReplayTargetIDChanges(m_pFileInfo->strMediaPath, m_nWndIndex, &changes, undo);
    reloadShownFrame();
    if (shown != changes.cend() && !shown.value().isEmpty()) {
        const QPair<int, int> &change = shown.value().front();
        m_pTargetModelControl->SelectOnly(undo ? change.first : change.second);
        RefreshShapes();
        UpdateCurrentTarget();
    }
}

// Replaces the models with what the store holds for the shown frame. A frame that is not stored
// leaves the canvas as it is.
void CPlayWnd::reloadShownFrame()
{
    Brannock::clsFrameInfo frame;
    if (!m_pStore->GetFrameInfo(m_pFileInfo->strMediaPath, m_nWndIndex, m_strFrame, frame))
        return;
    ClearTargets();
    LoadFrameInfo(frame, pictureWidth(), pictureHeight());
}

// ---- ID change -----------------------------------------------------------------------

void CPlayWnd::On_ModifyID()
{
    On_ModifyID(QPoint(0, 0));
}

void CPlayWnd::On_ModifyID(QPoint pt)
{
    if (!m_pFileInfo || m_nCalibMode != 1 || !pausedOrNotVideo() || !m_pTargetModelControl->HasSingleSelection())
        return;
    // The ID is changed in the store and the canvas reloaded from there, so edits not yet stored
    // would be lost. This also takes a straightening back; if that fails, the ID stays as it is.
    if (!SaveTargetInfoToMemory())
        return;
    const int id = m_pTargetModelControl->GetSelectedTargetID();
    m_IDModifyWidget.SetText(QString::number(id));
    // The point (0, 0) stands for "no position given", as the overload without arguments passes
    // it, and puts the input in the middle of the canvas.
    const QPoint at = pt == QPoint(0, 0) ? rect().center() : pt;
    m_IDModifyWidget.move(mapToGlobal(at));
    m_IDModifyWidget.exec();
    const QString text = m_IDModifyWidget.GetText();
    bool number = false;
    const int newID = text.toInt(&number);
    if (text.isEmpty() || !number || newID == id)
        return;
    TargetIDChangeMap changes;
    if (!m_pStore->ModifyTargetID(m_pFileInfo->strMediaPath, m_nWndIndex, m_strFrame, id, newID, changes))
        return;
    // Only reached when the store accepted the change. It filled the map with the ID pairs of the
    // frames concerned, which is all that undo and redo need; the second snapshot is a
    // placeholder.
    addEntry(newEntry(12), new HistoryData(std::move(changes)), new HistoryData(true));
    reloadShownFrame();
    m_pTargetModelControl->SelectOnly(newID);
    RefreshShapes();
    UpdateCurrentTarget();
}

void CPlayWnd::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pFileInfo || !m_pTargetModelControl->HasSingleSelection())
        return;
    const MRK_SHAPE_INFO *shape =
        m_pTargetModelControl->GetTargetShapeInfo(m_pTargetModelControl->GetSelectedTargetID());
    if (!shape || shape->points.isEmpty())
        return;
    QPolygonF polygon;
    for (const MRK_NORM_POINT &point : shape->points)
        polygon << QPointF(point.x, point.y);
    // Repeats the first point to close the outline. The test below is made in picture coordinates,
    // so the click is converted first; with winding fill, the overlapping parts of an outline that
    // crosses itself can count as inside as well.
    polygon << polygon.front();
    QPointF picturePoint;
    if (!m_pLoadDrawControl->GetImageCoordinate(event->localPos(), picturePoint))
        return;
    if (polygon.containsPoint(picturePoint, Qt::WindingFill))
        On_ModifyID(event->pos());
}

// ---- Copy and paste ----------------------------------------------------------------

void CPlayWnd::On_CopyTargetModel()
{
    if (!m_pFileInfo || m_nCalibMode != 1)
        return;
    // The canvas owns the copied models, so those of the previous copy are handed back before the
    // list is filled again.
    for (TargetModel *model : std::as_const(m_lstCopiedTargets))
        ReleaseTargetModel(model);
    m_lstCopiedTargets.clear();
    m_pTargetModelControl->CopyTargetModel(m_lstCopiedTargets);
}

void CPlayWnd::On_PasteTargetModel()
{
    if (!m_pFileInfo || m_nCalibMode != 1)
        return;
    if (!m_pTargetModelControl->PasteTargetModel(&m_lstCopiedTargets))
        return;
    RefreshShapes();
    // Each pasted target is found under the ID its copy has after PasteTargetModel(). The history
    // gets a clone with the shape the pasted target really has, so the copies stay in the list for
    // another paste.
    for (const TargetModel *copied : std::as_const(m_lstCopiedTargets)) {
        MRK_SHAPE_INFO *shape = m_pTargetModelControl->GetTargetShapeInfo(copied->GetID());
        TargetModel *pasted = shape ? copied->Clone() : nullptr;
        if (!pasted)
            continue;
        pasted->SetShapeInfo(shape);
        emit Sig_UpdateTargetInfoItem(rowOf(pasted, pictureWidth(), pictureHeight()), 0);
        HistoryInfo *entry = History::GetInstance()->AcquireInfo();
        if (entry)
            entry->SetInfo(0, m_nCalibMode, m_pFileInfo->strPlayPath, m_nWndIndex);
        // Laid out like a creation: the target is in the second snapshot, the first is a
        // placeholder. Each pasted target is its own undo step.
        addEntry(entry, new HistoryData(true), new HistoryData(pasted));
    }
    StoreEditedFrame();
}

// ---- Selection, display, inheritance ------------------------------------------------

bool CPlayWnd::On_InheritTargetNew()
{
    if (m_nCalibMode != 1 || !(isVideo() || isSequence()))
        return false;
    if (!m_pTargetModelControl->InheritTargetNew(m_pFileInfo->strMediaPath, m_nWndIndex, m_strFrame))
        return false;
    StoreEditedFrame();
    return true;
}

void CPlayWnd::ToggleTargetDisplay()
{
    if (!m_pFileInfo || m_pTargetModelControl->IsUnselectedLocked())
        return;
    // Select mode 2 needs Shift on its own; Ctrl+Shift, for example, gives mode 1. While
    // unselected targets are locked the command does nothing.
    const bool shiftAlone = KeyStateTracker::IsShiftDown() && !KeyStateTracker::IsControlDown()
                            && !KeyStateTracker::IsAltDown();
    m_pTargetModelControl->SetSelectMode(shiftAlone ? 2 : 1);
    m_pTargetModelControl->SetShowAll(!m_pTargetModelControl->IsShowAll());
    RefreshShapes();
}

void CPlayWnd::ToggleTargetLock()
{
    if (!m_pFileInfo)
        return;
    m_pTargetModelControl->LockUnselected(!m_pTargetModelControl->IsUnselectedLocked());
    RefreshShapes();
}

void CPlayWnd::SelectNextTarget()
{
    if (!m_pFileInfo || m_nCalibMode != 1 || !pausedOrNotVideo())
        return;
    MagnifyOff();
    m_pTargetModelControl->SelectNext();
    // With F9 held, stepping on also straightens the picture around the new target. The refresh
    // has to come before the flag is set, as it must still send the models' shapes with the new
    // selection, and the flag is set only once the engine has accepted the correction.
    if (KeyStateTracker::Instance()->IsKeyDown(Qt::Key_F9)) {
        RefreshShapes();
        if (!Rectify())
            return;
        m_bRectified = 1;
        if (Brannock::clsTarget *selected = m_pTargetModelControl->GetFirstSelectedTarget()) {
            emit Sig_UpdatePropertyUI(*selected);
            m_pCurTarget->PropertyPages = selected->PropertyPages;
            emit Sig_SetTargetInfoListCurTarget(selected->TargetID);
        }
        return;
    }
    if (!m_pLoadDrawControl->SetFrameShapesInfo(CurrentFrameNumber(), &m_pTargetModelControl->GetShapeInfoList()))
        return;
    if (Brannock::clsTarget *selected = m_pTargetModelControl->GetFirstSelectedTarget()) {
        emit Sig_UpdatePropertyUI(*selected);
        m_pCurTarget->PropertyPages = selected->PropertyPages;
        emit Sig_SetTargetInfoListCurTarget(selected->TargetID);
    }
    On_SetShapeMinSize();
    // MagnifyOff() ran at the start, so the mode is noted only when the engine accepts the new
    // magnification.
    if (KeyStateTracker::IsShiftDown() && m_pLoadDrawControl->SetMagnifySelectShape(1))
        m_nMagnifyMode = 1;
    else if (KeyStateTracker::IsAltDown() && m_pLoadDrawControl->SetMagnifySelectShape(2))
        m_nMagnifyMode = 2;
}

void CPlayWnd::On_SetSelTarget(int nTargetID)
{
    if (!m_pFileInfo || m_nCalibMode != 1 || !pausedOrNotVideo() || m_pTargetModelControl->IsUnselectedLocked())
        return;
    // The ID is looked up before anything is selected, so an unknown one leaves the selection as
    // it was.
    if (!m_pTargetModelControl->GetTargetShapeInfo(nTargetID) || !m_pTargetModelControl->SelectOnly(nTargetID))
        return;
    MagnifyOff();
    RefreshShapes();
    if (Brannock::clsTarget *selected = m_pTargetModelControl->GetFirstSelectedTarget()) {
        *m_pCurTarget = *selected;
        emit Sig_UpdatePropertyUI(*selected);
        emit Sig_SetTargetInfoListCurTarget(nTargetID);
        emit Sig_SetModifyTargetID(nTargetID);
    }
    On_SetShapeMinSize();
    UpdateHint(nTargetID);
}

// ---- Properties ----------------------------------------------------------------------

void CPlayWnd::On_UpdateTargetCalibInfo(Target target, CalibChangeOrigin origin)
{
    if (!m_pLoadDrawControl || !m_pFileInfo || m_nCalibMode != 1 || !pausedOrNotVideo())
        return;
    // The pointer returned leads into the parameter target and is valid only until this method
    // returns, so the cases below copy the page.
    auto pageNamed = [&target](const char *name) -> const Brannock::clsPropertyPage * {
        for (const Brannock::clsPropertyPage &page : target.PropertyPages) {
            if (page.PropertyPageName == name)
                return &page;
        }
        return nullptr;
    };
    switch (origin.first) {
    case 0: {
        m_pCurTarget->TargetID = target.TargetID;
        m_pCurTarget->TargetType = target.TargetType;
        m_pCurTarget->Vertex = target.Vertex;
        m_pCurTarget->PropertyPages.clear();
        // The pages named "General" and "Frame" belong to the file and to the frame and have their
        // own cases. Only what remains describes the target; if nothing remains, there is nothing
        // to apply.
        for (const Brannock::clsPropertyPage &page : target.PropertyPages) {
            if (page.PropertyPageName != "General" && page.PropertyPageName != "Frame")
                m_pCurTarget->PropertyPages.push_back(page);
        }
        if (m_pCurTarget->PropertyPages.empty())
            return;
        QList<TargetInfoPtr> changed;
        if (!m_pTargetModelControl->ApplyPropertyPage(m_pFileInfo->strMediaPath, m_nWndIndex, m_strFrame,
                                                      pictureWidth(), pictureHeight(),
                                                      &m_pCurTarget->PropertyPages.front(), &origin.second, changed))
            return;
        RefreshShapes();
        for (const TargetInfoPtr &row : std::as_const(changed))
            emit Sig_UpdateTargetInfoItem(row, 1);
        if (!changed.isEmpty())
            On_SetShapeMinSize();
        StoreEditedFrame();
        break;
    }
    case 1:
        if (const Brannock::clsPropertyPage *page = pageNamed("General")) {
            // The entry is made before the page is overwritten, because its first snapshot copies
            // the old content.
            addEntry(newEntry(8), new HistoryData(1, *m_pMainPage), new HistoryData(1, *page));
            *m_pMainPage = *page;
            m_pStore->SetMainTagPage(m_pFileInfo->strMediaPath, m_nWndIndex, m_pMainPage);
        }
        break;
    case 2:
        if (const Brannock::clsPropertyPage *page = pageNamed("Frame")) {
            addEntry(newEntry(9), new HistoryData(2, *m_pFramePage), new HistoryData(2, *page));
            *m_pFramePage = *page;
            m_pStore->SetFramePropertyPage(m_pFileInfo->strMediaPath, m_nWndIndex, m_strFrame, m_pFramePage);
            StoreEditedFrame();
        }
        break;
    default:
        break;
    }
}

// ---- Drawing settings -----------------------------------------------------------------

bool CPlayWnd::On_SetToolMode(int nMode)
{
    if (!hasValidFile() || !m_pLoadDrawControl)
        return false;
    m_nToolMode = nMode;
    if (!m_pLoadDrawControl->SetShapeType(nMode))
        return false;
    // The minimum size depends on both the tool and the current property page, so it is sent again
    // with each change of tool.
    const QSize minimum = GetEntityMinSize(TargetPropertyPageDlg::GetCurrentPageName());
    return m_pLoadDrawControl->SetShapeMinSize(nMode, minimum.width(), minimum.height());
}

bool CPlayWnd::On_SetCalibMode(int nMode)
{
    if (!m_pFileInfo)
        return false;
    // The lock on unselected targets ends with target annotation, so it is not still in force when
    // the user comes back to mode 1.
    if (m_nCalibMode == 1 && nMode != 1)
        m_pTargetModelControl->LockUnselected(false);
    const bool changed = m_nCalibMode != nMode;
    m_nCalibMode = nMode;
    // Sends shapes only if the new mode is 1, as RefreshShapes() returns at once in the others.
    // For those, the list update below sends the null list.
    RefreshShapes();
    if (changed) {
        UpdateTargetInfoList(pictureWidth(), pictureHeight());
        UpdateCurrentTarget();
    }
    return true;
}

void CPlayWnd::On_SetShowPointIndex()
{
    if (!m_pFileInfo)
        return;
    int show = 0;
    {
        LockedSettingValues settings;
        show = settings->stCalibOpt.ShowPointIndex;
    }
    m_pLoadDrawControl->SetEnableVertexID(show != 0 ? 1 : 0);
}

void CPlayWnd::On_SetShapePointNum()
{
    if (!m_pFileInfo || m_nWndIndex < 0 || m_nWndIndex > 15)
        return;
    const int count = GetShapePointNum(m_nWndIndex);
    // A count from 3 to 10 is passed on as it is; 2 or 11, for example, become -1.
    m_pLoadDrawControl->SetPolygonVertexNum(count >= 3 && count <= 10 ? count : -1);
}

// Sends the engine the smallest size allowed for the current page and shape type. The page name
// comes from m_pCurTarget, so callers update that first; without a page there, the name chosen in
// the property dialog is used.
void CPlayWnd::On_SetShapeMinSize()
{
    if (!m_pFileInfo || !m_pLoadDrawControl)
        return;
    const QString name = m_pCurTarget && !m_pCurTarget->PropertyPages.empty()
                             ? textOf(m_pCurTarget->PropertyPages.front().PropertyPageName)
                             : TargetPropertyPageDlg::GetCurrentPageName();
    int shapeType = m_nToolMode;
    // With tool mode 0 the type is that of the selected target's shape, and it stays 0 if none is
    // selected.
    if (shapeType == 0) {
        if (const MRK_SHAPE_INFO *shape =
                m_pTargetModelControl->GetTargetShapeInfo(m_pTargetModelControl->GetSelectedTargetID()))
            shapeType = shape->shapeType;
    }
    const QSize minimum = GetEntityMinSize(name);
    m_pLoadDrawControl->SetShapeMinSize(shapeType, minimum.width(), minimum.height());
}

void CPlayWnd::On_SetCalibTargetMode()
{
    if (!m_pFileInfo)
        return;
    int rotateMode = 0;
    int sideMode = 0;
    {
        LockedSettingValues settings;
        rotateMode = settings->stCalibOpt.RotateMode;
        sideMode = settings->stCalibOpt.SideMode;
    }
    // Any value but 0 switches an operation on: number 4 follows RotateMode, number 3 SideMode.
    m_pLoadDrawControl->SetEnableShapeOP(4, rotateMode != 0 ? 1 : 0);
    m_pLoadDrawControl->SetEnableShapeOP(3, sideMode != 0 ? 1 : 0);
}

// Reads the selection from the models, not from the engine, so after a report from the engine
// UpdateSelection() has to run first.
QList<int> CPlayWnd::SelectedTargetIDs() const
{
    QList<int> ids;
    if (!m_pTargetModelControl)
        return ids;
    QList<TargetModel *> selected;
    m_pTargetModelControl->GetSelectedTargets(selected);
    for (const TargetModel *model : std::as_const(selected))
        ids.append(model->GetID());
    return ids;
}
