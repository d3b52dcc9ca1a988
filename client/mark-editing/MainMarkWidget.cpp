/*
 * Lets the user draw, select, move, reshape and delete rectangles or four-cornered marks on a
 * transparent widget, in coordinates normalised to its size. Marks rest in fixed slots in m_marks;
 * the one worked on is lifted into an edited copy, which mouse moves change and a release writes
 * back. m_editState links the mouse handlers: 0 idle, 3 drawing a rectangle, 4 drawing a quad, 5
 * moving, 6 and 7 dragging a corner. Hovering picks 0, 5, 6 or 7 before a press, and a press in
 * state 0 starts 3 or 4. Set the tags before the picture, because loading looks tag ids up in
 * them.
 */
#include "mark-editing/MainMarkWidget.h"

#include "mark-editing/MarkGeometry.h"

#include "hub/ClientConstants.h"

#include "mark-editing/CDeleteMarkBtn.h"
#include "mark-editing/MarkEditingResources.h"

#include <QFontMetrics>
#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The grip is measured in widget pixels and kMinSide in picture pixels, so zooming changes neither
// how a corner is grabbed nor which rectangles are accepted.
const int kGrip = 8;        // pixels around a corner that grab it
const int kMinSide = 16;    // picture pixels of the smallest rectangle
const int kLabelHeight = 24;

float clamp01(float value)
{
    if (value >= 1.0f)
        return 1.0f;
    if (value <= 0.0f)
        return 0.0f;
    return value;
}

// Cross product of the edge a->b with a->p, the y axis pointing up.
double edgeSide(float ax, float ay, float bx, float by, float px, float py)
{
    // Taking each y from 1 turns the downward screen axis up, which fixes the sign: a point to the
    // right of the edge's direction on screen gives a negative value. For the edge (0,0) to (1,0)
    // and the point (0.5,0.5), ex = 1, ey = 0 and vy = -0.5, so the result is -0.5.
    const double ex = static_cast<double>(bx) - ax;
    const double ey = (1.0 - static_cast<double>(by)) - (1.0 - static_cast<double>(ay));
    const double vx = static_cast<double>(px) - ax;
    const double vy = (1.0 - static_cast<double>(py)) - (1.0 - static_cast<double>(ay));
    return ex * vy - ey * vx;
}

// Inside when the point lies strictly on the same side of every edge.
bool insidePolygon(const float (&xs)[4], const float (&ys)[4], const MARK_POINT &point)
{
    // For the square (0,0), (1,0), (1,1), (0,1) the point (0.5,0.5) gives -0.5 on all four edges
    // and is inside; (1.5,0.5) gives -0.5 on the first edge but +0.5 on the second and is outside.
    // Either sign will do, so the corners may run in either direction. A point on an edge gives 0
    // and counts as outside.
    int positive = 0;
    int negative = 0;
    for (int k = 0; k < 4; ++k) {
        const int next = (k + 1) % 4;
        const double side = edgeSide(xs[k], ys[k], xs[next], ys[next], point.x, point.y);
        if (side > 0)
            ++positive;
        else if (side < 0)
            ++negative;
    }
    return positive == 4 || negative == 4;
}

void emptyTag(_MarkLabel_ &tag)
{
    tag = _MarkLabel_();
}

void orderRect(_MarkRect_ &rect)
{
    // All four values are taken before one is written, because overwriting x1 first would spoil
    // the maximum that x2 needs.
    const float left = std::min(rect.x1, rect.x2);
    const float right = std::max(rect.x1, rect.x2);
    const float top = std::min(rect.y1, rect.y2);
    const float bottom = std::max(rect.y1, rect.y2);
    rect.x1 = left;
    rect.x2 = right;
    rect.y1 = top;
    rect.y2 = bottom;
}

} // namespace

MainMarkWidget::MainMarkWidget(QWidget *parent)
    : QWidget(parent)
{
    initMarkEditingResources();
    // The slots are allocated once, and the code below frees one by clearing its exists flag. A
    // slot number therefore stays with its mark until the mark is deleted or the picture changes.
    m_marks.rects.resize(kSlotCount);
    m_marks.quads.resize(kSlotCount);
    // The last colour value is the opacity out of 255: 0 leaves a normal mark unfilled, 51 tints
    // the selected one by a fifth, and 153 makes the label background 60 percent opaque.
    m_normal = {QColor(48, 143, 240), 2, QColor(255, 255, 255, 0)};
    m_selected = {QColor(255, 199, 48), 3, QColor(255, 199, 48, 51)};
    m_labelColour = QColor(0, 0, 0, 153);
    setCursor(Qt::CrossCursor);
    // Without tracking Qt sends moves only while a button is held. Hovering would then never
    // choose a mark, and each press would start a new one.
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 255, 0));
    setPalette(palette);

    m_deleteButton = new CDeleteMarkBtn(this);
    m_deleteButton->setFixedSize(24, 24);
    m_deleteButton->setStyleSheet(QStringLiteral("background-color:transparent;border:none;"));
    m_deleteButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/Delete_white.svg")));
    m_deleteButton->setIconSize(QSize(24, 24));
    // -1 fails the range test in deleteSlot, so a click before a mark was lifted deletes nothing.
    m_deleteButton->setIndex(-1);
    m_deleteButton->hide();
    connect(m_deleteButton, &CDeleteMarkBtn::deleteMarkIndex, this, &MainMarkWidget::HandleDeleteSelectMark);
}

// ---- Operations ---------------------------------------------------------------------

