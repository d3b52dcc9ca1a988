/*
 * Hosts a fixed set of play canvases in a grid of 1, 4, 9 or 16, with the tool bar, the timeline
 * and the play bar around it, and carries commands between them. Signals of the bars arrive in
 * slots that act on the canvas at m_nCurPlayWndIndex or, for settings such as the tool mode, on
 * several canvases. Canvas signals are relayed outward to the panels. m_lstDisplayOrder says which
 * canvas sits at which grid position; resizing the grid and dragging edit it, and RelayoutPlayWnds
 * applies it. Saving has two steps: canvases first store their targets in the records, then the
 * store is asked to write.
 */
#include "CDlgShow.h"

#include "CPlayWnd.h"
#include "CalibInfoManager.h"
#include "LoadDrawControl.h"
#include "NextTargetIDCounter.h"
#include "PlayConDlg.h"
#include "SettingsStore.h"
#include "SingleFileInfo.h"
#include "TemplateInfoList.h"
#include "ToolDlg.h"

#include <QGridLayout>
#include <QMap>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The gaps between and around the canvases leave room for the frame lines that paintEvent draws
// just outside each one.
constexpr int kGridSpacing = 2;
constexpr int kGridMargin = 2;

// Only square numbers pass, so that RelayoutPlayWnds gets a whole number of columns from the
// square root.
bool isAllowedCount(int count)
{
    return count == 1 || count == 4 || count == 9 || count == 16;
}

// Accepts null, so callers can pass GetCurPlayWnd() straight in. A true result means that the
// canvas, its file and its player may all be used without further checks.
bool hasFileAndPlayer(const CPlayWnd *wnd)
{
    return wnd && wnd->GetFileInfo() && wnd->GetLoadDrawControl();
}

// Gives KindNone for a null canvas as well as for one without a file, so a switch on the result
// falls to its default in both cases.
int kindOf(const CPlayWnd *wnd)
{
    return wnd && wnd->GetFileInfo() ? wnd->GetFileInfo()->nMediaType : SingleFileInfo::KindNone;
}

} // namespace

CDlgShow::CDlgShow(QWidget *parent, CalibInfoManager *store)
    : QWidget(parent)
    , m_pStore(store)
{
    // Argument types are registered before any connection is made, because Qt can only queue
    // arguments whose types it knows.
    RegisterPropertyPageMetaTypes();
    qRegisterMetaType<TargetInfoPtr>("TargetInfoPtr");
    qRegisterMetaType<TargetListInfoPtr>("TargetListInfoPtr");

    setAcceptDrops(false);
    // With tracking on, moves without a pressed button also reach mouseMoveEvent and are passed on
    // by Sig_MouseMoveEvent.
    setMouseTracking(true);

    m_pMainLayout = new QVBoxLayout(this);
    m_pGridLayout = new QGridLayout;
    m_pGridLayout->setSpacing(kGridSpacing);
    m_pGridLayout->setContentsMargins(kGridMargin, kGridMargin, kGridMargin, kGridMargin);

    m_pToolWnd = new ToolDlg(this);
    m_pToolWnd->setObjectName(QStringLiteral("m_pToolWnd"));
    // Both bars start disabled; event 1 in UpdateCtrlState enables them once a file is open.
    m_pToolWnd->setEnabled(false);
    m_pToolWnd->setMaximumHeight(50);
    m_pToolWnd->setAutoFillBackground(true);

    m_pPlayConWnd = new PlayConDlg(this);
    m_pPlayConWnd->setObjectName(QStringLiteral("m_pPlayConWnd"));
    m_pPlayConWnd->setEnabled(false);
    m_pPlayConWnd->setMinimumHeight(75);
    m_pPlayConWnd->setMaximumHeight(90);
    m_pPlayConWnd->setAutoFillBackground(true);

    m_pEditWnd = new EditWndContainer(this);
    m_pEditWnd->setObjectName(QStringLiteral("EditWnd"));
    m_pEditWnd->setMinimumSize(0, 0);
    m_pEditWnd->setMaximumHeight(65);
    m_pEditWnd->SetPlayHost(this);
    if (m_pStore)
        m_pEditWnd->SetCalibStore(m_pStore);

    // The index given here is the canvas's lasting identity: signals, selection and store lookups
    // use it, while its place in the grid can change through m_lstDisplayOrder. Canvases start
    // hidden, and RelayoutPlayWnds shows those the grid holds.
    for (int i = 0; i < kPlayWndNum; ++i) {
        if (m_pPlayWnds[i])
            continue;
        m_pPlayWnds[i] = new CPlayWnd(i, this, m_pStore);
        m_pPlayWnds[i]->setAttribute(Qt::WA_DeleteOnClose);
        m_pPlayWnds[i]->SetHost(this);
        m_pPlayWnds[i]->hide();
    }

    m_pMainLayout->addWidget(m_pToolWnd);
    m_pMainLayout->addLayout(m_pGridLayout);
    m_pMainLayout->addWidget(m_pEditWnd);
    m_pMainLayout->addWidget(m_pPlayConWnd);

    // The list is given this window's parent, not the window itself, so this window's destruction
    // does not take it along as a child.
    m_pTemplateInfoList = new TemplateInfoList(parentWidget());
    m_pTemplateInfoList->setObjectName(QStringLiteral("m_pTemplateInfoList"));
    // The grid, the connections and the first shape texts all depend on the template list starting
    // up; if it fails, none of them is set up here.
    if (m_pTemplateInfoList->InitTemplateInfoList()) {
        RelayoutPlayWnds();
        InitConnections();
        // Comes after InitConnections, so that what the tool bar sends finds the canvases already
        // connected.
        m_pToolWnd->SendShapeTextList();
    }
}

CDlgShow::~CDlgShow()
{
    // The canvases go first and without their connections: a canvas that
    // closes its file announces an empty target list, which must not reach a
    // window half taken down.
    for (CPlayWnd *&wnd : m_pPlayWnds) {
        if (!wnd)
            continue;
        disconnect(wnd, nullptr, this, nullptr);
        delete wnd;
        wnd = nullptr;
    }
    delete m_pToolWnd;
    m_pToolWnd = nullptr;
    delete m_pPlayConWnd;
    m_pPlayConWnd = nullptr;
    delete m_pEditWnd;
    m_pEditWnd = nullptr;
    // Without a parent widget the template list is a window of its own.
    if (m_pTemplateInfoList && !m_pTemplateInfoList->parent())
        delete m_pTemplateInfoList.data();
}

// The store given at construction wins. The fallback is looked up on each call, so m_pStore stays
// null when none was given.
CalibInfoManager *CDlgShow::Store() const
{
    return m_pStore ? m_pStore : CalibInfoManager::GetInstance();
}

// ---- Connections ---------------------------------------------------------------------

