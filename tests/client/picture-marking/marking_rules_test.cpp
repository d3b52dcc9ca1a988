// The marking page's tag rules: the user's tag order across reloads, tags
// moved to the front of a mixed tree, names following ids, and the side
// bar's groups built from a picture's marks.

#include "ClientTestSupport.h"

#include "picture-marking/MarkSideBarItems.h"
#include "picture-marking/MarkTagRules.h"
#include "tags/MarkSiderSubctrl.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

namespace {

// Builds small tag records, mark labels and picture marks in memory and checks the marktags and
// marksidebar functions that order, move, rename and group them. The helpers make the input, and
// the join helpers turn a resulting list into one string of ids, so that an expected order reads
// as "CBA". Every test makes its own records, while the functions under test mostly change their
// arguments in place, so the checks read the same objects that were passed in.
_BasicTag_ tag(const std::string &id, const std::string &name = std::string())
{
    _BasicTag_ basic;
    basic.tagID = id;
    basic.tagName = name.empty() ? id : name;
    return basic;
}

// A tag made at the given minute of one day.
_BasicTag_ madeAt(const std::string &id, int minute, const std::string &name = std::string())
{
    _BasicTag_ basic = tag(id, name);
    // The minute is padded to two digits, so that for minutes 0 to 59 the order of the texts is
    // also the order of the times: 5 gives 10:05:00, which sorts before 10:12:00.
    basic.createTime = "2026-01-01 10:" + std::string(minute < 10 ? "0" : "") + std::to_string(minute) + ":00";
    return basic;
}

// Joins the ids without a separator, so an expected string is only unambiguous because the ordered
// tags have one-letter ids. An empty list gives an empty string.
std::string ids(const std::vector<_BasicTag_> &tags)
{
    std::string text;
    for (const _BasicTag_ &entry : tags)
        text += entry.tagID;
    return text;
}

// The same join for the upper two levels of a mixed tree, whose entries are types derived from the
// basic tag and so do not fit the function above.
template <typename Level>
std::string levelIds(const std::vector<Level> &tags)
{
    std::string text;
    for (const Level &entry : tags)
        text += entry.tagID;
    return text;
}

_DataSetTagInfo_ detection(std::initializer_list<_BasicTag_> tags)
{
    _DataSetTagInfo_ info;
    info.dataSetType = DATASET_DETECTION;
    info.basicTags = tags;
    return info;
}

// First-level "P" (sub-tags "c" with items "r", "g"; "s" with "m") and "V".
_DataSetTagInfo_ tree()
{
    _ClassifyOfBlendTag_ colour;
    // Assigning through the base reference sets only the basic part of the entry (id, name and the
    // like) and leaves its list of children alone.
    static_cast<_BasicTag_ &>(colour) = tag("c", "颜色");
    colour.items = {tag("r", "红"), tag("g", "绿")};
    _ClassifyOfBlendTag_ sex;
    static_cast<_BasicTag_ &>(sex) = tag("s", "性别");
    sex.items = {tag("m", "男")};
    _BlendOfBlendTag_ person;
    static_cast<_BasicTag_ &>(person) = tag("P", "行人");
    // The entries are copied in here, so their items have to be filled before this line; a later
    // change to the local variables would not reach the tree.
    person.tags = {colour, sex};
    _BlendOfBlendTag_ vehicle;
    static_cast<_BasicTag_ &>(vehicle) = tag("V", "车辆");
    _DataSetTagInfo_ info;
    info.dataSetType = DATASET_BLEND;
    info.hybridType = BIRD_TYPE_BLEND;
    info.blendTags = {person, vehicle};
    return info;
}

TEST(MarkingTagRules, DetectionOrderKeepsTheUsersOrderAndPutsNewTagsFirst)
{
    // Kept is the order remembered so far, fresh is what a reload brought. With kept A, C, B and
    // fresh A, B, C, D, the unknown D goes first and the rest follow the kept order: DACB. When no
    // kept id is in the fresh list, the result is the same as for a first reading.
    const struct
    {
        const char *name;
        std::vector<_BasicTag_> kept;
        std::vector<_BasicTag_> fresh;
        const char *merged;
    } rows[] = {
        {"first reading: newest first", {}, {madeAt("A", 1), madeAt("B", 2), madeAt("C", 3)}, "CBA"},
        {"first reading of a list already newest first", {}, {madeAt("C", 3), madeAt("A", 1), madeAt("B", 2)},
         "CBA"},
        {"first reading: the no-target tag stays on top", {},
         {madeAt("N", 0, "无目标"), madeAt("A", 1), madeAt("B", 2)}, "NBA"},
        {"first reading: of one second, the one listed later first", {}, {tag("A"), tag("B"), tag("C")}, "CBA"},
        {"an order of another data set: newest first", {tag("X"), tag("Y")},
         {madeAt("A", 1), madeAt("B", 2), madeAt("C", 3)}, "CBA"},
        {"a new tag since the user's order", {tag("A"), tag("C"), tag("B")}, {tag("A"), tag("B"), tag("C"), tag("D")},
         "DACB"},
        {"two new tags, in reverse", {tag("A")}, {tag("A"), tag("D"), tag("E")}, "EDA"},
        {"a deleted tag goes", {tag("A"), tag("C"), tag("B")}, {tag("B"), tag("A")}, "AB"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        _DataSetTagInfo_ kept;
        kept.basicTags = row.kept;
        _DataSetTagInfo_ fresh = detection({});
        fresh.basicTags = row.fresh;
        marktags::mergeTagOrder(DATASET_DETECTION, kept, fresh);
        EXPECT_EQ(row.merged, ids(fresh.basicTags));
        // The merge writes its result to both records, so the kept one is ready to serve as the
        // remembered order at the next reload.
        EXPECT_EQ(row.merged, ids(kept.basicTags));
    }

    // The fresh record's version of a kept tag (its new name) is taken.
    _DataSetTagInfo_ kept = detection({tag("A", "旧名")});
    _DataSetTagInfo_ fresh = detection({tag("A", "新名")});
    marktags::mergeTagOrder(DATASET_DETECTION, kept, fresh);
    EXPECT_EQ("新名", fresh.basicTags.front().tagName);

    // OCR sets keep no order.
    _DataSetTagInfo_ ocrKept;
    // The record itself says detection, and only the call says OCR. As detection, a first reading
    // of A and B would come out as BA, so the unchanged AB shows that the type passed in decides.
    _DataSetTagInfo_ ocrFresh = detection({tag("A"), tag("B")});
    marktags::mergeTagOrder(DATASET_OCR, ocrKept, ocrFresh);
    EXPECT_EQ("AB", ids(ocrFresh.basicTags));
}

TEST(MarkingTagRules, MixedOrderIsKeptOnEveryLevel)
{
    _DataSetTagInfo_ kept = tree();
    // The user's order: V before P; under P "s" before "c"; under "c" "g" before "r".
    std::swap(kept.blendTags[0], kept.blendTags[1]);
    // The swap above has moved P to index 1, so its sub-tags are reached there.
    std::swap(kept.blendTags[1].tags[0], kept.blendTags[1].tags[1]);
    // Here "c" has just moved to index 1 under P, so these three swaps only work in this order.
    std::swap(kept.blendTags[1].tags[1].items[0], kept.blendTags[1].tags[1].items[1]);

    _DataSetTagInfo_ fresh = tree();
    _ClassifyOfBlendTag_ age;
    static_cast<_BasicTag_ &>(age) = tag("a", "年龄");
    // The fresh tree is still unswapped, so P and "c" are both at index 0.
    fresh.blendTags[0].tags.push_back(age);
    fresh.blendTags[0].tags[0].items.push_back(tag("b", "蓝"));
    marktags::mergeTagOrder(DATASET_BLEND, kept, fresh);

    // Stops the test on a mismatch, because the next checks take index 1 to be P.
    ASSERT_EQ("VP", levelIds(fresh.blendTags));
    EXPECT_EQ("asc", levelIds(fresh.blendTags[1].tags));
    // The new "a" leads its level and the kept "s" and "c" follow, which puts "c" at index 2;
    // under it the new "b" comes before the kept "g" and "r".
    EXPECT_EQ("bgr", ids(fresh.blendTags[1].tags[2].items));
    EXPECT_EQ("VP", levelIds(kept.blendTags));
}

TEST(MarkingTagRules, TheChooserOrdersAndMovesTagsToTheFront)
{
    // The detection chooser's order, taken with the fresh versions; tags the
    // chooser did not list follow at the end.
    const std::vector<_BasicTag_> ordered =
        marktags::userOrderedDetectionTags({tag("C"), tag("X"), tag("A")}, {tag("A"), tag("B", "b"), tag("C")});
    // C and A come in the chooser's order, X is dropped because the fresh list lacks it, and the
    // unlisted B is added last.
    EXPECT_EQ("CAB", ids(ordered));

    // A tag moves only among its siblings: "g" goes ahead of "r", but its parents "c" and P stay
    // where they are. An id that is nowhere in the tree changes nothing.
    const struct
    {
        const char *id;
        const char *firstLevel;
        const char *underP;
        const char *underColour;
    } rows[] = {{"V", "VP", "cs", "rg"}, {"s", "PV", "sc", "rg"}, {"g", "PV", "cs", "gr"}, {"none", "PV", "cs", "rg"}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.id);
        // A new tree for each row, so that one move does not carry over into the next.
        std::vector<_BlendOfBlendTag_> blend = tree().blendTags;
        marktags::moveBlendTagToFront(blend, row.id);
        EXPECT_EQ(row.firstLevel, levelIds(blend));
        // The row may have moved P or "c", so both are looked up by id and not by position.
        const _BlendOfBlendTag_ &person = blend[0].tagID == "P" ? blend[0] : blend[1];
        EXPECT_EQ(row.underP, levelIds(person.tags));
        const _ClassifyOfBlendTag_ &colour = person.tags[0].tagID == "c" ? person.tags[0] : person.tags[1];
        EXPECT_EQ(row.underColour, ids(colour.items));
    }
}

TEST(MarkingTagRules, NamesFollowTheTagsById)
{
    _MarkLabel_ renamed;
    renamed.labelTagId = "A";
    renamed.labelName = "旧名";
    marktags::refreshMarkTagNames(renamed, detection({tag("A", "新名")}), DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL);
    EXPECT_EQ("新名", renamed.labelName);

    // Copied after the refresh, so it starts with the new name, which must survive when its id is
    // not found.
    _MarkLabel_ unknown = renamed;
    unknown.labelTagId = "gone";
    marktags::refreshMarkTagNames(unknown, detection({tag("A", "其他")}), DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL);
    EXPECT_EQ("新名", unknown.labelName) << "a tag that is not found keeps its name";

    _DataSetTagInfo_ renamedTree = tree();
    renamedTree.blendTags[0].tagName = "路人";
    renamedTree.blendTags[0].tags[0].tagName = "衣服颜色";
    renamedTree.blendTags[0].tags[0].items[1].tagName = "深绿";
    _MarkLabel_ mixed;
    mixed.labelTagId = "P";
    // Each entry holds the sub-tag's name and id, then the item's name and id. The second entry's
    // ids are not in the tree, so its names must stay.
    mixed.labelItems = {{"颜色", "c", "绿", "g"}, {"未知", "x", "?", "y"}};
    marktags::refreshMarkTagNames(mixed, renamedTree, DATASET_BLEND, BIRD_TYPE_BLEND);
    EXPECT_EQ("路人", mixed.labelName);
    EXPECT_EQ("衣服颜色", mixed.labelItems[0].labelSetName);
    EXPECT_EQ("深绿", mixed.labelItems[0].labelItemName);
    EXPECT_EQ("未知", mixed.labelItems[1].labelSetName);
}

_PicMark_ mark(MARKTYPE shape, const std::string &id, const std::string &name,
               std::vector<_MarkLabelItem_> items = std::vector<_MarkLabelItem_>())
{
    _PicMark_ entry;
    entry.shape = shape;
    // The label sits in the part of the mark that belongs to its shape; any shape other than a
    // quad uses the rectangle's.
    _MarkLabel_ &label = shape == MARKTYPE_QUAD ? entry.quad.markLabel : entry.rect.markLabel;
    label.labelTagId = id;
    label.labelName = name;
    label.labelItems = items;
    return entry;
}

TEST(MarkingSideBarItems, MixedMarksGroupByFirstLevelTagAndShowTheirShapeWithoutSubTags)
{
    const std::vector<_PicMark_> marks{mark(MARKTYPE_RECT, "P", "行人", {{"颜色", "c", "红", "r"}}),
                                       mark(MARKTYPE_RECT, "V", "车辆"), mark(MARKTYPE_RECT, "P", "行人"),
                                       mark(MARKTYPE_QUAD, "P", "行人")};
    QStandardItemModel model;
    marksidebar::fillBlendMarkItems(model, marks, tree(), DATASET_BLEND, BIRD_TYPE_BLEND);
    ASSERT_EQ(2, model.rowCount());
    QStandardItem *person = model.item(0);
    EXPECT_EQ(QString::fromUtf8("行人"), person->text());
    // A group row carries the positions of its marks in the input list: P is used by marks 0, 2
    // and 3. A child row carries just its own position.
    EXPECT_EQ((QList<int>{0, 2, 3}), person->data(SideBarRoles::SideBarIdRole).value<QList<int>>());
    ASSERT_EQ(3, person->rowCount());
    EXPECT_EQ(QStringList{QString::fromUtf8("颜色:红")}, person->child(0)->data(SideBarRoles::SideBarLinesRole).toStringList());
    EXPECT_EQ(QStringList{QString::fromUtf8("(矩形标注)")},
              person->child(1)->data(SideBarRoles::SideBarLinesRole).toStringList());
    EXPECT_EQ(QStringList{QString::fromUtf8("(四边形标注)")},
              person->child(2)->data(SideBarRoles::SideBarLinesRole).toStringList());
    EXPECT_EQ(3, person->child(2)->data(SideBarRoles::SideBarIdRole).toInt());
    EXPECT_EQ(1, marksidebar::findSideBarGroup(model, QString::fromUtf8("车辆")));
    EXPECT_EQ(-1, marksidebar::findSideBarGroup(model, QString::fromUtf8("无")));

    // Detection marks: one group each, a child row only with sub-tags; the
    // names follow the data set's tags.
    marksidebar::fillMarkItems(model, {mark(MARKTYPE_RECT, "A", "旧名"), mark(MARKTYPE_RECT, "B", "乙")},
                               detection({tag("A", "甲")}), DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL);
    // The same model is filled again, and two rows, not four, show that the earlier groups were
    // replaced.
    ASSERT_EQ(2, model.rowCount());
    EXPECT_EQ(QString::fromUtf8("甲"), model.item(0)->text());
    EXPECT_EQ(0, model.item(0)->rowCount());
    EXPECT_EQ(QList<int>{1}, model.item(1)->data(SideBarRoles::SideBarIdRole).value<QList<int>>());
}

}  // namespace
