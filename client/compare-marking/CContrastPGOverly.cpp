/*
 * Keeps the rectangles of one picture as fractions of its size and lets the pointer edit them.
 * Stored marks sit in a fixed array of slots, while m_current is the working copy that pointer
 * events change; a slot whose current flag is set is represented by m_current and is skipped when
 * painting and saving. Moves without a button held choose the edit state, a press starts or
 * finishes a drawing or begins a drag, and the release writes the drag back to the slot.
 * Rectangles finished here or received through setSelectRect pass the same size check and enter a
 * slot through commitCurrent.
 */
#include "compare-marking/CContrastPGOverly.h"

#include "mark-editing/MarkGeometry.h"
#include "mark-editing/CDeleteMarkBtn.h"
#include "mark-editing/MarkEditingResources.h"

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace {

const char *const kOverlayNoTargetName = "无目标";
const int kOverlayPlateWidth = 34;
const int kOverlayPlateHeight = 24;

// The last number is the alpha: an ordinary mark has a fill of 0 and shows just its outline, while
// the selected one is filled at 51 of 255, or 20 percent, so the picture stays visible beneath it.
const QColor kOverlayMarkOutline(48, 143, 240, 255);
const QColor kOverlayMarkFill(255, 255, 255, 0);
const QColor kOverlaySelectedOutline(255, 199, 48, 255);
const QColor kOverlaySelectedFill(255, 199, 48, 51);
const QColor kOverlayPlateColour(0, 0, 0, 153);

// Sorts the corners first, since a mark may hold them in either order. The comparisons are strict,
// so a point exactly on an edge is outside and a rectangle without width or height is never hit.
bool insideOverlayMark(const _MarkRect_ &rect, const MARK_POINT &point)
{
    const float left = std::min(rect.x1, rect.x2);
    const float right = std::max(rect.x1, rect.x2);
    const float top = std::min(rect.y1, rect.y2);
    const float bottom = std::max(rect.y1, rect.y2);
    return point.x > left && point.x < right && point.y > top && point.y < bottom;
}

// Compares on one axis, both ends included: with the corner at pixel 200 and a reach of 8, pointer
// pixels 192 to 208 count as near.
bool nearOverlayCorner(int a, int b)
{
    const int difference = a - b;
    return difference >= -CContrastPGOverly::kCornerReach && difference <= CContrastPGOverly::kCornerReach;
}

// The corners are sorted because m_current can be inverted while a corner is dragged, which would
// otherwise give the QRect a negative size.
QRect overlayPixelRect(const _MarkRect_ &rect, int width, int height)
{
    const int left = markgeom::toPixel(std::min(rect.x1, rect.x2), width);
    const int top = markgeom::toPixel(std::min(rect.y1, rect.y2), height);
    const int right = markgeom::toPixel(std::max(rect.x1, rect.x2), width);
    const int bottom = markgeom::toPixel(std::max(rect.y1, rect.y2), height);
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

CContrastPGOverly::CContrastPGOverly(QWidget *parent)
    : QWidget(parent)
{
    initMarkEditingResources();
    m_pressPoint.x = 0.0f;
    m_pressPoint.y = 0.0f;
    m_crosshair.x = 0.0f;
    m_crosshair.y = 0.0f;
    setCursor(Qt::CrossCursor);
    // Without tracking, Qt sends move events just while a button is held, and both hovering and
    // the drawing between two clicks need them with the button up.
    setMouseTracking(true);
    // The picture below shows through.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 255, 0));
    setPalette(palette);

    m_deleteBtn = new CDeleteMarkBtn(this);
    m_deleteBtn->setObjectName(QStringLiteral("ContrastDeleteMarkBtn"));
    m_deleteBtn->resize(24, 24);
    m_deleteBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/Delete_white.svg")));
    m_deleteBtn->setIconSize(QSize(24, 24));
    m_deleteBtn->setFlat(true);
    m_deleteBtn->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    m_deleteBtn->setIndex(-1);
    m_deleteBtn->hide();
    connect(m_deleteBtn, &CDeleteMarkBtn::deleteMarkIndex, this, &CContrastPGOverly::HandleDeleteSelectMark);
}

// ---- Rules -----------------------------------------------------------------------------

MARK_POINT CContrastPGOverly::toFraction(const QPoint &pos) const
{
    return markgeom::toFraction(pos, size());
}

// Measures in picture pixels, so the result does not depend on the size of the widget. On a 1920 x
// 1080 picture a mark of 0.01 by 0.01 gives 19 by 10 after truncation and fails on its height. A
// picture size of 0 x 0 makes both sides 0.
bool CContrastPGOverly::bigEnough(const _MarkRect_ &rect) const
{
    const int width = static_cast<int>(std::fabs(rect.x2 - rect.x1) * static_cast<float>(m_pictureWidth));
    const int height = static_cast<int>(std::fabs(rect.y2 - rect.y1) * static_cast<float>(m_pictureHeight));
    return width >= kMinimumSidePixels && height >= kMinimumSidePixels;
}

// Returns the lowest empty slot, so the place of a deleted mark is reused before higher ones; -1
// means that all are taken.
int CContrastPGOverly::freeSlot() const
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (!m_slots[slot].exists)
            return slot;
    }
    return -1;
}

