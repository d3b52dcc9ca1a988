// Label and tag endpoints against the fake platform: the fields each one
// sends and their order, the cached label count, lists, counts and the tag
// tree's display order.

#include "EndpointFixture.h"

#include <gtest/gtest.h>

namespace {

using Keys = std::vector<std::string>;

// Calls the client's label and tag endpoints on freshly seeded data sets and checks three places:
// the form the fake received, the values handed back, and the label count in the store's cached
// entry. Many cases are tables whose rows hold the call as a lambda, so nothing is sent until the
// loop reaches the row. The seeding helpers return the ids that later calls need, which means
// parents have to be seeded before their children. Scripted replies are used up by the next
// requests to their route, so they are set just before the call they are meant for.
class TagEndpoints : public EndpointFixture
{
};

// A three-level set has label, tag and item, and a one-level set has tag and item. For the latter
// the client leaves out the field for the label id even when the caller passes one, as the row
// with "ignored" shows.
TEST_F(TagEndpoints, EditingSendsItsFieldsInOrderAndLeavesLabelIdOutForOneLevelSets)
{
    const int dataSetId = seedDataSet(DATASET_BLEND, BIRD_TYPE_BLEND);
    const std::string label = seedLabel(dataSetId, "车");
    const std::string tag = seedLabel(dataSetId, "颜色", label);
    const std::string item = seedLabel(dataSetId, "红", tag);
    const int oneLevel = seedDataSet(DATASET_MULTI_CLASSIFY);
    const std::string flatTag = seedLabel(oneLevel, "天气");
    const std::string flatItem = seedLabel(oneLevel, "晴", flatTag);
    // Shared by the rows that add something; each overwrites it, and no later row depends on its
    // value.
    std::string newId;

    struct Row
    {
        const char* route;
        std::function<int()> call;
        Keys keys;
    };
    // The order of the rows matters: they all work on the same seeded nodes. The edits come first,
    // then the deletions, with the tag going before the label above it, so that each call still
    // finds the nodes it names.
    const std::vector<Row> rows = {
        {"/algorithms/detection/label/save", [&] { return m_client->AddLabelAPI(dataSetId, "人", newId, m_error); },
         {"accessToken", "dataSetId", "labelName"}},
        {"/algorithms/hybrid/tag/label/modify",
         [&] { return m_client->ModifyLabelAPI(dataSetId, "汽车", label, m_error); },
         {"accessToken", "id", "dataSetId", "labelName"}},
        {"/algorithms/dataset/tag/save",
         [&] { return m_client->AddTagAPI(dataSetId, BIRD_TYPE_BLEND, "大小", label, newId, m_error); },
         {"accessToken", "labelName", "labelTagId", "dataSetId", "labelTagType"}},
        {"/algorithms/dataset/tag/save",
         [&] { return m_client->AddTagAPI(oneLevel, BIRD_TYPE_ONE_LEVEL, "季节", "ignored", newId, m_error); },
         {"accessToken", "labelName", "dataSetId", "labelTagType"}},
        {"/algorithms/dataset/tag/modify",
         [&] { return m_client->ModifyTagAPI(dataSetId, BIRD_TYPE_BLEND, "色彩", label, tag, m_error); },
         {"accessToken", "dataSetId", "labelTagId", "labelTagSetId", "labelName"}},
        {"/algorithms/dataset/tag/label/save",
         [&] { return m_client->AddItemAPI(dataSetId, BIRD_TYPE_BLEND, "蓝", label, tag, newId, m_error); },
         {"accessToken", "labelTagSetId", "labelName", "labelTagId", "dataSetId"}},
        {"/algorithms/dataset/tag/label/save",
         [&] { return m_client->AddItemAPI(oneLevel, BIRD_TYPE_ONE_LEVEL, "雨", "", flatTag, newId, m_error); },
         {"accessToken", "labelTagSetId", "labelName", "dataSetId"}},
        {"/algorithms/dataset/tag/label/modify",
         [&] { return m_client->ModifyItemAPI(dataSetId, BIRD_TYPE_BLEND, "深红", label, tag, item, m_error); },
         {"accessToken", "dataSetId", "labelTagId", "labelTagSetId", "labelTagItemId", "labelName"}},
        {"/algorithms/dataset/tag/label/delete",
         [&] { return m_client->DelItemAPI(oneLevel, BIRD_TYPE_ONE_LEVEL, "", flatTag, flatItem, m_error); },
         {"accessToken", "dataSetId", "labelTagSetId", "labelTagItemId"}},
        {"/algorithms/dataset/tag/delete",
         [&] { return m_client->DelTagAPI(dataSetId, BIRD_TYPE_BLEND, label, tag, m_error); },
         {"accessToken", "dataSetId", "labelTagId", "labelTagSetId"}},
        {"/algorithms/hybrid/tag/label/delete", [&] { return m_client->DelLabelAPI(dataSetId, label, m_error); },
         {"accessToken", "dataSetId", "labelTagId"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.route);
        EXPECT_EQ(0, row.call()) << m_error;
        // Must be read right after the call: some rows share a route, and only the latest request
        // to it is looked at.
        EXPECT_EQ(row.keys, lastKeys(row.route));
    }
    // The latest save of a tag was the one-level row, whose last field is labelTagType.
    EXPECT_EQ("1", lastForm("/algorithms/dataset/tag/save").back().second);
}

// Each special character would change the form if sent unescaped: "&" would end the value after
// "a" and start a field named b, while "+" and "%20" would be decoded to spaces.
TEST_F(TagEndpoints, NamesWithFormCharactersArriveIntact)
{
    const int dataSetId = seedDataSet(DATASET_DETECTION);
    std::string id;
    ASSERT_EQ(0, m_client->AddLabelAPI(dataSetId, "a&b=c+d%20 车", id, m_error)) << m_error;
    // Index 2 is labelName, after accessToken and dataSetId.
    EXPECT_EQ("a&b=c+d%20 车", lastForm("/algorithms/detection/label/save")[2].second);
    EXPECT_FALSE(id.empty());
}

// The cached count goes up by one only when the new node is of the level that the data set counts.
// A multi-label set counts its tags and not the items below them, a mixed one-level set counts
// items, and a three-level set does not count a detection label.
TEST_F(TagEndpoints, CachedLabelCountFollowsTheFamilyOfTheDataSet)
{
    struct Row
    {
        const char* name;
        int type;
        int hybrid;
        // The parent is used by the rows that add an item; the others add at the top and leave it
        // unnamed.
        std::function<int(int dataSetId, const std::string& parent)> add;
        int expected;
    };
    std::string id;
    const std::vector<Row> rows = {
        {"detection label to detection", DATASET_DETECTION, 1,
         [&](int ds, const std::string&) { return m_client->AddLabelAPI(ds, "x", id, m_error); }, 1},
        {"detection label to mixed detection", DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION,
         [&](int ds, const std::string&) { return m_client->AddLabelAPI(ds, "x", id, m_error); }, 1},
        {"detection label to three-level mixed", DATASET_BLEND, BIRD_TYPE_BLEND,
         [&](int ds, const std::string&) { return m_client->AddLabelAPI(ds, "x", id, m_error); }, 0},
        {"tag to multi-label", DATASET_MULTI_CLASSIFY, 1,
         [&](int ds, const std::string&) { return m_client->AddTagAPI(ds, 1, "x", "", id, m_error); }, 1},
        {"item to multi-label", DATASET_MULTI_CLASSIFY, 1,
         [&](int ds, const std::string& parent) { return m_client->AddItemAPI(ds, 1, "x", "", parent, id, m_error); },
         0},
        {"item to mixed", DATASET_BLEND, BIRD_TYPE_ONE_LEVEL,
         [&](int ds, const std::string& parent) { return m_client->AddItemAPI(ds, 1, "x", "", parent, id, m_error); },
         1},
        {"classification label", DATASET_SINGLE_CLASSIFY, 1,
         [&](int ds, const std::string&) { return m_client->AddClassifyTagAPI(ds, "x", id, m_error); }, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new set for each row starts at a count of 0, so the expected value is the effect of
        // that one call.
        const int dataSetId = seedDataSet(row.type, row.hybrid);
        // Seeding goes to the platform and leaves the cached count alone; otherwise the rows that
        // expect 0 would find 1.
        const std::string parent = seedLabel(dataSetId, "parent");
        ASSERT_EQ(0, row.add(dataSetId, parent)) << m_error;
        _DataSetVerInfo_ cached;
        ASSERT_TRUE(m_store->getDataSetByID(dataSetId, &cached));
        EXPECT_EQ(row.expected, cached.labelNums);
    }
}

// The two kinds of failure differ in their message: a refusal passes on the platform's own text, a
// lost connection gives the client's fixed text asking to check the network.
TEST_F(TagEndpoints, RefusalsAndNetworkFailuresLeaveTheCountAlone)
{
    const int dataSetId = seedDataSet(DATASET_DETECTION);
    std::string id = "before";
    m_fake.script("/algorithms/detection/label/save", FakeReply::envelope("500", "标签名称重复"));
    EXPECT_EQ(-2, m_client->AddLabelAPI(dataSetId, "x", id, m_error));
    EXPECT_EQ("标签名称重复", m_error);
    // A refused call does not touch the id, so the caller's earlier value is still there.
    EXPECT_EQ("before", id);
    m_fake.script("/algorithms/detection/label/save", FakeReply::drop());
    EXPECT_LT(m_client->AddLabelAPI(dataSetId, "x", id, m_error), 0);
    EXPECT_EQ("请检查网络，稍后再试", m_error);
    _DataSetVerInfo_ cached;
    ASSERT_TRUE(m_store->getDataSetByID(dataSetId, &cached));
    // Still 0 after two failed attempts: the count is raised after a success, not when the request
    // is sent.
    EXPECT_EQ(0, cached.labelNums);
}

// With 45 labels the pages hold 20, 20 and 5, so three requests are expected, numbered from 1.
TEST_F(TagEndpoints, ClassificationLabelsArePagedByTwenty)
{
    const int dataSetId = seedDataSet(DATASET_SINGLE_CLASSIFY);
    for (int i = 0; i < 45; ++i)
        seedLabel(dataSetId, "c" + std::to_string(i));
    std::vector<_BasicTag_> labels;
    ASSERT_EQ(0, m_client->GetClassifyTagListAPI(dataSetId, labels));
    EXPECT_EQ(45u, labels.size());
    const std::vector<FakeRequest> pages = m_fake.requestsTo("/algorithms/classification/label/list/page");
    ASSERT_EQ(3u, pages.size());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::to_string(i + 1), pages[i].field("pageNo"));
        EXPECT_EQ((Keys{"accessToken", "pageNo", "pageSize", "dataSetId"}), pages[i].fieldKeys());
    }

    // A network failure on the second page keeps the first page's labels.
    m_fake.clearRequests();
    // Emptied so that the labels counted at the end come from the next call alone.
    labels.clear();
    QJsonArray twoPages;
    // 21 entries at 20 a page make two pages, the fewest that let the client go on to a second
    // request.
    for (int i = 0; i < 21; ++i)
        twoPages.append(QJsonObject{{"id", QString::number(i)}, {"labelName", QString::number(i)}});
    // Replies for the same route are used in the order they were scripted: this one answers page
    // 1, and the drop meets page 2.
    m_fake.script("/algorithms/classification/label/list/page", fakePagedReply(twoPages, 1, 20, false));
    m_fake.script("/algorithms/classification/label/list/page", FakeReply::drop());
    // A negative result can come with a partly filled list, so callers must go by the return value
    // and not by whether labels arrived.
    EXPECT_LT(m_client->GetClassifyTagListAPI(dataSetId, labels), 0);
    EXPECT_EQ(20u, labels.size());
}

TEST_F(TagEndpoints, PictureCountsGiveTheTotalNotThePage)
{
    const int dataSetId = seedDataSet(DATASET_DETECTION);
    const std::string label = seedLabel(dataSetId, "车");
    for (int i = 0; i < 7; ++i) {
        const std::string file = seedFile(dataSetId, "p" + std::to_string(i) + ".jpg");
        // Taken after seedFile has returned and held for the edit only. The file just seeded is
        // the last one, so back() is the picture that gets the label.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).dataSets[dataSetId].files.back().labelTagId = label;
    }
    // Starts at a value no count can have, so a call that left it unset would fail the check.
    int count = -1;
    ASSERT_EQ(0, m_client->GetCheckLabelPicNumAPI(dataSetId, label, count));
    EXPECT_EQ(7, count);
    EXPECT_EQ((Keys{"accessToken", "offset", "pageSize", "dataSetId", "labelTagIds"}),
              lastKeys("/algorithms/detection/img/list/label/offset/page"));
    ASSERT_EQ(0, m_client->LabImgNumAPI(label, count));
    EXPECT_EQ(7, count);
    // The refusal still carries a number. The client must not take the 3, and the count also does
    // not stay at the earlier 7: it is reset to 0, unlike the id of a refused AddLabelAPI, which
    // is left as it was.
    m_fake.script("/algorithms/model/label/tag/img-count", FakeReply::envelope("500", "x", QJsonObject{{"nums", 3}}));
    EXPECT_EQ(-2, m_client->LabImgNumAPI(label, count));
    EXPECT_EQ(0, count);
}

TEST_F(TagEndpoints, TagListSendsHybridTypeLast)
{
    const int dataSetId = seedDataSet(DATASET_MULTI_CLASSIFY);
    const std::string tag = seedLabel(dataSetId, "天气");
    seedLabel(dataSetId, "晴", tag);
    std::vector<_TagLabelItem_> items;
    ASSERT_EQ(0, m_client->GetTagListAPI("x", dataSetId, 1, items));
    EXPECT_EQ((Keys{"accessToken", "dataSetId", "hybridType"}), lastKeys("/algorithms/dataset/tag/label/list"));
    EXPECT_EQ("1", lastForm("/algorithms/dataset/tag/label/list").back().second);
    // Two nodes were seeded, a tag and an item below it, and they come back as one entry whose
    // parent is the tag's id.
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(tag, items[0].parent);
}

// Names of a tag list in order, with children in brackets: "A(a,b),B".
std::string shape(const _DataSetTagInfo_& tags)
{
    std::string out;
    // The comma is left out at the very start and right after an opening bracket. Adding "A(", "a"
    // and "b", closing the bracket and adding "B" gives "A(a,b),B". The test for empty has to come
    // first, since back() may not be called on an empty string.
    auto add = [&out](const std::string& text) { out += (out.empty() || out.back() == '(' ? "" : ",") + text; };
    for (const _BasicTag_& tag : tags.basicTags)
        add(tag.tagName);
    for (const _ClassifyOfBlendTag_& tag : tags.classifyTags) {
        add(tag.tagName + "(");
        for (const _BasicTag_& item : tag.items)
            add(item.tagName);
        // Appended directly, because add would put a comma before the bracket. A tag without items
        // therefore shows as "A()".
        out += ")";
    }
    // A data set fills the list that fits its depth and the others add nothing, so one function
    // can print all the families.
    for (const _BlendOfBlendTag_& top : tags.blendTags) {
        add(top.tagName + "(");
        for (const _ClassifyOfBlendTag_& tag : top.tags) {
            add(tag.tagName + "(");
            for (const _BasicTag_& item : tag.items)
                add(item.tagName);
            out += ")";
        }
        out += ")";
    }
    return out;
}

// The expected orders pin down a rule that differs by family. Two-level sets come back fully
// reversed, tags and items alike. In the mixed sets the first top label stays first, with
// everything below it in seeded order, and the rest are reversed at every level: N1, N2, N3 become
// N1, N3, N2, and T2, T3 under N2 become T3, T2.
TEST_F(TagEndpoints, TagTreeKeepsThePlatformsDisplayOrder)
{
    struct Row
    {
        const char* name;
        int type;
        int hybrid;
        // A parent has to be listed before its children, and names must be unique within a row,
        // because ids are looked up by name. A parent not seeded yet would give an empty id.
        std::vector<std::pair<std::string, std::string>> nodes;  // name, parent name
        const char* expected;
    };
    const std::vector<Row> rows = {
        {"labels", DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION, {{"A", ""}, {"B", ""}, {"C", ""}}, "A,C,B"},
        {"single label", DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION, {{"A", ""}}, "A"},
        {"no labels", DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION, {}, ""},
        {"two levels", DATASET_MULTI_CLASSIFY, 1,
         {{"T1", ""}, {"a", "T1"}, {"b", "T1"}, {"T2", ""}, {"c", "T2"}, {"d", "T2"}}, "T2(d,c),T1(b,a)"},
        {"three levels", DATASET_BLEND, BIRD_TYPE_BLEND,
         {{"N1", ""}, {"T1", "N1"}, {"a", "T1"}, {"b", "T1"}, {"N2", ""}, {"T2", "N2"}, {"c", "T2"},
          {"T3", "N2"}, {"d", "T3"}, {"e", "T3"}, {"N3", ""}},
         "N1(T1(a,b)),N3(),N2(T3(e,d),T2(c))"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int dataSetId = seedDataSet(row.type, row.hybrid);
        std::map<std::string, std::string> ids;
        for (const auto& node : row.nodes)
            ids[node.first] = seedLabel(dataSetId, node.first, node.second.empty() ? "" : ids[node.second]);
        _DataSetVerInfo_ dataSet;
        ASSERT_TRUE(m_store->getDataSetByID(dataSetId, &dataSet));
        _DataSetTagInfo_ tags;
        // A set without labels is a success with an empty list, not an error.
        EXPECT_EQ(0, m_client->GetHybridDataSetTagListAPI(dataSet, tags));
        EXPECT_EQ(row.expected, shape(tags));
    }
}

TEST_F(TagEndpoints, StatisticsAreSortedByCreationAndOcrHasNone)
{
    const int dataSetId = seedDataSet(DATASET_IMAGE_CONTRAST);
    // Seeded in the reverse of their dates, so the expected order can come from sorting by
    // creation time and not from the order of seeding.
    seedLabel(dataSetId, "late", "", "2026-03-01 00:00:00");
    seedLabel(dataSetId, "early", "", "2026-01-01 00:00:00");
    _DataSetVerInfo_ dataSet;
    ASSERT_TRUE(m_store->getDataSetByID(dataSetId, &dataSet));
    _DataSetTagInfo_ tags;
    ASSERT_EQ(0, m_client->GetDataSetTagListAPI(dataSet, tags));
    EXPECT_EQ("early,late", shape(tags));

    // Changes the local copy alone; the store and the platform keep the set's real type.
    dataSet.dataSetType = DATASET_OCR;
    // A fresh list, so that being empty afterwards shows the refused call added nothing.
    _DataSetTagInfo_ none;
    EXPECT_EQ(-2, m_client->GetDataSetTagListAPI(dataSet, none));
    EXPECT_EQ("", shape(none));
}

} // namespace