void MainMarkWidget::setDataSetTagInfo(int markType, const _DataSetTagInfo_ &tags)
{
    // Must come first, since isFlatTagKind and isTreeTagKind read the kind from m_tags.
    m_tags = tags;
    // A data set without a "无目标" tag must not keep the id of the one before.
    m_marks.noTargetId.clear();
    if (isFlatTagKind()) {
        for (const _BasicTag_ &tag : tags.basicTags) {
            if (tag.tagName == kNoTarget)
                m_marks.noTargetId = tag.tagID;
        }
    } else if (isTreeTagKind()) {
        for (const _BlendOfBlendTag_ &tag : tags.blendTags) {
            if (tag.tagName == kNoTarget)
                m_marks.noTargetId = tag.tagID;
        }
    }
    // New tags for the same shape keep the marks on screen; only a change of shape drops them.
    // Clearing comes last because with no-target on it builds the whole-picture box again, which
    // needs the new shape and the new tag id.
    if (markType != m_marks.shape) {
        m_marks.shape = markType;
        clearMark();
    }
}

void MainMarkWidget::setPicInfo(_DownloadPicInfo_ picture)
{
    m_marks.editRect.exists = false;
    m_marks.editQuad.exists = false;
    m_noTarget = false;
    const int count = static_cast<int>(picture.marks.size());
    // Mark number i goes to slot i of the array for its shape, and the same slot of the other
    // array is emptied. A picture with a rectangle, a quad and a rectangle thus fills rectangle
    // slots 0 and 2 and quad slot 1.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const _PicMark_ *mark = slot < count ? &picture.marks[static_cast<size_t>(slot)] : nullptr;
        _MarkRect_ &rect = m_marks.rects[slot];
        if (mark && mark->shape == MARKTYPE_RECT) {
            rect = mark->rect;
            rect.exists = true;
            rect.current = false;
            // The tag id is looked up by name in the present data set, and the first match wins. A
            // name without a match keeps the id that came with the picture.
            if (isFlatTagKind()) {
                for (const _BasicTag_ &tag : m_tags.basicTags) {
                    if (tag.tagName == rect.markLabel.labelName) {
                        rect.markLabel.labelTagId = tag.tagID;
                        break;
                    }
                }
            }
        } else {
            rect.exists = false;
            rect.current = false;
            emptyTag(rect.markLabel);
        }
        _MarkQuad_ &quad = m_marks.quads[slot];
        if (mark && mark->shape == MARKTYPE_QUAD) {
            quad = mark->quad;
            quad.cornerCount = 4;
            quad.exists = true;
            quad.current = false;
            if (isFlatTagKind()) {
                for (const _BasicTag_ &tag : m_tags.basicTags) {
                    if (tag.tagName == quad.markLabel.labelName) {
                        quad.markLabel.labelTagId = tag.tagID;
                        break;
                    }
                }
            }
        } else {
            quad.exists = false;
            quad.current = false;
        }
    }
    m_beyondSlots.clear();
    for (int at = kSlotCount; at < count; ++at) {
        // Marks past the last slot cannot be shown or edited here. They are kept aside so that
        // getMarkInfo can return them and saving does not lose them. An id they already have is
        // kept; only an empty one is filled in.
        _PicMark_ mark = picture.marks[static_cast<size_t>(at)];
        _MarkLabel_ &label = mark.shape == MARKTYPE_RECT ? mark.rect.markLabel : mark.quad.markLabel;
        if (isFlatTagKind() && label.labelTagId.empty()) {
            for (const _BasicTag_ &tag : m_tags.basicTags) {
                if (tag.tagName == label.labelName) {
                    label.labelTagId = tag.tagID;
                    break;
                }
            }
        }
        mark.markLabel = label;  // the core saves the tag from here
        m_beyondSlots.push_back(mark);
    }
    // No-target is recognised only when the tag is on the picture's single mark. The flag is set
    // directly, because setNoTarget would replace the loaded box with a newly made one. The mark
    // moves from slot 0 to the edited copy, where no-target painting and getMarkInfo look for it.
    if (count == 1) {
        const _PicMark_ &only = picture.marks.front();
        if (isRectMode() && only.rect.markLabel.labelName == kNoTarget) {
            m_noTarget = true;
            m_marks.editRect = only.shape == MARKTYPE_RECT ? m_marks.rects[0] : only.rect;  // tag id completed
            m_marks.rects[0].exists = false;
            m_marks.editRect.exists = true;
            m_marks.editRect.current = false;
        } else if (!isRectMode() && only.quad.markLabel.labelName == kNoTarget) {
            m_noTarget = true;
            m_marks.editQuad = only.shape == MARKTYPE_QUAD ? m_marks.quads[0] : only.quad;  // tag id completed
            m_marks.quads[0].exists = false;
            m_marks.editQuad.cornerCount = 4;
            m_marks.editQuad.exists = true;
            m_marks.editQuad.current = false;
        }
    }
    // A drawing begun on the previous picture must not go on in this one.
    m_editState = 0;
    m_marks.curIndex = -1;
    update();
}

void MainMarkWidget::setPicSize(int width, int height)
{
    // The size is needed for the smallest-rectangle test; while either side is 0, largeEnough
    // refuses every rectangle.
    m_picWidth = width;
    m_picHeight = height;
}

void MainMarkWidget::setSelectMarkTag(_MarkLabel_ tag)
{
    // When no tag could be assigned nothing has changed, so there is no repaint and no signal.
    if (!m_marks.assignTag(tag))
        return;
    update();
    emit ChangeMark();
}

void MainMarkWidget::makeNoTargetMark()
{
    m_marks.coverPicture(m_marks.noTargetTag());
    m_marks.setEditedExists(true);
}

void MainMarkWidget::setNoTarget(bool on)
{
    // A repeated call with the same value must stop here, as the loop below would otherwise wipe
    // the marks.
    if (on == m_noTarget)
        return;
    m_noTarget = on;
    if (on)
        makeNoTargetMark();
    else if (isRectMode())
        m_marks.editRect.exists = false;
    else
        m_marks.editQuad.exists = false;
    // Switching in either direction empties the slots of the current shape, so marks replaced by
    // no-target do not come back to them when it is switched off.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (isRectMode())
            m_marks.rects[slot].exists = false;
        else
            m_marks.quads[slot].exists = false;
    }
    update();
}

