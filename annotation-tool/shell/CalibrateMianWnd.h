#pragma once

#include <QList>
#include <QMainWindow>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>
#include <mutex>

class CDlgShow;
class CloseWaitDlg;
class DockWndEx;
class FileList;
class HotKeyDispatcher;
class QKeyEvent;
class QResizeEvent;
class QSessionManager;
class SingleFileInfo;
class StatusGauges;
class TargetInfoList;
class TargetPropertyPageDlg;

// The annotation tool's one top-level window: the play windows in the
// centre, the task list and the target table docked left, the property page
// of the selected box docked right, the CPU and memory gauges and the disk
// warning in the status bar. A confirmed close saves every open file and
// waits, behind the saving notice, until the save and screenshot queues have
// finished; only then does the event loop end.
class CalibrateMianWnd : public QMainWindow
{
    Q_OBJECT
public:
    explicit CalibrateMianWnd(QWidget *parent = nullptr);
    ~CalibrateMianWnd() override;

    // Builds the docks, the canvas and the gauges, wires them and starts the
    // timers; false when a part cannot be built.
    bool Init();

    CDlgShow *Canvas() const { return m_pDlgShow; }
    FileList *TaskList() const { return m_pFileList; }
    TargetInfoList *TargetList() const { return m_pTargetInfoList; }
    TargetPropertyPageDlg *PropertyPanel() const { return m_pPropertyPage; }
    HotKeyDispatcher *HotKeys() const { return m_pHotKeys; }
    StatusGauges *Gauges() const { return m_pGauges; }
    CloseWaitDlg *WaitDialog() const { return m_pWaitDlg; }
    bool ExitPollRunning() const { return m_exitPollTimer != 0; }
    void StopGaugeTimer();

    // What ends the program once every save is written; by default the
    // event loop's exit with 0. Tests that must keep their loop replace it.
    void SetQuitFunction(std::function<void()> quit) { m_quit = std::move(quit); }
    // One pass of the exit poll (normally every 500 ms after a confirmed close).
    // When a save of the close failed, the tool stays: the poll stops, the
    // notice goes and "标定结果保存失败" names the files; the next close
    // asks for those saves again.
    void PollExit();
    // Every canvas stores its shown frame and every record of the store is
    // written at once (SIGTERM).
    void StoreAndWriteAll();
    // Every canvas stores its shown frame into the annotation store.
    void StoreCanvases();
    // Repaints the play windows (a top-level window of the tool was resized).
    void RepaintCanvas();

signals:
    void Sig_CalibHotKey(int nKey);
    void Sig_KeyPress(int nKey);
    void Sig_KeyRelease(int nKey);
    void Sig_SetFileOpenStatus(bool bStatus);

public slots:
    void On_OpenFile(SingleFileInfo *pFileInfo, int nWndIndex);
    bool On_DeleteFile();
    bool On_CloseFile();
    // The task list's save of a removed entry: its canvases store first.
    bool On_SaveFile(QString strPath);
    void On_CurWndSet(int nNum);
    bool On_ReadHotKeyConfig();
    int On_KeyPress(QKeyEvent *ev);
    int On_KeyRelease(QKeyEvent *ev);
    void On_ShowExitSystemInfo(QSessionManager &manager);
    void On_UseSetting();
    int On_ResizeEvent(QResizeEvent *ev);
    void On_ShowStatusMessage(QString str, int nTimeOut);
    void On_ShowStatusMessage(QString str);

protected:
    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    // The window itself ignores keys: they reach the hot keys through the
    // application object.
    void keyPressEvent(QKeyEvent *) override {}
    void keyReleaseEvent(QKeyEvent *) override {}

private:
    bool InitDocks();
    void InitStatusGauges();
    bool ConnectSignals();

    CDlgShow *m_pDlgShow = nullptr;
    FileList *m_pFileList = nullptr;
    TargetInfoList *m_pTargetInfoList = nullptr;
    TargetPropertyPageDlg *m_pPropertyPage = nullptr;
    QPointer<DockWndEx> m_pPropertyDock;
    QPointer<DockWndEx> m_pFileListDock;
    QPointer<DockWndEx> m_pTargetInfoDock;
    StatusGauges *m_pGauges = nullptr;
    HotKeyDispatcher *m_pHotKeys = nullptr;
    CloseWaitDlg *m_pWaitDlg = nullptr;

    int m_exitPollTimer = 0;
    // The save queue's count of finished saves when the close began.
    int m_closeDoneMark = 0;
    // Saves of the last close that failed (media path, result path).
    QList<QPair<QString, QString>> m_failedSaves;
    std::mutex m_exitMutex;
    std::function<void()> m_quit;
};
