/*
 * Turns mouse input into drawing, selecting, moving and reshaping of marks, in coordinates where
 * the picture spans 0 to 1. Moves with the button up work out what lies under the pointer and
 * store it in m_editState: 5 for a mark, 6 for a rectangle handle, 7 for a quad corner. The press
 * and the drag act on that state. During a drag just the edit copy changes, and the release
 * corrects it and writes it to the list entry. Drawing uses states 3 and 4 and goes by separate
 * clicks, after which the tag chooser is requested and blocks further mouse handling.
 */
#include "mark-editing/CActiveLearnMarkOverly.h"
#include "mark-editing/CActiveLearnMarkOverlyInternal.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <vector>

// ---- Hit tests and shape rules -------------------------------------------------------

bool CActiveLearnMarkOverly::pointInRect(float x, float y, const _MarkRect_ &rect)
{
    _MarkQuad_ quad;
    quad.corners[0] = {rect.x1, rect.y1};
    quad.corners[1] = {rect.x2, rect.y1};
    quad.corners[2] = {rect.x2, rect.y2};
    quad.corners[3] = {rect.x1, rect.y2};
    return pointInQuad(x, y, quad);
}

// Tests on which side of each edge the point lies; inside a convex quad all four signs agree.
// Either sign is accepted, so the winding of the corners does not matter. For the full square and
// the point (0.5, 0.5) all four values are -0.5. A point on an edge gives a zero, which counts for
// neither side, so the border is outside.
bool CActiveLearnMarkOverly::pointInQuad(float x, float y, const _MarkQuad_ &quad)
{
    int positive = 0;
    int negative = 0;
    const float py = 1.0f - y;
    for (int i = 0; i < 4; ++i) {
        const _MarkPoint_ &a = quad.corners[i];
        const _MarkPoint_ &b = quad.corners[(i + 1) % 4];
        const float value = (b.x - a.x) * (py - (1.0f - a.y)) - ((1.0f - b.y) - (1.0f - a.y)) * (x - a.x);
        if (value > 0.0f)
            ++positive;
        else if (value < 0.0f)
            ++negative;
    }
    return positive == 4 || negative == 4;
}

// Picks the list position of the rectangle under the point, or -1. Among several hits, the
// smallest one lying wholly within another hit wins, so a 40 by 40 box inside a 200 by 200 box can
// be reached whatever their order. If none is nested, the last in the list is taken.
int CActiveLearnMarkOverly::hitTestRect(float x, float y) const
{
    std::vector<int> candidates;
    for (int position = 0; position < static_cast<int>(m_marks.rects.size()); ++position) {
        if (m_marks.rects[position].exists && pointInRect(x, y, m_marks.rects[position]))
            candidates.push_back(position);
    }
    if (candidates.empty())
        return -1;
    if (candidates.size() == 1)
        return candidates.front();
    auto box = [this](int position) {
        const _MarkRect_ &rect = m_marks.rects[position];
        const QPoint topLeft = toPixel(std::min(rect.x1, rect.x2), std::min(rect.y1, rect.y2));
        const QPoint bottomRight = toPixel(std::max(rect.x1, rect.x2), std::max(rect.y1, rect.y2));
        return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
    };
    std::vector<int> byArea = candidates;
    std::stable_sort(byArea.begin(), byArea.end(), [&box](int a, int b) {
        const QRect ra = box(a), rb = box(b);
        // Multiplied in 64 bits, since the product of two large pixel sizes could overflow an int.
        return qint64(ra.width()) * ra.height() < qint64(rb.width()) * rb.height();
    });
    for (size_t i = 0; i < byArea.size(); ++i) {
        const QRect inner = box(byArea[i]);
        // Sorted by area, a containing box can only follow at or after the inner one's size, so
        // positions after i are enough. Stopping at j > i also keeps the unsigned index from
        // wrapping.
        for (size_t j = byArea.size() - 1; j > i; --j) {
            const QRect outer = box(byArea[j]);
            if (outer.x() <= inner.x() && outer.y() <= inner.y() && outer.x() + outer.width() >= inner.x() + inner.width()
                && outer.y() + outer.height() >= inner.y() + inner.height())
                return byArea[i];
        }
    }
    return candidates.back();
}