bool CDlgShow::InitConnections()
{
    PlayConDlg *bar = m_pPlayConWnd;
    connect(bar, &PlayConDlg::Sig_Play, this, &CDlgShow::On_Play);
    connect(bar, &PlayConDlg::Sig_Pause, this, &CDlgShow::On_Pause);
    connect(bar, &PlayConDlg::Sig_Stop, this, &CDlgShow::On_Stop);
    // The four frame and step signals are queued: their slots run from the event loop, after the
    // bar's own handler has returned. The other signals of the bar call their slots at once.
    connect(bar, &PlayConDlg::Sig_FrameForward, this, &CDlgShow::On_FrameForward, Qt::QueuedConnection);
    connect(bar, &PlayConDlg::Sig_FrameBackward, this, &CDlgShow::On_FrameBackward, Qt::QueuedConnection);
    connect(bar, &PlayConDlg::Sig_FrameStepForward, this, &CDlgShow::On_FrameStepForward, Qt::QueuedConnection);
    connect(bar, &PlayConDlg::Sig_FrameStepBackward, this, &CDlgShow::On_FrameStepBackward, Qt::QueuedConnection);
    connect(bar, &PlayConDlg::Sig_Fast, this, &CDlgShow::On_Fast);
    connect(bar, &PlayConDlg::Sig_Slow, this, &CDlgShow::On_Slow);
    connect(bar, &PlayConDlg::Sig_BackPlay, this, &CDlgShow::On_BackPlay);
    connect(bar, &PlayConDlg::Sig_JumpToTarget, this, &CDlgShow::On_JumpToTarget);
    connect(bar, &PlayConDlg::Sig_JumpToFrame, this, &CDlgShow::On_JumpToFrame);
    connect(bar, &PlayConDlg::Sig_SetNextValidTargetPos, this, &CDlgShow::On_SetNextValidTargetPos);
    connect(bar, &PlayConDlg::Sig_JumpToCurSysTime, this, &CDlgShow::On_JumpToCurSysTime);

    ToolDlg *tools = m_pToolWnd;
    connect(tools, &ToolDlg::Sig_SetToolMode, this, &CDlgShow::On_SetToolMode);
    connect(tools, &ToolDlg::Sig_SetCalibMode, this, &CDlgShow::On_SetCalibMode);
    connect(tools, &ToolDlg::Sig_SetTemplateIndex, this, &CDlgShow::On_SetTemplateIndex);
    connect(tools, &ToolDlg::Sig_DrawWholeTemplate, this, &CDlgShow::On_DrawWholeTemplate);
    connect(tools, &ToolDlg::Sig_GenTemplateVertex, this, &CDlgShow::On_GenTemplateVertex);
    connect(tools, &ToolDlg::Sig_NewTemplateBtnClicked, this, &CDlgShow::On_NewTemplateBtnClicked);
    connect(tools, &ToolDlg::Sig_SetShapeMinSize, this, &CDlgShow::On_SetShapeMinSize);
    connect(tools, &ToolDlg::Sig_StatisticsCaliFrameInfo, this, &CDlgShow::On_StatisticsCaliFrameInfo);
    connect(tools, &ToolDlg::Sig_SaveCurCaliFrameInfo, this, &CDlgShow::On_SaveCurCaliFrameInfo);
    connect(tools, &ToolDlg::Sig_DeleteCurShape, this, &CDlgShow::On_DeleteCurShape);
    connect(tools, &ToolDlg::Sig_SetShapePointNum, this, &CDlgShow::On_SetShapePointNum);
    connect(tools, &ToolDlg::Sig_UpdateRenderMode, this, &CDlgShow::On_UpdateRenderMode);

    // Key signals of this window go on to the timeline, and a deletion made there comes back to
    // On_DeleteFrameInfo for the selected canvas.
    connect(this, &CDlgShow::Sig_KeyPress, m_pEditWnd, &EditWndContainer::On_KeyPress);
    connect(this, &CDlgShow::Sig_KeyRelease, m_pEditWnd, &EditWndContainer::On_KeyRelease);
    connect(m_pEditWnd, &EditWndContainer::Sig_DeleteFrameInfo, this, &CDlgShow::On_DeleteFrameInfo);

    for (CPlayWnd *wnd : m_pPlayWnds)
        ConnectPlayWnd(wnd);
    return true;
}

// Signals for the outer panels are connected signal to signal, so this window sends them on
// unchanged without a slot. Every canvas is connected, selected or not. The bars and the timeline
// must exist by now, since they are receivers here.
void CDlgShow::ConnectPlayWnd(CPlayWnd *wnd)
{
    if (!wnd)
        return;
    connect(wnd, &CPlayWnd::Sig_LButtonClickPlayWnd, this, &CDlgShow::On_ChangeSelWnd);
    connect(wnd, &CPlayWnd::Sig_MouseReleaseEvent, this, &CDlgShow::On_MouseReleaseEvent);
    connect(wnd, &CPlayWnd::Sig_UpdateCalibInfoItem, m_pEditWnd, &EditWndContainer::On_UpdateCalibInfoItem);
    connect(wnd, &CPlayWnd::Sig_SetTargetInfoListCurTarget, this, &CDlgShow::Sig_SetTargetInfoListCurTarget);
    connect(wnd, &CPlayWnd::Sig_DelCurTarget, this, &CDlgShow::Sig_DelCurTarget);
    connect(wnd, &CPlayWnd::Sig_UpdateTargetInfoList, this, &CDlgShow::Sig_UpdateTargetInfoList);
    connect(wnd, &CPlayWnd::Sig_UpdateTargetInfoItem, this, &CDlgShow::Sig_UpdateTargetInfoItem);
    connect(wnd, &CPlayWnd::Sig_UpdatePropertyUI, this, &CDlgShow::Sig_UpdatePropertyUI);
    connect(wnd, &CPlayWnd::Sig_SetMainTagPage, this, &CDlgShow::Sig_SetMainTagPage);
    connect(wnd, &CPlayWnd::Sig_SetFrameTagPage, this, &CDlgShow::Sig_SetFrameTagPage);
    connect(wnd, &CPlayWnd::Sig_UpdateUI, this, &CDlgShow::On_UpdateUI);
    connect(wnd, &CPlayWnd::Sig_SetHintInfo, m_pPlayConWnd, &PlayConDlg::On_SetHintInfo);
    // Queued, so the play bar takes the ID only after the canvas has finished the handler that
    // sent it.
    connect(wnd, &CPlayWnd::Sig_SetModifyTargetID, m_pPlayConWnd, &PlayConDlg::On_SetMoidfyTargetID,
            Qt::QueuedConnection);
    // The file list answers whether it took or gave up the file.
    connect(wnd, &CPlayWnd::Sig_AddSingleFile, this, &CDlgShow::Sig_AddSingleFile);
    connect(wnd, &CPlayWnd::Sig_DelSingleFile, this, &CDlgShow::Sig_DelSingleFile);

    // The canvas's template commands and the template list.
    connect(m_pToolWnd, &ToolDlg::Sig_LstShapeText, wnd, &CPlayWnd::Sig_LstShapeText);
    if (m_pTemplateInfoList) {
        TemplateInfoList *list = m_pTemplateInfoList;
        connect(wnd, &CPlayWnd::Sig_InfoListAddTemplate, list, &TemplateInfoList::On_InfoListAddTemplate);
        connect(wnd, &CPlayWnd::Sig_InfoListDeleteTemplate, list, &TemplateInfoList::On_InfoListDeleteTemplate);
        connect(wnd, &CPlayWnd::Sig_InfoListUpdateShape, list, &TemplateInfoList::On_InfoListUpdateShape);
        connect(wnd, &CPlayWnd::Sig_InfoListExpandTemplate, list, &TemplateInfoList::On_InfoListExpandTemplate);
        // The way back from the list reaches every canvas, not only the one whose template was
        // selected.
        connect(list, &TemplateInfoList::Sig_SelectLstTargetID, wnd, &CPlayWnd::On_SelectLstTargetID);
    }
}

