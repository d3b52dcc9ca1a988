/*
 * Assembles the main window and passes signals between the canvas, the task list, the target list,
 * the property page and the hot-key dispatcher, which do not connect to each other themselves. The
 * constructor makes only an empty frame; Init builds the parts, connects them and then applies the
 * stored settings, in that order. Closing is spread over several events: closeEvent starts the
 * final saves and a timer, and PollExit ends the program once these have finished. If a save
 * failed, the window stays, and the failed entries are kept in m_failedSaves for the next attempt
 * to close.
 */
#include "CalibrateMianWnd.h"

#include "CDlgShow.h"
#include "CalibInfoManager.h"
#include "CapTaskManager.h"
#include "CloseWaitDlg.h"
#include "DockWndEx.h"
#include "FileList.h"
#include "HotKeyDispatcher.h"
#include "KeyModifiers.h"
#include "KeyStateTracker.h"
#include "ProgramVersion.h"
#include "RunEnvironment.h"
#include "SaveCalibInfoTaskManager.h"
#include "SaveCalibInfoThread.h"
#include "SettingsStore.h"
#include "StatusGauges.h"
#include "TargetInfoList.h"
#include "TargetPropertyPageDlg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStatusBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kExitPollIntervalMs = 500;
constexpr int kStatusMessageMs = 5000;

// The time line reads Shift and Ctrl at a click from the canvas's key
// tracker, the same source the canvas's own decisions use.
Qt::KeyboardModifiers trackedModifiers()
{
    Qt::KeyboardModifiers modifiers;
    if (KeyStateTracker::IsShiftDown())
        modifiers |= Qt::ShiftModifier;
    if (KeyStateTracker::IsControlDown())
        modifiers |= Qt::ControlModifier;
    if (KeyStateTracker::IsAltDown())
        modifiers |= Qt::AltModifier;
    return modifiers;
}

} // namespace

// m_quit is the step that really ends the program. PollExit calls it, and here it is set to leave
// the event loop with code 0.
CalibrateMianWnd::CalibrateMianWnd(QWidget *parent)
    : QMainWindow(parent)
    , m_quit([] { QCoreApplication::exit(0); })
{
    // The plain main-window form: a central widget with a vertical layout,
    // a menu bar, a tool bar at the top and a status bar.
    setObjectName(QStringLiteral("CalibrateMianWndClass"));
    resize(600, 400);
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    // A layout constructed with a widget installs itself on that widget, so the pointer need not
    // be kept.
    new QVBoxLayout(central);
    setCentralWidget(central);
    setMenuBar(new QMenuBar(this));
    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("mainToolBar"));
    addToolBar(Qt::TopToolBarArea, toolBar);
    setStatusBar(new QStatusBar(this));
    m_pHotKeys = new HotKeyDispatcher(this, this);
    qDebug() << "CalibrateMianWnd";
}

CalibrateMianWnd::~CalibrateMianWnd()
{
    if (m_exitPollTimer != 0)
        killTimer(m_exitPollTimer);
    // The gauges and their timers end first; the docks, the canvas and the
    // task list (which writes "prev_open_path.txt") go with the base class.
    delete m_pGauges;
    m_pGauges = nullptr;
    // Takes back the function that Init handed to the time line.
    SetTimelineModifierSource(nullptr);
    // Nobody may reach the page through the published pointer once it goes.
    TargetPropertyPageDlg::SetPropertyPageInstance(nullptr);
}

// InitDocks must succeed first, since ConnectSignals uses the parts without null checks. The hot
// keys and window count are applied after connecting, so that anything the canvas reports in
// response already has a receiver. Call it once: a second run would double every connection, and a
// hot key would then act twice.
bool CalibrateMianWnd::Init()
{
    setWindowTitle(MarquellWindowTitle(QDir(RunEnvironment::ProgramFolder()).filePath(QStringLiteral("Marquell"))));
    menuBar()->hide();
    // Only the window's own tool bars are hidden; those nested inside other widgets are not
    // touched.
    for (QToolBar *toolBar : findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly))
        toolBar->hide();
    if (!InitDocks())
        return false;
    InitStatusGauges();
    // Without a window manager (a bare X server) nobody maximises the
    // window: it covers the screen's free area itself.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    if (!ConnectSignals())
        return false;
    m_pGauges->StartDiskCheckTimer();
    On_ReadHotKeyConfig();
    // The index is copied out in a scope of its own, so that the canvas is not rearranged with the
    // settings lock held. Index 3 gives (3 + 1) x (3 + 1) = 16 windows.
    int framesIndex = 0;
    {
        LockedSettingValues settings;
        framesIndex = settings->stCalibOpt.FramesNumIndex;
    }
    On_CurWndSet((framesIndex + 1) * (framesIndex + 1));
    SetTimelineModifierSource(trackedModifiers);
    m_pGauges->StartGaugeTimer();
    return true;
}