int CActiveLearnMarkOverly::hitTestQuad(float x, float y) const
{
    // Goes from the last entry to the first, because later quads are painted over earlier ones.
    // Unlike rectangles, nested quads get no preference.
    for (int position = static_cast<int>(m_marks.quads.size()) - 1; position >= 0; --position) {
        if (m_marks.quads[position].exists && pointInQuad(x, y, m_marks.quads[position]))
            return position;
    }
    return -1;
}

// Returns the handle number under the point, 1 to 8 clockwise from the top left corner, or 0 for
// none. The corners must be ordered, otherwise nothing is hit.
int CActiveLearnMarkOverly::hitRectAnchor(const QPoint &point, const _MarkRect_ &rect) const
{
    if (!(rect.x1 < rect.x2 && rect.y1 < rect.y2))
        return 0;
    const QPoint a = toPixel(rect.x1, rect.y1);
    const QPoint b = toPixel(rect.x2, rect.y2);
    const int midX = (a.x() + b.x()) / 2;
    const int midY = (a.y() + b.y()) / 2;
    const struct
    {
        int anchor;
        QPoint at;
    } anchors[] = {{1, a},
                   {3, QPoint(b.x(), a.y())},
                   {5, b},
                   {7, QPoint(a.x(), b.y())},
                   {2, QPoint(midX, a.y())},
                   {4, QPoint(b.x(), midY)},
                   {6, QPoint(midX, b.y())},
                   {8, QPoint(a.x(), midY)}};
    for (const auto &anchor : anchors) {
        if (std::abs(point.x() - anchor.at.x()) <= 4 && std::abs(point.y() - anchor.at.y()) <= 4)
            return anchor.anchor;
    }
    return 0;
}

int CActiveLearnMarkOverly::hitQuadCorner(const QPoint &point, const _MarkQuad_ &quad) const
{
    for (int corner = 0; corner < 4; ++corner) {
        const QPoint at = toPixel(quad.corners[corner].x, quad.corners[corner].y);
        if (std::abs(point.x() - at.x()) <= 4 && std::abs(point.y() - at.y()) <= 4)
            return corner;
    }
    // Corner 0 is a valid result, so "none" has to be -1 here, unlike the 0 of hitRectAnchor.
    return -1;
}

bool CActiveLearnMarkOverly::isRectLargeEnough(const _MarkRect_ &rect) const
{
    // A thousandth of a pixel absorbs the float error of normalised corners,
    // so a box of exactly 16 picture pixels is not counted as 15.
    const float tolerance = 0.001f;
    // The size is measured in picture pixels, not widget pixels, so zooming does not change the
    // outcome. With a picture 1000 pixels wide, a width of 0.0159 truncates to 15 and fails.
    // Swapped corners fail too, so order them before the call.
    return rect.x2 > rect.x1 && rect.y2 > rect.y1
           && static_cast<int>((rect.x2 - rect.x1) * static_cast<float>(m_picWidth) + tolerance) >= 16
           && static_cast<int>((rect.y2 - rect.y1) * static_cast<float>(m_picHeight) + tolerance) >= 16;
}

// Checks the quad being drawn, with the pointer standing in for the next corner. The result is 0
// for acceptable, 1 when three corners are nearly in line, 2 when the four would not be convex.
// pressDraw refuses a click while it is not 0, and drawQuadMark shows the matching warning.
void CActiveLearnMarkOverly::checkQuadInProgress(_MarkQuad_ &quad) const
{
    quad.checkResult = 0;
    if (quad.cornerCount == 2) {
        const float value = cross(quad.corners[0], quad.corners[1], quad.corners[2]);
        quad.checkResult = (value >= -0.0005f && value <= 0.0005f) ? 1 : 0;
    } else if (quad.cornerCount == 3) {
        int positive = 0;
        int negative = 0;
        for (int i = 0; i < 4; ++i) {
            const float value = cross(quad.corners[i], quad.corners[(i + 1) % 4], quad.corners[(i + 2) % 4]);
            // A zero counts for neither sign, so a straight corner fails the test just as a
            // concave one does.
            positive += value > 0.0f;
            negative += value < 0.0f;
        }
        quad.checkResult = (positive == 4 || negative == 4) ? 0 : 2;
    }
}

