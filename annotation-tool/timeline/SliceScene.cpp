/*
 * Lays out and drives the time line: items are placed by the ruler's pixels per frame, so a new
 * slice or width must go through CalculateResolution before LayoutItems. The list under key 1
 * holds the track item at position 0 and the flags from 1 on, which the static casts rely on.
 * Mouse seeks pass through seekToX to the container and back into the layout. Flag presses change
 * the selection, and deletion sends the selected frames out as signals; the flags themselves
 * change when UpdateFrameFlags gets a new list.
 */
#include "SliceScene.h"

#include "EditTimePos.h"
#include "EditWndContainer.h"
#include "FrameFlag.h"
#include "KeyModifiers.h"
#include "SliceBkgItem.h"
#include "TimeRulerItem.h"
#include "VideoSliceItem.h"

#include <QDebug>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>

namespace {

constexpr double kTrackY = 26;
constexpr double kFlagY = 41;
constexpr double kTrackBackgroundY = 24;
constexpr double kTrackBackgroundHeight = 34;
constexpr double kDragStep = 3;

} // namespace

SliceScene::SliceScene(EditWndContainer *container)
    : QGraphicsScene(container)
    , m_container(container)
{
    InitScene();
}

SliceScene::~SliceScene() = default;

void SliceScene::InitScene()
{
    // Thousands of flags move on every zoom: an index would be rebuilt more
    // often than it is asked.
    setItemIndexMethod(QGraphicsScene::NoIndex);
    m_tracks.insert(1, QList<SliceItemBase *>());
    if (!connect(this, &QGraphicsScene::sceneRectChanged, this, &SliceScene::On_SceneRectChanged))
        qDebug() << "SliceScene InitScene 信号槽关联失败";
    const QRectF rect = sceneRect();
    m_background = new SliceBkgItem(rect.width(), rect.height(), Qt::gray);
    addItem(m_background);
    m_background->setZValue(0);
    m_trackBackground = new SliceBkgItem(rect.width(), kTrackBackgroundHeight, QColor(59, 59, 59, 255));
    addItem(m_trackBackground);
    m_trackBackground->setPos(0, kTrackBackgroundY);
    m_trackBackground->setZValue(1);
    m_ruler = new TimeRulerItem(this);
    addItem(m_ruler);
    m_ruler->setZValue(1);
    if (!connect(m_ruler, &TimeRulerItem::Sig_LimitZoomOut, this, &SliceScene::On_LimitZoomOut))
        qDebug() << "SliceScene InitScene 信号槽关联失败";
    m_cursor = new EditTimePos(this);
    addItem(m_cursor);
    m_cursor->setZValue(4);
    m_cursor->hide();
}

void SliceScene::logMissingTrack() const
{
    qDebug() << "SliceScene::LayoutItems " << 1 << "轨道没有添加成功";
}

VideoSliceItem *SliceScene::TrackItem() const
{
    const QList<SliceItemBase *> items = track();
    return items.isEmpty() ? nullptr : static_cast<VideoSliceItem *>(items.first());
}

// Includes flags parked with frame -1, so callers must test for them.
QList<FrameFlag *> SliceScene::FrameFlags() const
{
    QList<FrameFlag *> flags;
    const QList<SliceItemBase *> items = track();
    for (int i = 1; i < items.size(); ++i)
        flags.append(static_cast<FrameFlag *>(items.at(i)));
    return flags;
}

bool SliceScene::AddSliceItem(const SliceInfo &info)
{
    m_sliceInfo = info;
    // Cleared before the ruler calculates, so a limit signalled for the new slice stays set.
    m_limitZoomIn = false;
    if (track().isEmpty()) {
        auto *item = new VideoSliceItem(info, this);
        item->setPos(0, kTrackY);
        item->setZValue(2);
        item->setVisible(true);
        addItem(item);
        track().append(item);
    } else {
        track().first()->m_sliceInfo = info;
    }
    m_ruler->m_slice = info;
    m_ruler->CalculateResolution(sceneRect().width());
    return LayoutItems();
}

