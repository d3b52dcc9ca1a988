// The canvas as a media view: construction, opening and closing files, drag
// and drop, seeking and stepping, and decoded frames arriving from the player.
#include "CPlayWnd.h"

#include "CalibInfoManager.h"
#include "History.h"
#include "KeyStateTracker.h"
#include "NextTargetIDCounter.h"
#include "NonModalMessageBox.h"
#include "PlayWndHost.h"
#include "RunEnvironment.h"
#include "SettingsStore.h"
#include "TargetModel.h"
#include "TargetModelControl.h"
#include "TargetPropertyPageDlg.h"
#include "TemplateControl.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>
#include <QUrl>

#include <cstdlib>

namespace {

// Suffixes a dropped file may have, compared exactly (case included).
int kindOfSuffix(const QString &suffix)
{
    // Mixed case such as "Jpg" is in neither list and so gives KindNone, which OpenDroppedFile
    // turns into a refusal.
    static const QStringList pictures = {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("jpeg"),
                                         QStringLiteral("bmp"), QStringLiteral("JPG"), QStringLiteral("PNG"),
                                         QStringLiteral("JPEG"), QStringLiteral("BMP")};
    static const QStringList videos = {QStringLiteral("mp4"), QStringLiteral("MP4"), QStringLiteral("korvane")};
    if (pictures.contains(suffix))
        return SingleFileInfo::KindPicture;
    if (videos.contains(suffix))
        return SingleFileInfo::KindVideo;
    return SingleFileInfo::KindNone;
}

QString pictureOfProgram(const char *name)
{
    return RunEnvironment::ProgramFolder() + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

// The window index doubles as the channel ID in the store, so two canvases on one store need
// different indexes. Without a store argument the canvas works on the shared instance.
CPlayWnd::CPlayWnd(int nWndIndex, QWidget *parent, CalibInfoManager *store)
    : QWidget(parent)
    , m_nWndIndex(nWndIndex)
    , m_IDModifyWidget(this)
    , m_pStore(store ? store : CalibInfoManager::GetInstance())
{
    // Queued connections keep copies of their arguments, which Qt can do only for registered
    // types.
    qRegisterMetaType<TargetInfoPtr>("TargetInfoPtr");
    qRegisterMetaType<TargetListInfoPtr>("TargetListInfoPtr");
    RegisterPropertyPageMetaTypes();
    // Presses ask which keys are held; the tracker learns them from the
    // application's key events.
    KeyStateTracker::Install();
    m_IDModifyWidget.hide();
    m_IDModifyWidget.move(-300, -300);
    setAcceptDrops(false);
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::ClickFocus);

    // Queued, so that these slots run from the event loop after the emitting method has returned,
    // for instance once PlayFileByIndex has finished its switch of pictures.
    connect(this, &CPlayWnd::Sig_SetShowPointIndex, this, &CPlayWnd::On_SetShowPointIndex, Qt::QueuedConnection);
    connect(this, &CPlayWnd::Sig_SetShapePointNum, this, &CPlayWnd::On_SetShapePointNum, Qt::QueuedConnection);
    connect(this, &CPlayWnd::Sig_SetShapeMinSize, this, &CPlayWnd::On_SetShapeMinSize, Qt::QueuedConnection);

    if (!SetUpTemplates())
        qWarning("CPlayWnd: the templates could not be set up");

    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pTargetModelControl = new TargetModelControl(m_pStore);
    m_pLoadDrawControl = new LoadDrawControl;

    m_stCallBackInfo.pDataCallBack = &CPlayWnd::DataCallBack;
    m_stCallBackInfo.pPlayEndCallBack = &CPlayWnd::PlayEndCallBack;
    m_stCallBackInfo.pRunTimeInfoCallBack = &CPlayWnd::RunTimeInfoCallBack;
    m_stCallBackInfo.pShapeChangeCallBack = &CPlayWnd::ShapeChangeCallBack;
    m_stCallBackInfo.pShapeLayerChangeCallBack = &CPlayWnd::ShapeLayerChangeCallBack;
    // The callbacks are static; this pointer is how they find their canvas again.
    m_stCallBackInfo.pUser = this;
    // The three records are allocated only once the player wrapper has started. OpenFile tests
    // m_pMainPage and goes no further without it.
    if (m_pLoadDrawControl->Initialize(this, &m_stCallBackInfo)) {
        m_pCurTarget = new Brannock::clsTarget;
        m_pFramePage = new Brannock::clsPropertyPage;
        m_pMainPage = new Brannock::clsPropertyPage;
        m_nSeqIndex = 0;
        m_nSeekFrame = -1;
    }
    ReadSizeRectifyTable();
    setAcceptDrops(true);
    setAttribute(Qt::WA_MouseTracking);
}

CPlayWnd::~CPlayWnd()
{
    // The wrapper goes first: once its handle is gone no SDK thread calls
    // back into this canvas.
    delete m_pLoadDrawControl;
    m_pLoadDrawControl = nullptr;
    // The models are cleared while their control still exists, and the control goes before the
    // records it may have been filled from.
    if (m_pTargetModelControl)
        m_pTargetModelControl->ClearModels();
    delete m_pTargetModelControl;
    delete m_pTemplateControl;
    delete m_pCurTarget;
    delete m_pFramePage;
    delete m_pMainPage;
    for (TargetModel *model : std::as_const(m_lstCopiedTargets))
        ReleaseTargetModel(model);
}

// ---- Callbacks ---------------------------------------------------------------------

void CPlayWnd::DataCallBack(const MRK_FRAME_DATA *frame, void *user)
{
    if (auto *canvas = static_cast<CPlayWnd *>(user))
        canvas->ProcessPlayCallBack(frame);
}

// Here the canvas pointer arrives as an integer, unlike in DataCallBack, hence the different cast.
void CPlayWnd::ShapeChangeCallBack(unsigned long long frameNo, const QList<MRK_SHAPE_INFO *> *shapes,
                                   unsigned long long user)
{
    if (auto *canvas = reinterpret_cast<CPlayWnd *>(user))
        canvas->OnShapeChanged(frameNo, shapes);
}

void CPlayWnd::ProcessPlayCallBack(const MRK_FRAME_DATA *pFrame)
{
    if (!pFrame)
        return;
    // The record's buffers belong to the player and die with the call; the
    // frame's numbers are all the canvas needs. Store, models, the engine and
    // the widgets are used on the GUI thread only.
    MRK_FRAME_DATA copy = *pFrame;
    // The queued copy outlives the player's buffers, so its pointers are cleared and cannot be
    // followed later.
    copy.data = nullptr;
    copy.displayData = nullptr;
    copy.jpeg = nullptr;
    // The lambda holds the frame by value. With the canvas as context object, Qt drops a call
    // still queued when the canvas is destroyed.
    QMetaObject::invokeMethod(this, [this, copy] { LoadDecodedFrame(copy); }, Qt::QueuedConnection);
}

void CPlayWnd::LoadDecodedFrame(const MRK_FRAME_DATA &frame)
{
    // The file may have been closed between the queuing of this call and its run.
    if (!m_pFileInfo || !m_pLoadDrawControl)
        return;
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    // Frames are loaded only while paused and only from the sought one on: after a seek to 100,
    // frame 98 is merely logged and frame 100 is loaded. A value of -1 means no seek has been
    // made, so nothing is loaded.
    if (m_pLoadDrawControl->GetPlayState() == LoadDrawControl::StatePaused && m_nSeekFrame != -1
        && frame.frameNo >= m_nSeekFrame) {
        qDebug().noquote() << QStringLiteral("ProcessPlayCallBack1:") << now;
        if (!LoadCaliFrameInfoFromFrame(frame)) {
            qWarning().noquote() << QStringLiteral("LoadCaliFrameInfoFromMemory failed: ") + QString::number(frame.frameNo);
            emit Sig_UpdateTargetInfoList(TargetListInfoPtr());
        }
        qDebug().noquote() << QStringLiteral("ProcessPlayCallBack2:")
                           << QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    } else {
        qDebug().noquote() << QStringLiteral("ProcessPlayCallBack:") << now;
    }
}

bool CPlayWnd::LoadCaliFrameInfoFromFrame(const MRK_FRAME_DATA &frame)
{
    m_strFrame.clear();
    if (!isVideo())
        return true;
    // The decimal frame number is the key under which a video frame's targets are stored.
    m_strFrame = QString::number(frame.frameNo);
    m_nTimeStamp = frame.timeStamp;
    const int *t = frame.frameTime;
    // The seven numbers are year, month, day, hour, minute, second and millisecond. If they form
    // no valid date, the absolute time is 0.
    const QDateTime when(QDate(t[0], t[1], t[2]), QTime(t[3], t[4], t[5], t[6]));
    m_llAbsTime = when.isValid() ? when.toMSecsSinceEpoch() : 0;
    return loadStoredFrame(m_strFrame, frame.width, frame.height);
}

// ---- Opening -----------------------------------------------------------------------

bool CPlayWnd::OpenFile(SingleFileInfo *pFileInfo)
{
    // Opening runs in a fixed order: find or assign the channel, load the main page, prepare the
    // canvas for the kind of file, then take the file over and play it. A failure up to the
    // preparation leaves m_pFileInfo as it was; a later one sets it to null.
    if (!pFileInfo)
        return false;
    History::GetInstance()->Clear();
    // Such a file has nothing to play, so it is taken over without a channel lookup, target
    // preparation or the save timer.
    if (pFileInfo->nMediaType == SingleFileInfo::KindRecordOnly) {
        m_pFileInfo = pFileInfo;
        return true;
    }
    // Reset before the preparation, because PrepareVideo may set a new base for the step grid.
    m_nStepBase = -1;
    int channelID = -1;
    // A channel of -1 means the store knows none for this file. That case, and a file last shown
    // in another window, are both assigned to this window.
    if (!m_pStore->GetChannelIDByFilePath(pFileInfo->strMediaPath, pFileInfo->strPlayPath, channelID))
        return false;
    if (channelID == -1 || channelID != m_nWndIndex) {
        if (!m_pStore->SetChannelIDByFilePath(pFileInfo->strMediaPath, pFileInfo->strPlayPath, m_nWndIndex))
            return false;
    }
    if (!m_pMainPage || !m_pStore->GetMainTagPage(pFileInfo->strMediaPath, m_nWndIndex, *m_pMainPage))
        return false;
    // An empty name means the store had no main page for this channel; the page is then filled
    // from the "General" template, and no signal is sent.
    if (!m_pMainPage->PropertyPageName.empty())
        emit Sig_SetMainTagPage(*m_pMainPage);
    else
        TargetPropertyPageDlg::GetPageTemplate(QStringLiteral("General"), *m_pMainPage);

    bool prepared = false;
    switch (pFileInfo->nMediaType) {
    case SingleFileInfo::KindPicture:
        prepared = PreparePicture(pFileInfo);
        break;
    case SingleFileInfo::KindVideo:
        prepared = PrepareVideo(pFileInfo);
        break;
    case SingleFileInfo::KindSequence:
        prepared = PrepareSequence(pFileInfo);
        break;
    // A kind without a branch of its own still empties the canvas here. The second switch then
    // yields false for it, so the canvas ends up without a file.
    default:
        ClearTargets();
        emit Sig_UpdateTargetInfoList(TargetListInfoPtr());
        prepared = true;
        break;
    }
    if (!prepared)
        return false;

    int nextID = m_pStore->GetNextTargetID();
    NextTargetIDCounter.store(nextID);
    // Has to be set before the second switch: OpenSequence goes through PlayFileByIndex, which
    // reads the picture list from m_pFileInfo.
    m_pFileInfo = pFileInfo;

    bool opened = false;
    switch (pFileInfo->nMediaType) {
    case SingleFileInfo::KindPicture:
        opened = OpenPicture(pFileInfo);
        break;
    case SingleFileInfo::KindVideo:
        opened = OpenVideo(pFileInfo);
        break;
    case SingleFileInfo::KindSequence:
        opened = OpenSequence(pFileInfo);
        break;
    default:
        opened = pFileInfo->nMediaType == SingleFileInfo::KindRecordOnly;
        break;
    }
    if (!opened) {
        // An open failure leaves the canvas empty.
        m_pFileInfo = nullptr;
        return false;
    }
    // Remembered for the next open, where PreparePicture lets targets be inherited only from
    // picture to picture.
    m_bLastWasPicture = pFileInfo->nMediaType == SingleFileInfo::KindPicture;
    UpdateTargetInfoList();
    // One timer serves successive files: if it still runs from the previous one it is kept, and 0
    // means none is running.
    if (m_nAutoSaveTimer == 0)
        m_nAutoSaveTimer = startTimer(GetSaveTimeMs(), Qt::CoarseTimer);
    return true;
}

bool CPlayWnd::prepareIDs(SingleFileInfo *pFileInfo)
{
    int maxID = 0;
    if (!m_pStore->GetMaxTargetID(pFileInfo->strMediaPath, m_nWndIndex, maxID))
        return false;
    // A maximum of 0 means no stored target has raised the count, so the control keeps its own.
    if (maxID > 0)
        m_pTargetModelControl->SetMaxID(maxID);
    // A display narrowed to the selection belongs to the file it was made on:
    // a new file shows every target.
    m_pTargetModelControl->ShowAllTargets();
    // The shape-ID counter is shared by every canvas and only ever rises:
    // starting it again here would hand out the IDs of shapes other canvases
    // (or this one's inherited targets) still show, and an edit of one box
    // would reach another target.
    return true;
}

bool CPlayWnd::PreparePicture(SingleFileInfo *pFileInfo)
{
    // Targets stay only if three things hold: nIsContinue is 0, the last opened file was a
    // picture, and inheriting is switched on. In the other cases the canvas is cleared, and a
    // failed clearing stops the open.
    if (pFileInfo->nIsContinue == 0) {
        // The previous picture's targets stay for this one when inheriting.
        if (!(m_bLastWasPicture && IsTargetInherited())) {
            if (!ClearTargets())
                return false;
            emit Sig_UpdateTargetInfoList(TargetListInfoPtr());
        }
    } else if (!ClearTargets()) {
        return false;
    }
    if (!prepareIDs(pFileInfo))
        return false;
    // A single picture has one frame, stored under the key "0"; OpenPicture loads that same key.
    m_strFrame = QStringLiteral("0");
    return true;
}

bool CPlayWnd::PrepareVideo(SingleFileInfo *pFileInfo)
{
    if (!ClearTargets())
        return false;
    m_bFrameLoaded = false;
    m_bFrameEdited = false;
    // Forgets the seek of the previous video, whose number would otherwise let frames of the new
    // one be loaded too early.
    m_nSeekFrame = -1;
    if (pFileInfo->nIsContinue != 0) {
        Brannock::clsFrameInfo first;
        // When work is continued, the first stored frame becomes the base of the step grid: with
        // 105 stored first and a step of 10, stepping aims at 105, 115, 125 and so on.
        if (m_pStore->GetFirstFrameInfo(pFileInfo->strMediaPath, m_nWndIndex, first) && !first.FrameNum.empty()) {
            m_strFrame = QString::fromLocal8Bit(first.FrameNum.c_str());
            m_nStepBase = m_strFrame.toInt();
        }
    } else {
        emit Sig_UpdateTargetInfoList(TargetListInfoPtr());
    }
    return prepareIDs(pFileInfo);
}

bool CPlayWnd::PrepareSequence(SingleFileInfo *pFileInfo)
{
    if (!ClearTargets())
        return false;
    emit Sig_UpdateTargetInfoList(TargetListInfoPtr());
    // Tells PlayFileByIndex that no picture is shown yet, so that it does not store an empty
    // canvas before the first one.
    m_nSeqIndex = -1;
    return prepareIDs(pFileInfo);
}

bool CPlayWnd::OpenPicture(SingleFileInfo *pFileInfo)
{
    // A picture marked 0 is replaced on screen by a fixed one from the program's folder. Nothing
    // is loaded from the store for it, yet the open counts as successful.
    if (pFileInfo->nIsValid == 0) {
        if (!m_pLoadDrawControl->Play(pictureOfProgram("invalid.jpg")))
            return false;
        m_pLoadDrawControl->SetShapeType(0);
        m_pLoadDrawControl->SetEnableCross(MRK_CROSS_INFO{2, 0, 1}, true);
        return true;
    }
    // Values other than 0 and 1 are refused before the player is touched.
    if (pFileInfo->nIsValid != 1)
        return false;
    if (!m_pLoadDrawControl->Play(pFileInfo->strPlayPath))
        return false;
    if (!LoadCaliFrameInfoFromMemory(QStringLiteral("0"))) {
        emit Sig_UpdateTargetInfoList(TargetListInfoPtr());
        return false;
    }
    On_SetShapeMinSize();
    return true;
}

bool CPlayWnd::OpenVideo(SingleFileInfo *pFileInfo)
{
    if (!m_pLoadDrawControl->Play(pFileInfo->strPlayPath))
        return false;
    QString breakFrame;
    // The video resumes at its break frame. Without one m_nSeekFrame stays -1, and arriving frames
    // are not loaded until a seek is made.
    if (m_pStore->GetBreakFrameNum(pFileInfo->strMediaPath, m_nWndIndex, breakFrame) && !breakFrame.isEmpty()) {
        m_nSeekFrame = breakFrame.toInt();
        m_pLoadDrawControl->SetPlayPosition(m_nSeekFrame);
    }
    On_SetShapeMinSize();
    return true;
}

bool CPlayWnd::OpenSequence(SingleFileInfo *pFileInfo)
{
    QString breakFrame;
    int index = 0;
    // For a sequence the break frame is a file name, not a number: "b.jpg" in a list of a.jpg,
    // b.jpg, c.jpg gives index 1. A name that is no longer in the list, or none at all, starts at
    // the first picture.
    if (m_pStore->GetBreakFrameNum(pFileInfo->strMediaPath, m_nWndIndex, breakFrame) && !breakFrame.isEmpty()) {
        for (int i = 0; i < pFileInfo->lstPicturePaths.size(); ++i) {
            if (QFileInfo(pFileInfo->lstPicturePaths.at(i)).fileName() == breakFrame) {
                index = i;
                break;
            }
        }
    }
    // There is nothing to save yet, and skipping is off, so a first picture that cannot be played
    // makes the whole open fail.
    return PlayFileByIndex(index, true, false) == 3;
}

// ---- Closing -----------------------------------------------------------------------

QString CPlayWnd::ResultPath() const
{
    // Only files that came from a folder have a result path; others give an empty string. The
    // ending is added to the full name, so "/data" and "a/b.mp4" give "/data/a/b.mp4.json".
    if (!m_pFileInfo || m_pFileInfo->nIsFolderFile != 1)
        return QString();
    return QDir::fromNativeSeparators(m_pFileInfo->strDir + QLatin1Char('/') + m_pFileInfo->strMediaPath
                                      + QStringLiteral(".json"));
}

// Setting the ID back to 0 matters as much as killing the timer: OpenFile starts a new one only
// when it finds 0.
void CPlayWnd::stopAutoSave()
{
    if (m_nAutoSaveTimer != 0) {
        killTimer(m_nAutoSaveTimer);
        m_nAutoSaveTimer = 0;
    }
}

bool CPlayWnd::Close()
{
    if (!m_pHost || !m_pHost->HasToolBar())
        return false;
    if (!hasValidFile())
        return true;
    // Incomplete properties keep the file open. Nothing has been changed at this point, so the
    // user can fill them in and close again.
    if (!JudgeTargetProperty()) {
        qWarning("CPlayWnd::Close() JudgeTargetProperty failed");
        return false;
    }
    // The shown frame is stored and the record written through the save
    // path every other save takes.
    if (!SaveCurrentFile())
        return false;
    EndRectification();
    m_pLoadDrawControl->ShowBlack();
    m_strFrame.clear();
    m_nTimeStamp = 0;
    // The pointer is only let go, since the task list owns the file info.
    m_pFileInfo = nullptr;
    stopAutoSave();
    update();
    return true;
}

// Unlike Close, this needs no host, asks for no complete properties and cannot be refused; what
// was drawn since the last store is lost.
bool CPlayWnd::CloseWithoutSave()
{
    EndRectification();
    if (m_pLoadDrawControl)
        m_pLoadDrawControl->ShowBlack();
    m_pFileInfo = nullptr;
    stopAutoSave();
    emit Sig_UpdateTargetInfoList(TargetListInfoPtr());
    update();
    return true;
}

void CPlayWnd::timerEvent(QTimerEvent *event)
{
    // The result is not looked at: the timer keeps running, so a save that fails is tried again at
    // the next tick.
    if (event->timerId() == m_nAutoSaveTimer)
        SaveCurrentFile();
    else
        QWidget::timerEvent(event);
}

// ---- Queries -----------------------------------------------------------------------

QString CPlayWnd::GetFilePath() const
{
    return m_pFileInfo ? m_pFileInfo->strMediaPath : QString();
}

// A single picture gives 0, as does a canvas without a file; the count is meant for files that can
// be stepped through.
int CPlayWnd::GetFrameCount() const
{
    if (isVideo())
        return m_pLoadDrawControl->GetFrameCount();
    if (isSequence())
        return m_pFileInfo->lstPicturePaths.size();
    return 0;
}

// For a video this is the frame whose targets are loaded, which can lag behind the player's own
// position while it plays. Pictures and sequences give 0, and -1 means there is no file.
int CPlayWnd::CurrentFrameNumber() const
{
    if (!m_pFileInfo || !m_pLoadDrawControl)
        return -1;
    if (isVideo())
        return m_strFrame.toInt();
    return 0;
}

bool CPlayWnd::pausedOrNotVideo() const
{
    return !isVideo() || m_pLoadDrawControl->GetPlayState() == LoadDrawControl::StatePaused;
}

int CPlayWnd::FindSequenceIndex(const QString &name) const
{
    if (!isSequence() || name.isEmpty())
        return -1;
    // The name is compared with the path below the play folder, so a picture in a subfolder
    // matches only with that subfolder in front: "sub/a.jpg", not "a.jpg".
    const QString prefix = m_pFileInfo->strPlayPath + QLatin1Char('/');
    for (int i = 0; i < m_pFileInfo->lstPicturePaths.size(); ++i) {
        if (m_pFileInfo->lstPicturePaths.at(i).mid(prefix.size()) == name)
            return i;
    }
    return -1;
}

int CPlayWnd::FindSequenceIndexContaining(const QString &text) const
{
    if (!isSequence() || text.isEmpty())
        return -1;
    // Searches whole paths, so text that occurs in a folder name matches too; the first hit wins.
    for (int i = 0; i < m_pFileInfo->lstPicturePaths.size(); ++i) {
        if (m_pFileInfo->lstPicturePaths.at(i).contains(text))
            return i;
    }
    return -1;
}

// ---- Frames and pictures -----------------------------------------------------------

bool CPlayWnd::JumpToFrame(int nFrame)
{
    // The number is a frame number for a video but a list index for a sequence. With skipping on,
    // a sequence may land on a later picture than the one asked for.
    if (isVideo())
        return SeekToFrame(nFrame, true);
    if (isSequence())
        return PlayFileByIndex(nFrame, true, true) == 3;
    return false;
}

bool CPlayWnd::JumpToTime(const QDateTime &time)
{
    if (!m_pLoadDrawControl)
        return false;
    const int frame = m_pLoadDrawControl->FrameOfTime(time);
    if (frame < 0)
        return false;
    return JumpToFrame(frame);
}

CPlayWnd::LeaveResult CPlayWnd::LeaveShownFrame()
{
    // A file that could not be shown has nothing of its own on the canvas:
    // storing would drop what its record holds.
    if (!hasValidFile())
        return LeaveResult::Left;
    // Checked before storing, so that a target with missing properties never reaches the store
    // from here. Callers need the separate result to tell this case from a failed store.
    if (!JudgeTargetProperty())
        return LeaveResult::Incomplete;
    return SaveTargetInfoToMemory() ? LeaveResult::Left : LeaveResult::NotStored;
}

bool CPlayWnd::SeekToFrame(int nFrame, bool bSave)
{
    if (!m_pFileInfo || !m_pLoadDrawControl)
        return false;
    m_pTargetModelControl->RestoreSelection();
    // A frame that cannot be left stops the seek before m_nSeekFrame or the player has moved.
    if (bSave && LeaveShownFrame() != LeaveResult::Left)
        return false;
    m_nSeekFrame = nFrame;
    // This only asks the player to move. The targets of the new frame are loaded later, when the
    // decoded frame reaches LoadDecodedFrame.
    if (!m_pLoadDrawControl->SetPlayPosition(nFrame))
        return false;
    History::GetInstance()->Clear();
    return true;
}

// Returns 3 when the picture is shown, 2 when it cannot be played and skipping is off, 0 when the
// targets of the shown picture are incomplete, and 1 for the rest: not a sequence, index outside
// the list, or a failed store or load.
int CPlayWnd::PlayFileByIndex(int nIndex, bool bSave, bool bSkip)
{
    if (!isSequence())
        return 1;
    // Goes round again only when skipping is on: asked for index 4 with pictures 4 and 5
    // unreadable, it shows 6, or returns 1 if the list ends before that.
    for (int index = nIndex;; ++index) {
        if (index < 0 || index >= m_pFileInfo->lstPicturePaths.size())
            return 1;
        if (m_nSeqIndex >= 0 && bSave) {
            const LeaveResult left = LeaveShownFrame();
            if (left != LeaveResult::Left)
                return left == LeaveResult::Incomplete ? 0 : 1;
        }
        m_nSeqIndex = index;
        const QString path = m_pFileInfo->lstPicturePaths.at(index);
        // The store key is the path below the play folder: "/pics/a.jpg" in "/pics" becomes
        // "a.jpg", the extra 1 being the slash.
        m_strFrame = path.mid(m_pFileInfo->strPlayPath.size() + 1);
        if (m_strFrame.isEmpty())
            return 1;
        m_pLoadDrawControl->ShowBlack();
        if (m_pLoadDrawControl->Play(path)) {
            m_pTargetModelControl->RestoreSelection();
            if (!LoadCaliFrameInfoFromMemory(m_strFrame)) {
                emit Sig_UpdateTargetInfoList(TargetListInfoPtr());
                return 1;
            }
            History::GetInstance()->Clear();
            // Emitted rather than called, so that these settings are applied through the queued
            // connections after the switch is complete.
            emit Sig_SetShapeMinSize();
            emit Sig_SetShapePointNum();
            emit Sig_SetShowPointIndex();
            return 3;
        }
        if (!bSkip)
            return 2;
        // The picture cannot be shown: nothing of it is stored, try the next.
        bSave = false;
    }
}

bool CPlayWnd::NextPicture(bool bSave)
{
    if (!isSequence())
        return false;
    for (int index = m_nSeqIndex + 1; index < m_pFileInfo->lstPicturePaths.size(); ++index) {
        const int result = PlayFileByIndex(index, bSave, false);
        // Only an unplayable picture moves the loop on. Incomplete targets or a failed store end
        // it, so the user is not carried past a picture that still needs work.
        if (result != 2)
            return result == 3;
    }
    return false;
}

bool CPlayWnd::PrevPicture(bool bSave)
{
    if (!isSequence())
        return false;
    // Has its own downward loop because the skipping inside PlayFileByIndex only goes upward.
    for (int index = m_nSeqIndex - 1; index >= 0; --index) {
        const int result = PlayFileByIndex(index, bSave, false);
        if (result != 2)
            return result == 3;
    }
    return false;
}

// A single frame is left like any other: what was drawn on it is stored
// before the player moves.
bool CPlayWnd::NextFrame()
{
    if (isVideo())
        return SeekNextFrame();
    return NextPicture(true);
}

bool CPlayWnd::PrevFrame()
{
    if (isVideo())
        return SeekPrevFrame();
    return PrevPicture(true);
}

bool CPlayWnd::SeekNextFrame()
{
    // Counts from the player's position, not from the loaded frame.
    return isVideo() && SeekToFrame(m_pLoadDrawControl->GetPlayPosition() + 1, true);
}

bool CPlayWnd::SeekPrevFrame()
{
    return isVideo() && SeekToFrame(m_pLoadDrawControl->GetPlayPosition() - 1, true);
}

bool CPlayWnd::Play()
{
    // The frame is stored before playing starts, since frames that arrive during playback are not
    // loaded and the drawn targets would lose their frame.
    if (!m_pFileInfo || !m_pLoadDrawControl || LeaveShownFrame() != LeaveResult::Left)
        return false;
    return m_pLoadDrawControl->Replay();
}

bool CPlayWnd::Pause()
{
    if (!m_pFileInfo || !m_pLoadDrawControl || !m_pLoadDrawControl->Pause(1))
        return false;
    // The player stopped on a frame the canvas has not loaded (frames that
    // arrive while playing are not): it is sought like any other, so that
    // its stored boxes show and what is drawn on it is its own.
    if (isVideo())
        return SeekToFrame(m_pLoadDrawControl->GetPlayPosition(), true);
    return true;
}

bool CPlayWnd::Stop()
{
    if (!m_pFileInfo || !m_pLoadDrawControl || LeaveShownFrame() != LeaveResult::Left)
        return false;
    return m_pLoadDrawControl->Stop();
}

// Moves a frame number to the nearest frame that lies a whole number of steps from m_nStepBase.
// While playing, or without a step or a base, the number comes back unchanged.
int CPlayWnd::SnapToStepGrid(int target) const
{
    const int step = GetFrameStepLength();
    if (!m_pLoadDrawControl || m_pLoadDrawControl->GetPlayState() != LoadDrawControl::StatePaused || step <= 0
        || m_nStepBase < 0)
        return target;
    const int frameCount = m_pLoadDrawControl->GetFrameCount();
    const int c = target - m_nStepBase;
    const int d = std::abs(c) % step;
    // Forward, a frame halfway between two grid frames goes back to the
    // nearer one of the base's side: 105 + 10 lands on 110, not 120.
    if (c > 0) {
        if (2 * d <= step)
            return target - d;
        // With base 100 and step 10, 117 has a remainder of 7 and goes up to 120. If the video
        // ends before 120, it stays at 117.
        return target + step - d <= frameCount ? target + step - d : target;
    }
    // Below the base the remainder counts upward: 97 returns to 100 and 93 goes to 90. A frame
    // halfway, such as 95, moves on to 90, away from the base.
    if (2 * d >= step)
        return target + d - step;
    return target + d <= frameCount ? target + d : target;
}

bool CPlayWnd::FrameStepForward()
{
    if (!isVideo() || m_pLoadDrawControl->GetPlayState() != LoadDrawControl::StatePaused)
        return false;
    qDebug("FrameStepForward");
    const int step = GetFrameStepLength();
    if (step <= 0)
        return false;
    // A step past the end falls back to the loaded frame: at 95 of 100 frames with step 10, 105 is
    // too far. The fallback is snapped to the grid like any other target.
    int target = m_pLoadDrawControl->GetPlayPosition() + step;
    if (target > m_pLoadDrawControl->GetFrameCount())
        target = m_strFrame.toInt();
    return SeekToFrame(SnapToStepGrid(target), true);
}

bool CPlayWnd::FrameStepBackward()
{
    if (!isVideo() || m_pLoadDrawControl->GetPlayState() != LoadDrawControl::StatePaused)
        return false;
    qDebug("FrameStepBackward");
    const int step = GetFrameStepLength();
    if (step <= 0)
        return false;
    // The end of the video needs no test here, because the step leads away from it.
    return SeekToFrame(SnapToStepGrid(m_pLoadDrawControl->GetPlayPosition() - step), true);
}

// ---- Drag and drop, clearing -----------------------------------------------------

void CPlayWnd::dragEnterEvent(QDragEnterEvent *event)
{
    // This is the format from which dropEvent reads its URLs. Without acceptance here Qt delivers
    // no drop.
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
}

void CPlayWnd::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // A channel shows one file, so a drop of several is ignored as a whole.
    if (urls.size() != 1)
        return;
    const QString path = urls.first().toLocalFile();
    // Replacing an open file discards its annotation data, so the user is asked first; without a
    // host to ask, the drop is ignored.
    if (m_pFileInfo) {
        if (!m_pHost
            || !m_pHost->AskYesNo(QStringLiteral("提示"),
                                  QStringLiteral("该通道已存在视频，替换将清空原视频标定数据，是否替换？")))
            return;
        // Copied beforehand, because Close sets m_pFileInfo to null. The channel is removed after
        // Close, which still saves into it.
        const QString closed = m_pFileInfo->strMediaPath;
        Close();
        m_pStore->RemoveVideoChannel(closed, m_nWndIndex);
    }
    OpenDroppedFile(path);
}