// ---- Grid ----------------------------------------------------------------------------

bool CDlgShow::SetPlayWndCount(int nCount)
{
    // Checked before anything changes, so a refused count leaves the grid and the selection as
    // they were.
    if (!isAllowedCount(nCount))
        return false;
    m_nPlayWndCount = nCount;
    // A larger grid takes the canvases not shown yet, lowest first: after a
    // swap the order holds other numbers than its positions.
    for (int index = 0; m_lstDisplayOrder.size() < nCount; ++index) {
        if (!m_lstDisplayOrder.contains(index))
            m_lstDisplayOrder.append(index);
    }
    // Shrinking cuts from the end and forgets the places cut. An order of 3,1,2,0 reduced to one
    // keeps canvas 3, and growing back to four gives 3,0,1,2.
    while (m_lstDisplayOrder.size() > nCount)
        m_lstDisplayOrder.removeLast();
    if (!RelayoutPlayWnds())
        return false;
    // Keys, the bars and the target list act on the selected canvas: when
    // the grid hid it, the first shown canvas takes over.
    if (!m_lstDisplayOrder.contains(m_nCurPlayWndIndex))
        SelectCanvas(m_lstDisplayOrder.first());
    return true;
}

// Rebuilds the grid from m_lstDisplayOrder and m_nPlayWndCount: stores what is shown, takes every
// canvas out, then places and shows those in the order. Callers change the order or the count
// first and then call this.
bool CDlgShow::RelayoutPlayWnds()
{
    if (!m_pMainLayout || !m_pGridLayout || !isAllowedCount(m_nPlayWndCount))
        return false;
    // A canvas keeps its file and frame when the grid hides or moves it;
    // what it shows is stored all the same before it changes place.
    for (CPlayWnd *wnd : m_pPlayWnds) {
        if (wnd && wnd->GetFileInfo() && wnd->GetFileInfo()->nIsValid == 1)
            wnd->StoreShownFrame();
    }
    // Canvases that will stay visible are taken out too; otherwise one that moved could keep its
    // old cell.
    for (CPlayWnd *wnd : m_pPlayWnds) {
        if (!wnd)
            return false;
        m_pGridLayout->removeWidget(wnd);
        wnd->hide();
    }
    // A single canvas fills the whole area, as paintEvent draws no frames around it.
    const int margin = m_nPlayWndCount == 1 ? 0 : kGridMargin;
    m_pGridLayout->setContentsMargins(margin, margin, margin, margin);
    const int columns = static_cast<int>(std::sqrt(static_cast<double>(m_nPlayWndCount)));
    for (int k = 0; k < m_lstDisplayOrder.size(); ++k) {
        const int index = m_lstDisplayOrder.at(k);
        if (index < 0 || index >= kPlayWndNum)
            continue;
        // Grid rows count from 1 and columns from 0. With 9 canvases there are 3 columns, so
        // position 5 lands in row 5 / 3 + 1 = 2 and column 5 % 3 = 2.
        m_pGridLayout->addWidget(m_pPlayWnds[index], k / columns + 1, k % columns, 1, 1);
    }
    // Showing waits until every canvas has its cell.
    for (int index : std::as_const(m_lstDisplayOrder)) {
        if (index >= 0 && index < kPlayWndNum)
            m_pPlayWnds[index]->show();
    }
    update();
    return true;
}

// An index out of range gives null instead of reading past the array, so callers test the result
// and need no range check of their own.
CPlayWnd *CDlgShow::GetPlayWnd(int nIndex) const
{
    return nIndex >= 0 && nIndex < kPlayWndNum ? m_pPlayWnds[nIndex] : nullptr;
}

TemplateInfoList *CDlgShow::GetTemplateInfoList() const
{
    return m_pTemplateInfoList.data();
}

CPlayWnd *CDlgShow::GetCurPlayWnd() const
{
    return GetPlayWnd(m_nCurPlayWndIndex);
}

// ---- Selection and dragging -------------------------------------------------------------

bool CDlgShow::On_ChangeSelWnd(int nPlayWndIndex)
{
    // Only a shown canvas can be selected. After canvases changed places and
    // the grid shrank, a shown canvas may have an index at or above the
    // count, and a canvas below it may be hidden.
    if (nPlayWndIndex == m_nCurPlayWndIndex || nPlayWndIndex < 0 || !m_lstDisplayOrder.contains(nPlayWndIndex))
        return false;
    // From here on the index is known to be in the display order and to differ from the current
    // one.
    CPlayWnd *wnd = GetPlayWnd(nPlayWndIndex);
    if (!wnd)
        return false;
    // Set only when the selection really changes; a click on the canvas already selected has
    // returned above and leaves the flag alone.
    wnd->SetSkipNextPress(true);
    SelectCanvas(nPlayWndIndex);
    return true;
}

// Does not check that the canvas is shown. Callers see to that: On_ChangeSelWnd tests the display
// order, and SetPlayWndCount takes its first entry. With a file on the canvas, the target list,
// both bars and the timeline are switched to that file.
void CDlgShow::SelectCanvas(int nPlayWndIndex)
{
    CPlayWnd *wnd = GetPlayWnd(nPlayWndIndex);
    if (!wnd)
        return;
    m_nCurPlayWndIndex = nPlayWndIndex;
    // Time following is switched off on each change of canvas, even when the new one has no file.
    m_pPlayConWnd->SetFollowTime(false);
    if (SingleFileInfo *file = wnd->GetFileInfo()) {
        wnd->UpdateTargetInfoList();
        // The 3 is the event code that UpdateCtrlState also uses when the current canvas is to
        // send its target list again.
        m_pPlayConWnd->UpdateByMediaKind(3, file->nMediaType);
        ToolFileInfo toolFile{file->strMediaPath, file->nMediaType};
        m_pToolWnd->UpdateToolState(3, &toolFile);
        // A single picture has no frames to lay out in time, so the timeline is hidden; videos and
        // sequences load theirs.
        if (file->nMediaType == SingleFileInfo::KindPicture)
            m_pEditWnd->hide();
        else if (file->nMediaType == SingleFileInfo::KindVideo || file->nMediaType == SingleFileInfo::KindSequence)
            ShowFileInTimeline(file);
    }
    update();
}