// Each part is built only while its pointer is null, so a call after a failed allocation goes on
// with what is still lacking. The task list must come before the target list, whose dock is split
// off below the task list's dock.
bool CalibrateMianWnd::InitDocks()
{
    if (!m_pPropertyPage) {
        m_pPropertyPage = new (std::nothrow) TargetPropertyPageDlg;
        if (!m_pPropertyPage)
            return false;
        const QString definitions = QDir::toNativeSeparators(
            QDir(RunEnvironment::ProgramFolder()).filePath(QStringLiteral("Config/AlgorithmEvent.xml")));
        m_pPropertyPage->Init(definitions, 1);
        delete m_pPropertyDock;
        m_pPropertyDock = new DockWndEx(this, m_pPropertyPage, QStringLiteral("标定框属性"));
        addDockWidget(Qt::RightDockWidgetArea, m_pPropertyDock);
        // Published only after Init has run on the page; the destructor withdraws the pointer
        // again.
        TargetPropertyPageDlg::SetPropertyPageInstance(m_pPropertyPage);
    }
    if (!m_pFileList) {
        m_pFileList = new (std::nothrow) FileList;
        if (!m_pFileList)
            return false;
        m_pFileListDock = new DockWndEx(this, m_pFileList, QStringLiteral("任务列表"));
        addDockWidget(Qt::LeftDockWidgetArea, m_pFileListDock);
    }
    if (!m_pDlgShow) {
        m_pDlgShow = new (std::nothrow) CDlgShow(this);
        if (!m_pDlgShow)
            return false;
        // Replaces the placeholder from the constructor, which QMainWindow then deletes.
        setCentralWidget(m_pDlgShow);
    }
    if (!m_pTargetInfoList) {
        m_pTargetInfoList = new (std::nothrow) TargetInfoList;
        if (!m_pTargetInfoList)
            return false;
        m_pTargetInfoDock = new DockWndEx(this, m_pTargetInfoList, QStringLiteral("标定信息列表"));
        addDockWidget(Qt::LeftDockWidgetArea, m_pTargetInfoDock);
        splitDockWidget(m_pFileListDock, m_pTargetInfoDock, Qt::Vertical);
    }
    return true;
}

// The gauges are created once; a further call only initialises them again.
void CalibrateMianWnd::InitStatusGauges()
{
    if (!m_pGauges)
        m_pGauges = new StatusGauges(statusBar(), this);
    m_pGauges->InitStatusGauges();
}

void CalibrateMianWnd::StopGaugeTimer()
{
    if (m_pGauges)
        m_pGauges->StopTimers();
}

