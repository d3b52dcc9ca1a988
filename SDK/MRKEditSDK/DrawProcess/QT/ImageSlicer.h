#pragma once

#include "MRKEditSDK.h"

#include <QImage>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointF>
#include <QRect>

class CShapeManager;

// Cuts a drawing window's picture into a grid of overlapping sub-views and
// shows one at a time as if it were the whole picture. Shapes wholly inside
// the shown view live in the window in that view's coordinates; every other
// shape waits in the store in whole-picture coordinates.
class ImageSlicer
{
public:
    struct SubViewInfo
    {
        int index = -1;
        QRect rect;
    };

    bool Init(CShapeManager* window, const QImage& picture, const QPoint& grid, int overlap);
    bool SetViewByIndex(int index);
    bool RestoreOrgView();
    QPointF CalcSubViewPt(int index, const QPointF& p, bool normalised) const;
    QPointF CalcOrgPt(int index, const QPointF& p, bool normalised) const;
    void Reset();

    int GetOrgIndex() const { return m_views.size() - 1; }
    int GetCurrent() const { return m_current; }
    QRect GetViewRect(int index) const { return m_views.value(index).rect; }
    const QList<MRK_SHAPE_INFO>& GetStore() const { return m_store; }

private:
    bool CalcSubViews(const QRect& r, int columns, int rows, int overlap);
    void GatherWindowShapes();
    void StoreViewShapes();
    QList<MRK_SHAPE_INFO> TakeSubViewShapes(int index);
    bool IsShapeInSubView(int index, const MRK_SHAPE_INFO& record) const;
    QList<MRK_SHAPE_INFO> WindowRecords() const;
    void GiveWindow(const QList<MRK_SHAPE_INFO>& records);
    bool ShowPicture(const QImage& picture);

    bool m_initialised = false;
    int m_current = -1;
    CShapeManager* m_window = nullptr;
    QImage m_orgPicture;
    QImage m_viewPicture;
    QMap<int, SubViewInfo> m_views;
    QPoint m_grid;
    QList<MRK_SHAPE_INFO> m_store;
};