// Changes the index here and in the delete button together, so that a click on the button deletes
// the mark that is selected. The current flags of the slots are left to the caller.
void CContrastPGOverly::setCurrentIndex(int index)
{
    m_currentIndex = index;
    m_deleteBtn->setIndex(index);
}

bool CContrastPGOverly::commitCurrent()
{
    const int slot = freeSlot();
    if (slot < 0) {
        m_current.exists = false;
        return false;
    }
    m_current.exists = true;
    m_current.current = true;
    m_slots[slot] = m_current;
    setCurrentIndex(slot);
    return true;
}

// ---- Operations ----------------------------------------------------------------------------

void CContrastPGOverly::setPictureSize(int width, int height)
{
    m_pictureWidth = width;
    m_pictureHeight = height;
}

void CContrastPGOverly::setDataSetTagInfo(int markType, _DataSetTagInfo_ tagInfo)
{
    m_shapeKind = markType;
    m_tagInfo = std::move(tagInfo);
}

// Slot numbers follow the positions in the record: a mark of another shape leaves its slot empty,
// and marks from position kSlotCount on are not loaded. No mark is selected afterwards.
void CContrastPGOverly::setPicInfo(_DownloadPicInfo_ picInfo)
{
    m_current = _MarkRect_();
    m_noTarget = false;
    const std::vector<_PicMark_> &marks = picInfo.marks;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        m_slots[slot] = _MarkRect_();
        if (slot >= static_cast<int>(marks.size()) || marks[slot].shape != MARKTYPE_RECT)
            continue;
        _MarkRect_ &mark = m_slots[slot];
        markgeom::setCoordinates(mark, marks[slot].rect);
        // The label inside the rectangle wins; the label of the mark itself is used when that one
        // has no name.
        mark.markLabel = marks[slot].rect.markLabel.labelName.empty() ? marks[slot].markLabel
                                                                      : marks[slot].rect.markLabel;
        mark.exists = true;
    }
    // A single rectangle with the no-target label switches the layer to a display mode: it moves
    // from slot 0 to m_current, and the mouse handlers and getMarkInfo check m_noTarget before
    // anything else they do with marks.
    if (marks.size() == 1 && m_slots[0].exists && m_slots[0].markLabel.labelName == kOverlayNoTargetName) {
        m_noTarget = true;
        m_slots[0].exists = false;
        m_current = m_slots[0];
        m_current.exists = true;
    }
    m_editState = StateIdle;
    setCurrentIndex(-1);
    update();
}

void CContrastPGOverly::clearMark()
{
    for (_MarkRect_ &slot : m_slots)
        slot = _MarkRect_();
    m_current.exists = false;
    m_editState = StateIdle;
    update();
}