// The links from the canvas to the target list and property page are queued, so those slots run
// from the event loop after the canvas has finished its current work. The other links use Qt's
// default and run inside the emit when both ends live on the same thread.
bool CalibrateMianWnd::ConnectSignals()
{
    connect(m_pFileList, &FileList::Sig_StartPlay, this, &CalibrateMianWnd::On_OpenFile);
    connect(m_pFileList, &FileList::Sig_DeleteFile, this, &CalibrateMianWnd::On_DeleteFile);
    connect(m_pFileList, &FileList::Sig_CloseFile, this, &CalibrateMianWnd::On_CloseFile);
    connect(m_pFileList, &FileList::Sig_SaveFile, this, &CalibrateMianWnd::On_SaveFile);
    connect(this, &CalibrateMianWnd::Sig_SetFileOpenStatus, m_pFileList, &FileList::Sig_SetOpenStatus);
    connect(this, &CalibrateMianWnd::Sig_CalibHotKey, m_pDlgShow, &CDlgShow::On_CalibHotKey);
    connect(m_pFileList, &FileList::Sig_UpdateFramesNum, this, &CalibrateMianWnd::On_CurWndSet);
    connect(m_pFileList, &FileList::Sig_UpdateHotkey, this, &CalibrateMianWnd::On_ReadHotKeyConfig);
    connect(this, &CalibrateMianWnd::Sig_KeyPress, m_pDlgShow, &CDlgShow::Sig_KeyPress);
    connect(this, &CalibrateMianWnd::Sig_KeyRelease, m_pDlgShow, &CDlgShow::Sig_KeyRelease);
    connect(m_pDlgShow, &CDlgShow::Sig_UpdateTargetInfoList, m_pTargetInfoList,
            &TargetInfoList::On_UpdateTargetInfoList, Qt::QueuedConnection);
    connect(m_pDlgShow, &CDlgShow::Sig_UpdateTargetInfoItem, m_pTargetInfoList,
            &TargetInfoList::On_UpdateTargetInfoItem, Qt::QueuedConnection);
    connect(m_pTargetInfoList, &TargetInfoList::Sig_SetSelTarget, m_pDlgShow, &CDlgShow::On_SetSelTarget);
    connect(m_pDlgShow, &CDlgShow::Sig_SetTargetInfoListCurTarget, m_pTargetInfoList,
            &TargetInfoList::On_SetCurTarget, Qt::QueuedConnection);
    connect(m_pDlgShow, &CDlgShow::Sig_DelCurTarget, m_pTargetInfoList, &TargetInfoList::On_DelCurTarget,
            Qt::QueuedConnection);
    connect(m_pFileList, &FileList::Sig_UseSetting, this, &CalibrateMianWnd::On_UseSetting);
    // A queued connection copies its arguments into an event, for which Qt must know the type; the
    // registration therefore stands before the connection that needs it.
    qRegisterMetaType<Target>("Target");
    connect(m_pDlgShow, &CDlgShow::Sig_UpdatePropertyUI, m_pPropertyPage, &TargetPropertyPageDlg::On_UpdatePropertyUI,
            Qt::QueuedConnection);
    connect(m_pPropertyPage, &TargetPropertyPageDlg::Sig_UpdateTargetCalibInfo, m_pDlgShow,
            &CDlgShow::On_UpdateTargetCalibInfo);
    qRegisterMetaType<PropertyPage>("PropertyPage");
    connect(m_pDlgShow, &CDlgShow::Sig_SetMainTagPage, m_pPropertyPage, &TargetPropertyPageDlg::On_SetMainTagPage,
            Qt::QueuedConnection);
    connect(m_pDlgShow, &CDlgShow::Sig_SetFrameTagPage, m_pPropertyPage, &TargetPropertyPageDlg::On_SetFrameTagPage,
            Qt::QueuedConnection);
    connect(m_pDlgShow, &CDlgShow::Sig_AddSingleFile, m_pFileList, &FileList::Sig_AddSingleFile);
    const bool last = connect(m_pDlgShow, &CDlgShow::Sig_DelSingleFile, m_pFileList, &FileList::Sig_DelSingleFile);

    // The hot keys: the table's matches go to the canvas, the file steps to
    // the task list.
    connect(m_pHotKeys, &HotKeyDispatcher::Sig_CalibHotKey, this, &CalibrateMianWnd::Sig_CalibHotKey);
    connect(m_pHotKeys, &HotKeyDispatcher::Sig_KeyPress, this, &CalibrateMianWnd::Sig_KeyPress);
    connect(m_pHotKeys, &HotKeyDispatcher::Sig_KeyRelease, this, &CalibrateMianWnd::Sig_KeyRelease);
    connect(m_pHotKeys, &HotKeyDispatcher::Sig_PlayPrevFile, m_pFileList, &FileList::On_PlayPrevFile);
    connect(m_pHotKeys, &HotKeyDispatcher::Sig_PlayNextFile, m_pFileList, &FileList::On_PlayNextFile);
    return last;
}