// Pushes a moved rectangle back into the 0 to 1 range without changing its size: x from -0.1 to
// 0.3 becomes 0 to 0.4, and 0.8 to 1.2 becomes 0.6 to 1. Each axis is handled alone, and the
// result fits as long as the extent is not above 1.
void CActiveLearnMarkOverly::keepRectInside(_MarkRect_ &rect)
{
    auto shift = [](float &a, float &b) {
        float low = std::min(a, b);
        if (low < 0.0f) {
            a -= low;
            b -= low;
        }
        const float high = std::max(a, b);
        if (high > 1.0f) {
            a -= high - 1.0f;
            b -= high - 1.0f;
        }
    };
    shift(rect.x1, rect.x2);
    shift(rect.y1, rect.y2);
}

void CActiveLearnMarkOverly::keepQuadInside(_MarkQuad_ &quad)
{
    float minX = 2.0f, minY = 2.0f;
    for (const _MarkPoint_ &corner : quad.corners) {
        minX = std::min(minX, corner.x);
        minY = std::min(minY, corner.y);
    }
    const float dx0 = minX < 0.0f ? -minX : 0.0f;
    const float dy0 = minY < 0.0f ? -minY : 0.0f;
    float maxX = -1.0f, maxY = -1.0f;
    for (_MarkPoint_ &corner : quad.corners) {
        // The shift and the search for the maximum share a loop, so the upper limit is tested
        // against the corners already moved. All corners move by the same amount, which keeps the
        // shape.
        corner.x += dx0;
        corner.y += dy0;
        maxX = std::max(maxX, corner.x);
        maxY = std::max(maxY, corner.y);
    }
    const float dx1 = maxX > 1.0f ? maxX - 1.0f : 0.0f;
    const float dy1 = maxY > 1.0f ? maxY - 1.0f : 0.0f;
    for (_MarkPoint_ &corner : quad.corners) {
        corner.x -= dx1;
        corner.y -= dy1;
    }
}

// ---- Mouse --------------------------------------------------------------------------------

