/*
 * Keeps tag lists in the user's order while their contents come from the fresh record, and renames
 * a mark's tags to match. Tags are matched by id throughout, so a renamed tag keeps its place.
 * mergeTagOrder applies mergeTagLevel to the flat list, or to the tag tree from the top level
 * down, and stores the same result in both records. The look-ups return pointers into the caller's
 * lists, which stay valid only while those lists are unchanged.
 */
#include "picture-marking/MarkTagRules.h"

#include "tags/TagListOrder.h"

#include <algorithm>

namespace marktags {

namespace {

template <typename Tag>
const Tag *tagWithId(const std::vector<Tag> &tags, const std::string &id)
{
    for (const Tag &tag : tags) {
        if (tag.tagID == id)
            return &tag;
    }
    return nullptr;
}

template <typename Tag>
bool hasTagWithId(const std::vector<Tag> &tags, const std::string &id)
{
    return tagWithId(tags, id) != nullptr;
}

// The kept tags that the fresh list still has (fresh versions, kept order),
// then the fresh tags not yet taken, each inserted at the front. With no
// kept tag among them (nothing ordered yet on this level, or the order of
// another data set) the fresh list is shown newest first, as the chooser
// lists the tags from its first opening on and as it shows a tag it made.
template <typename Tag, typename FindFresh>
std::vector<Tag> mergeTagLevel(const std::vector<Tag> *kept, const std::vector<Tag> *freshHere, FindFresh findFresh)
{
    std::vector<Tag> result;
    if (kept) {
        // Kept B, A, X against fresh A, B, C, D: X is dropped as no longer known, leaving B, A;
        // then C and D go to the front in turn, giving D, C, B, A.
        for (const Tag &tag : *kept) {
            if (const Tag *fresh = findFresh(tag.tagID))
                result.push_back(*fresh);
        }
    }
    // Also reached when kept is null, as for a parent tag the kept record has never seen. Without
    // a fresh list either, the level stays empty.
    if (result.empty())
        return freshHere ? taglistorder::newestFirst(*freshHere) : result;
    if (freshHere) {
        for (const Tag &tag : *freshHere) {
            // Tested against the growing result, so an id that occurs twice in the fresh list is
            // inserted once.
            if (!hasTagWithId(result, tag.tagID))
                result.insert(result.begin(), tag);
        }
    }
    return result;
}

// Tags before the index move back one place and those after it stay: index 2 of a, b, c, d gives
// c, a, b, d. The index must be below the size.
template <typename Tag>
void rotateTagToFront(std::vector<Tag> &tags, std::size_t index)
{
    std::rotate(tags.begin(), tags.begin() + static_cast<std::ptrdiff_t>(index),
                tags.begin() + static_cast<std::ptrdiff_t>(index) + 1);
}

}  // namespace

const _BasicTag_ *findDetectionTag(const _DataSetTagInfo_ &tags, const std::string &id)
{
    return tagWithId(tags.basicTags, id);
}

const _BlendOfBlendTag_ *findFirstLevelTag(const _DataSetTagInfo_ &tags, const std::string &id)
{
    return tagWithId(tags.blendTags, id);
}

const _ClassifyOfBlendTag_ *findSecondLevelTag(const _DataSetTagInfo_ &tags, const std::string &id)
{
    for (const _BlendOfBlendTag_ &first : tags.blendTags) {
        if (const _ClassifyOfBlendTag_ *second = tagWithId(first.tags, id))
            return second;
    }
    return nullptr;
}

const _BasicTag_ *findThirdLevelTag(const _DataSetTagInfo_ &tags, const std::string &id)
{
    for (const _BlendOfBlendTag_ &first : tags.blendTags) {
        for (const _ClassifyOfBlendTag_ &second : first.tags) {
            if (const _BasicTag_ *third = tagWithId(second.items, id))
                return third;
        }
    }
    return nullptr;
}

std::vector<_BasicTag_> userOrderedDetectionTags(const std::vector<_BasicTag_> &userOrder,
                                                 const std::vector<_BasicTag_> &fresh)
{
    // Unlike mergeTagLevel, new tags go to the end: user order B, A with fresh A, B, C gives B, A,
    // C.
    std::vector<_BasicTag_> result;
    for (const _BasicTag_ &tag : userOrder) {
        if (const _BasicTag_ *current = tagWithId(fresh, tag.tagID))
            result.push_back(*current);
    }
    for (const _BasicTag_ &tag : fresh) {
        if (!hasTagWithId(result, tag.tagID))
            result.push_back(tag);
    }
    return result;
}

void moveBlendTagToFront(std::vector<_BlendOfBlendTag_> &tree, const std::string &id)
{
    for (std::size_t i = 0; i < tree.size(); ++i) {
        if (tree[i].tagID == id) {
            rotateTagToFront(tree, i);
            // Stopping here matters: after the rotation, position i holds another tag, whose
            // children must not be searched.
            return;
        }
        std::vector<_ClassifyOfBlendTag_> &seconds = tree[i].tags;
        for (std::size_t j = 0; j < seconds.size(); ++j) {
            if (seconds[j].tagID == id) {
                rotateTagToFront(seconds, j);
                // Leaves just this second-level list, before its shifted entries are read; the
                // walk goes on with the next first-level tag.
                break;
            }
            std::vector<_BasicTag_> &thirds = seconds[j].items;
            for (std::size_t k = 0; k < thirds.size(); ++k) {
                if (thirds[k].tagID == id) {
                    rotateTagToFront(thirds, k);
                    // Ends the third-level loop alone, so the neighbouring second-level tags are
                    // still looked at.
                    break;
                }
            }
        }
    }
}

void mergeTagOrder(int dataSetType, _DataSetTagInfo_ &kept, _DataSetTagInfo_ &fresh)
{
    if (dataSetType == DATASET_DETECTION) {
        const std::vector<_BasicTag_> result = mergeTagLevel(
            &kept.basicTags, &fresh.basicTags, [&fresh](const std::string &id) { return tagWithId(fresh.basicTags, id); });
        kept.basicTags = result;
        fresh.basicTags = result;
        return;
    }
    if (dataSetType != DATASET_BLEND)
        return;
    // Built as a separate list, since the loops below still read both the kept and the fresh tree.
    std::vector<_BlendOfBlendTag_> result = mergeTagLevel(
        &kept.blendTags, &fresh.blendTags, [&fresh](const std::string &id) { return findFirstLevelTag(fresh, id); });
    for (_BlendOfBlendTag_ &first : result) {
        // Null for a first-level tag that is new to the kept record; its second-level tags are
        // then listed newest first.
        const _BlendOfBlendTag_ *keptFirst = findFirstLevelTag(kept, first.tagID);
        const _BlendOfBlendTag_ *freshFirst = findFirstLevelTag(fresh, first.tagID);
        std::vector<_ClassifyOfBlendTag_> seconds =
            mergeTagLevel(keptFirst ? &keptFirst->tags : nullptr, freshFirst ? &freshFirst->tags : nullptr,
                       [&fresh](const std::string &id) { return findSecondLevelTag(fresh, id); });
        // These are copies of the fresh records, so their names are current and just the order of
        // their items is left to settle.
        for (_ClassifyOfBlendTag_ &second : seconds) {
            const _ClassifyOfBlendTag_ *keptSecond = findSecondLevelTag(kept, second.tagID);
            const _ClassifyOfBlendTag_ *freshSecond = findSecondLevelTag(fresh, second.tagID);
            second.items =
                mergeTagLevel(keptSecond ? &keptSecond->items : nullptr, freshSecond ? &freshSecond->items : nullptr,
                           [&fresh](const std::string &id) { return findThirdLevelTag(fresh, id); });
        }
        first.tags = seconds;
    }
    // Assigned last: replacing either tree earlier would invalidate the pointers the look-ups
    // above returned.
    kept.blendTags = result;
    fresh.blendTags = result;
}

void refreshMarkTagNames(_MarkLabel_ &tag, const _DataSetTagInfo_ &tags, int dataSetType, int subType)
{
    // The kinds whose marks carry a single tag from the flat list; the mixed kind belongs here for
    // its detection subtype alone.
    const bool flat = dataSetType == DATASET_DETECTION
        || (dataSetType == DATASET_BLEND && subType == BIRD_TYPE_BLEND_DETECTION)
        || dataSetType == DATASET_IMAGE_CONTRAST || dataSetType == DATASET_VIDEO_BEHAVIOR;
    if (flat) {
        // A tag that is no longer listed leaves the mark with the name it already had.
        if (const _BasicTag_ *found = findDetectionTag(tags, tag.labelTagId))
            tag.labelName = found->tagName;
        return;
    }
    if (dataSetType != DATASET_BLEND || subType != BIRD_TYPE_BLEND)
        return;
    const _BlendOfBlendTag_ *first = findFirstLevelTag(tags, tag.labelTagId);
    if (!first)
        return;
    tag.labelName = first->tagName;
    for (_MarkLabelItem_ &item : tag.labelItems) {
        // Searched under the mark's own first-level tag, not the whole tree as findSecondLevelTag
        // does. An item without a match keeps both its names.
        const _ClassifyOfBlendTag_ *second = tagWithId(first->tags, item.labelTagSetId);
        if (!second)
            continue;
        item.labelSetName = second->tagName;
        // If just the third level is missing, the set name is already updated and the item name
        // stays as stored.
        if (const _BasicTag_ *third = tagWithId(second->items, item.labelTagItemId))
            item.labelItemName = third->tagName;
    }
}

}  // namespace marktags