bool CPlayWnd::OpenDroppedFile(const QString &path)
{
    const QFileInfo info(path);
    // Folders and missing paths are refused along with unknown suffixes.
    const int kind = info.isFile() ? kindOfSuffix(info.suffix()) : int(SingleFileInfo::KindNone);
    if (kind == SingleFileInfo::KindNone) {
        NonModalMessageBox::ShowMessage(info.fileName() + QStringLiteral("文件格式不支持"));
        return false;
    }
    // Owned by the task list once it took the file in.
    auto *fileInfo = new SingleFileInfo;
    fileInfo->nIsValid = 1;
    fileInfo->nMediaType = kind;
    fileInfo->strPlayPath = path;
    // The signal's return value is that of the connected slot; with no slot connected it is false,
    // and the record is still ours to delete. strMediaPath, used below, is not set here but left
    // to the receiver.
    if (!emit Sig_AddSingleFile(fileInfo)) {
        delete fileInfo;
        NonModalMessageBox::ShowMessage(QStringLiteral("无有效项目打开,无法加载!"));
        return false;
    }
    Brannock::clsMediaInfo media;
    media.MediaType = kind;
    media.FilePath = path.toLocal8Bit().toStdString();
    media.FileTime = 0;
    // Size, duration and frame count are known only once the player has opened the file, so
    // placeholders are stored first and replaced below. The channel itself must exist earlier, as
    // OpenFile looks it up.
    media.FrameWidth = -1;
    media.FrameHeight = -1;
    media.breakFrameNum = "0";
    // No delete on this path: the task list already owns the record.
    if (!m_pStore->AddVideoChannel(fileInfo->strMediaPath, m_nWndIndex, media) || !OpenFile(fileInfo))
        return false;
    media.FileTime = m_pLoadDrawControl->GetDuration();
    media.FrameNum = m_pLoadDrawControl->GetFrameCount();
    media.FrameWidth = m_pLoadDrawControl->GetPictureWidth();
    media.FrameHeight = m_pLoadDrawControl->GetPictureHeight();
    m_pStore->SetChannelMediaInfo(fileInfo->strMediaPath, m_nWndIndex, media);
    emit Sig_UpdateUI(fileInfo);
    return true;
}