// Replaces the mark list of the record and leaves its other fields alone. Each rectangle is
// normalised on the way out, since grabCorner can leave m_current with swapped corners.
bool CContrastPGOverly::getMarkInfo(_DownloadPicInfo_ &picInfo, QString &message)
{
    picInfo.marks.clear();
    auto append = [&picInfo](const _MarkRect_ &rect) {
        _PicMark_ mark;
        mark.shape = MARKTYPE_RECT;
        const _MarkRect_ shape = markgeom::normalised(rect);
        markgeom::setCoordinates(mark.rect, shape);
        mark.rect.markLabel = rect.markLabel;
        mark.markLabel = rect.markLabel;
        picInfo.marks.push_back(mark);
    };
    if (m_noTarget) {
        if (m_current.exists)
            append(m_current);
        message = QString::fromUtf8("设置为无目标成功");
        return true;
    }
    if (m_current.exists)
        append(m_current);
    // The slot flagged as current is left out because m_current, appended above, is its live copy;
    // without the test that mark would be saved twice.
    for (const _MarkRect_ &slot : m_slots) {
        if (slot.exists && !slot.current)
            append(slot);
    }
    message = QString::fromUtf8("保存成功");
    return true;
}

// Searches upwards from the selected slot and wraps round: from slot 62 of 64 it tries 63, then 0,
// 1 and so on. Without a selection it starts at slot 0. When no other mark is found, nothing
// changes.
void CContrastPGOverly::selectNextMark()
{
    int found = -1;
    for (int step = 1; step <= kSlotCount; ++step) {
        const int slot = m_currentIndex >= 0 ? (m_currentIndex + step) % kSlotCount : step - 1;
        if (m_currentIndex >= 0 && slot == m_currentIndex)
            break;
        if (m_slots[slot].exists && !m_slots[slot].current) {
            found = slot;
            break;
        }
    }
    if (found < 0)
        return;
    if (m_currentIndex >= 0 && m_currentIndex < kSlotCount) {
        // The working copy returns to its slot before m_current is overwritten, and the cleared
        // flag lets that slot be painted and saved by itself again.
        m_slots[m_currentIndex] = m_current;
        m_slots[m_currentIndex].exists = true;
        m_slots[m_currentIndex].current = false;
    }
    m_current = m_slots[found];
    m_slots[found].current = true;
    setCurrentIndex(found);
    update();
}

void CContrastPGOverly::deleteCurMark()
{
    HandleDeleteSelectMark(m_currentIndex, QString(), QString());
}

// Serves both the delete button and deleteCurMark; the range check makes a call with index -1,
// meaning no selection, do nothing. The empty rectangle sent at the end replaces the one last
// reported through SelectRect.
void CContrastPGOverly::HandleDeleteSelectMark(int index, QString strTagID, QString strItemID)
{
    Q_UNUSED(strTagID);
    Q_UNUSED(strItemID);
    if (index < 0 || index >= kSlotCount)
        return;
    m_slots[index] = _MarkRect_();
    m_current.exists = false;
    emit ChangeMark();
    setCurrentIndex(-1);
    bool anyLeft = m_current.exists;
    for (const _MarkRect_ &slot : m_slots)
        anyLeft = anyLeft || (slot.exists && !slot.current);
    if (!anyLeft)
        emit DeleteAllMark();
    update();
    emit SelectRect(_MarkRect_());
}

// The current flag of the incoming rectangle decides the path: set, it is a preview that takes no
// slot; clear, it is finished and is stored if it is big enough. Either way the mark selected
// before goes back to being drawn from its slot.
void CContrastPGOverly::setSelectRect(_MarkRect_ rect)
{
    markgeom::setCoordinates(m_current, markgeom::normalised(rect));
    m_current.exists = true;
    if (rect.current) {
        // Still being drawn on the background picture: shown here only.
        if (m_currentIndex != -1) {
            if (m_currentIndex < kSlotCount)
                m_slots[m_currentIndex].current = false;
            setCurrentIndex(-1);
        }
        m_current.current = false;
        update();
        return;
    }
    if (m_currentIndex >= 0 && m_currentIndex < kSlotCount)
        m_slots[m_currentIndex].current = false;
    // MarkSuccess and ChangeMark are sent just when a slot was filled. A rectangle below the
    // minimum side is dropped, and ClearBGMark reports that to the owner.
    if (bigEnough(m_current)) {
        if (commitCurrent()) {
            emit MarkSuccess();
            emit ChangeMark();
        }
    } else {
        m_current.exists = false;
        emit ClearBGMark();
    }
    update();
}