void CActiveLearnMarkOverly::mousePressEvent(QMouseEvent *event)
{
    if (!event)
        return QWidget::mousePressEvent(event);
    float x = 0.0f, y = 0.0f;
    normalisedPoint(event->pos(), x, y);
    // Kept before any early exit, because drags and releases measure their offset from this point.
    m_pressX = x;
    m_pressY = y;
    if (m_tagChooserOpen || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    if (pressHand(event))
        return;
    if (m_noTarget)
        return QWidget::mousePressEvent(event);
    // Set before the handlers run, since pressDraw clears it again when a click completes a step.
    m_leftDown = true;
    if (m_toolType == 1)
        pressDraw(x, y);
    else
        pressSelect();
    QWidget::mousePressEvent(event);
}

// Drawing goes by clicks, not by dragging: two for a rectangle, four for a quad. States 3 and 4
// mean that a shape has been started. A new start first clears the current flag of the former
// mark, so that its list entry is painted again.
void CActiveLearnMarkOverly::pressDraw(float x, float y)
{
    if (m_marks.shape == MARKTYPE_RECT) {
        if (m_editState != 3) {
            if (validPosition(m_marks.curIndex))
                m_marks.rects[m_marks.curIndex].current = false;
            m_marks.curIndex = -1;
            m_marks.editRect = _MarkRect_();
            m_marks.editRect.exists = true;
            m_marks.editRect.x1 = m_marks.editRect.x2 = x;
            m_marks.editRect.y1 = m_marks.editRect.y2 = y;
            setCursorShape(Qt::CrossCursor);
            m_editState = 3;
            return;
        }
        // The second click ends the rectangle at the press point itself.
        const float x1 = m_marks.editRect.x1, y1 = m_marks.editRect.y1;
        // The second click may lie on any side of the first. Clicks at (0.6, 0.2) and (0.3, 0.5)
        // give x 0.3 to 0.6 and y 0.2 to 0.5, the order that the size and handle tests require.
        m_marks.editRect.x1 = std::min(x1, x);
        m_marks.editRect.x2 = std::max(x1, x);
        m_marks.editRect.y1 = std::min(y1, y);
        m_marks.editRect.y2 = std::max(y1, y);
        m_marks.editRect.markLabel = _MarkLabel_();
        m_editState = 0;
        if (isRectLargeEnough(m_marks.editRect)) {
            m_tagChooserOpen = true;
            m_marks.editRect.exists = true;
            // Flagged before the copy goes into the list: the entry then carries the flag too and
            // is skipped in painting in favour of editRect.
            m_marks.editRect.current = true;
            m_marks.rects.push_back(m_marks.editRect);
            m_marks.curIndex = static_cast<int>(m_marks.rects.size()) - 1;
            emit MarkSuccess();
            update();
            m_leftDown = false;
            // Emitted last, since a directly connected slot runs inside the emit and must find the
            // list, the index and the chooser flag complete.
            emit SignalSelectTag();
        } else {
            m_marks.editRect.exists = false;
            m_marks.curIndex = -1;
            update();
        }
        return;
    }
    if (m_editState != 4) {
        if (validPosition(m_marks.curIndex))
            m_marks.quads[m_marks.curIndex].current = false;
        m_marks.curIndex = -1;
        m_marks.editQuad = _MarkQuad_();
        m_marks.editQuad.exists = true;
        m_marks.editQuad.cornerCount = 1;
        // The second corner starts on the first, giving the moving line an end until the pointer
        // moves.
        m_marks.editQuad.corners[0] = m_marks.editQuad.corners[1] = {x, y};
        m_editState = 4;
        update();
        return;
    }
    // This result dates from the last mouse move. A refused click leaves the placed corners and
    // the state as they are, so the user can go on from there.
    if (m_marks.editQuad.checkResult != 0) {
        update();
        return;
    }
    if (m_marks.editQuad.cornerCount == 1 || m_marks.editQuad.cornerCount == 2) {
        // Fixes the corner under the pointer, then seeds the next one with the same point. With
        // one corner placed, the click sets corners[1], the count becomes 2, and corners[2] starts
        // as the new moving corner.
        m_marks.editQuad.corners[m_marks.editQuad.cornerCount] = {x, y};
        ++m_marks.editQuad.cornerCount;
        m_marks.editQuad.corners[m_marks.editQuad.cornerCount] = {x, y};
        m_leftDown = false;
        update();
        return;
    }
    m_marks.editQuad.corners[3] = {x, y};
    m_marks.editQuad.current = false;
    m_marks.editQuad.cornerCount = 4;
    m_marks.editQuad.markLabel = _MarkLabel_();
    m_editState = 0;
    bool opened = false;
    if (isQuadConvex(m_marks.editQuad, true)) {
        m_tagChooserOpen = opened = true;
        m_marks.editQuad.current = true;
        m_marks.quads.push_back(m_marks.editQuad);
        m_marks.curIndex = static_cast<int>(m_marks.quads.size()) - 1;
        emit MarkSuccess();
    } else {
        m_marks.editQuad.exists = false;
    }
    m_marks.editQuad.markLabel = _MarkLabel_();
    m_leftDown = false;
    update();
    if (opened)
        emit SignalSelectTag();
}

// Acts on the state left by the last hover move. On a handle nothing is changed, so that the
// following drag can reshape the mark. Beside all marks the current one is released; on a mark it
// becomes current, and Ctrl toggles it in the selection.
void CActiveLearnMarkOverly::pressSelect()
{
    const bool onMark = m_editState == 5;
    const bool onHandle = m_marks.shape == MARKTYPE_RECT ? m_editState == 6 : m_editState == 7;
    if (onHandle)
        return;
    if (!onMark || m_hoverIndex < 0) {
        if (m_marks.shape == MARKTYPE_RECT && !m_marks.editRect.exists)
            return;
        if (m_marks.shape == MARKTYPE_RECT)
            m_marks.editRect.exists = false;
        else
            m_marks.editQuad.exists = false;
        releaseCurrent();
        hideTagTip();
        emit signalSelectHoverRegion();
        update();
        return;
    }
    bool changed = false;
    // Ctrl adds or removes the hovered mark, while a plain click drops the whole selection. A
    // click on the mark that is already current, without any selection, changes nothing and causes
    // no repaint.
    if (m_ctrlHeld) {
        if (m_selection.count(m_hoverIndex))
            m_selection.erase(m_hoverIndex);
        else
            m_selection[m_hoverIndex] = 0;
        changed = true;
    } else if (!m_selection.empty()) {
        m_selection.clear();
        changed = true;
    }
    if (m_hoverIndex != m_marks.curIndex) {
        // The old mark has to be lowered while curIndex still refers to it. The anchor and the tag
        // are read after the lift so that they belong to the new mark.
        if (validPosition(m_marks.curIndex))
            m_marks.lowerCurrent();
        m_marks.lift(m_hoverIndex);
        const QPoint anchor = currentTipAnchor();
        showTagTip(anchor.x(), anchor.y(), editedTag(), true);
        changed = true;
    }
    // Reached when Ctrl took out the last selected mark. Ctrl-clicking mark 3 twice selects it and
    // makes it current, then empties the selection and releases it here.
    if (m_ctrlHeld && m_selection.empty()) {
        if (m_marks.shape == MARKTYPE_RECT)
            m_marks.editRect.exists = false;
        else
            m_marks.editQuad.exists = false;
        releaseCurrent();
        hideTagTip();
        changed = true;
    }
    if (changed) {
        emit signalSelectHoverRegion();
        update();
    }
}

void CActiveLearnMarkOverly::mouseMoveEvent(QMouseEvent *event)
{
    if (!event)
        return QWidget::mouseMoveEvent(event);
    // Any pointer movement ends the highlight, even while the tag chooser is open.
    m_highlight.clear();
    if (m_tagChooserOpen)
        return QWidget::mouseMoveEvent(event);
    if (dragHand(event))
        return;
    if (m_noTarget)
        return QWidget::mouseMoveEvent(event);
    float x = 0.0f, y = 0.0f;
    normalisedPoint(event->pos(), x, y);
    m_mouseX = x;
    m_mouseY = y;
    m_hintShown = true;
    m_hintText.clear();
    if (m_toolType == 1)
        moveDraw();
    else
        moveSelect(x, y, event->pos());
    QWidget::mouseMoveEvent(event);
}

void CActiveLearnMarkOverly::moveDraw()
{
    if (m_marks.shape == MARKTYPE_RECT) {
        setCursorShape(Qt::CrossCursor);
        if (m_editState == 3) {
            m_marks.editRect.exists = true;
            m_marks.editRect.markLabel = _MarkLabel_();
            // The corner may pass to the left of or above the start; painting orders the corners
            // for itself and the second click orders them for good.
            m_marks.editRect.x2 = m_mouseX;
            m_marks.editRect.y2 = m_mouseY;
            m_hintText = "单击鼠标左键绘制矩形终点，ESC取消标注";
        } else {
            m_hintText = "单击鼠标左键绘制矩形起点";
        }
        update();
        return;
    }
    // cornerCount is the index of the moving corner, so it must not exceed 3, the last slot of the
    // array.
    if (m_editState == 4 && m_marks.editQuad.cornerCount >= 0 && m_marks.editQuad.cornerCount <= 3) {
        m_marks.editQuad.exists = true;
        m_marks.editQuad.corners[m_marks.editQuad.cornerCount] = {m_mouseX, m_mouseY};
        checkQuadInProgress(m_marks.editQuad);
    }
    if (m_editState == 4 && m_marks.editQuad.checkResult != 0)
        m_hintShown = false;
    else
        m_hintText = "左键选端点，ESC取消标注";
    update();
}

// With the button up it finds what is under the pointer and prepares state, cursor and hint for a
// press. With the button down it drags whatever that state names. The press must therefore keep
// the state unchanged for the drag to work.
void CActiveLearnMarkOverly::moveSelect(float x, float y, const QPoint &pos)
{
    const bool rect = m_marks.shape == MARKTYPE_RECT;
    if (!m_leftDown) {
        const int hit = rect ? hitTestRect(x, y) : hitTestQuad(x, y);
        if (hit >= 0) {
            m_hintShown = true;
            m_hintText = "双击修改标注信息";
            setCursorShape(Qt::SizeAllCursor);
            m_editState = 5;
            if (hit != m_hoverIndex) {
                m_hoverIndex = hit;
                emit signalSelectHoverRegion();
                update();
            }
        } else {
            if (m_hoverIndex != -1)
                emit signalSelectHoverRegion();
            m_hoverIndex = -1;
            setCursorShape(Qt::SizeAllCursor);
            m_editState = 0;
            update();
        }
        // A handle of the mark in edit lies on its border, so it is looked
        // for whether or not the pointer is strictly inside a mark.
        if ((hit == m_marks.curIndex || hit < 0) && m_marks.curIndex >= 0 && !m_ctrlHeld && editedValid()) {
            if (rect) {
                const int anchor = hitRectAnchor(pos, m_marks.editRect);
                if (anchor > 0) {
                    m_anchor = anchor;
                    m_editState = 6;
                    setCursorShape(anchorCursor(anchor));
                    m_hintShown = false;
                    update();
                }
            } else {
                const int corner = hitQuadCorner(pos, m_marks.editQuad);
                if (corner >= 0) {
                    m_dragCorner = corner;
                    m_editState = 7;
                    setCursorShape(Qt::PointingHandCursor);
                    m_hintShown = false;
                    update();
                }
            }
        }
        return;
    }
    m_hintShown = false;
    if (!validPosition(m_marks.curIndex))
        return;
    const float dx = x - m_pressX;
    const float dy = y - m_pressY;
    if (m_editState == 5) {
        if (rect) {
            const _MarkRect_ &entry = m_marks.rects[m_marks.curIndex];
            // The offset from the press point is added to the stored entry, not to the previous
            // edit position, so rounding does not build up over many moves. With x1 at 0.2, a
            // press at 0.3 and the pointer at 0.45, the edited x1 is 0.35. The entry itself must
            // stay unchanged until the release.
            m_marks.editRect.x1 = entry.x1 + dx;
            m_marks.editRect.x2 = entry.x2 + dx;
            m_marks.editRect.y1 = entry.y1 + dy;
            m_marks.editRect.y2 = entry.y2 + dy;
        } else {
            for (int corner = 0; corner < 4; ++corner) {
                m_marks.editQuad.corners[corner].x = m_marks.quads[m_marks.curIndex].corners[corner].x + dx;
                m_marks.editQuad.corners[corner].y = m_marks.quads[m_marks.curIndex].corners[corner].y + dy;
            }
        }
    } else if (m_editState == 6 && rect) {
        // Each handle moves the edges it touches: 1 changes x1 and y1, while 2, the middle of the
        // top edge, changes y1 alone. Edges may cross during the drag and are put in order on
        // release.
        if (m_anchor == 1 || m_anchor == 7 || m_anchor == 8)
            m_marks.editRect.x1 = x;
        if (m_anchor == 3 || m_anchor == 4 || m_anchor == 5)
            m_marks.editRect.x2 = x;
        if (m_anchor == 1 || m_anchor == 2 || m_anchor == 3)
            m_marks.editRect.y1 = y;
        if (m_anchor == 5 || m_anchor == 6 || m_anchor == 7)
            m_marks.editRect.y2 = y;
    } else if (m_editState == 7 && !rect && m_dragCorner >= 0) {
        m_marks.editQuad.corners[m_dragCorner] = {x, y};
    } else {
        return;
    }
    update();
    // False is sent for each step of a drag, in contrast to the true that HandleDeleteMark sends
    // after changing a label.
    emit ChangeMark(false);
    const QPoint anchor = currentTipAnchor();
    showTagTip(anchor.x(), anchor.y(), editedTag(), false);
}

void CActiveLearnMarkOverly::mouseReleaseEvent(QMouseEvent *event)
{
    if (!event)
        return QWidget::mouseReleaseEvent(event);
    // Cleared before the early exits, so that a release swallowed by the chooser or the hand tool
    // cannot leave a drag running.
    m_leftDown = false;
    if (m_tagChooserOpen)
        return QWidget::mouseReleaseEvent(event);
    if (releaseHand(event))
        return;
    if (m_noTarget)
        return QWidget::mouseReleaseEvent(event);
    if (m_toolType == 2) {
        float x = 0.0f, y = 0.0f;
        normalisedPoint(event->pos(), x, y);
        releaseSelect(x, y);
    }
    QWidget::mouseReleaseEvent(event);
}

// Ends a drag by bringing the edited copy within range and storing it in the list entry. The state
// from the hover still tells whether the mark was moved or reshaped. A click without movement has
// an offset of zero and writes back the same position.
void CActiveLearnMarkOverly::releaseSelect(float x, float y)
{
    const bool rect = m_marks.shape == MARKTYPE_RECT;
    if (validPosition(m_marks.curIndex)) {
        const float dx = x - m_pressX;
        const float dy = y - m_pressY;
        if (m_editState == 5 && rect) {
            _MarkRect_ &entry = m_marks.rects[m_marks.curIndex];
            m_marks.editRect.x1 = entry.x1 + dx;
            m_marks.editRect.x2 = entry.x2 + dx;
            m_marks.editRect.y1 = entry.y1 + dy;
            m_marks.editRect.y2 = entry.y2 + dy;
            // Corrected before it is stored. A moved mark is shifted back as a whole and keeps its
            // size, whereas a resized one has its edges clamped one by one.
            keepRectInside(m_marks.editRect);
            entry.x1 = m_marks.editRect.x1;
            entry.x2 = m_marks.editRect.x2;
            entry.y1 = m_marks.editRect.y1;
            entry.y2 = m_marks.editRect.y2;
            update();
        } else if (m_editState == 5) {
            _MarkQuad_ &entry = m_marks.quads[m_marks.curIndex];
            for (int corner = 0; corner < 4; ++corner) {
                m_marks.editQuad.corners[corner].x = entry.corners[corner].x + dx;
                m_marks.editQuad.corners[corner].y = entry.corners[corner].y + dy;
            }
            keepQuadInside(m_marks.editQuad);
            // Copies the corners alone; the label and flags of the entry are not touched.
            std::copy(m_marks.editQuad.corners, m_marks.editQuad.corners + 4, entry.corners);
            update();
        } else if (m_editState == 6 && rect) {
            // Works from a copy, because x1 is overwritten before x2 is worked out and both need
            // the two original values.
            const _MarkRect_ edited = m_marks.editRect;
            m_marks.editRect.x1 = clamp01(std::min(edited.x1, edited.x2));
            m_marks.editRect.x2 = clamp01(std::max(edited.x1, edited.x2));
            m_marks.editRect.y1 = clamp01(std::min(edited.y1, edited.y2));
            m_marks.editRect.y2 = clamp01(std::max(edited.y1, edited.y2));
            if (isRectLargeEnough(m_marks.editRect)) {
                _MarkRect_ &entry = m_marks.rects[m_marks.curIndex];
                entry.x1 = m_marks.editRect.x1;
                entry.x2 = m_marks.editRect.x2;
                entry.y1 = m_marks.editRect.y1;
                entry.y2 = m_marks.editRect.y2;
            }
            update();
        } else if (m_editState == 7 && !rect && m_dragCorner >= 0) {
            _MarkQuad_ &entry = m_marks.quads[m_marks.curIndex];
            _MarkPoint_ &corner = m_marks.editQuad.corners[m_dragCorner];
            corner.x = clamp01(corner.x);
            corner.y = clamp01(corner.y);
            // The corner is a reference into the edit copy. If the new shape is not convex, the
            // assignment from the entry therefore puts the dragged corner back where it was before
            // the drag.
            if (isQuadConvex(m_marks.editQuad, false))
                entry.corners[m_dragCorner] = corner;
            else
                corner = entry.corners[m_dragCorner];
            update();
        }
    }
    if (editedValid()) {
        const QPoint anchor = currentTipAnchor();
        showTagTip(anchor.x(), anchor.y(), editedTag(), false);
    }
}

// Requests the tag chooser when the double click falls inside the mark in edit; other marks do not
// react. The chooser flag is set before the signal so that the mouse handlers are already blocked,
// and the button flag is cleared so that no drag continues.
void CActiveLearnMarkOverly::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!event || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    // A widget without width or height yields 0 instead of a division by zero.
    const float x = width() > 0 ? static_cast<float>(static_cast<double>(event->pos().x()) / width()) : 0.0f;
    const float y = height() > 0 ? static_cast<float>(static_cast<double>(event->pos().y()) / height()) : 0.0f;
    const bool inside = m_marks.shape == MARKTYPE_RECT ? (m_marks.editRect.exists && pointInRect(x, y, m_marks.editRect))
                                                    : (m_marks.editQuad.exists && pointInQuad(x, y, m_marks.editQuad));
    if (!inside)
        return;
    m_tagChooserOpen = true;
    m_leftDown = false;
    emit SignalSelectTag();
}

void CActiveLearnMarkOverly::enterEvent(QEvent *event)
{
    pointerEntered(m_toolType);
    QWidget::enterEvent(event);
}

void CActiveLearnMarkOverly::leaveEvent(QEvent *event)
{
    pointerLeft(m_toolType);
    QWidget::leaveEvent(event);
}