// Emits no signal, unlike deleting by hand, so a caller that shows the mark list has to refresh it
// itself.
void MainMarkWidget::clearMark()
{
    m_beyondSlots.clear();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        m_marks.rects[slot].exists = false;
        m_marks.rects[slot].current = false;
        emptyTag(m_marks.rects[slot].markLabel);
        m_marks.quads[slot].exists = false;
        m_marks.quads[slot].current = false;
        emptyTag(m_marks.quads[slot].markLabel);
        m_marks.quads[slot].cornerCount = 0;
    }
    m_marks.editRect.exists = false;
    m_marks.editQuad.exists = false;
    // The screen keeps showing the whole-picture "无目标" box while no-target
    // is on, so that box stays the picture's one mark.
    if (m_noTarget)
        makeNoTargetMark();
    m_editState = 0;
    update();
}

// Collects the edited mark first, then the slots in rising order, then the marks kept beyond the
// slots, all of the current shape only. With no-target on, the whole-picture box is the one entry.
// When check fails the result is false, but picture already holds the collected marks.
bool MainMarkWidget::getMarkInfo(_DownloadPicInfo_ &picture, QString &message, bool check)
{
    picture.marks.clear();
    // A mark still being drawn is not a mark yet.
    const bool editFinished = m_noTarget || (m_editState != 3 && m_editState != 4);
    if (isRectMode() && m_marks.editRect.exists && editFinished)
        picture.marks.push_back(MarkSet::savedForm(m_marks.editRect));
    if (!isRectMode() && m_marks.editQuad.exists && m_marks.editQuad.cornerCount == 4 && editFinished)
        picture.marks.push_back(MarkSet::savedForm(m_marks.editQuad));
    if (m_noTarget) {
        message = QStringLiteral("设置为无目标成功");
    } else {
        // A slot flagged current is passed over because the edited copy stands for it; taking both
        // would save the mark twice.
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (isRectMode() && m_marks.rects[slot].exists && !m_marks.rects[slot].current)
                picture.marks.push_back(MarkSet::savedForm(m_marks.rects[slot]));
            else if (!isRectMode() && m_marks.quads[slot].exists && !m_marks.quads[slot].current)
                picture.marks.push_back(MarkSet::savedForm(m_marks.quads[slot]));
        }
        const MARKTYPE shape = isRectMode() ? MARKTYPE_RECT : MARKTYPE_QUAD;
        for (const _PicMark_ &mark : m_beyondSlots) {
            if (mark.shape == shape)
                picture.marks.push_back(mark);
        }
        message = QStringLiteral("保存成功");
    }
    if (check && !MarkSet::allTagged(picture.marks, [this](const _MarkLabel_ &tag) { return tagValid(tag); })) {
        message = QStringLiteral("有标注框未选择标签或者数据集下没相应的标签");
        return false;
    }
    return true;
}

void MainMarkWidget::selectNextMark()
{
    int found = -1;
    auto available = [this](int slot) {
        return isRectMode() ? (m_marks.rects[slot].exists && !m_marks.rects[slot].current)
                            : (m_marks.quads[slot].exists && !m_marks.quads[slot].current);
    };
    // Starts behind the current slot and wraps round, so each other slot is tried once. From slot
    // 2 the order is 3, 4 and so on to the last, then 0 and 1.
    if (m_marks.curIndex >= 0 && m_marks.curIndex < kSlotCount - 1) {
        for (int step = 1; step < kSlotCount && found < 0; ++step) {
            const int slot = (m_marks.curIndex + step) % kSlotCount;
            if (available(slot))
                found = slot;
        }
    } else {
        for (int slot = 0; slot < kSlotCount - 1 && found < 0; ++slot) {
            if (available(slot))
                found = slot;
        }
    }
    if (found < 0)
        return;
    // Done only after a slot was found, so with no other mark to go to the present one stays
    // selected.
    m_marks.putBack();
    liftSlot(found);
    update();
}

void MainMarkWidget::deleteCurMark()
{
    // With nothing selected curIndex is -1 and deleteSlot returns at once.
    HandleDeleteSelectMark(m_marks.curIndex, QString(), QString());
}

// Tells on which side of the endless line through two points a third point lies. For a line that
// is not vertical, 1 means above on screen, 2 on the line and 3 below; for a vertical one, 4 means
// left, 5 on it and 6 right. With the line (0,0) to (1,1) and the point (0.5,0.2), k is 1 and g is
// 0.5 - 0.2 = 0.3, so the result is 1.
int MainMarkWidget::classifyPointToLine(float x1, float y1, float x2, float y2, float x, float y)
{
    // Almost vertical lines are handled apart, since the slope below would divide by nearly zero.
    if (std::fabs(x1 - x2) <= 0.001f) {
        if (std::fabs(x - x1) <= 0.001f)
            return 5;
        return x1 < x ? 6 : 4;
    }
    const float k = (y1 - y2) / (x1 - x2);
    const float g = x * k + (y1 - x1 * k) - y;
    if (g > 1e-6f)
        return 1;
    if (std::fabs(g) < 1e-6f)
        return 2;
    return 3;
}

// ---- Deleting -----------------------------------------------------------------------

void MainMarkWidget::HandleDeleteSelectMark(int index, QString, QString)
{
    deleteSlot(index, true);
}

void MainMarkWidget::HandleDeleteMark(int index, QString, QString)
{
    deleteSlot(index, false);
}

