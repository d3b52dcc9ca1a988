#pragma once

#include "SliceInfo.h"

#include <QGraphicsScene>
#include <QList>
#include <QMap>
#include <QPair>

class EditTimePos;
class EditWndContainer;
class FrameFlag;
class SliceBkgItem;
class SliceItemBase;
class TimeRulerItem;
class VideoSliceItem;

// The time line's scene: from top to bottom the ruler, one track with its
// frame flags, and the position cursor. It maps between scene x and frames
// (x of frame f = 7 + f x pixels per frame), seeks on ruler clicks and
// drags, zooms, and selects and deletes frame flags.
class SliceScene : public QGraphicsScene
{
    Q_OBJECT
public:
    using FrameList = QList<QPair<int, int>>; // (frame, target count)

    explicit SliceScene(EditWndContainer *container);
    ~SliceScene() override;

    bool AddSliceItem(const SliceInfo &info);
    // Makes the frame flags match the list; flags are reused, never deleted.
    void UpdateFrameFlags(const FrameList &frames);
    void SetCurFramePos(int frame);
    void ZoomScene(float factor);
    // Places every item for the current scale; false when the track holds no
    // item (or no scale could be chosen for the slice).
    bool LayoutItems();
    int GetFirstVisibleFrame() const;
    int GetLastVisibleFrame() const;

    TimeRulerItem *Ruler() const { return m_ruler; }
    EditTimePos *Cursor() const { return m_cursor; }
    EditWndContainer *Container() const { return m_container; }
    VideoSliceItem *TrackItem() const;
    QList<FrameFlag *> FrameFlags() const;
    SliceBkgItem *Background() const { return m_background; }
    SliceBkgItem *TrackBackground() const { return m_trackBackground; }

    // Read and written by the container and the view.
    SliceInfo m_sliceInfo;
    float m_zoomFactor = 1.0f;
    int m_sceneHeight = 60;
    bool m_limitZoomIn = false;
    bool m_hidden = false;
    bool m_dragging = false;
    QPointF m_lastDragPos;
    int m_anchorFirst = -1;
    int m_anchorSecond = -1;

signals:
    void Sig_DeleteFrameInfo(ulong frame, int nTargitNum = 0, bool bDel = true);

public slots:
    void On_SceneRectChanged(const QRectF &rectScene);
    void On_LimitZoomOut();
    void On_DeleteFrameInfo();
    void On_FramePressed(ulong frame);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    void InitScene();
    void logMissingTrack() const;
    void seekToX(double cursorX, int frame);
    QList<SliceItemBase *> &track() { return m_tracks[1]; }
    const QList<SliceItemBase *> track() const { return m_tracks.value(1); }

    EditWndContainer *m_container;
    QMap<int, QList<SliceItemBase *>> m_tracks;
    SliceBkgItem *m_background = nullptr;
    SliceBkgItem *m_trackBackground = nullptr;
    TimeRulerItem *m_ruler = nullptr;
    EditTimePos *m_cursor = nullptr;
};