bool SliceScene::LayoutItems()
{
    if (track().isEmpty() || !m_cursor || !m_ruler) {
        logMissingTrack();
        return false;
    }
    SliceItemBase *trackItem = track().first();
    m_ruler->PrepareGeometryChange();
    m_ruler->setPos(0, 0);
    m_ruler->setZValue(2);
    m_ruler->show();
    if (!m_ruler->HasScale()) {
        // No scale for this slice (too long for the ruler): an empty time
        // line rather than items placed by a zero scale.
        m_cursor->hide();
        trackItem->hide();
        for (FrameFlag *flag : FrameFlags())
            flag->hide();
        m_ruler->update();
        return false;
    }
    m_cursor->show();
    m_ruler->update();

    const double ppf = m_ruler->PixelsPerFrame();
    const QList<SliceItemBase *> &items = track();
    // Where flags stand closer than a pixel (a long video seen whole), one
    // flag per pixel column is shown: the others would be painted over it
    // pixel for pixel. Selected flags always show. Hidden ones stay in the
    // track, selectable by range and deletable as before.
    QVector<bool> columnTaken(int(qMax(0.0, sceneRect().width())) + 16, false);
    for (int i = 1; i < items.size(); ++i) {
        auto *flag = static_cast<FrameFlag *>(items.at(i));
        // The flag is 10 wide, so its centre lies at x + 5, on the 7 pixel margin plus the frame's
        // offset: frame 10 at 4 pixels per frame gives x 42 and centre 47.
        const double x = flag->m_frame * ppf + 2;
        flag->setPos(x, kFlagY);
        bool shown = flag->m_frame != -1 && !m_hidden;
        if (shown && !flag->m_selected) {
            // At 0.25 pixels per frame, frames 0 to 3 give x 2 to 2.75, all column 2, so the first
            // in the list shows; frame 4 starts column 3. Columns outside the table are not
            // thinned.
            const int column = int(x);
            if (column >= 0 && column < columnTaken.size()) {
                shown = !columnTaken.at(column);
                columnTaken[column] = true;
            }
        }
        flag->setVisible(shown);
        flag->update();
    }
    trackItem->SetPixelsPerFrame(ppf);
    const double width = sceneRect().width();
    if (width - trackItem->Width() >= 0.01 && width > 0)
        trackItem->SetWidth(width);
    trackItem->setPos(0, kTrackY);
    trackItem->setZValue(2);
    trackItem->show();
    // Comes last because the code above shows the cursor, ruler and track again.
    if (m_hidden) {
        m_cursor->hide();
        m_ruler->hide();
        trackItem->hide();
    }
    m_cursor->setPos(m_cursor->m_frame * ppf, 0);
    return true;
}

void SliceScene::UpdateFrameFlags(const FrameList &frames)
{
    if (track().isEmpty()) {
        logMissingTrack();
        return;
    }
    const bool sequence = m_sliceInfo.type == Timeline::kSliceTypeSequence;
    const int type = sequence ? Timeline::kSliceTypeSequence : Timeline::kSliceTypeVideo;
    // Counted before the loop appends: with five flags and three frames, positions 1 to 3 are
    // rewritten, and 4 and 5 get frame -1, which LayoutItems hides.
    const int held = track().size() - 1;
    for (int i = 0; i < frames.size(); ++i) {
        const int frame = frames.at(i).first;
        const int count = frames.at(i).second;
        FrameFlag *flag = nullptr;
        if (i < held) {
            flag = static_cast<FrameFlag *>(track().at(i + 1));
            flag->m_type = type;
            flag->update();
        } else {
            flag = new FrameFlag(m_sliceInfo, this, type);
            // Connected once at creation; connecting a reused flag again would run the slots twice
            // per signal.
            connect(flag, &FrameFlag::Sig_DeleteFrameInfo, this, &SliceScene::On_DeleteFrameInfo);
            connect(flag, &FrameFlag::Sig_FramePressed, this, &SliceScene::On_FramePressed);
            addItem(flag);
            track().append(flag);
        }
        if (sequence)
            flag->m_picturePath = m_container ? m_container->GetPicturePath(frame) : QString();
        flag->m_frame = frame;
        flag->m_targetCount = count;
        // The flag may now stand for another frame, so an old selection must not carry over.
        flag->m_selected = false;
    }
    for (int position = frames.size() + 1; position < track().size(); ++position) {
        auto *flag = static_cast<FrameFlag *>(track().at(position));
        flag->m_frame = -1;
        flag->update();
    }
    LayoutItems();
}