// Ends a drag: the canvas under the mouse trades places with the one the drag began on,
// nSubWndIndex. Only the order changes; files, frames and indexes stay with their canvases.
bool CDlgShow::On_MouseReleaseEvent(QMouseEvent *ev, int nSubWndIndex)
{
    if (nSubWndIndex > 15 || nSubWndIndex < 0 || !ev)
        return false;
    // The event's own position is relative to the canvas that sent it, so global coordinates are
    // needed to compare it with the others.
    const QPoint global = ev->globalPos();
    int target = -1;
    for (int i = 0; i < kPlayWndNum; ++i) {
        CPlayWnd *wnd = m_pPlayWnds[i];
        // A hidden canvas keeps its last geometry, which could still contain the point.
        if (!wnd || !wnd->isVisible())
            continue;
        const QRect area(wnd->mapToGlobal(QPoint(0, 0)), wnd->size());
        if (area.contains(global)) {
            target = i;
            break;
        }
    }
    if (target >= 0 && target != nSubWndIndex) {
        // Both entries are exchanged in one pass, and the else keeps an entry just changed from
        // being turned back. Dragging canvas 0 onto 3 in the order 0,1,2,3 gives 3,1,2,0.
        for (int &entry : m_lstDisplayOrder) {
            if (entry == nSubWndIndex)
                entry = target;
            else if (entry == target)
                entry = nSubWndIndex;
        }
    }
    // The grid is rebuilt even when nothing was exchanged, such as after a release outside all
    // canvases, so shown frames are stored on that path too.
    return RelayoutPlayWnds();
}

bool CDlgShow::On_DbClickPlayWnd(int nPlayWndIndex)
{
    if (m_nPlayWndCount == 1 && nPlayWndIndex == 0)
        emit Sig_DbClickPlayWnd(nPlayWndIndex);
    return true;
}

bool CDlgShow::On_FileEnd(int nPlayWndIndex)
{
    emit Sig_FileEnd(nPlayWndIndex);
    return true;
}

void CDlgShow::On_MousePressEvent(QMouseEvent *ev)
{
    // The event lives only while it is being handled, so receivers must be connected directly and
    // must not keep the pointer.
    emit Sig_MousePressEvent(ev);
}

void CDlgShow::On_MouseMoveEvent(QMouseEvent *ev)
{
    emit Sig_MouseMoveEvent(ev);
}

void CDlgShow::mousePressEvent(QMouseEvent *event)
{
    // The same signal as in On_MousePressEvent, so listeners get presses on the window's own area
    // and those handed to that slot in one form.
    emit Sig_MousePressEvent(event);
    QWidget::mousePressEvent(event);
}

void CDlgShow::mouseMoveEvent(QMouseEvent *event)
{
    emit Sig_MouseMoveEvent(event);
    QWidget::mouseMoveEvent(event);
}

// ---- Painting ---------------------------------------------------------------------------

void CDlgShow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A QWidget subclass that paints itself has to draw PE_Widget, or a style sheet's background
    // and border would not appear.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    if (m_nPlayWndCount != 1) {
        // The pen is 2 wide and follows a rectangle one pixel outside the canvas, so the line lies
        // in the grid's gaps and not under the canvas.
        QPen pen(m_clrFrame, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        painter.setPen(pen);
        // Around the shown canvases, wherever dragging put them.
        for (int index : std::as_const(m_lstDisplayOrder)) {
            if (CPlayWnd *wnd = GetPlayWnd(index))
                painter.drawRect(wnd->geometry().adjusted(-1, -1, 1, 1));
        }
        // The selected canvas is outlined after all the plain frames, so a neighbour's frame
        // cannot cover its colour.
        pen.setColor(m_clrSelect);
        painter.setPen(pen);
        if (CPlayWnd *wnd = GetCurPlayWnd())
            painter.drawRect(wnd->geometry());
    }
    // Done on every paint, which lets the update() calls after a resize, a new layout or a
    // selection also bring the template list back into place.
    PlaceTemplateInfoList();
}

void CDlgShow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

// Fits the template list between the tool bar and whichever of the timeline and the play bar is
// visible, at the right side of the window.
void CDlgShow::PlaceTemplateInfoList()
{
    if (!m_pTemplateInfoList || !m_pMainLayout)
        return;
    const int spacing = m_pMainLayout->spacing();
    const QMargins margins = m_pMainLayout->contentsMargins();
    const int margin = margins.top();
    // For a window 800 high with a tool bar of 50, spacing 6 and margins of 11, this gives 722. A
    // visible timeline of 65 takes 71 more and a play bar of 80 takes 86, which leaves 565.
    int height = this->height() - m_pToolWnd->height() - spacing - 2 * margin;
    if (m_pEditWnd->isVisible())
        height -= m_pEditWnd->height() + spacing;
    if (m_pPlayConWnd->isVisible())
        height -= m_pPlayConWnd->height() + spacing;
    const int listWidth = m_pTemplateInfoList->width();
    // Without the button the width stays 0 and the list ends exactly at the right margin. With it,
    // the list is moved right by the button's width: in a window 1000 wide with margin 11, list
    // 200 and button 20, its left edge is at 1000 - 11 - 180 = 809.
    int foldWidth = 0;
    if (auto *fold = m_pTemplateInfoList->findChild<QPushButton *>(QStringLiteral("m_pBtnTreeVision")))
        foldWidth = fold->width();
    // In a very low window the remaining height can turn negative, hence the floor of 0.
    m_pTemplateInfoList->resize(listWidth, qMax(0, height));
    const QPoint local(width() - margins.right() - (listWidth - foldWidth), m_pToolWnd->height() + spacing + margin);
    m_pTemplateInfoList->move(mapToGlobal(local));
}

// ---- Files ------------------------------------------------------------------------------

bool CDlgShow::OpenFileInWnd(int nIndex, SingleFileInfo *pFileInfo)
{
    CPlayWnd *wnd = GetPlayWnd(nIndex);
    if (!wnd || !pFileInfo)
        return false;
    // The old file must close before the new one opens. If closing fails, the new file is not
    // tried and the bars stay as they were.
    if (!wnd->Close())
        return false;
    if (!wnd->OpenFile(pFileInfo))
        return false;
    // The bars and the timeline learn of the file only after it has opened.
    UpdateCtrlState(1, pFileInfo);
    update();
    return true;
}