void CContrastPGOverly::setMousePos(float x, float y)
{
    m_crosshair.x = x;
    m_crosshair.y = y;
    update();
}

void CContrastPGOverly::clearSelectRect()
{
    m_current.exists = false;
    update();
}

_MarkRect_ CContrastPGOverly::slotMark(int slot) const
{
    return slot >= 0 && slot < kSlotCount ? m_slots[slot] : _MarkRect_();
}

// Counts slots, so neither an unfinished drawing nor the rectangle of a no-target picture is
// included.
int CContrastPGOverly::markCount() const
{
    int count = 0;
    for (const _MarkRect_ &slot : m_slots)
        count += slot.exists ? 1 : 0;
    return count;
}

// ---- Pointer ------------------------------------------------------------------------------------

void CContrastPGOverly::mouseMoveEvent(QMouseEvent *event)
{
    const MARK_POINT point = toFraction(event->pos());
    m_crosshair = point;
    emit MoveMousePos(point);
    if (m_noTarget)
        return;
    // Tested before the held button, because a drawing runs from one press to the next and follows
    // the pointer with the button up or down.
    if (m_editState == StateDrawing) {
        m_current.exists = true;
        m_current.markLabel = _MarkLabel_();
        m_current.x2 = point.x;
        m_current.y2 = point.y;
        update();
        emit SelectRect(m_current);
        return;
    }
    if (m_buttonHeld) {
        if (m_editState == StateOnMark) {
            if (m_currentIndex < 0 || m_currentIndex >= kSlotCount)
                return;
            const float dx = point.x - m_pressPoint.x;
            const float dy = point.y - m_pressPoint.y;
            // Starts from the untouched slot on each move and adds the whole distance since the
            // press, so repeated events do not add up. Pressing at 0.30 and moving to 0.35 and
            // then 0.40 shifts the mark by 0.10, not 0.15.
            m_current = m_slots[m_currentIndex];
            m_current.x1 += dx;
            m_current.x2 += dx;
            m_current.y1 += dy;
            m_current.y2 += dy;
            update();
            emit ChangeMark();
            emit SelectRect(m_current);
        } else if (m_editState == StateOnCorner) {
            m_current.x2 = point.x;
            m_current.y2 = point.y;
            update();
            emit ChangeMark();
            emit SelectRect(m_current);
        }
        return;
    }
    hover(point);
}

// Where marks overlap, the lowest slot under the pointer wins. The state set here is what the next
// press and drag act on: idle starts a new drawing, on a mark moves it, and grabCorner may turn
// that into a corner drag.
void CContrastPGOverly::hover(const MARK_POINT &point)
{
    int winner = -1;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (m_slots[slot].exists && insideOverlayMark(m_slots[slot], point)) {
            winner = slot;
            break;
        }
    }
    if (winner < 0) {
        setCursor(Qt::ArrowCursor);
        m_editState = StateIdle;
        update();
        return;
    }
    setCursor(Qt::SizeAllCursor);
    m_editState = StateOnMark;
    if (winner != m_currentIndex) {
        // Clears the flag of the old slot before m_current is reloaded; otherwise the old mark
        // would vanish from painting and saving.
        if (m_currentIndex >= 0 && m_currentIndex < kSlotCount)
            m_slots[m_currentIndex].current = false;
        setCurrentIndex(winner);
        m_slots[winner].current = true;
        m_current = m_slots[winner];
        emit SelectRect(m_current);
    }
    m_crosshair = point;
    grabCorner();
    update();
}