// Moves the cursor without telling the container, unlike seekToX. The position is set here too
// because LayoutItems may return early. The frame is not range checked.
void SliceScene::SetCurFramePos(int frame)
{
    if (!m_ruler || !m_cursor)
        return;
    m_cursor->setPos(frame * m_ruler->PixelsPerFrame(), 0);
    m_cursor->m_frame = frame;
    LayoutItems();
}

void SliceScene::ZoomScene(float factor)
{
    if (!m_ruler)
        return;
    // The product of the zoom steps so far, 1 being the base width; halving at 1 would give 0.5
    // and is refused.
    const float zoom = factor * m_zoomFactor;
    if (zoom < 1.0f)
        return;
    m_zoomFactor = zoom;
    // Multiplies the current width by this step alone: 800 becomes 1600, then 3200 while
    // m_zoomFactor reads 4. The change also runs On_SceneRectChanged before this call returns.
    setSceneRect(0, 0, factor * sceneRect().width(), m_sceneHeight);
    if (track().isEmpty())
        return;
    track().first()->SetWidth(sceneRect().width());
    m_ruler->CalculateResolution(sceneRect().width());
    LayoutItems();
}

void SliceScene::On_SceneRectChanged(const QRectF &rectScene)
{
    m_background->SetSize(rectScene.width(), rectScene.height());
    m_background->update();
    m_background->setPos(0, 0);
    m_trackBackground->SetSize(rectScene.width(), kTrackBackgroundHeight);
    m_trackBackground->update();
    m_trackBackground->setPos(0, kTrackBackgroundY);
    if (m_ruler) {
        m_ruler->CalculateResolution(sceneRect().width());
        LayoutItems();
    }
}

void SliceScene::On_LimitZoomOut()
{
    // Recorded here but not read by ZoomScene; AddSliceItem clears it, as does a wheel zoom out
    // that halves the scene.
    m_limitZoomIn = true;
}

int SliceScene::GetFirstVisibleFrame() const
{
    const QList<QGraphicsView *> list = views();
    if (list.isEmpty() || !m_ruler->HasScale())
        return 0;
    const double x = list.first()->mapToScene(QPoint(0, 0)).x();
    // Milliseconds per pixel over milliseconds per frame is frames per pixel: 10 / 40 = 0.25, so x
    // 407, less the margin of 7, is frame 100. Negative results from within the margin become 0.
    const int frame = int(m_ruler->MsPerPixel() / double(m_ruler->m_slice.frameInterval) * (x - Timeline::kLeftMargin));
    return frame <= 0 ? 0 : frame;
}

int SliceScene::GetLastVisibleFrame() const
{
    const int last = int(m_ruler->m_slice.frameCount) - 1;
    const QList<QGraphicsView *> list = views();
    if (list.isEmpty() || !m_ruler->HasScale())
        return last;
    const QRect rect = list.first()->rect();
    // right - left + 1 is the view's width, so this is the first x past its right edge.
    const double x = list.first()->mapToScene(QPoint(rect.right() - rect.left() + 1, 0)).x();
    const int frame = m_ruler->FrameAtX(x);
    return frame < int(m_ruler->m_slice.frameCount) ? frame : last;
}

void SliceScene::seekToX(double cursorX, int frame)
{
    // Where the mouse is; LayoutItems then snaps the cursor to m_frame times the scale, if there
    // is a track and a scale.
    m_cursor->setPos(cursorX, 0);
    m_cursor->m_frame = frame;
    if (m_container)
        m_container->SetCurFrameByMousePress(frame);
    LayoutItems();
}

void SliceScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mousePressEvent(event);
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPointF pos = event->scenePos();
    QRectF band = m_cursor->mapRectToScene(m_cursor->boundingRect());
    // Cut to the ruler's height, so the cursor's part over the track does not start a drag.
    band.setHeight(Timeline::kRulerHeight);
    if (band.contains(pos)) {
        m_dragging = true;
        m_lastDragPos = pos;
        return;
    }
    const QList<QGraphicsItem *> under = items(pos, Qt::IntersectsItemShape, Qt::DescendingOrder);
    if (under.isEmpty() || under.first() != m_ruler)
        return;
    int frame = 0;
    if (pos.x() < Timeline::kLeftMargin)
        frame = 0;
    else if (pos.x() > m_ruler->m_endMarkerX)
        frame = m_ruler->m_slice.endFrame - 1;
    else
        frame = m_ruler->FrameAtX(pos.x());
    seekToX(pos.x() - Timeline::kLeftMargin, frame);
}

void SliceScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseMoveEvent(event);
    const QPointF pos = event->scenePos();
    if (!(event->buttons() & Qt::LeftButton)) {
        if (sceneRect().contains(pos)) {
            m_ruler->m_hoverPos = pos;
            m_ruler->update();
        }
        return;
    }
    // Steps are measured from the last accepted position: from 100, 102 is ignored and 103 seeks.
    if (!m_dragging || qAbs(pos.x() - m_lastDragPos.x()) < kDragStep)
        return;
    m_lastDragPos = pos;
    const double endX = m_ruler->m_endMarkerX;
    if (pos.x() <= Timeline::kLeftMargin)
        seekToX(0, 0);
    else if (pos.x() < endX)
        seekToX(pos.x() - Timeline::kLeftMargin, m_ruler->FrameAtX(pos.x()));
    else
        seekToX(endX - Timeline::kLeftMargin, m_ruler->FrameAtX(endX));
}

void SliceScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    QGraphicsScene::mouseReleaseEvent(event);
    m_dragging = false;
}

void SliceScene::On_FramePressed(ulong frame)
{
    if (track().isEmpty()) {
        logMissingTrack();
        return;
    }
    const int pressed = int(frame);
    // A press without Shift sets the first anchor, one with Shift the second: 10, then Shift and
    // 25 selects 10 to 25, and Shift and 5 after that selects 5 to 10.
    if (TimelineKeyboardModifiers() & Qt::ShiftModifier)
        m_anchorSecond = pressed;
    else
        m_anchorFirst = pressed;
    const int low = qMin(m_anchorFirst, m_anchorSecond);
    const int high = qMax(m_anchorFirst, m_anchorSecond);
    for (FrameFlag *flag : FrameFlags()) {
        // Flags kept for reuse (frame -1) are not shown and never selected.
        if (flag->m_frame == -1)
            continue;
        const Qt::KeyboardModifiers modifiers = TimelineKeyboardModifiers();
        const bool wasSelected = flag->m_selected;
        const bool shift = modifiers & Qt::ShiftModifier;
        const bool ctrl = modifiers & Qt::ControlModifier;
        // Shift replaces the selection by the range; with Ctrl as well, the range is added to it.
        if (shift) {
            if (flag->m_frame >= low && flag->m_frame <= high)
                flag->m_selected = true;
            else if (!ctrl)
                flag->m_selected = false;
        } else if (flag->m_frame == pressed) {
            // Toggles, so a plain press on a selected flag clears it along with the others; Ctrl
            // stops here and leaves the rest as they were.
            flag->m_selected = !flag->m_selected;
            if (ctrl)
                break;
        } else if (!ctrl) {
            flag->m_selected = false;
        }
        // A deselected flag is not hidden here; the next LayoutItems may thin it out.
        if (flag->m_selected != wasSelected) {
            if (flag->m_selected && !m_hidden)
                flag->show(); // a flag left out for density shows once selected
            flag->update();
        }
    }
}

// Acts on the whole selection, whichever flag sent the signal.
void SliceScene::On_DeleteFrameInfo()
{
    if (track().isEmpty())
        logMissingTrack();
    QList<int> frames;
    for (FrameFlag *flag : FrameFlags()) {
        if (flag->m_selected && flag->m_frame != -1)
            frames.append(flag->m_frame);
        flag->m_selected = false;
    }
    // Sent after the loop, because a receiver calling UpdateFrameFlags would rewrite frames and
    // selection while they are being read.
    for (int frame : frames)
        emit Sig_DeleteFrameInfo(ulong(frame), 0, true);
    LayoutItems();
}
