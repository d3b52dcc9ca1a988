/*
 * Decides which marks lie under a deleted tag and takes them out of a list. dropFrom() finds the
 * marks with covers(), then either erases them whole or thins out their classes with coversItem().
 */
#include "hub/DeletedTag.h"

#include <algorithm>

namespace {

void dropItems(std::vector<_MarkLabelItem_> &items, const DeletedTag &tag)
{
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&tag](const _MarkLabelItem_ &item) { return tag.coversItem(item); }),
                items.end());
}

}  // namespace

bool DeletedTag::coversItem(const _MarkLabelItem_ &item) const
{
    // An empty itemId covers the whole set: setId "7" alone matches items "1" and "2" of that set
    // alike.
    return !setId.empty() && item.labelTagSetId == setId && (itemId.empty() || item.labelTagItemId == itemId);
}

bool DeletedTag::covers(const _MarkLabel_ &label) const
{
    // Without this test a tag with no ids would pass the checks below and cover every mark.
    if (tagId.empty() && setId.empty())
        return false;
    if (!tagId.empty() && label.labelTagId != tagId)
        return false;
    if (setId.empty())
        return true;
    return std::any_of(label.labelItems.begin(), label.labelItems.end(),
                       [this](const _MarkLabelItem_ &item) { return coversItem(item); });
}

bool DeletedTag::dropFrom(std::vector<_PicMark_> &marks) const
{
    const size_t before = marks.size();
    bool changed = false;
    for (auto mark = marks.begin(); mark != marks.end();) {
        if (!covers(mark->markLabel)) {
            ++mark;
            continue;
        }
        if (!mark->markLabel.labelTagId.empty()) {
            mark = marks.erase(mark);
            continue;
        }
        // Classes without a box: only those under the tag go.
        dropItems(mark->markLabel.labelItems, *this);
        // The rect and quad carry label copies of their own, which must lose the same classes.
        dropItems(mark->rect.markLabel.labelItems, *this);
        dropItems(mark->quad.markLabel.labelItems, *this);
        changed = true;
        if (mark->markLabel.labelItems.empty())
            mark = marks.erase(mark);
        else
            ++mark;
    }
    return changed || marks.size() != before;
}
