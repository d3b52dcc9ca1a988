#pragma once

// Whether the tags that marks name are tags of their data set. A mark that
// points at a tag the set does not have (deleted since the page read its
// tags, or proposed by a model trained on other tags) is a corrupt mark: the
// saves of every marking page refuse it alike, before anything is sent.
//
// Only a named tag is judged here; whether a mark must carry a tag at all is
// each marking page's own rule.

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QString>

#include <string>
#include <vector>

namespace marktagcheck {

// The text of a refused save.
QString refusalText();

// True when the set's lists hold something to judge against. A read that
// failed leaves them empty, and then the platform is the judge.
bool hasTags(const _DataSetTagInfo_ &tags);

// The kind of the tags (their dataSetType and hybridType) decides the list:
// detection, mixed detection and video behaviour sets look the tag id up
// among the one-level tags; mixed sets look up the first-level tag
// and, under it, each item's second- and third-level tags. Marks of other
// kinds name no tag of the set and always pass.
bool picMarksKnown(const std::vector<_PicMark_> &marks, const _DataSetTagInfo_ &tags);
// Multi-label marks: each item's tag among the two-level tags, its item
// under that tag.
bool multiLabelMarksKnown(const std::vector<_PicMarkInfo_> &marks, const _DataSetTagInfo_ &tags);
// One tag id among the one-level tags (video behaviours).
bool tagIdKnown(const std::string &id, const _DataSetTagInfo_ &tags);

// Whether the marks name any tag: without one there is nothing to read.
bool picMarksNameTags(const std::vector<_PicMark_> &marks);
bool multiLabelMarksNameTags(const std::vector<_PicMarkInfo_> &marks);

}  // namespace marktagcheck
