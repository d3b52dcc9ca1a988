/*
 * Judges marks by looking up their tag ids in the lists of a data set, one linear search per id;
 * an empty id names nothing and is not looked up. picMarksKnown() takes one of three ways by the
 * kind of the set: one lookup in basicTags, a walk down blendTags, or no check.
 * multiLabelMarksKnown() walks classifyTags and shares itemKnown() with the blendTags walk. The
 * namesTag() overloads answer a separate question, whether an id is present at all, and read no
 * tag list.
 */
#include "hub/MarkTagCheck.h"

#include <algorithm>

namespace marktagcheck {

namespace {

// Gives a pointer into the caller's vector, valid only while that vector is unchanged; null when
// no tag has the id, the first one when several do.
template <typename Tag>
const Tag *withId(const std::vector<Tag> &tags, const std::string &id)
{
    const auto found = std::find_if(tags.begin(), tags.end(), [&id](const Tag &tag) { return tag.tagID == id; });
    return found == tags.end() ? nullptr : &*found;
}

bool isFlatKind(const _DataSetTagInfo_ &tags)
{
    return tags.dataSetType == DATASET_DETECTION || tags.dataSetType == DATASET_VIDEO_BEHAVIOR
           || (tags.dataSetType == DATASET_BLEND && tags.hybridType == BIRD_TYPE_BLEND_DETECTION);
}

bool isTreeKind(const _DataSetTagInfo_ &tags)
{
    return tags.dataSetType == DATASET_BLEND && tags.hybridType == BIRD_TYPE_BLEND;
}

// A second-level id and a third-level id under one parent's list; an empty
// id names nothing and passes.
template <typename Parent>
bool itemKnown(const std::vector<Parent> &parents, const std::string &setId, const std::string &itemId)
{
    // An item id without its set id has no list to be found in: setId "" with itemId "7" is
    // refused, both empty pass.
    if (setId.empty())
        return itemId.empty();
    const Parent *parent = withId(parents, setId);
    return parent && (itemId.empty() || withId(parent->items, itemId));
}

bool treeMarkKnown(const _MarkLabel_ &label, const _DataSetTagInfo_ &tags)
{
    // Without a first-level tag the lower ids have no parent to search under, so one non-empty id
    // refuses the mark; a mark without ids passes.
    if (label.labelTagId.empty())
        return std::all_of(label.labelItems.begin(), label.labelItems.end(), [](const _MarkLabelItem_ &item) {
            return item.labelTagSetId.empty() && item.labelTagItemId.empty();
        });
    const _BlendOfBlendTag_ *first = withId(tags.blendTags, label.labelTagId);
    if (!first)
        return false;
    // A label without items passes here: the first-level tag alone is enough.
    return std::all_of(label.labelItems.begin(), label.labelItems.end(), [first](const _MarkLabelItem_ &item) {
        return itemKnown(first->tags, item.labelTagSetId, item.labelTagItemId);
    });
}

bool namesTag(const _MarkLabel_ &label)
{
    return !label.labelTagId.empty()
           || std::any_of(label.labelItems.begin(), label.labelItems.end(), [](const _MarkLabelItem_ &item) {
                  return !item.labelTagSetId.empty() || !item.labelTagItemId.empty();
              });
}

bool namesTag(const _PicMarkInfo_ &mark)
{
    return std::any_of(mark.items.begin(), mark.items.end(), [](const _MarkLabelItem_ &item) {
        return !item.labelTagSetId.empty() || !item.labelTagItemId.empty();
    });
}

}  // namespace

QString refusalText()
{
    return QString::fromUtf8("有标注框未选择标签或者数据集下没相应的标签");
}

// One filled list is enough, so the list a kind needs may still be empty; each non-empty id looked
// up there then counts as unknown.
bool hasTags(const _DataSetTagInfo_ &tags)
{
    return !tags.basicTags.empty() || !tags.classifyTags.empty() || !tags.blendTags.empty();
}

bool tagIdKnown(const std::string &id, const _DataSetTagInfo_ &tags)
{
    return id.empty() || withId(tags.basicTags, id);
}

bool picMarksKnown(const std::vector<_PicMark_> &marks, const _DataSetTagInfo_ &tags)
{
    // The core sends the tag of the mark itself, whatever its shape.
    if (isFlatKind(tags))
        return std::all_of(marks.begin(), marks.end(),
                           [&tags](const _PicMark_ &mark) { return tagIdKnown(mark.markLabel.labelTagId, tags); });
    if (isTreeKind(tags))
        return std::all_of(marks.begin(), marks.end(),
                           [&tags](const _PicMark_ &mark) { return treeMarkKnown(mark.markLabel, tags); });
    return true;
}

bool multiLabelMarksKnown(const std::vector<_PicMarkInfo_> &marks, const _DataSetTagInfo_ &tags)
{
    return std::all_of(marks.begin(), marks.end(), [&tags](const _PicMarkInfo_ &mark) {
        return std::all_of(mark.items.begin(), mark.items.end(), [&tags](const _MarkLabelItem_ &item) {
            return itemKnown(tags.classifyTags, item.labelTagSetId, item.labelTagItemId);
        });
    });
}

bool picMarksNameTags(const std::vector<_PicMark_> &marks)
{
    return std::any_of(marks.begin(), marks.end(), [](const _PicMark_ &mark) { return namesTag(mark.markLabel); });
}

bool multiLabelMarksNameTags(const std::vector<_PicMarkInfo_> &marks)
{
    return std::any_of(marks.begin(), marks.end(), [](const _PicMarkInfo_ &mark) { return namesTag(mark); });
}

}  // namespace marktagcheck