// Puts the corner near the pointer into x2, y2 and the opposite one into x1, y1, so the drag code
// needs to change x2 and y2 alone. For a mark from (0.2, 0.3) to (0.6, 0.7) taken at its first
// corner, x1, y1 become 0.6, 0.7 and x2, y2 become 0.2, 0.3.
void CContrastPGOverly::grabCorner()
{
    const int w = width();
    const int h = height();
    const int px = markgeom::toPixel(m_crosshair.x, w);
    const int py = markgeom::toPixel(m_crosshair.y, h);
    const float x1 = m_current.x1, y1 = m_current.y1, x2 = m_current.x2, y2 = m_current.y2;
    bool found = false;
    float grabbedX = 0, grabbedY = 0, oppositeX = 0, oppositeY = 0;
    if (nearOverlayCorner(px, markgeom::toPixel(x1, w))) {
        if (nearOverlayCorner(py, markgeom::toPixel(y1, h))) {
            found = true, grabbedX = x1, grabbedY = y1, oppositeX = x2, oppositeY = y2;
        } else if (nearOverlayCorner(py, markgeom::toPixel(y2, h))) {
            found = true, grabbedX = x1, grabbedY = y2, oppositeX = x2, oppositeY = y1;
        }
    } else if (nearOverlayCorner(px, markgeom::toPixel(x2, w))) {
        if (nearOverlayCorner(py, markgeom::toPixel(y1, h))) {
            found = true, grabbedX = x2, grabbedY = y1, oppositeX = x1, oppositeY = y2;
        } else if (nearOverlayCorner(py, markgeom::toPixel(y2, h))) {
            found = true, grabbedX = x2, grabbedY = y2, oppositeX = x1, oppositeY = y1;
        }
    }
    if (!found)
        return;
    m_current.x1 = oppositeX;
    m_current.y1 = oppositeY;
    m_current.x2 = grabbedX;
    m_current.y2 = grabbedY;
    m_editState = StateOnCorner;
    setCursor(Qt::CrossCursor);
}

// In the idle state a press sets the first corner, and the next press sets the second and files
// the mark. Over a mark or a corner it just records the press point and the held button for the
// drag.
void CContrastPGOverly::mousePressEvent(QMouseEvent *event)
{
    if (m_noTarget)
        return;
    const MARK_POINT point = toFraction(event->pos());
    m_pressPoint = point;
    m_buttonHeld = true;
    if (m_editState == StateIdle) {
        if (m_currentIndex >= 0 && m_currentIndex < kSlotCount)
            m_slots[m_currentIndex].current = false;
        setCurrentIndex(-1);
        m_editState = StateDrawing;
        m_current.exists = true;
        m_current.current = false;
        m_current.x1 = m_current.x2 = point.x;
        m_current.y1 = m_current.y2 = point.y;
        return;
    }
    if (m_editState != StateDrawing)
        return;
    m_current.exists = true;
    m_current.current = false;
    m_current.markLabel = _MarkLabel_();
    m_current.x2 = markgeom::clampUnit(point.x);
    m_current.y2 = markgeom::clampUnit(point.y);
    m_current = markgeom::normalised(m_current);
    if (bigEnough(m_current)) {
        if (commitCurrent()) {
            emit MarkSuccess();
            emit ChangeMark();
        }
    } else {
        setCurrentIndex(-1);
        m_current.exists = false;
        emit ClearBGMark();
    }
    m_editState = StateIdle;
    update();
}