bool CDlgShow::CloseAllFiles()
{
    // One canvas that fails to close does not stop the rest; the result only tells whether all of
    // them succeeded.
    bool all = true;
    for (CPlayWnd *wnd : m_pPlayWnds) {
        if (wnd && !wnd->Close())
            all = false;
    }
    return all;
}

// Closes through CloseWithoutSave where CloseAllFiles uses Close, and then puts the bars, the
// timeline and the template list into their state without a file.
bool CDlgShow::ResetAllPlayWnds()
{
    for (CPlayWnd *wnd : m_pPlayWnds) {
        if (!wnd || !wnd->GetFileInfo())
            continue;
        if (!wnd->GetLoadDrawControl())
            return false;
        wnd->CloseWithoutSave();
    }
    m_pToolWnd->setEnabled(false);
    m_pPlayConWnd->setEnabled(false);
    if (m_pTemplateInfoList)
        m_pTemplateInfoList->hide();
    // A closed file without a kind: the bar hides, stops its refresh and
    // clears its display.
    m_pPlayConWnd->UpdateByMediaKind(2, SingleFileInfo::KindNone);
    m_pToolWnd->UpdateToolState(2, nullptr);
    m_pEditWnd->hide();
    return true;
}

bool CDlgShow::ApplySettings()
{
    for (CPlayWnd *wnd : m_pPlayWnds) {
        if (!wnd)
            continue;
        if (!hasFileAndPlayer(wnd))
            return false;
        wnd->RestartAutoSave();
        wnd->On_SetShowPointIndex();
        wnd->UpdateCrossOnHover(false);
        wnd->On_SetCalibTargetMode();
    }
    return true;
}

// Brings the bars and the timeline in line with an event: 1 enables the bars, 2 disables them, 3
// makes the current canvas send its target list again. Any other code is refused before anything
// has changed. pFileInfo may be null, which counts as no file.
bool CDlgShow::UpdateCtrlState(int nEvent, SingleFileInfo *pFileInfo)
{
    switch (nEvent) {
    case 1:
        m_pToolWnd->setEnabled(true);
        m_pPlayConWnd->setEnabled(true);
        if (m_pTemplateInfoList)
            m_pTemplateInfoList->hide();
        break;
    case 2:
        m_pToolWnd->setEnabled(false);
        m_pPlayConWnd->setEnabled(false);
        if (m_pTemplateInfoList)
            m_pTemplateInfoList->hide();
        break;
    case 3:
        if (CPlayWnd *wnd = GetCurPlayWnd())
            wnd->UpdateTargetInfoList();
        break;
    default:
        return false;
    }
    // Without a file the kind is none: the bar hides and its refresh follows
    // the event.
    m_pPlayConWnd->UpdateByMediaKind(nEvent, pFileInfo ? pFileInfo->nMediaType : int(SingleFileInfo::KindNone));
    if (pFileInfo) {
        // Built on the stack and passed by address, so it is valid only during the call.
        ToolFileInfo toolFile{pFileInfo->strMediaPath, pFileInfo->nMediaType};
        m_pToolWnd->UpdateToolState(nEvent, &toolFile);
    } else {
        m_pToolWnd->UpdateToolState(nEvent, nullptr);
    }
    // The timeline follows the kind of file and not the event, so even event 2 shows it when a
    // video is passed along.
    const int kind = pFileInfo ? pFileInfo->nMediaType : int(SingleFileInfo::KindNone);
    if (kind == SingleFileInfo::KindVideo || kind == SingleFileInfo::KindSequence)
        ShowFileInTimeline(pFileInfo);
    else if (kind == SingleFileInfo::KindPicture || kind == SingleFileInfo::KindNone)
        m_pEditWnd->hide();
    return true;
}

// Treats the canvas's file as newly opened, with the same event 1 that OpenFileInWnd uses. A null
// file is ignored and does not reset the bars.
void CDlgShow::On_UpdateUI(SingleFileInfo *pFileInfo)
{
    if (!pFileInfo)
        return;
    UpdateCtrlState(1, pFileInfo);
}

// Needs a file: both callers have looked at its kind before they come here.
void CDlgShow::ShowFileInTimeline(SingleFileInfo *pFileInfo)
{
    TimelineFile file;
    file.entryPath = pFileInfo->strMediaPath;
    file.mediaPath = pFileInfo->strPlayPath;
    file.mediaKind = pFileInfo->nMediaType;
    file.pictures = pFileInfo->lstPicturePaths;
    m_pEditWnd->show();
    // The timeline gets the file first and the annotations belonging to it second. The pointer is
    // to a local, so it must not be kept.
    m_pEditWnd->UpdateFile(&file);
    m_pEditWnd->On_UpdateCalibInfoList(pFileInfo->strMediaPath, pFileInfo->strPlayPath);
}

// Stores the targets in the records only; unlike StoreAndWrite, it asks for no write.
bool CDlgShow::On_SaveTargetInfo()
{
    // A file that cannot be shown has no targets on its canvas: storing it
    // would drop the ones its record holds.
    for (CPlayWnd *wnd : m_pPlayWnds) {
        if (wnd && wnd->GetFileInfo() && wnd->GetFileInfo()->nIsValid == 1)
            wnd->SaveTargetInfoToMemory();
    }
    return true;
}

// Stores the canvases' targets and then has their records written. An empty onlyMedia means every
// file; otherwise only canvases showing that media store. AtOnce writes everything the store
// holds, even when onlyMedia names one file, and reports true; Queued makes one request per
// record.
bool CDlgShow::StoreAndWrite(WriteMode mode, const QString &onlyMedia)
{
    // Several canvases may show one record (the media of a folder entry, one
    // channel each): all of them store before that record is written.
    QMap<QString, QString> records; // media path -> result path
    for (CPlayWnd *wnd : m_pPlayWnds) {
        SingleFileInfo *file = wnd ? wnd->GetFileInfo() : nullptr;
        if (!file || file->nIsValid != 1 || (!onlyMedia.isEmpty() && file->strMediaPath != onlyMedia))
            continue;
        wnd->SaveTargetInfoToMemory();
        // With channels 0 and 1 of one media on two canvases, both store above, but the record is
        // entered once, with the first canvas's result path, and so is requested once.
        if (!records.contains(file->strMediaPath))
            records.insert(file->strMediaPath, wnd->ResultPath());
    }
    CalibInfoManager *store = Store();
    if (mode == WriteMode::AtOnce) {
        store->SaveAllCalibInfoLocked();
        return true;
    }
    // A named media is requested even when no canvas stored anything for it, for instance because
    // its file is not valid. No canvas supplied a result path then, so an empty one is passed.
    if (!onlyMedia.isEmpty() && !records.contains(onlyMedia))
        records.insert(onlyMedia, QString());
    // A refused request does not stop the others; it only makes the result false.
    bool all = true;
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
        if (!store->RequestSave(it.key(), it.value()))
            all = false;
    }
    return all;
}