void CPlayWnd::ClearWindow()
{
    if (!m_pFileInfo || !m_pHost
        || !m_pHost->AskYesNo(QStringLiteral("提示"),
                              QStringLiteral("该通道已存在视频，删除将清空原视频标定数据，是否删除？")))
        return;
    // The pointer is tested again because a slot of this signal may itself have closed the canvas.
    if (emit Sig_DelSingleFile(m_pFileInfo) && m_pFileInfo) {
        const QString closed = m_pFileInfo->strMediaPath;
        Close();
        m_pStore->RemoveVideoChannel(closed, m_nWndIndex);
    }
}

// ---- Mouse, paint, cross -----------------------------------------------------------

void CPlayWnd::mousePressEvent(QMouseEvent *event)
{
    // Sent before the file test, so that a click on an empty canvas is reported as well.
    emit Sig_LButtonClickPlayWnd(m_nWndIndex);
    if (!hasValidFile() || !m_pLoadDrawControl)
        return;
    // While the ID editor is open, a left press only closes it and draws nothing.
    if (event->button() == Qt::LeftButton && m_IDModifyWidget.isVisible()) {
        m_IDModifyWidget.hide();
        return;
    }
    // Ctrl and Alt together start a drag of the canvas itself. The player does not see this press;
    // mouseReleaseEvent ends the drag and reports it.
    if (KeyStateTracker::IsControlDown() && KeyStateTracker::IsAltDown()) {
        m_bAltDrag = true;
        return;
    }
    // The flag swallows one press and clears itself.
    if (m_bSkipNextPress) {
        m_bSkipNextPress = false;
        return;
    }
    m_pLoadDrawControl->mousePressEvent(event);
}

