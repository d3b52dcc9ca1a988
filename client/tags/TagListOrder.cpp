#include "tags/TagListOrder.h"

#include "hub/ClientConstants.h"

#include <algorithm>

namespace taglistorder {

namespace {

// Puts the no-target tag first, wherever the read put it; the tags after it.
template <typename Tag>
typename std::vector<Tag>::iterator noTargetFirst(std::vector<Tag> &tags)
{
    const auto noTarget =
        std::find_if(tags.begin(), tags.end(), [](const Tag &tag) { return tag.tagName == kNoTarget; });
    if (noTarget == tags.end())
        return tags.begin();
    std::rotate(tags.begin(), noTarget, noTarget + 1);
    return tags.begin() + 1;
}

}  // namespace

template <typename Tag>
std::vector<Tag> newestFirst(std::vector<Tag> tags)
{
    const auto from = noTargetFirst(tags);
    // Turned round first, so that of two tags made in the same second the
    // one listed later (made later) comes first.
    std::reverse(from, tags.end());
    std::stable_sort(from, tags.end(), [](const Tag &a, const Tag &b) { return a.createTime > b.createTime; });
    return tags;
}

template <typename Tag>
std::vector<Tag> oldestFirst(std::vector<Tag> tags)
{
    const auto from = noTargetFirst(tags);
    std::stable_sort(from, tags.end(), [](const Tag &a, const Tag &b) { return a.createTime < b.createTime; });
    return tags;
}

template std::vector<_BasicTag_> newestFirst(std::vector<_BasicTag_>);
template std::vector<_ClassifyOfBlendTag_> newestFirst(std::vector<_ClassifyOfBlendTag_>);
template std::vector<_BlendOfBlendTag_> newestFirst(std::vector<_BlendOfBlendTag_>);
template std::vector<_BasicTag_> oldestFirst(std::vector<_BasicTag_>);
template std::vector<_ClassifyOfBlendTag_> oldestFirst(std::vector<_ClassifyOfBlendTag_>);
template std::vector<_BlendOfBlendTag_> oldestFirst(std::vector<_BlendOfBlendTag_>);

TagRows tagRows(const std::vector<_BasicTag_> &tags)
{
    TagRows result;
    result.rows = oldestFirst(tags);
    // Only the tag of that name: a set without one has no tag to spare for
    // row 0, and its first tag is a tag like the others.
    if (!result.rows.empty() && result.rows.front().tagName == kNoTarget) {
        result.noTarget = result.rows.front();
        result.rows.erase(result.rows.begin());
    }
    return result;
}

}  // namespace taglistorder
