#pragma once

#include "SingleFileInfo.h"

#include <QFrame>
#include <QTimer>

class FileListWidget;
class QLineEdit;
class QPushButton;
class SettingsWnd;
class StatisticsDlg;

// The panel of the dock "任务列表": adds pictures, videos and folders as file
// tasks, takes one loaded task a tick into the list, removes, filters and
// steps through entries, opens the statistics of annotated entries and the
// global settings. Remembers the last folder and the last file added in
// "prev_open_path.txt", which the client core reads after the tool ends.
class FileList : public QFrame
{
    Q_OBJECT

public:
    explicit FileList(QWidget *parent = nullptr);
    ~FileList() override;

    FileListWidget *GetListWidget() const { return m_pListWidget; }
    StatisticsDlg *GetStatisticsDlg() const { return m_pStatisticsDlg; }
    QString GetLastFolder() const { return m_strLastFolder; }
    QString GetLastFile() const { return m_strLastFile; }

    // Queue a chosen file or folders as the buttons do after their dialogs.
    bool AddFile(const QString &path);
    void AddFolders(const QStringList &folders);

    // "prev_open_path.txt" in the working folder.
    static QString PrevOpenPathFile();

signals:
    void Sig_StartPlay(SingleFileInfo *pFileInfo, int nWndIndex);
    bool Sig_DeleteFile();
    bool Sig_SaveFile(QString strPath);
    bool Sig_CloseFile();
    void Sig_SetOpenStatus(bool bStatus);
    void Sig_UpdateHotkey();
    void Sig_UpdateFramesNum(int nCount);
    void Sig_UseSetting();
    bool Sig_AddSingleFile(SingleFileInfo *pFileInfo);
    bool Sig_DelSingleFile(SingleFileInfo *pFileInfo);

public slots:
    void On_OpenFile();
    void On_OpenDir();
    void On_StatisticsClibInfo();
    void On_btnSettingClicked();
    void On_PlayNextFile();
    void On_PlayPrevFile();

private:
    void Init();
    void ConnectSignals();
    void LoadPrevOpenPath();
    void SavePrevOpenPath();
    void PollFileTasks();

    QPushButton *pBtnOpenDir = nullptr;
    QPushButton *pBtnAdd = nullptr;
    QPushButton *pBtnSetting = nullptr;
    QPushButton *pBtnDel = nullptr;
    QPushButton *pBtnCount = nullptr;
    QLineEdit *SearchBarEdit = nullptr;
    FileListWidget *m_pListWidget = nullptr;

    SettingsWnd *m_pSettingsWnd = nullptr;
    StatisticsDlg *m_pStatisticsDlg = nullptr;
    QTimer m_pollTimer;
    QString m_strLastFolder;
    QString m_strLastFile;
};