// Ends a drag by writing it to the slot, which stayed unchanged while the pointer moved. A release
// during a drawing changes no rectangle, since the second press finishes it.
void CContrastPGOverly::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_noTarget)
        return;
    m_buttonHeld = false;
    const MARK_POINT point = toFraction(event->pos());
    const bool slotCurrent = m_currentIndex >= 0 && m_currentIndex < kSlotCount;
    if (m_editState == StateOnMark) {
        if (!slotCurrent)
            return;
        _MarkRect_ moved = m_slots[m_currentIndex];
        const float dx = point.x - m_pressPoint.x;
        const float dy = point.y - m_pressPoint.y;
        moved.x1 += dx;
        moved.x2 += dx;
        moved.y1 += dy;
        moved.y2 += dy;
        markgeom::shiftInside(moved);
        markgeom::setCoordinates(m_slots[m_currentIndex], moved);
        m_current = moved;
        update();
    } else if (m_editState == StateOnCorner) {
        m_editState = StateOnMark;
        m_current.x2 = markgeom::clampUnit(point.x);
        m_current.y2 = markgeom::clampUnit(point.y);
        if (slotCurrent) {
            // A corner drag that leaves the mark too small is undone by taking the stored
            // rectangle back from the slot.
            if (bigEnough(m_current)) {
                const _MarkRect_ shape = markgeom::normalised(m_current);
                markgeom::setCoordinates(m_slots[m_currentIndex], shape);
                markgeom::setCoordinates(m_current, shape);
            } else {
                m_current = m_slots[m_currentIndex];
                m_current.exists = true;
            }
        }
        emit SelectRect(m_current);
        setCursor(Qt::ArrowCursor);
        update();
    }
}

void CContrastPGOverly::leaveEvent(QEvent *event)
{
    // Moves the crosshair off the picture and reports that position, so the owner can pass it on
    // as well.
    m_crosshair.x = -1.0f;
    m_crosshair.y = -1.0f;
    emit MoveMousePos(m_crosshair);
    update();
    QWidget::leaveEvent(event);
}

// ---- Painting ----------------------------------------------------------------------------------

void CContrastPGOverly::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    const int w = width();
    const int h = height();
    QPainter painter(this);

    auto drawMark = [&painter, w, h](const _MarkRect_ &rect, bool selected) {
        painter.setPen(QPen(selected ? kOverlaySelectedOutline : kOverlayMarkOutline, selected ? 3 : 2, Qt::SolidLine));
        painter.setBrush(QBrush(selected ? kOverlaySelectedFill : kOverlayMarkFill, Qt::SolidPattern));
        painter.drawRect(overlayPixelRect(rect, w, h));
    };
    // Places the plate above the mark if there is room, else below it, else inside it. A top of
    // 100 puts it at 74, and a top of 10 with a bottom of 300 puts it at 302 in a widget 400 high,
    // but at 12 in one 320 high. The returned corner also positions the delete button.
    auto drawPlate = [this, &painter, h](const QRect &rect) {
        const int left = rect.left();
        const int top = rect.top();
        const int bottom = rect.top() + rect.height();
        QPoint corner(left, bottom + 2);
        if (top >= kOverlayPlateHeight)
            corner = QPoint(left, top - 26);
        else if (h - bottom <= kOverlayPlateHeight)
            corner = QPoint(left + 2, top + 2);
        painter.setPen(QPen(kOverlayPlateColour, 0));
        painter.setBrush(QBrush(kOverlayPlateColour, Qt::SolidPattern));
        painter.drawRoundedRect(QRect(corner, QSize(kOverlayPlateWidth, kOverlayPlateHeight)), 2, 2, Qt::AbsoluteSize);
        return corner;
    };

    if (m_noTarget) {
        drawMark(m_current, true);
        drawPlate(overlayPixelRect(m_current, w, h));
        m_deleteBtn->hide();
        return;
    }
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (m_slots[slot].exists && !m_slots[slot].current)
            drawMark(m_slots[slot], slot == m_currentIndex);
    }
    if (m_current.exists) {
        drawMark(m_current, true);
        const QPoint corner = drawPlate(overlayPixelRect(m_current, w, h));
        m_deleteBtn->move(corner);
        m_deleteBtn->show();
    } else {
        m_deleteBtn->hide();
    }
    const int x = markgeom::toPixel(m_crosshair.x, w);
    const int y = markgeom::toPixel(m_crosshair.y, h);
    painter.setPen(QPen(QColor(255, 255, 255, 255), 1, Qt::DotLine));
    if (x > 0 && x < w)
        painter.drawLine(x, 0, x, h);
    if (y > 0 && y < h)
        painter.drawLine(0, y, w, y);
}