// Opens a file in the given play window, where -1 stands for the current one, and answers with
// Sig_SetFileOpenStatus in every case. A null file opens nothing and is answered with true.
void CalibrateMianWnd::On_OpenFile(SingleFileInfo *pFileInfo, int nWndIndex)
{
    bool status = true;
    if (pFileInfo) {
        const int index = nWndIndex == -1 ? m_pDlgShow->GetCurPlayWndIndex() : nWndIndex;
        // Window indexes run from 0 to 15. The range test comes first, so that OpenFileInWnd is
        // not called with a bad index, including a negative one from GetCurPlayWndIndex.
        status = index >= 0 && index < 16 && m_pDlgShow->OpenFileInWnd(index, pFileInfo);
        qDebug("On_OpenFile %s in window %d: %s", qUtf8Printable(pFileInfo->strMediaPath), index,
               status ? "opened" : "failed");
    }
    emit Sig_SetFileOpenStatus(status);
}

bool CalibrateMianWnd::On_DeleteFile()
{
    m_pDlgShow->ClearAll();
    return true;
}

// False when a play window refuses to close, as with incomplete target properties; closeEvent
// depends on the same answer.
bool CalibrateMianWnd::On_CloseFile()
{
    return m_pDlgShow->SaveAndCloseAll();
}

// Uses the queued way of writing, in contrast to StoreAndWriteAll, which asks for writing at once.
bool CalibrateMianWnd::On_SaveFile(QString strPath)
{
    return m_pDlgShow->StoreAndWrite(CDlgShow::WriteMode::Queued, strPath);
}

// Expects the number of windows, already squared by the sender: 9 for a grid of 3 x 3, not its
// index 2.
void CalibrateMianWnd::On_CurWndSet(int nNum)
{
    m_pDlgShow->SetPlayWndCount(nNum);
}

bool CalibrateMianWnd::On_ReadHotKeyConfig()
{
    return m_pHotKeys->On_ReadHotKeyConfig();
}

int CalibrateMianWnd::On_KeyPress(QKeyEvent *ev)
{
    return m_pHotKeys->On_KeyPress(ev);
}

int CalibrateMianWnd::On_KeyRelease(QKeyEvent *ev)
{
    return m_pHotKeys->On_KeyRelease(ev);
}

// The end of a session takes the same path as the close button, confirmation included. close()
// returns with the window still open, because closeEvent ignores the event.
void CalibrateMianWnd::On_ShowExitSystemInfo(QSessionManager &)
{
    close();
}

void CalibrateMianWnd::On_UseSetting()
{
    m_pDlgShow->ApplySettings();
}

// Returns -1 without an event, otherwise 1.
int CalibrateMianWnd::On_ResizeEvent(QResizeEvent *ev)
{
    if (!ev)
        return -1;
    RepaintCanvas();
    return 1;
}

// May be called before InitDocks has created the canvas, for example by an early move event.
// update() only schedules the painting, so several calls in a row can merge into one.
void CalibrateMianWnd::RepaintCanvas()
{
    if (m_pDlgShow)
        m_pDlgShow->update();
}

void CalibrateMianWnd::On_ShowStatusMessage(QString str, int nTimeOut)
{
    statusBar()->showMessage(str, nTimeOut);
}

void CalibrateMianWnd::On_ShowStatusMessage(QString str)
{
    On_ShowStatusMessage(str, kStatusMessageMs);
}

// Zero in m_exitPollTimer means that no poll is running, and Qt gives no running timer that id.
// Other timers go on to the base class.
void CalibrateMianWnd::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_exitPollTimer)
        PollExit();
    else
        QMainWindow::timerEvent(event);
}