void MainMarkWidget::deleteSlot(int index, bool report)
{
    // Also catches the -1 that stands for no selection, from deleteCurMark as well as from the
    // button.
    if (index < 0 || index >= kSlotCount)
        return;
    if (isRectMode()) {
        m_marks.rects[index].exists = false;
        emptyTag(m_marks.rects[index].markLabel);
        m_marks.editRect.exists = false;
    } else {
        m_marks.quads[index].exists = false;
        emptyTag(m_marks.quads[index].markLabel);
        m_marks.quads[index].cornerCount = 0;
        m_marks.editQuad.exists = false;
    }
    // The slot is already empty when this goes out, so a listener that counts marks gets the new
    // state. The empty rectangle at the end tells listeners that no mark is selected any more.
    if (report)
        emit ChangeMark();
    m_marks.curIndex = -1;
    if (!anyMarkLeft())
        emit DeleteAllMark();
    update();
    if (report)
        emit SelectRect(_MarkRect_());
}

bool MainMarkWidget::anyMarkLeft() const
{
    if (m_marks.editedExists())
        return true;
    // The current slot is skipped because the edited copy, tested above, speaks for it.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (isRectMode() ? (m_marks.rects[slot].exists && !m_marks.rects[slot].current)
                         : (m_marks.quads[slot].exists && !m_marks.quads[slot].current))
            return true;
    }
    return false;
}

// ---- Helpers ------------------------------------------------------------------------

MARK_POINT MainMarkWidget::toNormal(const QPoint &pos) const
{
    MARK_POINT point;
    // At width 600 pixel 150 becomes 0.25. Nothing is clamped: a drag that leaves the widget gives
    // values below 0 or above 1, which the release methods bring back. A widget without size gives
    // 0 instead of a division by zero.
    point.x = width() > 0 ? static_cast<float>(static_cast<double>(pos.x()) / width()) : 0.0f;
    point.y = height() > 0 ? static_cast<float>(static_cast<double>(pos.y()) / height()) : 0.0f;
    return point;
}

int MainMarkWidget::toPixelX(float x) const
{
    return static_cast<int>(x * static_cast<float>(width()));
}

int MainMarkWidget::toPixelY(float y) const
{
    return static_cast<int>(y * static_cast<float>(height()));
}

bool MainMarkWidget::rectContains(const _MarkRect_ &rect, const MARK_POINT &point) const
{
    // The corners are listed going round the rectangle. If x1 and x2 are swapped the direction
    // turns, which insidePolygon accepts, so the rectangle need not be ordered.
    const float xs[4] = {rect.x1, rect.x2, rect.x2, rect.x1};
    const float ys[4] = {rect.y1, rect.y1, rect.y2, rect.y2};
    return insidePolygon(xs, ys, point);
}

bool MainMarkWidget::quadContains(const _MarkQuad_ &quad, const MARK_POINT &point) const
{
    float xs[4];
    float ys[4];
    for (int k = 0; k < 4; ++k) {
        xs[k] = quad.corners[k].x;
        ys[k] = quad.corners[k].y;
    }
    return insidePolygon(xs, ys, point);
}

bool MainMarkWidget::largeEnough(const _MarkRect_ &rect) const
{
    // Sizes are whole picture pixels; the thousandth of a pixel keeps a box
    // of exactly 16 pixels from losing one to float rounding.
    const float tolerance = 0.001f;
    // On a picture of 1920 by 720 a box of 0.02 by 0.02 measures 38 by 14 whole pixels and is
    // refused for its height. The absolute value lets callers test a box before its corners are
    // ordered.
    const int w = static_cast<int>(std::fabs(rect.x2 - rect.x1) * static_cast<float>(m_picWidth) + tolerance);
    const int h = static_cast<int>(std::fabs(rect.y2 - rect.y1) * static_cast<float>(m_picHeight) + tolerance);
    return m_picWidth > 0 && m_picHeight > 0 && w >= kMinSide && h >= kMinSide;
}

bool MainMarkWidget::quadValid(const _MarkQuad_ &quad)
{
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            if (quad.corners[a].x == quad.corners[b].x && quad.corners[a].y == quad.corners[b].y)
                return false;
        }
    }
    // Clockwise on screen is counter-clockwise with y pointing up: every turn negative.
    for (int k = 0; k < 4; ++k) {
        const _MarkPoint_ &p1 = quad.corners[k];
        const _MarkPoint_ &p2 = quad.corners[(k + 1) % 4];
        const _MarkPoint_ &p3 = quad.corners[(k + 2) % 4];
        // For (0.1,0.1), (0.5,0.1), (0.5,0.5), (0.1,0.5) the first turn has ax = 0.4, ay = 0, bx =
        // 0 and by = -0.4, so z = -0.16. The same corners in the opposite order give +0.16 and are
        // refused. Demanding four negative turns also keeps out dented and self-crossing shapes,
        // which the hit test could not handle.
        const float ax = p2.x - p1.x;
        const float ay = (1.0f - p2.y) - (1.0f - p1.y);
        const float bx = p3.x - p2.x;
        const float by = (1.0f - p3.y) - (1.0f - p2.y);
        const float z = ax * by - ay * bx;
        // Written as a negation so that a NaN is refused too; three corners in a line give about 0
        // and fail as well.
        if (!(static_cast<double>(z) < -1e-6))
            return false;
    }
    return true;
}

int MainMarkWidget::freeSlot() const
{
    // The lowest free slot is taken, so the place of a deleted mark is used again before later
    // ones. -1 means that the slots for this shape are full.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (isRectMode() ? !m_marks.rects[slot].exists : !m_marks.quads[slot].exists)
            return slot;
    }
    return -1;
}

void MainMarkWidget::lowerCurrent()
{
    m_marks.lowerCurrent();
}

