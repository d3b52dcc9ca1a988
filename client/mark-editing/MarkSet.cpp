/*
 * Keeps two parallel lists, rectangles and quadrilaterals, and lets the shape decide which list
 * and which edited copy an operation touches. An edit runs in a cycle: lift flags a mark and
 * copies it out, the copy is changed, and putBack writes it over the list entry. The index of the
 * current mark ties copy and entry together, so whatever removes entries must move it too, as
 * dropWhere does. savedForm turns a mark into the record that is saved, and allTagged checks such
 * records.
 */
#include "mark-editing/MarkSet.h"

#include "hub/ClientConstants.h"

#include <algorithm>

int MarkSet::size() const
{
    return static_cast<int>(isRect() ? rects.size() : quads.size());
}

bool MarkSet::exists(int index) const
{
    // An index out of range is an ordinary answer of false, so curIndex can be passed while it is
    // -1.
    if (!has(index))
        return false;
    return isRect() ? rects[static_cast<size_t>(index)].exists : quads[static_cast<size_t>(index)].exists;
}

bool MarkSet::isCurrent(int index) const
{
    if (!has(index))
        return false;
    return isRect() ? rects[static_cast<size_t>(index)].current : quads[static_cast<size_t>(index)].current;
}

const _MarkLabel_ &MarkSet::editedTag() const
{
    return isRect() ? editRect.markLabel : editQuad.markLabel;
}

_MarkLabel_ &MarkSet::editedTag()
{
    return isRect() ? editRect.markLabel : editQuad.markLabel;
}

bool MarkSet::editedExists() const
{
    return isRect() ? editRect.exists : editQuad.exists;
}

void MarkSet::setEditedExists(bool exists)
{
    if (isRect())
        editRect.exists = exists;
    else
        editQuad.exists = exists;
}

// Clears just the flag in the list. Changes in the edited copy are not written back; that takes
// putBack.
void MarkSet::lowerCurrent()
{
    if (!has(curIndex))
        return;
    if (isRect())
        rects[static_cast<size_t>(curIndex)].current = false;
    else
        quads[static_cast<size_t>(curIndex)].current = false;
}

// The index must be in range for the present shape, as it is not checked here. The mark that was
// current before keeps its flag unless lowerCurrent or putBack ran first, while curIndex still
// pointed to it.
void MarkSet::lift(int index)
{
    curIndex = index;
    if (isRect()) {
        _MarkRect_ &rect = rects[static_cast<size_t>(index)];
        rect.current = true;
        editRect = rect;
    } else {
        _MarkQuad_ &quad = quads[static_cast<size_t>(index)];
        quad.current = true;
        editQuad = quad;
    }
}

void MarkSet::putBack()
{
    if (!has(curIndex))
        return;
    if (isRect()) {
        _MarkRect_ &rect = rects[static_cast<size_t>(curIndex)];
        // The whole copy goes in first and the flags are set after it: lift made the copy with
        // current set, and assigning it last would raise that flag again. curIndex and the edited
        // copy stay as they are.
        rect = editRect;
        rect.exists = true;
        rect.current = false;
    } else {
        _MarkQuad_ &quad = quads[static_cast<size_t>(curIndex)];
        quad = editQuad;
        quad.exists = true;
        quad.current = false;
    }
}

bool MarkSet::assignTag(const _MarkLabel_ &tag)
{
    if (!exists(curIndex))
        return false;
    if (isRect()) {
        // Both places take the tag. With the list entry alone, the next putBack would bring the
        // old tag back; with the copy alone, readers of the list would still see the old one.
        rects[static_cast<size_t>(curIndex)].markLabel = tag;
        editRect.markLabel = tag;
    } else {
        quads[static_cast<size_t>(curIndex)].markLabel = tag;
        editQuad.markLabel = tag;
    }
    return true;
}

