#include "tags/TagListOrder.h"

#include "hub/ClientConstants.h"

#include <algorithm>

namespace taglistorder {

namespace {

template <typename Tag>
std::vector<Tag> sorted(std::vector<Tag> tags)
{
    auto from = tags.begin();
    if (from != tags.end() && from->tagName == kNoTarget)
        ++from;
    // Turned round first, so that of two tags made in the same second the
    // one listed later (made later) comes first.
    std::reverse(from, tags.end());
    std::stable_sort(from, tags.end(), [](const Tag &a, const Tag &b) { return a.createTime > b.createTime; });
    return tags;
}

}  // namespace

std::vector<_BasicTag_> newestFirst(std::vector<_BasicTag_> tags)
{
    return sorted(std::move(tags));
}

std::vector<_ClassifyOfBlendTag_> newestFirst(std::vector<_ClassifyOfBlendTag_> tags)
{
    return sorted(std::move(tags));
}

std::vector<_BlendOfBlendTag_> newestFirst(std::vector<_BlendOfBlendTag_> tags)
{
    return sorted(std::move(tags));
}

TagRows tagRows(const std::vector<_BasicTag_> &tags)
{
    TagRows result;
    bool noTargetSeen = false;
    for (const _BasicTag_ &tag : tags) {
        // Only the tag of that name: a set without one has no tag to spare
        // for row 0, and its first tag is a tag like the others.
        if (!noTargetSeen && tag.tagName == kNoTarget) {
            result.noTarget = tag;
            noTargetSeen = true;
            continue;
        }
        result.rows.push_back(tag);
    }
    std::stable_sort(result.rows.begin(), result.rows.end(),
                     [](const _BasicTag_ &a, const _BasicTag_ &b) { return a.createTime < b.createTime; });
    return result;
}

}  // namespace taglistorder
