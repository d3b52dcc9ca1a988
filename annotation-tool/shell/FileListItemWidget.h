#pragma once

#include "FileEntryInfo.h"

#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QListWidgetItem;
class QPushButton;

// One entry of the task list: "加载中" while its file task runs, then its
// thumbnail and name, and for annotated entries the red "已标定" mark and the
// screenshot button.
class FileListItemWidget : public QWidget
{
    Q_OBJECT

public:
    explicit FileListItemWidget(QWidget *parent = nullptr);
    ~FileListItemWidget() override;

    void SetListItem(QListWidgetItem *item) { m_pListItem = item; }
    QListWidgetItem *GetListItem() const { return m_pListItem; }
    // Remembers the file task and polls it every 100 ms until it ends.
    void StartLoadPoll(int taskID);
    void ShowEntry();
    void UpdateNameLabel();
    void SetAnnotatedMarks(bool visible);

    FileEntryInfo *GetEntry() const { return m_entry.get(); }
    bool IsLoaded() const { return m_bLoaded; }
    bool IsOpen() const { return m_bOpen; }
    void SetOpen(bool open) { m_bOpen = open; }
    int GetCapTaskID() const { return m_nCapTaskID; }

public slots:
    void On_Cap();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void PollLoad();
    void PollCap();

    QPushButton *pushBtn_Capture = nullptr;
    QLabel *lbl_CalibIdent = nullptr;
    QLabel *m_pLabFirstFrameClip = nullptr;
    QLabel *m_pLabFileName = nullptr;
    QLabel *m_pLabFileTime = nullptr;
    QLabel *m_pLabFileSize = nullptr;

    QPixmap m_thumbnail;
    std::unique_ptr<FileEntryInfo> m_entry;
    QListWidgetItem *m_pListItem = nullptr;
    bool m_bOpen = false;
    int m_nFileTaskID = -1;
    QTimer m_loadPoll;
    bool m_bLoaded = false;
    int m_nCapTaskID = -1;
    QTimer m_capPoll;
};