namespace {

// The marks of one list that `gone` names go; gives the new place of the
// current mark, -1 when it went (or there was none).
// The current mark is judged by `currentTag` when one is given.
template <typename Mark>
int dropFromList(std::vector<Mark> &marks, int current, const _MarkLabel_ *currentTag,
                 const std::function<bool(const _MarkLabel_ &)> &gone)
{
    // Packs the list in place: kept is the next free place and never runs ahead of position, so no
    // unread mark is overwritten. With A, B, C, D, current 2 and B gone, C moves to place 1, D to
    // place 2, the result is 1 and the list shrinks to three.
    int kept = 0;
    int newCurrent = -1;
    for (int position = 0; position < static_cast<int>(marks.size()); ++position) {
        const Mark &mark = marks[static_cast<size_t>(position)];
        const bool isCurrent = position == current;
        if (gone(isCurrent && currentTag ? *currentTag : mark.markLabel))
            continue;
        if (isCurrent)
            newCurrent = kept;
        marks[static_cast<size_t>(kept++)] = mark;
    }
    marks.resize(static_cast<size_t>(kept));
    return newCurrent;
}

}  // namespace

bool MarkSet::dropWhere(const std::function<bool(const _MarkLabel_ &)> &gone)
{
    const int before = size();
    const int current = has(curIndex) ? curIndex : -1;
    // The edited copy may carry a newer tag than its list entry, so it decides while it exists;
    // otherwise the null pointer makes the entry's own tag count.
    const _MarkLabel_ *currentTag = current >= 0 && editedExists() ? &editedTag() : nullptr;
    const int newCurrent = isRect() ? dropFromList(rects, current, currentTag, gone)
                                    : dropFromList(quads, current, currentTag, gone);
    if (size() == before)
        return false;
    // The current mark was taken out, so its copy must stop existing as well, or it would outlive
    // the mark it stands for.
    if (current >= 0 && newCurrent < 0)
        setEditedExists(false);
    curIndex = newCurrent;
    return true;
}

// Coordinates are fractions of the picture, 0 to 1, and the four corners run clockwise from the
// top left. The list and the exists flag are left untouched, so the caller still has to set the
// flag or put the copy back.
void MarkSet::coverPicture(const _MarkLabel_ &tag)
{
    if (isRect()) {
        editRect.x1 = 0.0f;
        editRect.y1 = 0.0f;
        editRect.x2 = 1.0f;
        editRect.y2 = 1.0f;
        editRect.markLabel = tag;
    } else {
        editQuad.corners[0] = {0.0f, 0.0f};
        editQuad.corners[1] = {1.0f, 0.0f};
        editQuad.corners[2] = {1.0f, 1.0f};
        editQuad.corners[3] = {0.0f, 1.0f};
        editQuad.cornerCount = 4;
        editQuad.markLabel = tag;
    }
}

_MarkLabel_ MarkSet::noTargetTag() const
{
    _MarkLabel_ tag;
    tag.labelName = kNoTarget;
    tag.labelTagId = noTargetId;
    return tag;
}

_PicMark_ MarkSet::savedForm(const _MarkRect_ &rect)
{
    _PicMark_ mark;
    mark.shape = MARKTYPE_RECT;
    mark.rect = rect;
    // A rectangle dragged from right to left has x1 = 0.8 and x2 = 0.2 and is saved as 0.2 and
    // 0.8. The values are read from the argument, so overwriting x1 in the record doesn't spoil
    // x2.
    mark.rect.x1 = std::min(rect.x1, rect.x2);
    mark.rect.y1 = std::min(rect.y1, rect.y2);
    mark.rect.x2 = std::max(rect.x1, rect.x2);
    mark.rect.y2 = std::max(rect.y1, rect.y2);
    mark.markLabel = rect.markLabel;
    return mark;
}

_PicMark_ MarkSet::savedForm(const _MarkQuad_ &quad)
{
    _PicMark_ mark;
    mark.shape = MARKTYPE_QUAD;
    mark.quad = quad;
    mark.markLabel = quad.markLabel;
    return mark;
}

bool MarkSet::allTagged(const std::vector<_PicMark_> &marks, const std::function<bool(const _MarkLabel_ &)> &complete)
{
    // An empty list passes. The tag is read from the shape's own record, not from the copy
    // savedForm puts beside it.
    return std::all_of(marks.begin(), marks.end(), [&complete](const _PicMark_ &mark) {
        return complete(mark.shape == MARKTYPE_RECT ? mark.rect.markLabel : mark.quad.markLabel);
    });
}