void CPlayWnd::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pLoadDrawControl)
        return;
    const bool ctrl = KeyStateTracker::IsControlDown();
    const bool alt = KeyStateTracker::IsAltDown();
    // With both keys held, moves are kept from the player, so no shape is drawn or dragged
    // meanwhile.
    if (!(ctrl && alt))
        m_pLoadDrawControl->mouseMoveEvent(event);
    else if (m_bAltDrag)
        setCursor(Qt::OpenHandCursor);
    if (alt || KeyStateTracker::Instance()->IsKeyDown(Qt::Key_F1) || (KeyStateTracker::IsShiftDown() && ctrl))
        setCursor(Qt::ArrowCursor);
}

void CPlayWnd::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pLoadDrawControl)
        m_pLoadDrawControl->mouseReleaseEvent(event);
    if (m_bAltDrag) {
        // The index tells the receiver which canvas the drag started from.
        emit Sig_MouseReleaseEvent(event, m_nWndIndex);
        m_bAltDrag = false;
        setCursor(Qt::ArrowCursor);
    }
}

void CPlayWnd::wheelEvent(QWheelEvent *event)
{
    if (hasValidFile() && m_pLoadDrawControl)
        m_pLoadDrawControl->wheelEvent(event);
}

void CPlayWnd::resizeEvent(QResizeEvent *event)
{
    if (hasValidFile() && m_pLoadDrawControl)
        m_pLoadDrawControl->resizeEvent(event);
}