void MainMarkWidget::liftSlot(int slot)
{
    if (isRectMode())
        m_marks.rects[slot].exists = true;
    else
        m_marks.quads[slot].exists = true;
    m_marks.lift(slot);
    // The delete button has to follow each lift, because its click sends back this number and not
    // curIndex.
    m_deleteButton->setIndex(slot);
}

bool MainMarkWidget::isFlatTagKind() const
{
    const int kind = m_tags.dataSetType;
    return kind == DATASET_DETECTION || kind == DATASET_VIDEO_BEHAVIOR
           || (kind == DATASET_BLEND && m_tags.hybridType == BIRD_TYPE_BLEND_DETECTION);
}

bool MainMarkWidget::isTreeTagKind() const
{
    return m_tags.dataSetType == DATASET_BLEND && m_tags.hybridType == BIRD_TYPE_BLEND;
}

bool MainMarkWidget::tagValid(const _MarkLabel_ &tag) const
{
    // For a data set kind that is neither flat nor tree no tag counts as valid, whatever id it
    // carries.
    return (isFlatTagKind() || isTreeTagKind()) && !tag.labelTagId.empty();
}

// ---- Mouse --------------------------------------------------------------------------

void MainMarkWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_noTarget)
        return;
    const MARK_POINT point = toNormal(event->pos());
    // Moving measures its offset from this point, so it must be stored in every state, not just
    // when drawing begins.
    m_pressPoint = point;
    m_buttonDown = true;
    if (m_editState == 0) {
        // The selected mark goes back to its slot before the edited copy is overwritten with the
        // new drawing.
        lowerCurrent();
        m_marks.curIndex = -1;
        if (isRectMode()) {
            m_editState = 3;
            m_marks.editRect.exists = true;
            m_marks.editRect.current = false;
            m_marks.editRect.x1 = m_marks.editRect.x2 = point.x;
            m_marks.editRect.y1 = m_marks.editRect.y2 = point.y;
        } else {
            m_editState = 4;
            m_marks.editQuad.exists = true;
            m_marks.editQuad.current = false;
            emptyTag(m_marks.editQuad.markLabel);
            // One corner is fixed, and corner 1 is its loose end, which follows the pointer. The
            // second press fixes corner 1 and makes the count 2, the third fixes corner 2 and
            // makes it 3, and the fourth finds 3 and calls finishQuad. The index cornerCount thus
            // names the loose corner and stays at 3 or below while drawing.
            m_marks.editQuad.cornerCount = 1;
            m_marks.editQuad.corners[0] = {point.x, point.y};
            m_marks.editQuad.corners[1] = {point.x, point.y};
            update();
        }
    } else if (m_editState == 4 && !isRectMode()) {
        if (m_marks.editQuad.cornerCount < 3) {
            lowerCurrent();
            m_marks.editQuad.exists = true;
            m_marks.editQuad.corners[m_marks.editQuad.cornerCount] = {point.x, point.y};
            ++m_marks.editQuad.cornerCount;
            m_marks.editQuad.corners[m_marks.editQuad.cornerCount] = {point.x, point.y};
            update();
        } else {
            finishQuad(point);
        }
    }
    QWidget::mousePressEvent(event);
}

// Stores the fourth corner and keeps the quad only if quadValid accepts it and a slot is free;
// otherwise it vanishes without a signal. The tag is emptied before the copy into the slot, so a
// new mark starts untagged.
void MainMarkWidget::finishQuad(const MARK_POINT &point)
{
    m_marks.editQuad.corners[3] = {point.x, point.y};
    m_marks.editQuad.exists = true;
    m_marks.editQuad.current = false;
    m_marks.editQuad.cornerCount = 4;
    emptyTag(m_marks.editQuad.markLabel);
    const int slot = quadValid(m_marks.editQuad) ? freeSlot() : -1;
    if (slot >= 0) {
        m_marks.quads[slot] = m_marks.editQuad;
        liftSlot(slot);
        emit MarkSuccess();
        emit ChangeMark();
    } else {
        m_marks.editQuad.exists = false;
    }
    emptyTag(m_marks.editQuad.markLabel);
    m_editState = 0;
    update();
}

void MainMarkWidget::mouseMoveEvent(QMouseEvent *event)
{
    const MARK_POINT point = toNormal(event->pos());
    // Sent before the no-target test, so the pointer position is reported in that mode as well.
    emit MoveMousePos(point);
    if (m_noTarget)
        return;
    if (m_editState == 3 && isRectMode()) {
        m_marks.editRect.exists = true;
        emptyTag(m_marks.editRect.markLabel);
        // The far corner may lie left of or above the start and even outside the picture during
        // the drag; releaseRect orders and clamps it.
        m_marks.editRect.x2 = point.x;
        m_marks.editRect.y2 = point.y;
        update();
        emit SelectRect(m_marks.editRect);
    } else if (m_editState == 4 && !isRectMode() && m_marks.editQuad.cornerCount < 4) {
        m_marks.editQuad.exists = true;
        m_marks.editQuad.corners[m_marks.editQuad.cornerCount] = {point.x, point.y};
        update();
    } else if (m_buttonDown) {
        const float dx = point.x - m_pressPoint.x;
        const float dy = point.y - m_pressPoint.y;
        if (m_editState == 5 && m_marks.curIndex >= 0 && m_marks.curIndex < kSlotCount) {
            if (isRectMode()) {
                // The new place is worked out from the slot, which stays unchanged until release,
                // and not from the last move, so rounding errors do not add up. With x1 = 0.20 in
                // the slot, a press at 0.30 and the pointer at 0.45, the edited x1 is 0.35.
                const _MarkRect_ &slot = m_marks.rects[m_marks.curIndex];
                m_marks.editRect.x1 = slot.x1 + dx;
                m_marks.editRect.y1 = slot.y1 + dy;
                m_marks.editRect.x2 = slot.x2 + dx;
                m_marks.editRect.y2 = slot.y2 + dy;
            } else {
                for (int k = 0; k < 4; ++k) {
                    m_marks.editQuad.corners[k].x = m_marks.quads[m_marks.curIndex].corners[k].x + dx;
                    m_marks.editQuad.corners[k].y = m_marks.quads[m_marks.curIndex].corners[k].y + dy;
                }
            }
            update();
            emit ChangeMark();
            if (isRectMode())
                emit SelectRect(m_marks.editRect);
        } else if (m_editState == 6 && isRectMode()) {
            m_marks.editRect.x2 = point.x;
            m_marks.editRect.y2 = point.y;
            update();
            emit ChangeMark();
            emit SelectRect(m_marks.editRect);
        } else if (m_editState == 7 && !isRectMode() && m_grabbedCorner >= 0) {
            // The shape may become invalid while the corner is dragged; releaseMove checks it and
            // can undo it.
            m_marks.editQuad.corners[m_grabbedCorner] = {point.x, point.y};
            update();
            emit ChangeMark();
        }
    } else {
        hover(point);
    }
    QWidget::mouseMoveEvent(event);
}

