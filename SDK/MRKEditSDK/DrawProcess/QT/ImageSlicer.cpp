/*
 * Moves shapes and picture parts between a window and a store as the shown sub-view changes. Init
 * copies the picture and lays out the views, but shows none of them. SetViewByIndex gathers the
 * window's shapes into the store, shows the cut picture and hands over the shapes that fit.
 * RestoreOrgView gathers once more and returns everything with the whole picture. Points are
 * fractions of the picture they belong to, so they are converted on each move into or out of a
 * sub-view.
 */
#include "ImageSlicer.h"

#include "CShapeManager.h"
#include "DrawDebug.h"
#include "GeometryHelpers.h"

// Refuses to run again until RestoreOrgView or Reset has cleared the initialised flag. The grid's
// x counts columns and its y counts rows.
bool ImageSlicer::Init(CShapeManager* window, const QImage& picture, const QPoint& grid, int overlap)
{
    if (!window || picture.isNull() || grid.x() <= 0 || grid.y() <= 0 || m_initialised)
        return false;
    Reset();
    // The window's pictures are 32-bit already; a copy in that format keeps
    // every view's rows valid for the window whatever arrives.
    m_orgPicture = picture.convertToFormat(QImage::Format_RGB32).copy();
    m_window = window;
    m_grid = grid;
    if (!CalcSubViews(QRect(0, 0, picture.width(), picture.height()), grid.x(), grid.y(), overlap))
        return false;
    m_initialised = true;
    return true;
}

bool ImageSlicer::CalcSubViews(const QRect& r, int columns, int rows, int overlap)
{
    if (r.width() == 0 || r.height() == 0 || columns == 0 || rows == 0)
        return false;
    const int cellW = r.width() / columns;
    const int cellH = r.height() / rows;
    m_views.clear();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            QRect view(cellW * j - overlap, cellH * i - overlap, cellW + 2 * overlap, cellH + 2 * overlap);
            const int k = i * columns + j;
            // Overlap at the outer border is cut off. For 1000 by 800 pixels, a 2 by 2 grid and
            // overlap 10, view 0 starts as (-10, -10) sized 520 by 420 and ends as (0, 0) sized
            // 510 by 410.
            m_views.insert(k, SubViewInfo{k, ClampRectToRect(r, view)});
        }
    }
    // The whole picture takes the key after the last cell. GetOrgIndex derives it from the map's
    // size, so keys must run from 0 without gaps.
    m_views.insert(columns * rows, SubViewInfo{columns * rows, r});
    return true;
}

QList<MRK_SHAPE_INFO> ImageSlicer::WindowRecords() const
{
    QList<MRK_SHAPE_INFO> copies;
    int frameNo = 0;
    QList<MRK_SHAPE_INFO*> records;
    m_window->GetShapesInfo(&frameNo, &records);
    for (const MRK_SHAPE_INFO* record : records)
        copies.append(*record);
    return copies;
}

void ImageSlicer::GiveWindow(const QList<MRK_SHAPE_INFO>& records)
{
    QList<MRK_SHAPE_INFO> copies = records;
    QList<MRK_SHAPE_INFO*> pointers;
    // Iterating by reference detaches the copy, so the pointers do not reach into the caller's
    // list, which may be m_store. They are valid only until this method returns.
    for (MRK_SHAPE_INFO& record : copies)
        pointers.append(&record);
    m_window->SetFrameShapesInfo(int(m_window->GetShownFrameNo()), &pointers);
}

bool ImageSlicer::ShowPicture(const QImage& picture)
{
    QImage pixels = picture;
    // The non-const bits() detaches the image, so the window gets a buffer separate from the
    // caller's picture; it lives until this method returns.
    return m_window->SetRGBData(pixels.bits(), pixels.width(), pixels.height(), m_window->GetShownFrameNo()) == 0;
}

void ImageSlicer::GatherWindowShapes()
{
    // Before a first view is shown m_current is -1, and the window's records are taken as
    // whole-picture ones without conversion.
    if (!m_views.contains(m_current))
        m_store.append(WindowRecords());
    else
        StoreViewShapes();
}

bool ImageSlicer::SetViewByIndex(int index)
{
    if (!m_window || !m_views.contains(index))
        return false;
    if (index == m_current)
        return true;
    const SubViewInfo entry = m_views.value(index);
    if (entry.index == -1 || !m_initialised)
        return false;
    // This must come before m_current changes, because the old view's rectangle is what converts
    // the window's points back.
    GatherWindowShapes();
    MRK_DRAW_DEBUG(MRK_MODULE_IMAGE_SLICER) << "init View" << "org img size:" << m_orgPicture.size();
    m_viewPicture = m_orgPicture.copy(entry.rect);
    if (!ShowPicture(m_viewPicture))
        return false;
    m_current = index;
    // The whole view gets a copy and the store keeps its shapes; a sub-view's shapes are removed
    // from the store.
    GiveWindow(index == GetOrgIndex() ? m_store : TakeSubViewShapes(index));
    return true;
}

