#pragma once

#include "DataSetDefine.h"

#include <vector>

// Every tag manager lists a set's tags newest first: a tag made in it goes
// on top, where the page's merge of a fresh read puts a tag it has not seen,
// and where a fresh read puts it when the page is opened anew. A fresh read
// comes in whatever order its endpoint keeps (the label list oldest first,
// the tag tree mostly newest first, its first tag left where it was); these
// put one level of it newest first by creation time, newer ones before older
// ones of the same second. The no-target tag, first on a set's list when the
// set has one, goes first.
namespace taglistorder {

// For the three levels' tag types (_BasicTag_, _ClassifyOfBlendTag_,
// _BlendOfBlendTag_).
template <typename Tag>
std::vector<Tag> newestFirst(std::vector<Tag> tags);

// The creation pages list a level the other way round, in the order its
// tags were made: a tag added there goes below the others, and stays there
// when the page is opened again. The no-target tag stays first.
template <typename Tag>
std::vector<Tag> oldestFirst(std::vector<Tag> tags);

// A set's one-level tags as the creation pages' tag rows list them: row 0
// shows the no-target tag (its record here, empty when the set has none);
// the rows below it list the other tags oldest first.
struct TagRows
{
    _BasicTag_ noTarget;
    std::vector<_BasicTag_> rows;
};
TagRows tagRows(const std::vector<_BasicTag_> &tags);

}  // namespace taglistorder