void CPlayWnd::paintEvent(QPaintEvent *event)
{
    {
        // The widget is marked opaque, so Qt clears nothing and the black fill has to cover it
        // all. The inner block ends this painter before the player wrapper paints, since a widget
        // takes one active painter at a time.
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
    }
    if (m_pLoadDrawControl)
        m_pLoadDrawControl->paintEvent(event);
}

void CPlayWnd::UpdateCrossOnHover(bool bLeave)
{
    if (!hasValidFile() || !m_pLoadDrawControl)
        return;
    MRK_CROSS_INFO cross;
    {
        // The block limits how long the settings are locked: the values are copied out, and the
        // lock is gone before the player is called.
        LockedSettingValues settings;
        cross.mode = bLeave ? 2 : settings->stCalibOpt.CrossMode;
        cross.tickSpacing = settings->stCalibOpt.CrossScaleUnit;
        cross.tickCount = settings->stCalibOpt.CrossScaleNum;
    }
    m_pLoadDrawControl->SetEnableCross(cross, true);
}

void CPlayWnd::enterEvent(QEvent *event)
{
    UpdateCrossOnHover(false);
    QWidget::enterEvent(event);
}

void CPlayWnd::leaveEvent(QEvent *event)
{
    UpdateCrossOnHover(true);
    QWidget::leaveEvent(event);
}

void CPlayWnd::MagnifyOff()
{
    // The stored mode changes only if the player accepted the call, so that it keeps matching what
    // is on screen.
    if (m_pFileInfo && m_pLoadDrawControl && m_pLoadDrawControl->SetMagnifySelectShape(0))
        m_nMagnifyMode = 0;
}

void CPlayWnd::MagnifyToggle()
{
    if (!m_pFileInfo || !m_pLoadDrawControl)
        return;
    // Any active mode is switched off first, whether Shift is held or not. From off, Shift selects
    // mode 2 and no Shift mode 1, so going from 1 to 2 takes two calls.
    const int mode = m_nMagnifyMode != 0 ? 0 : (KeyStateTracker::IsShiftDown() ? 2 : 1);
    if (m_pLoadDrawControl->SetMagnifySelectShape(mode))
        m_nMagnifyMode = mode;
}

void CPlayWnd::On_UpdateRenderHint()
{
    // The slot carries no value; the shared hint is read at the moment of the call.
    if (m_pLoadDrawControl)
        m_pLoadDrawControl->SetRenderHint(RenderHintValue.load());
}