bool ImageSlicer::RestoreOrgView()
{
    if (!m_initialised)
        return false;
    m_initialised = false;
    GatherWindowShapes();
    ShowPicture(m_orgPicture);
    GiveWindow(m_views.isEmpty() ? QList<MRK_SHAPE_INFO>() : m_store);
    return true;
}

void ImageSlicer::StoreViewShapes()
{
    QList<MRK_SHAPE_INFO> copies = WindowRecords();
    if (m_current == GetOrgIndex()) {
        // The window was given a copy of the whole store, so appending without clearing would
        // duplicate the shapes.
        m_store.clear();
    } else {
        for (MRK_SHAPE_INFO& record : copies) {
            for (MRK_NORM_POINT& p : record.points) {
                const QPointF org = CalcOrgPt(m_current, QPointF(p.x, p.y), true);
                p = MRK_NORM_POINT{float(org.x()), float(org.y())};
            }
        }
    }
    m_store.append(copies);
}

QList<MRK_SHAPE_INFO> ImageSlicer::TakeSubViewShapes(int index)
{
    QList<MRK_SHAPE_INFO> taken;
    if (!m_window || index < 0 || index >= GetOrgIndex() || !m_views.contains(index))
        return taken;
    for (int i = 0; i < m_store.size();) {
        if (!IsShapeInSubView(index, m_store[i])) {
            ++i;
            continue;
        }
        // takeAt moves the next record into position i, so i does not advance here.
        MRK_SHAPE_INFO record = m_store.takeAt(i);
        for (MRK_NORM_POINT& p : record.points) {
            const QPointF view = CalcSubViewPt(index, QPointF(p.x, p.y), true);
            p = MRK_NORM_POINT{float(view.x()), float(view.y())};
        }
        taken.append(record);
    }
    return taken;
}

bool ImageSlicer::IsShapeInSubView(int index, const MRK_SHAPE_INFO& record) const
{
    if (!m_window || index < 0 || index >= GetOrgIndex())
        return false;
    const QRect view = m_views.value(index).rect;
    // One point outside keeps the whole shape in the store. A record without points counts as
    // inside.
    for (const MRK_NORM_POINT& p : record.points) {
        const QPoint pixel = QPointF(double(p.x) * m_orgPicture.width(), double(p.y) * m_orgPicture.height()).toPoint();
        if (!view.contains(pixel))
            return false;
    }
    return true;
}

QPointF ImageSlicer::CalcSubViewPt(int index, const QPointF& p, bool normalised) const
{
    if (!m_window || index < 0 || index >= GetOrgIndex() || !m_views.contains(index))
        return QPointF(0, 0);
    const QRect s = m_views.value(index).rect;
    const QRect w = m_views.value(GetOrgIndex()).rect;
    const QPointF real(p.x() * w.width(), p.y() * w.height());
    // In a picture 1000 wide, with a view at x 490 and 510 wide, 0.745 is pixel 745 and becomes
    // 255 / 510 = 0.5. CalcOrgPt reverses this.
    const QPointF result((real.x() - s.x()) / s.width(), (real.y() - s.y()) / s.height());
    MRK_DRAW_DEBUG(MRK_MODULE_IMAGE_SLICER) << "print pt = " << "ptReal:" << real << "fRet:" << result << "Rect:" << s;
    return normalised ? result : QPointF(0, 0);
}

QPointF ImageSlicer::CalcOrgPt(int index, const QPointF& p, bool normalised) const
{
    if (!m_window || index < 0 || index >= GetOrgIndex() || !m_views.contains(index))
        return QPointF(0, 0);
    if (normalised && p.x() > 1 && p.y() > 1)
        return QPointF(0, 0);
    const QRect s = m_views.value(index).rect;
    const QRect w = m_views.value(GetOrgIndex()).rect;
    if (!normalised)
        return QPointF(p.x() + s.x(), p.y() + s.y());
    const QPointF real(s.x() + s.width() * p.x(), s.y() + s.height() * p.y());
    return QPointF(real.x() / w.width(), real.y() / w.height());
}

// Drops the stored shapes without giving them to the window; RestoreOrgView is the call that hands
// them back.
void ImageSlicer::Reset()
{
    m_initialised = false;
    m_current = -1;
    m_window = nullptr;
    m_orgPicture = QImage();
    m_viewPicture = QImage();
    m_views.clear();
    m_grid = QPoint(1, 1);
    m_store.clear();
}
