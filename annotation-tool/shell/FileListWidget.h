#pragma once

#include "SingleFileInfo.h"

#include <QListWidget>
#include <QMap>
#include <QTimer>

class FileListItemWidget;
class FileTask;
struct FileEntryInfo;

// The entries of the task list. An entry appears when its file task is taken
// from the queue and can be opened once loaded: the open entry is closed
// (saved, through the main window and the canvas), then each media file of
// the new entry goes to a play window with Sig_StartPlay.
class FileListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit FileListWidget(QWidget *parent = nullptr);
    ~FileListWidget() override;

    bool AddTaskItem(FileTask *task);
    // 0 not removed, 1 removed the open entry, 2 removed another one.
    int RemoveItem(QListWidgetItem *item);
    bool OpenEntry(FileEntryInfo *entry);
    bool CloseOpenEntries();
    int FindOpenRow();
    // The entry widget of a row, none for a row without one.
    FileListItemWidget *EntryWidgetAt(int row);

signals:
    void Sig_StartPlay(SingleFileInfo *pFileInfo, int nWndIndex);
    bool Sig_DeleteFile();
    // "是" to "是否保存标定信息？": the owner stores what the canvases show of
    // the path and asks for its record to be written; false when refused.
    bool Sig_SaveFile(QString strPath);
    bool Sig_CloseFile();

public slots:
    bool On_DoubleClicked(QListWidgetItem *item);
    void On_Search(QString strSearch);
    void On_SetOpenStatus(bool bStatus);
    void On_DeleteItem();
    void On_SetFileInfoAlreadyHasCalibInfoFlag(QString strFilePath, bool bIsHavingTargets, bool bFlag);
    bool On_AddSingleFile(SingleFileInfo *pFileInfo);
    bool On_DelSingleFile(SingleFileInfo *pFileInfo);

private:
    void PollOpenFirst();
    FileListItemWidget *WidgetOf(QListWidgetItem *item);

    QMap<int, FileListItemWidget *> m_mapEntries; // by file task ID
    int m_nOpenRow = -1;
    QListWidgetItem *m_pPendingItem = nullptr;
    bool m_bOpenFirst = false;
    QTimer m_pollTimer;
};
