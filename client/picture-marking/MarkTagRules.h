#pragma once

// The rules by which the picture marking page keeps its tags: the user's
// order of the tags across reloads from the platform, the names inside a
// mark's tag following the platform's names by id, and look-ups by id. Pure
// functions over the tag records.

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <string>
#include <vector>

namespace marktags {

// ---- Look-ups by id (first match in list order) ----
const _BasicTag_ *findDetectionTag(const _DataSetTagInfo_ &tags, const std::string &id);
const _BlendOfBlendTag_ *findFirstLevelTag(const _DataSetTagInfo_ &tags, const std::string &id);
// A second-level tag under any first-level tag.
const _ClassifyOfBlendTag_ *findSecondLevelTag(const _DataSetTagInfo_ &tags, const std::string &id);
// A third-level tag under any second-level tag.
const _BasicTag_ *findThirdLevelTag(const _DataSetTagInfo_ &tags, const std::string &id);

// The detection tags in the order the user gave them in the chooser
// (userOrder), each as the fresh record has it; fresh tags the user's order
// lacks follow at the end.
std::vector<_BasicTag_> userOrderedDetectionTags(const std::vector<_BasicTag_> &userOrder,
                                                 const std::vector<_BasicTag_> &fresh);

// Moves the tag with that id to the front of its level of the mixed tag
// tree: a first-level tag ends the walk; under every other first-level tag
// the first second-level tag with the id moves up, and under every other
// second-level tag the first third-level tag with the id.
void moveBlendTagToFront(std::vector<_BlendOfBlendTag_> &tree, const std::string &id);

// Merges the fresh record into the order kept from the user's choosers and
// writes the result into both. Detection data sets (kind 2): the kept tags
// in their kept order, then the new ones each inserted at the front (so new
// tags come first, in the reverse of the fresh order, as the chooser shows a
// tag it made); with no kept tag on the list the fresh list newest first
// (taglistorder::newestFirst).
// Mixed data sets (kind 3): the same on each level of the tag tree. Other
// kinds: nothing.
void mergeTagOrder(int dataSetType, _DataSetTagInfo_ &kept, _DataSetTagInfo_ &fresh);

// Makes the names in a mark's tag follow the data set's tags, by id.
void refreshMarkTagNames(_MarkLabel_ &tag, const _DataSetTagInfo_ &tags, int dataSetType, int subType);

}  // namespace marktags