// Runs on moves without a button and prepares what the next press will do: nothing under the
// pointer means draw, inside a mark means move, near a corner means reshape. It also selects the
// mark it finds, so no click is needed for that.
void MainMarkWidget::hover(const MARK_POINT &point)
{
    int found = -1;
    // Where marks overlap the lowest slot wins, and the search stops there.
    for (int slot = 0; slot < kSlotCount && found < 0; ++slot) {
        if (isRectMode() ? (m_marks.rects[slot].exists && rectContains(m_marks.rects[slot], point))
                         : (m_marks.quads[slot].exists && quadContains(m_marks.quads[slot], point)))
            found = slot;
    }
    if (found < 0) {
        setCursor(Qt::ArrowCursor);
        // The mark selected before stays lifted; only the next press puts it back.
        m_editState = 0;
        return;
    }
    setCursor(Qt::SizeAllCursor);
    m_editState = 5;
    // Lifting the same mark again on each move would be wasted work and would repeat the
    // SelectRect signal.
    if (found != m_marks.curIndex) {
        lowerCurrent();
        liftSlot(found);
        update();
        if (isRectMode())
            emit SelectRect(m_marks.editRect);
    }
    const int mx = toPixelX(point.x);
    const int my = toPixelY(point.y);
    auto near = [](int a, int b) { return std::abs(a - b) <= kGrip; };
    if (isRectMode()) {
        // Copied first, because the assignments below overwrite the values they read from.
        // Grabbing the top left of a box from (0.2,0.1) to (0.6,0.5) gives x1, y1 = (0.6,0.5) and
        // x2, y2 = (0.2,0.1), so dragging only ever has to write x2 and y2.
        const float xs[2] = {m_marks.editRect.x1, m_marks.editRect.x2};
        const float ys[2] = {m_marks.editRect.y1, m_marks.editRect.y2};
        for (int i = 0; i < 2; ++i) {
            if (!near(mx, toPixelX(xs[i])))
                continue;
            for (int j = 0; j < 2; ++j) {
                if (!near(my, toPixelY(ys[j])))
                    continue;
                // The grabbed corner becomes (x2, y2), the opposite one the anchor.
                m_marks.editRect.x1 = xs[1 - i];
                m_marks.editRect.y1 = ys[1 - j];
                m_marks.editRect.x2 = xs[i];
                m_marks.editRect.y2 = ys[j];
                m_editState = 6;
                setCursor(Qt::CrossCursor);
                return;
            }
        }
    } else {
        for (int k = 0; k < 4; ++k) {
            if (near(mx, toPixelX(m_marks.editQuad.corners[k].x)) && near(my, toPixelY(m_marks.editQuad.corners[k].y))) {
                m_grabbedCorner = k;
                m_editState = 7;
                setCursor(Qt::CrossCursor);
                return;
            }
        }
    }
}

void MainMarkWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_noTarget)
        return;
    m_buttonDown = false;
    const MARK_POINT point = toNormal(event->pos());
    // State 4 has no branch here because the corners of a quad are set by presses; letting the
    // button go between them must not end the drawing.
    if (m_editState == 3 && isRectMode())
        releaseRect(point);
    else if (m_editState == 5 || m_editState == 6 || m_editState == 7)
        releaseMove(point);
    QWidget::mouseReleaseEvent(event);
}

void MainMarkWidget::releaseRect(const MARK_POINT &point)
{
    m_marks.editRect.exists = true;
    m_marks.editRect.current = false;
    emptyTag(m_marks.editRect.markLabel);
    // A drag from (0.6,0.7) to (0.2,-0.1) is clamped to end at (0.2,0) and then ordered to run
    // from (0.2,0) to (0.6,0.7).
    const float rx = clamp01(point.x);
    const float ry = clamp01(point.y);
    const float x1 = m_marks.editRect.x1;
    const float y1 = m_marks.editRect.y1;
    m_marks.editRect.x1 = std::min(x1, rx);
    m_marks.editRect.y1 = std::min(y1, ry);
    m_marks.editRect.x2 = std::max(x1, rx);
    m_marks.editRect.y2 = std::max(y1, ry);
    // A plain click gives a box without size and fails here. As the press already put the selected
    // mark back, clicking on empty ground simply deselects.
    if (largeEnough(m_marks.editRect)) {
        const int slot = freeSlot();
        if (slot < 0) {
            m_marks.curIndex = -1;
            m_marks.editRect.exists = false;
        } else {
            m_marks.rects[slot] = m_marks.editRect;
            liftSlot(slot);
            emit MarkSuccess();
            emit ChangeMark();
        }
    } else {
        m_marks.curIndex = -1;
        m_marks.editRect.exists = false;
    }
    emptyTag(m_marks.editRect.markLabel);
    m_editState = 0;
    update();
}

