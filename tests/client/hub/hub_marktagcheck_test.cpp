// The rule by which every marking page's save refuses a mark that names a
// tag its data set does not have.

#include "hub/MarkTagCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks two questions the marktagcheck functions answer about a list of marks: whether every tag
// id they carry exists in the data set's tags, and whether they name a tag at all. The helpers
// build plain in-memory values, a tag set shaped by data set kind and marks that hold only ids, so
// no core or window is needed. A table drives the picture marks through both functions; the
// multi-label marks get a few direct checks.
_BasicTag_ basic(const char *id)
{
    _BasicTag_ tag;
    tag.tagID = id;
    tag.tagName = std::string("name-") + id;
    return tag;
}

// One-level tags L0 (no target) and L1; the tree P1 > S1 > I1, I2 and the
// no-target top P0; two-level tags C1 > R, B.
_DataSetTagInfo_ tagsOf(int kind, int subKind)
{
    _DataSetTagInfo_ tags;
    tags.dataSetType = kind;
    tags.hybridType = subKind;
    // The kind picks which one of the three tag lists is filled, and the other two stay empty. A
    // mixed set of any sub-kind but BIRD_TYPE_BLEND falls to the last branch and gets the
    // one-level list.
    if (kind == DATASET_MULTI_CLASSIFY) {
        _ClassifyOfBlendTag_ colour;
        // Assigning through the base reference fills only the id and name; the child list is set
        // separately on the next line.
        static_cast<_BasicTag_ &>(colour) = basic("C1");
        colour.items = {basic("R"), basic("B")};
        tags.classifyTags = {colour};
    } else if (kind == DATASET_BLEND && subKind == BIRD_TYPE_BLEND) {
        _ClassifyOfBlendTag_ action;
        static_cast<_BasicTag_ &>(action) = basic("S1");
        action.items = {basic("I1"), basic("I2")};
        _BlendOfBlendTag_ person;
        static_cast<_BasicTag_ &>(person) = basic("P1");
        person.tags = {action};
        _BlendOfBlendTag_ none;
        static_cast<_BasicTag_ &>(none) = basic("P0");
        tags.blendTags = {none, person};
    } else {
        tags.basicTags = {basic("L0"), basic("L1")};
    }
    return tags;
}

_PicMark_ mark(const char *id, std::vector<_MarkLabelItem_> items = {})
{
    _PicMark_ mark;
    mark.markLabel.labelTagId = id;
    // Without items the mark holds just a top-level id, which is all that one-level kinds need.
    mark.markLabel.labelItems = std::move(items);
    return mark;
}

TEST(MarkTagCheck, PictureMarksPassOnlyWithTagsOfTheirSet)
{
    struct Row
    {
        const char *what;
        int kind;
        int subKind;
        std::vector<_PicMark_> marks;
        // The two answers are independent: an empty id without items is known yet names no tag,
        // while items under an empty top id are unknown yet do name tags.
        bool known;
        bool namesTags;
    };
    const Row rows[] = {
        {"detection, known", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, {mark("L1"), mark("L0")}, true, true},
        {"detection, one unknown", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, {mark("L1"), mark("L7")}, false, true},
        {"detection, no tag yet", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, {mark("")}, true, false},
        {"mixed detection, unknown", DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION, {mark("L7")}, false, true},
        {"video behaviour, unknown", DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_ONE_LEVEL, {mark("P1")}, false, true},
        {"mixed, whole path", DATASET_BLEND, BIRD_TYPE_BLEND, {mark("P1", {{"", "S1", "", "I2"}})}, true, true},
        {"mixed, no target", DATASET_BLEND, BIRD_TYPE_BLEND, {mark("P0")}, true, true},
        {"mixed, unknown top", DATASET_BLEND, BIRD_TYPE_BLEND, {mark("P9")}, false, true},
        {"mixed, unknown second", DATASET_BLEND, BIRD_TYPE_BLEND, {mark("P1", {{"", "S9", "", "I1"}})}, false, true},
        {"mixed, unknown third", DATASET_BLEND, BIRD_TYPE_BLEND, {mark("P1", {{"", "S1", "", "I9"}})}, false, true},
        {"mixed, third under another top", DATASET_BLEND, BIRD_TYPE_BLEND, {mark("P0", {{"", "S1", "", "I1"}})},
         false, true},
        {"mixed, items without a top", DATASET_BLEND, BIRD_TYPE_BLEND, {mark("", {{"", "S1", "", "I1"}})}, false,
         true},
        // A text recognition box carries its text, not a tag.
        {"text recognition", DATASET_OCR, BIRD_TYPE_NONE, {mark("")}, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The path is followed level by level, not looked up in one flat list: S1 and I1 both
        // exist, but only below P1, so the same items under P0 are refused.
        EXPECT_EQ(row.known, marktagcheck::picMarksKnown(row.marks, tagsOf(row.kind, row.subKind)));
        EXPECT_EQ(row.namesTags, marktagcheck::picMarksNameTags(row.marks));
    }
}

TEST(MarkTagCheck, MultiLabelItemsPassOnlyUnderTheirOwnTag)
{
    const auto marks = [](const char *set, const char *item) {
        _PicMarkInfo_ mark;
        // The second string is the id of the first-level tag and the fourth the id of the item
        // below it, the same places the picture rows use for the second and third level.
        mark.items = {{"", set, "", item}};
        return std::vector<_PicMarkInfo_>{mark};
    };
    const _DataSetTagInfo_ tags = tagsOf(DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL);
    EXPECT_TRUE(marktagcheck::multiLabelMarksKnown(marks("C1", "B"), tags));
    EXPECT_FALSE(marktagcheck::multiLabelMarksKnown(marks("C1", "G"), tags));
    // R does exist, under C1, so this fails on the unknown C9 alone.
    EXPECT_FALSE(marktagcheck::multiLabelMarksKnown(marks("C9", "R"), tags));
    // With no marks there is nothing to refuse, and nothing that names a tag either.
    EXPECT_TRUE(marktagcheck::multiLabelMarksKnown({}, tags));
    EXPECT_FALSE(marktagcheck::multiLabelMarksNameTags({}));
}

}  // namespace
