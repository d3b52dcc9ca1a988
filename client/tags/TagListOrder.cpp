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

template <typename Tag>
std::vector<Tag> madeOrder(std::vector<Tag> tags)
{
    // The no-target tag to the front, wherever the read put it.
    const auto noTarget =
        std::find_if(tags.begin(), tags.end(), [](const Tag &tag) { return tag.tagName == kNoTarget; });
    auto from = tags.begin();
    if (noTarget != tags.end()) {
        std::rotate(tags.begin(), noTarget, noTarget + 1);
        ++from;
    }
    std::stable_sort(from, tags.end(), [](const Tag &a, const Tag &b) { return a.createTime < b.createTime; });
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

std::vector<_BasicTag_> oldestFirst(std::vector<_BasicTag_> tags)
{
    return madeOrder(std::move(tags));
}

std::vector<_ClassifyOfBlendTag_> oldestFirst(std::vector<_ClassifyOfBlendTag_> tags)
{
    return madeOrder(std::move(tags));
}

std::vector<_BlendOfBlendTag_> oldestFirst(std::vector<_BlendOfBlendTag_> tags)
{
    return madeOrder(std::move(tags));
}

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