void MainMarkWidget::releaseMove(const MARK_POINT &point)
{
    const bool hasSlot = m_marks.curIndex >= 0 && m_marks.curIndex < kSlotCount;
    if (m_editState == 5) {
        if (!hasSlot)
            return;
        const float dx = point.x - m_pressPoint.x;
        const float dy = point.y - m_pressPoint.y;
        if (isRectMode()) {
            _MarkRect_ &slot = m_marks.rects[m_marks.curIndex];
            m_marks.editRect.x1 = slot.x1 + dx;
            m_marks.editRect.y1 = slot.y1 + dy;
            m_marks.editRect.x2 = slot.x2 + dx;
            m_marks.editRect.y2 = slot.y2 + dy;
            // Shift back inside the picture, keeping the size.
            markgeom::shiftInside(m_marks.editRect);
            // Only the coordinates are written, so the tag and flags in the slot stay as they are.
            slot.x1 = m_marks.editRect.x1;
            slot.y1 = m_marks.editRect.y1;
            slot.x2 = m_marks.editRect.x2;
            slot.y2 = m_marks.editRect.y2;
        } else {
            _MarkQuad_ &slot = m_marks.quads[m_marks.curIndex];
            for (int k = 0; k < 4; ++k) {
                m_marks.editQuad.corners[k].x = slot.corners[k].x + dx;
                m_marks.editQuad.corners[k].y = slot.corners[k].y + dy;
            }
            // The bounding box of the moved corners decides the shift. One common shift for all
            // corners keeps the shape, whereas clamping each corner would bend it.
            float minX = m_marks.editQuad.corners[0].x;
            float maxX = minX;
            float minY = m_marks.editQuad.corners[0].y;
            float maxY = minY;
            for (const _MarkPoint_ &corner : m_marks.editQuad.corners) {
                minX = std::min(minX, corner.x);
                maxX = std::max(maxX, corner.x);
                minY = std::min(minY, corner.y);
                maxY = std::max(maxY, corner.y);
            }
            // Shift back inside the picture, keeping the shape.
            float shiftX = minX < 0 ? -minX : 0.0f;
            float shiftY = minY < 0 ? -minY : 0.0f;
            // With maxX = 1.2 and no shift so far, shiftX becomes -0.2 and the right edge lands on
            // 1. The shift from the left edge is included, so the two corrections agree.
            if (maxX + shiftX > 1)
                shiftX -= maxX + shiftX - 1;
            if (maxY + shiftY > 1)
                shiftY -= maxY + shiftY - 1;
            for (int k = 0; k < 4; ++k) {
                m_marks.editQuad.corners[k].x += shiftX;
                m_marks.editQuad.corners[k].y += shiftY;
                slot.corners[k] = m_marks.editQuad.corners[k];
            }
        }
    } else if (m_editState == 6 && isRectMode()) {
        // Back to moving, since the pointer is normally still on the mark; the next hover decides
        // afresh.
        m_editState = 5;
        m_marks.editRect.x2 = clamp01(point.x);
        m_marks.editRect.y2 = clamp01(point.y);
        if (hasSlot) {
            _MarkRect_ &slot = m_marks.rects[m_marks.curIndex];
            // Tested after clamping, because the cut at the picture's edge can make the box too
            // small.
            if (largeEnough(m_marks.editRect)) {
                _MarkRect_ ordered = m_marks.editRect;
                orderRect(ordered);
                slot.x1 = ordered.x1;
                slot.y1 = ordered.y1;
                slot.x2 = ordered.x2;
                slot.y2 = ordered.y2;
                m_marks.editRect.x1 = slot.x1;
                m_marks.editRect.y1 = slot.y1;
                m_marks.editRect.x2 = slot.x2;
                m_marks.editRect.y2 = slot.y2;
            } else {
                m_marks.editRect = slot;  // too small: the reshape is undone
                m_marks.editRect.exists = true;
            }
        }
        setCursor(Qt::ArrowCursor);
    } else if (m_editState == 7 && !isRectMode() && m_grabbedCorner >= 0) {
        m_editState = 5;
        // A reference into the edited quad, so clamping changes the quad that quadValid then
        // checks, and the restore below writes into it as well.
        _MarkPoint_ &corner = m_marks.editQuad.corners[m_grabbedCorner];
        corner.x = clamp01(point.x);
        corner.y = clamp01(point.y);
        if (quadValid(m_marks.editQuad)) {
            // The slot has kept the last valid shape during the drag. It takes over this one
            // corner on success and gives it back on failure.
            if (hasSlot)
                m_marks.quads[m_marks.curIndex].corners[m_grabbedCorner] = corner;
            if (point.x < 0 || point.x > 1 || point.y < 0 || point.y > 1)
                setCursor(Qt::ArrowCursor);
        } else {
            if (hasSlot)
                corner = m_marks.quads[m_marks.curIndex].corners[m_grabbedCorner];
            setCursor(Qt::ArrowCursor);
        }
    }
    update();
}

void MainMarkWidget::leaveEvent(QEvent *event)
{
    // Two negative coordinates tell listeners that the pointer is no longer over the picture.
    MARK_POINT outside;
    outside.x = -1.0f;
    outside.y = -1.0f;
    emit MoveMousePos(outside);
    QWidget::leaveEvent(event);
}

// ---- Painting -----------------------------------------------------------------------

void MainMarkWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    if (m_noTarget) {
        if (isRectMode())
            drawRect(painter, m_marks.editRect, m_selected, true);
        else
            drawQuad(painter, m_marks.editQuad, m_selected, true);
        // The label keeps the button's room, but no-target has nothing to delete.
        m_deleteButton->hide();
        return;
    }
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // The current slot is left out of this pass; its edited copy is painted after the loop, so
        // it lies on top and shows the position during a drag.
        const Style &style = slot == m_marks.curIndex ? m_selected : m_normal;
        if (isRectMode() && m_marks.rects[slot].exists && !m_marks.rects[slot].current)
            drawRect(painter, m_marks.rects[slot], style, false);
        else if (!isRectMode() && m_marks.quads[slot].exists && !m_marks.quads[slot].current)
            drawQuad(painter, m_marks.quads[slot], style, false);
    }
    if (isRectMode() && m_marks.editRect.exists)
        drawRect(painter, m_marks.editRect, m_selected, true);
    else if (!isRectMode() && m_marks.editQuad.exists)
        drawQuad(painter, m_marks.editQuad, m_selected, true);
    else
        m_deleteButton->hide();
}

void MainMarkWidget::drawRect(QPainter &painter, const _MarkRect_ &rect, const Style &style, bool withButton)
{
    // While drawing or reshaping, the second corner can lie before the first, so the box is
    // ordered here for painting without touching the mark.
    const QRect box(QPoint(toPixelX(std::min(rect.x1, rect.x2)), toPixelY(std::min(rect.y1, rect.y2))),
                    QPoint(toPixelX(std::max(rect.x1, rect.x2)), toPixelY(std::max(rect.y1, rect.y2))));
    painter.setPen(QPen(style.outline, style.width));
    painter.setBrush(style.fill);
    painter.drawRect(box);
    drawLabel(painter, QString::fromStdString(rect.markLabel.labelName), box, withButton);
}

void MainMarkWidget::drawQuad(QPainter &painter, const _MarkQuad_ &quad, const Style &style, bool withButton)
{
    painter.setPen(QPen(style.outline, style.width));
    painter.setBrush(style.fill);
    auto pixel = [this](const _MarkPoint_ &corner) {
        return QPointF(static_cast<double>(corner.x) * width(), static_cast<double>(corner.y) * height());
    };
    // An unfinished quad is an open line. With two fixed corners it draws 0 to 1 and 1 to 2, where
    // corner 2 is the loose end at the pointer.
    if (quad.cornerCount >= 1 && quad.cornerCount <= 3) {
        for (int k = 0; k < quad.cornerCount; ++k)
            painter.drawLine(pixel(quad.corners[k]), pixel(quad.corners[k + 1]));
        if (withButton)
            m_deleteButton->hide();
        return;
    }
    if (quad.cornerCount != 4)
        return;
    QPolygonF polygon;
    // The label needs an upright box, so the smallest one around the four corners is gathered
    // while the polygon is built.
    int left = toPixelX(quad.corners[0].x);
    int right = left;
    int top = toPixelY(quad.corners[0].y);
    int bottom = top;
    for (const _MarkPoint_ &corner : quad.corners) {
        polygon << pixel(corner);
        left = std::min(left, toPixelX(corner.x));
        right = std::max(right, toPixelX(corner.x));
        top = std::min(top, toPixelY(corner.y));
        bottom = std::max(bottom, toPixelY(corner.y));
    }
    painter.drawPolygon(polygon, Qt::OddEvenFill);
    drawLabel(painter, QString::fromStdString(quad.markLabel.labelName), QRect(QPoint(left, top), QPoint(right, bottom)),
              withButton);
}

void MainMarkWidget::drawLabel(QPainter &painter, const QString &text, const QRect &box, bool withButton)
{
    // The lifted mark gets a label even without a tag, because the label carries its delete
    // button.
    if (!withButton && text.isEmpty())
        return;
    // Tries above the box, then below, then inside its top left corner. In a widget 400 high, a
    // box from 100 to 200 gets its label at 74, one from 10 to 200 at 202, and one from 10 to 390
    // at 12.
    QPoint corner;
    if (box.top() >= kLabelHeight)
        corner = QPoint(box.left(), box.top() - 26);
    else if (height() - box.bottom() > kLabelHeight)
        corner = QPoint(box.left(), box.bottom() + 2);
    else
        corner = QPoint(box.left() + 2, box.top() + 2);
    if (withButton) {
        m_deleteButton->move(corner);
        m_deleteButton->show();
    }
    // 34 is the 28 pixels in front of the text, room for the 24 pixel button and a gap, plus 6
    // behind it; without a button it is 4 plus 6. The text offset at the end of the method must
    // change together with these numbers.
    const int labelWidth = labelTextWidth(text) + (withButton ? 34 : 10);
    painter.setPen(QPen(m_labelColour, 0));
    painter.setBrush(m_labelColour);
    painter.drawRoundedRect(QRect(corner, QSize(labelWidth, kLabelHeight)), 2, 2);
    QFont font(QStringLiteral("Microsoft YaHei UI"));
    font.setPointSize(9);
    painter.setFont(font);
    painter.setPen(QPen(m_selected.outline, 1));
    painter.drawText(corner + QPoint(withButton ? 28 : 4, 17), text);
}

int MainMarkWidget::labelTextWidth(const QString &text) const
{
    // Must be the same font and size as in drawLabel, or the background would not fit the text.
    QFont font(QStringLiteral("Microsoft YaHei UI"));
    font.setPointSize(9);
    const QFontMetrics metrics(font);
    // Whole characters one by one; a character of the upper Latin-1 half
    // counts twice and covers the two after it.
    int total = 0;
    for (int k = 0; k < text.size(); ++k) {
        const ushort code = text.at(k).unicode();
        if (code >= 0x80 && code <= 0xFF) {
            total += 2 * metrics.horizontalAdvance(text.at(k));
            k += 2;
        } else {
            total += metrics.horizontalAdvance(text.at(k));
        }
    }
    return total;
}
