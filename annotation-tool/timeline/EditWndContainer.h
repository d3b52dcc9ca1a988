#pragma once

#include "SliceScene.h"

#include <QScopedPointer>
#include <QStringList>
#include <QWidget>

class CalibInfoManager;
class SliceView;

namespace Ui {
class EditWndContainerClass;
}

// What the time line needs of the play windows around it: the current frame
// of the selected play window and a seek of that window. The container of
// the play windows provides it.
class TimelinePlayHost
{
public:
    virtual ~TimelinePlayHost() = default;
    // The selected window's current frame: the player's position for a
    // video, the picture index for a picture sequence; 0 without player or
    // file.
    virtual int GetCurPlayFrame() = 0;
    // Moves the selected window to the frame: a video seeks (with the leave
    // checks), a picture sequence shows that picture; nothing without a
    // player or a file, or for other media.
    virtual void SeekSelectedWnd(int frame) = 0;
};

// The media file the time line shows: what it reads of the play window's
// file record.
struct TimelineFile
{
    QString entryPath;   // the store's key: the media file, or a picture sequence's folder
    QString mediaPath;   // the FilePath of the store's channel
    int mediaKind = 0;   // 1 picture, 2 video, 3 picture sequence
    QStringList pictures; // full paths of a picture sequence's pictures
};

// The time-line strip under the play windows: a 42-pixel column of titles
// ("时间", "视频"/"序列") beside the view of the scene. It loads the selected
// window's video or picture sequence, keeps its list of annotated frames in
// step with the play windows and the store, follows the player, and carries
// seeks and deletions back.
class EditWndContainer : public QWidget
{
    Q_OBJECT
public:
    explicit EditWndContainer(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~EditWndContainer() override;

    void SetPlayHost(TimelinePlayHost *host) { m_host = host; }
    // The store asked for media information and frame lists; the tool's own
    // by default.
    void SetCalibStore(CalibInfoManager *store) { m_store = store; }

    // Loads the file into the time line; null only logs.
    void UpdateFile(const TimelineFile *file);
    QString GetPicturePath(int index) const;
    void StartFollowPlayer();
    void StopFollowPlayer();

    SliceScene *Scene() const { return m_scene; }
    SliceView *View() const { return m_view; }
    SliceScene::FrameList FrameList() const { return m_frameList; }
    int MediaType() const { return m_mediaType; }
    bool IsFollowing() const { return m_followTimer != 0; }
    QString TrackTitle() const;

signals:
    void Sig_DeleteFrameInfo(ulong frame);

public slots:
    void On_UpdateCalibInfoList(QString strKey, QString strPath);
    void On_UpdateCalibInfoItem(ulong frame, int targetCount, bool bDel = false);
    void SetCurFrameByMousePress(int nSetFrameNum);
    // The selection reads the live keyboard state, so the keys themselves
    // change nothing here; the slots keep the play container's connections.
    void On_KeyPress(int key);
    void On_KeyRelease(int key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void Init();
    CalibInfoManager *store() const;

    QScopedPointer<Ui::EditWndContainerClass> ui;
    SliceScene *m_scene = nullptr;
    SliceView *m_view = nullptr;
    TimelinePlayHost *m_host = nullptr;
    CalibInfoManager *m_store = nullptr;
    QStringList m_pictures; // a copy: the play window's record may go first
    int m_mediaType = 0;
    int m_followTimer = 0;
    SliceScene::FrameList m_frameList;
};