// Goes through StoreAndWrite and does not store this canvas alone, because other canvases may hold
// parts of the same record.
bool CDlgShow::SaveRecordOf(CPlayWnd &canvas)
{
    SingleFileInfo *file = canvas.GetFileInfo();
    return file && StoreAndWrite(WriteMode::Queued, file->strMediaPath);
}

// ---- Queries ------------------------------------------------------------------------------

int CDlgShow::GetCurFrameNum()
{
    CPlayWnd *wnd = GetCurPlayWnd();
    if (!hasFileAndPlayer(wnd))
        return 0;
    // A video answers with its player's position, a sequence with the index of its picture. Single
    // pictures give 0, the same value as a missing file or player, so 0 does not prove that a
    // frame is shown.
    switch (kindOf(wnd)) {
    case SingleFileInfo::KindVideo:
        return wnd->GetLoadDrawControl()->GetPlayPosition();
    case SingleFileInfo::KindSequence:
        return wnd->GetSeqIndex();
    default:
        return 0;
    }
}

int CDlgShow::GetCurPlayFrame()
{
    return GetCurFrameNum();
}

void CDlgShow::SeekSelectedWnd(int frame)
{
    CPlayWnd *wnd = GetCurPlayWnd();
    if (hasFileAndPlayer(wnd))
        wnd->JumpToFrame(frame);
}

// Gives -1 when the stored index names no canvas, so the result can be checked before use.
int CDlgShow::GetCurWndIndex() const
{
    return GetCurPlayWnd() ? m_nCurPlayWndIndex : -1;
}

// Lists the canvases a tool can act on, in index order. Hidden ones count too, since a canvas
// keeps its file when the grid hides it.
QList<int> CDlgShow::GetToolWndIndexes() const
{
    QList<int> indexes;
    for (int index = 0; index < kPlayWndNum; ++index) {
        const CPlayWnd *wnd = m_pPlayWnds[index];
        if (hasFileAndPlayer(wnd) && wnd->GetFileInfo()->nIsValid == 1)
            indexes.append(index);
    }
    return indexes;
}

QString CDlgShow::GetCurFilePath() const
{
    const CPlayWnd *wnd = GetCurPlayWnd();
    if (!wnd)
        return QString();
    const QString path = wnd->GetFilePath();
    return path.isNull() ? QStringLiteral("") : path;
}

// False means only that there is no canvas. A canvas without a file or player still succeeds, and
// the two flags tell which is there.
bool CDlgShow::GetCurPlayState(PlayState &state) const
{
    const CPlayWnd *wnd = GetCurPlayWnd();
    if (!wnd)
        return false;
    // Reset first, so that fields not filled below hold their defaults and not values from the
    // caller's last query.
    state = PlayState();
    const SingleFileInfo *file = wnd->GetFileInfo();
    LoadDrawControl *player = wnd->GetLoadDrawControl();
    state.bHasFile = file != nullptr;
    state.bHasPlayer = player != nullptr;
    state.nMediaKind = file ? file->nMediaType : 0;
    state.nPlayerState = player ? player->GetPlayState() : 0;
    if (file && player && file->nMediaType == SingleFileInfo::KindVideo) {
        MRK_PLAY_POSITION position{};
        // If the player gives no position, the frame and time keep their defaults, while the
        // duration and frame count are still filled in.
        if (player->GetPlayPositionRecord(&position)) {
            state.nCurFrame = position.frameNo;
            std::copy(std::begin(position.frameTime), std::end(position.frameTime), state.nAbsTime);
        }
        state.nTotalSeconds = player->GetDuration();
        state.nFrameCount = wnd->GetFrameCount();
    }
    return true;
}

bool CDlgShow::AskYesNo(const QString &title, const QString &text)
{
    QMessageBox question(QMessageBox::Question, title, text, QMessageBox::NoButton, this);
    // The buttons carry their own texts, so the answer is read by comparing clickedButton() with
    // this pointer. Yes is the default button, and closing the box any other way counts as no.
    QPushButton *yes = question.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    question.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    question.setDefaultButton(yes);
    question.exec();
    return question.clickedButton() == yes;
}

// ---- Play bar ------------------------------------------------------------------------------

void CDlgShow::StopTimeline()
{
    m_pEditWnd->StopFollowPlayer();
}

bool CDlgShow::On_Play(bool)
{
    CPlayWnd *wnd = GetCurPlayWnd();
    if (!wnd)
        return false;
    // The timeline starts following the player before the player is told to play.
    m_pEditWnd->StartFollowPlayer();
    if (!hasFileAndPlayer(wnd))
        return false;
    return wnd->Play();
}

// Leaves the timeline following, unlike On_Stop and On_Close, which end it.
bool CDlgShow::On_Pause()
{
    CPlayWnd *wnd = GetCurPlayWnd();
    if (!hasFileAndPlayer(wnd))
        return false;
    return wnd->Pause();
}

bool CDlgShow::On_Stop()
{
    CPlayWnd *wnd = GetCurPlayWnd();
    if (!wnd)
        return false;
    // The timeline stops ahead of the player check, so it also comes to rest when the canvas has
    // no file.
    StopTimeline();
    if (!hasFileAndPlayer(wnd))
        return false;
    return wnd->Stop();
}

bool CDlgShow::On_Close()
{
    CPlayWnd *wnd = GetCurPlayWnd();
    if (!wnd)
        return false;
    // Stops the timeline before Close takes away the file it follows.
    StopTimeline();
    return wnd->Close();
}

bool CDlgShow::On_FrameForward()
{
    CPlayWnd *wnd = GetCurPlayWnd();
    return hasFileAndPlayer(wnd) && wnd->NextFrame();
}

bool CDlgShow::On_FrameBackward()
{
    CPlayWnd *wnd = GetCurPlayWnd();
    return hasFileAndPlayer(wnd) && wnd->PrevFrame();
}

bool CDlgShow::On_FrameStepForward()
{
    // Only the canvas is checked here, not its file or player as in On_FrameForward.
    CPlayWnd *wnd = GetCurPlayWnd();
    return wnd && wnd->FrameStepForward();
}

bool CDlgShow::On_FrameStepBackward()
{
    CPlayWnd *wnd = GetCurPlayWnd();
    return wnd && wnd->FrameStepBackward();
}

// Reverse play, speed changes and jumps to the ends are not offered: their
// buttons stay hidden and their hot keys change nothing.
bool CDlgShow::On_GoToStart()
{
    return false;
}