// Runs on each tick of the exit timer and returns early, with the timer still running, until no
// save or capture task is left. It then either stops the save thread and quits, or reports the
// failed files and leaves the tool usable.
void CalibrateMianWnd::PollExit()
{
    QStringList failedFiles;
    {
        std::lock_guard<std::mutex> lock(m_exitMutex);
        SaveCalibInfoTaskManager *saves = SaveCalibInfoTaskManager::GetInstance();
        if (!saves->IsAllDone() || !CapTaskManager::GetInstance()->IsAllDone())
            return;
        // A final save that failed leaves the annotations only in memory:
        // the tool stays so that the user can mend the folder and close again.
        m_failedSaves = saves->FailedSaves(m_closeDoneMark);
        // The thread is stopped only when nothing failed, as a failed save is requested again at
        // the next close. requestInterruption merely sets a flag, so the next tick, 500 ms later,
        // looks again instead of blocking the window with a wait.
        if (m_failedSaves.isEmpty()) {
            SaveCalibInfoThread *saveThread = saves->GetThread();
            if (saveThread)
                saveThread->requestInterruption();
            if (saveThread && saveThread->isRunning())
                return;
        }
        // The timer must end before the message box opens: the box runs its own event loop, in
        // which further ticks would call PollExit again and stack up boxes.
        if (m_exitPollTimer != 0) {
            killTimer(m_exitPollTimer);
            m_exitPollTimer = 0;
        }
        // The paths are copied out so that the quit step and the message box run after m_exitMutex
        // is released.
        for (const auto &failed : qAsConst(m_failedSaves))
            failedFiles.append(QDir::toNativeSeparators(failed.second));
    }
    if (failedFiles.isEmpty()) {
        m_quit();
        return;
    }
    // The wait dialog covers the whole window and would keep the user from working on after the
    // message.
    if (m_pWaitDlg)
        m_pWaitDlg->hide();
    QMessageBox::critical(this, QStringLiteral("提示"),
                          QStringLiteral("标定结果保存失败\n") + failedFiles.join(QLatin1Char('\n')));
}

// Without a canvas there are no edits to collect, so the records already held by CalibInfoManager
// are saved directly.
void CalibrateMianWnd::StoreAndWriteAll()
{
    if (m_pDlgShow)
        m_pDlgShow->StoreAndWrite(CDlgShow::WriteMode::AtOnce);
    else
        CalibInfoManager::GetInstance()->SaveAllCalibInfoLocked();
}

void CalibrateMianWnd::StoreCanvases()
{
    if (m_pDlgShow)
        m_pDlgShow->On_SaveTargetInfo();
}

void CalibrateMianWnd::closeEvent(QCloseEvent *event)
{
    // The window never closes itself: the exit poll ends the program once
    // everything is written.
    event->ignore();
    QMessageBox question(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("确认退出？"),
                         QMessageBox::Yes | QMessageBox::No);
    question.setButtonText(QMessageBox::Yes, QStringLiteral("是"));
    question.setButtonText(QMessageBox::No, QStringLiteral("否"));
    question.setDefaultButton(QMessageBox::Yes);
    // Escape and the box's own close button also count as No, since No is the only rejecting
    // button.
    if (question.exec() == QMessageBox::No)
        return;

    // Created at the first confirmed close and reused afterwards; the window is its parent and
    // deletes it.
    if (!m_pWaitDlg)
        m_pWaitDlg = new CloseWaitDlg(this);
    const QRect frame = frameGeometry();
    m_pWaitDlg->move(frame.topLeft());
    m_pWaitDlg->setFixedSize(frame.size());
    m_pWaitDlg->show();
    // Lets the wait dialog appear before SaveAndCloseAll occupies the GUI thread.
    QCoreApplication::processEvents();

    // The mark must be taken before any closing save is requested. PollExit passes it to
    // FailedSaves, and a save that finished before the mark was taken could be missed.
    m_closeDoneMark = SaveCalibInfoTaskManager::GetInstance()->DoneCount();
    if (!m_pDlgShow->SaveAndCloseAll()) {
        // A play window refused (a target's properties are incomplete): the
        // tool keeps running and the user mends it.
        m_pWaitDlg->hide();
        return;
    }
    // The files whose save failed at the last close are no longer on a
    // canvas: their records wait in the store and are asked for again.
    for (const auto &failed : qAsConst(m_failedSaves)) {
        // The user may have removed what stood in the folder's way.
        QDir().mkpath(QFileInfo(failed.second).path());
        CalibInfoManager::GetInstance()->RequestSave(failed.first, failed.second);
    }
    // PollExit fills the list anew if these saves fail again. After a refusal above it is not
    // cleared, so the entries wait for the next close.
    m_failedSaves.clear();
    // A second close during the wait keeps the timer already running, so there is a single poll to
    // stop.
    if (m_exitPollTimer == 0)
        m_exitPollTimer = startTimer(kExitPollIntervalMs);
}

void CalibrateMianWnd::moveEvent(QMoveEvent *event)
{
    RepaintCanvas();
    QMainWindow::moveEvent(event);
}
