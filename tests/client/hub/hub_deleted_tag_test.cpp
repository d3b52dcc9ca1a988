// Which marks a deleted tag takes with it: those under its place among the
// set's tags, judged level by level, so that an id that happens to recur on
// another level takes nothing.

#include "hub/DeletedTag.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A box "top/set:item,set:item" or, without a top, a mark of classes.
_PicMark_ mark(const std::string &top, std::vector<std::pair<std::string, std::string>> classes = {})
{
    _PicMark_ made;
    made.markLabel.labelTagId = top;
    for (const auto &entry : classes) {
        _MarkLabelItem_ item;
        item.labelTagSetId = entry.first;
        item.labelTagItemId = entry.second;
        made.markLabel.labelItems.push_back(item);
    }
    made.rect.markLabel = made.markLabel;
    made.quad.markLabel = made.markLabel;
    return made;
}

std::string describe(const std::vector<_PicMark_> &marks)
{
    std::string text;
    for (const _PicMark_ &each : marks) {
        text += text.empty() ? "" : " ";
        text += each.markLabel.labelTagId;
        for (const _MarkLabelItem_ &item : each.markLabel.labelItems)
            text += "/" + item.labelTagSetId + ":" + item.labelTagItemId;
        // The copies of the shapes lose the same classes.
        EXPECT_EQ(each.markLabel.labelItems.size(), each.rect.markLabel.labelItems.size());
    }
    return text;
}

TEST(DeletedTag, TakesTheMarksUnderItsPlaceLevelByLevel)
{
    const struct
    {
        const char *what;
        DeletedTag tag;
        std::vector<_PicMark_> marks;
        std::string left;
    } cases[] = {
        {"a one-level tag", {1, "K", "", ""}, {mark("K"), mark("D"), mark("K")}, "D"},
        {"a first-level tag with everything below it",
         {1, "P", "", ""},
         {mark("P", {{"S1", "I1"}}), mark("V", {{"S3", "I3"}}), mark("P")},
         "V/S3:I3"},
        {"a second-level tag: the boxes of its parent carrying it",
         {1, "P", "S1", ""},
         {mark("P", {{"S1", "I1"}}), mark("P", {{"S2", "I2"}}), mark("V", {{"S1", "I1"}}),
          mark("P", {{"S2", "I2"}, {"S1", "I9"}})},
         "P/S2:I2 V/S1:I1"},
        {"a third-level tag", {1, "P", "S1", "I1"}, {mark("P", {{"S1", "I1"}}), mark("P", {{"S1", "I9"}})},
         "P/S1:I9"},
        {"a multi-label tag: its classes go, the mark's others stay",
         {1, "", "S1", ""},
         {mark("", {{"S1", "R1"}, {"S2", "R3"}}), mark("", {{"S1", "R2"}})},
         "/S2:R3"},
        {"a multi-label class", {1, "", "S1", "R1"}, {mark("", {{"S1", "R1"}, {"S1", "R2"}})}, "/S1:R2"},
        {"an id recurring on other levels", {1, "7", "", ""}, {mark("", {{"7", "7"}}), mark("8", {{"7", "7"}})},
         "/7:7 8/7:7"},
        {"no place at all", {1, "", "", ""}, {mark("J"), mark("K")}, "J K"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<_PicMark_> marks = c.marks;
        const bool dropped = c.tag.dropFrom(marks);
        EXPECT_EQ(c.left, describe(marks));
        EXPECT_EQ(dropped, describe(marks) != describe(c.marks));
    }
}

}  // namespace