bool CDlgShow::On_GoToEnd()
{
    return false;
}

bool CDlgShow::On_Fast()
{
    return false;
}

bool CDlgShow::On_Slow()
{
    return false;
}

bool CDlgShow::On_BackPlay()
{
    // Plays nothing; the result tells only whether a canvas is selected.
    return GetCurPlayWnd() != nullptr;
}

// ---- Search and locate ---------------------------------------------------------------------

int CDlgShow::LocateTargetInWnd(int nIndex, int nTargetID)
{
    // Returns 1 when the canvas jumped to the target and selected it, 0 when it has no file or
    // does not hold the ID, and -1 when it holds the ID but cannot get to its frame.
    // On_JumpToTarget depends on telling 0 from -1.
    CPlayWnd *wnd = GetPlayWnd(nIndex);
    if (!wnd || !wnd->GetFileInfo())
        return 0;
    // The canvas index is passed along with the file path, and the store answers with a text key
    // whose meaning depends on the kind of file.
    const QString key = Store()->FindTargetFrame(wnd->GetFilePath(), nIndex, nTargetID);
    if (key.isEmpty())
        return 0;
    int frame = -1;
    switch (kindOf(wnd)) {
    case SingleFileInfo::KindVideo: {
        // For a video the key is a decimal frame number: "120" leads to frame 120. Text that is no
        // number becomes -1 and ends as a failed jump, not as frame 0.
        bool ok = false;
        frame = key.toInt(&ok, 10);
        if (!ok)
            frame = -1;
        break;
    }
    case SingleFileInfo::KindSequence:
        // For a sequence the canvas translates the key into the index of one of its pictures.
        frame = wnd->FindSequenceIndex(key);
        break;
    default:
        // Held, but a single picture has nowhere to go.
        return -1;
    }
    if (frame < 0 || !wnd->JumpToFrame(frame))
        return -1;
    // Selected only after the jump, when the canvas has moved to the frame that holds the target.
    wnd->On_SetSelTarget(nTargetID);
    return 1;
}

void CDlgShow::On_JumpToTarget(int nTargetID)
{
    if (nTargetID < 0)
        return;
    // The first canvas that holds the ID and reaches its frame ends the
    // search; canvases without a file are passed over, so one that holds
    // nothing cannot report the ID as missing after another found it.
    bool held = false;
    for (int i = 0; i < kPlayWndNum; ++i) {
        const int result = LocateTargetInWnd(i, nTargetID);
        if (result > 0) {
            m_pPlayConWnd->SetSearchInfo(QString());
            return;
        }
        // Remembered only for the message. If canvas 0 holds ID 7 in a single picture and canvas 2
        // reaches it in a video, the search still ends as a success and the message is cleared.
        if (result < 0)
            held = true;
    }
    m_pPlayConWnd->SetSearchInfo(held ? QStringLiteral("定位失败!")
                                      : QStringLiteral("ID:") + QString::number(nTargetID) + QStringLiteral(" 不存在!"));
}

// Goes to the next higher ID that the selected canvas holds. With IDs 3, 7 and 12, a given 3 leads
// to 7, while 12, the last, and 5, which is not held, do nothing.
void CDlgShow::On_SetNextValidTargetPos(int nTargetID)
{
    CPlayWnd *wnd = GetCurPlayWnd();
    if (!wnd || !wnd->GetFileInfo())
        return;
    QMap<int, QStringList> targets;
    if (!Store()->GetTargetFrames(wnd->GetFilePath(), m_nCurPlayWndIndex, targets))
        return;
    auto it = targets.constFind(nTargetID);
    if (it == targets.constEnd())
        return;
    // A QMap is sorted by key, so one step forward gives the next larger ID.
    ++it;
    if (it == targets.constEnd())
        return;
    // The jump searches all canvases from index 0, so it may land on another canvas that holds the
    // same ID.
    On_JumpToTarget(it.key());
}

void CDlgShow::On_JumpToFrame(QString strFrame)
{
    if (strFrame.isEmpty()) {
        m_pPlayConWnd->SetSearchInfo(QStringLiteral("搜索条件不能为空!"));
        return;
    }
    CPlayWnd *wnd = GetCurPlayWnd();
    // A negative number stands for no match and is reported as a wrong search condition, apart
    // from the message for a jump that failed.
    int frame = -1;
    switch (kindOf(wnd)) {
    case SingleFileInfo::KindVideo:
        frame = strFrame.toInt(nullptr, 10);
        break;
    case SingleFileInfo::KindSequence:
        // A sequence is searched by text, not by number; the canvas returns the index of the
        // matching picture.
        frame = wnd->FindSequenceIndexContaining(strFrame);
        break;
    default:
        return;
    }
    if (frame < 0) {
        m_pPlayConWnd->SetSearchInfo(QStringLiteral("搜索条件错误!"));
        return;
    }
    // An empty text clears the message of an earlier search once the jump has worked.
    m_pPlayConWnd->SetSearchInfo(wnd->JumpToFrame(frame) ? QString() : QStringLiteral("定位失败!"));
}

void CDlgShow::On_JumpToCurSysTime()
{
    const QDateTime time = m_pPlayConWnd->GetLocateTime();
    CPlayWnd *wnd = GetCurPlayWnd();
    if (!wnd)
        return;
    m_pPlayConWnd->SetLocateResult(wnd->JumpToTime(time));
}

// ---- Hot keys -----------------------------------------------------------------------------

void CDlgShow::On_CalibHotKey(int nKeyIndex)
{
    // May be null, so the cases that act on the canvas test it first; the cases for the bars do
    // without it.
    CPlayWnd *wnd = GetCurPlayWnd();
    // Keys with a button call the bar's click handler or raise the bar's own signal, so key and
    // button take the same path. Numbers without a case do nothing.
    switch (nKeyIndex) {
    case 0:
        m_pToolWnd->On_DeleteBtnClicked();
        break;
    case 1:
        m_pToolWnd->On_RectBtnClicked();
        break;
    case 2:
        m_pToolWnd->On_PolyonBtnClicked();
        break;
    case 5:
        m_pToolWnd->On_NoToolBtnClicked();
        break;
    case 6:
        if (wnd)
            wnd->ToggleTargetDisplay();
        break;
    case 8:
        m_pToolWnd->On_SaveBtnClicked();
        break;
    case 9:
        emit m_pPlayConWnd->Sig_BackPlay();
        break;
    case 10:
        emit m_pPlayConWnd->Sig_Slow();
        break;
    case 11:
        // Raised on the bar and not called here directly, so the key goes through the same queued
        // connection as the button.
        emit m_pPlayConWnd->Sig_FrameBackward();
        break;
    case 12:
        m_pPlayConWnd->On_PlayBtnClicked();
        break;
    case 13:
        m_pPlayConWnd->On_StopBtnClicked();
        break;
    case 14:
        emit m_pPlayConWnd->Sig_FrameForward();
        break;
    case 15:
        emit m_pPlayConWnd->Sig_Fast();
        break;
    case 16:
        if (wnd)
            wnd->On_CopyTargetModel();
        break;
    case 17:
        if (wnd)
            wnd->On_PasteTargetModel();
        break;
    case 18:
        m_pPlayConWnd->On_BackStepBtnClicked();
        break;
    case 19:
        m_pPlayConWnd->On_FrontStepBtnClicked();
        break;
    case 20:
        if (wnd)
            wnd->On_InheritTargetNew();
        break;
    case 24:
        if (wnd)
            wnd->ToggleTargetLock();
        break;
    case 25:
        if (wnd)
            wnd->MagnifyOff();
        break;
    case 26:
        if (wnd)
            wnd->SelectNextTarget();
        break;
    case 27:
        if (wnd)
            wnd->MagnifyToggle();
        break;
    case 28:
        if (wnd)
            wnd->Redo();
        break;
    case 29:
        if (wnd)
            wnd->Undo();
        break;
    case 35: {
        int idMode = 0;
        {
            // The inner block ends the life of the settings object before the question opens.
            // Otherwise it would be held for as long as the user takes to answer.
            LockedSettingValues settings;
            idMode = settings->stCalibOpt.IDMode;
        }
        // The question appears only in ID mode 1. On yes the shared counter moves up by one, which
        // leaves one number unused.
        if (idMode == 1 && AskYesNo(QStringLiteral("提示"), QStringLiteral("是否增加ID？")))
            NextTargetIDCounter.fetch_add(1);
        break;
    }
    case 36:
        On_JumpToCurSysTime();
        break;
    case 37:
        if (wnd)
            wnd->ClearWindow();
        break;
    default:
        break;
    }
}

// ---- Tool bar -----------------------------------------------------------------------------

bool CDlgShow::On_SetToolMode(int nMode)
{
    if (!GetCurPlayWnd())
        return false;
    bool any = false;
    // The call stands to the left of the ||, so every canvas is told even after one has accepted;
    // the other way round, the first success would skip the rest.
    for (int index : GetToolWndIndexes())
        any = m_pPlayWnds[index]->On_SetToolMode(nMode) || any;
    return any;
}

bool CDlgShow::On_SetCalibMode(int nMode)
{
    // The calibration mode goes to the selected canvas alone, unlike the tool mode above.
    CPlayWnd *wnd = GetCurPlayWnd();
    return wnd && wnd->On_SetCalibMode(nMode);
}

bool CDlgShow::On_SetTemplateIndex(int nIndex)
{
    if (!GetCurPlayWnd())
        return false;
    // The tool bar takes a false answer as a veto of the tool change. Every
    // canvas takes the index; only a missing canvas refuses.
    bool all = true;
    for (CPlayWnd *wnd : m_pPlayWnds) {
        if (!wnd) {
            all = false;
            continue;
        }
        // The canvas's own answer is not used, so it cannot turn into a veto.
        wnd->On_SetTemplateIndex(nIndex);
    }
    return all;
}

bool CDlgShow::On_DrawWholeTemplate(int nIndex)
{
    CPlayWnd *wnd = GetCurPlayWnd();
    return wnd && wnd->On_DrawWholeTemplate(nIndex);
}

bool CDlgShow::On_GenTemplateVertex(int nIndex)
{
    CPlayWnd *wnd = GetCurPlayWnd();
    return wnd && wnd->On_GenTemplateVertex(nIndex);
}

bool CDlgShow::On_NewTemplateBtnClicked()
{
    CPlayWnd *wnd = GetCurPlayWnd();
    return wnd && wnd->On_NewTemplateBtnClicked();
}

bool CDlgShow::On_SetShapeMinSize()
{
    if (!GetCurPlayWnd())
        return false;
    // Goes to every canvas with a file and player, hidden ones included. The result is true even
    // when there is none.
    for (CPlayWnd *wnd : m_pPlayWnds) {
        if (hasFileAndPlayer(wnd))
            wnd->On_SetShapeMinSize();
    }
    return true;
}

bool CDlgShow::On_StatisticsCaliFrameInfo()
{
    CPlayWnd *wnd = GetCurPlayWnd();
    return wnd && wnd->On_StatisticsCaliFrameInfo();
}

bool CDlgShow::On_SaveCurCaliFrameInfo()
{
    CPlayWnd *wnd = GetCurPlayWnd();
    return wnd && wnd->SaveCurrentFile();
}

bool CDlgShow::On_DeleteCurShape()
{
    CPlayWnd *wnd = GetCurPlayWnd();
    return wnd && wnd->DeleteSelected();
}

bool CDlgShow::On_SetShapePointNum()
{
    if (!GetCurPlayWnd())
        return false;
    // The tool bar changes the counts of every canvas its tool reached, not
    // only the selected one's; each canvas takes its own stored count.
    bool any = false;
    for (CPlayWnd *wnd : m_pPlayWnds) {
        if (hasFileAndPlayer(wnd)) {
            wnd->On_SetShapePointNum();
            any = true;
        }
    }
    // False when no canvas had both a file and a player, and so nothing was changed.
    return any;
}

bool CDlgShow::On_UpdateRenderMode()
{
    if (!GetCurPlayWnd())
        return false;
    for (CPlayWnd *wnd : m_pPlayWnds) {
        // A player is enough here; the file is not asked for, as it is in the other loops over the
        // canvases.
        if (wnd && wnd->GetLoadDrawControl())
            wnd->On_UpdateRenderHint();
    }
    return true;
}

// ---- Panels -------------------------------------------------------------------------------

bool CDlgShow::On_DeleteFrameInfo(ulong lFrameID)
{
    // The timeline shows the selected canvas's file, so a deletion made there goes to that canvas.
    // The result is true even without one.
    if (CPlayWnd *wnd = GetCurPlayWnd())
        wnd->On_DeleteFrameInfo(lFrameID);
    return true;
}

// Changes from the panels go to whichever canvas is selected when they arrive, and are dropped
// when there is none. The same holds for the two slots below.
void CDlgShow::On_UpdateTargetCalibInfo(Target target, CalibChangeOrigin origin)
{
    if (CPlayWnd *wnd = GetCurPlayWnd())
        wnd->On_UpdateTargetCalibInfo(target, origin);
}

void CDlgShow::On_SetSelTarget(int nTargetID)
{
    if (CPlayWnd *wnd = GetCurPlayWnd())
        wnd->On_SetSelTarget(nTargetID);
}

void CDlgShow::On_DeleteTarget(int nTargetID)
{
    if (CPlayWnd *wnd = GetCurPlayWnd())
        wnd->On_DeleteTarget(nTargetID);
}
