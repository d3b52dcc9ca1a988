// Labels and tags through the facade against the fake platform: the name
// rules each operation applies before it asks the platform, duplicates, the
// label counts the cache keeps, and the tag lists by data set kind.

#include "FacadeFixture.h"

#include "TalveroCore.h"
#include "transport/CPublicData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the label and tag calls of m_core against m_fake, checking the answers given and, for
// illegal names, that the platform is not asked. A test makes a data set, adds labels or tags to
// it and reads them back with getDataSetTag or getBlendDataSetTag, where the last argument chooses
// between the platform and the cache. The lists are compared as plain names, so order and number
// count as well as content. Output objects often start with old content, because the calls must
// replace it rather than add to it.
class FacadeTagsTest : public FacadeFixture
{
protected:
    // A failed creation is recorded with its error text but does not end the test. The caller then
    // goes on with whatever CreateCheckLabel left in id, which starts empty.
    std::string addLabel(int dataSetId, const std::string &name)
    {
        std::string id;
        std::string error;
        EXPECT_TRUE(m_core->CreateCheckLabel(dataSetId, name, id, error)) << error;
        return id;
    }

    // Keeps the order and any duplicates, so comparing the result also catches a tag that moved or
    // appears twice.
    static std::vector<std::string> names(const std::vector<_BasicTag_> &tags)
    {
        std::vector<std::string> result;
        for (const _BasicTag_ &tag : tags)
            result.push_back(tag.tagName);
        return result;
    }
};

struct IllegalName
{
    const char *name;
    const char *error;
};

// The names are empty, hold a hyphen, hold a space, and run one past the limit: 26 letters and 7
// digits make 33 characters where 32 are allowed. Each breaks a single rule, so the expected text
// is unambiguous.
const IllegalName kIllegalNames[] = {
    {"", "标签名不能为空"},
    {"car-1", "标签名含非法字符"},
    {"车 辆", "标签名含非法字符"},
    {"abcdefghijklmnopqrstuvwxyz0123456", "标签名超过32个字符"},
};

TEST_F(FacadeTagsTest, EveryNamingOperationRefusesAnIllegalNameWithoutAskingThePlatform)
{
    // One mixed set serves the label, classify and blend calls alike. The ids "L1", "T1" and "I1"
    // used below are never created, which does no harm because the name must be refused first.
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_BLEND, BIRD_TYPE_BLEND);
    const int id = dataSet.dataSetID;
    using Operation = std::function<bool(const std::string &, std::string &)>;
    struct Row
    {
        const char *operation;
        Operation call;
    };
    std::string newId;
    // The calls take the name at different places: ModifyCheckLabel wants it before the label id,
    // ModifyClassifyTag after it. Each lambda hides this behind one (name, error) signature, so a
    // new naming operation needs just one more row.
    const Row rows[] = {
        {"CreateCheckLabel", [&](const std::string &n, std::string &e) { return m_core->CreateCheckLabel(id, n, newId, e); }},
        {"ModifyCheckLabel", [&](const std::string &n, std::string &e) { return m_core->ModifyCheckLabel(id, n, "L1", e); }},
        {"CreateClassifyTag", [&](const std::string &n, std::string &e) { return m_core->CreateClassifyTag(id, n, newId, e); }},
        {"ModifyClassifyTag", [&](const std::string &n, std::string &e) { return m_core->ModifyClassifyTag(id, "L1", n, e); }},
        {"CreateBlendTag", [&](const std::string &n, std::string &e) { return m_core->CreateBlendTag(id, 3, n, "L1", newId, e); }},
        {"ModifyBlendTag", [&](const std::string &n, std::string &e) { return m_core->ModifyBlendTag(id, 3, n, "L1", "T1", e); }},
        {"CreateBlendItem", [&](const std::string &n, std::string &e) { return m_core->CreateBlendItem(id, 3, n, "L1", "T1", newId, e); }},
        {"ModifyBlendItem", [&](const std::string &n, std::string &e) { return m_core->ModifyBlendItem(id, 3, n, "L1", "T1", "I1", e); }},
        {"judgeLabelNameLegal", [&](const std::string &n, std::string &e) { return m_core->judgeLabelNameLegal(id, n, e); }},
    };
    // Forgets the requests sent while setting up, so the final check sees only what the 9
    // operations times 4 names, 36 calls, have sent.
    m_fake.clearRequests();

    for (const Row &row : rows) {
        for (const IllegalName &name : kIllegalNames) {
            SCOPED_TRACE(std::string(row.operation) + " \"" + name.name + "\"");
            // A new string for each call, so a text left by the previous refusal cannot satisfy
            // the comparison.
            std::string error;
            EXPECT_FALSE(row.call(name.name, error));
            EXPECT_EQ(name.error, error);
        }
    }
    EXPECT_TRUE(m_fake.requests().empty()) << "nothing illegal reaches the platform";
}

TEST_F(FacadeTagsTest, LegalNamesAreCheckedAgainstTheDataSetsLabels)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    addLabel(dataSet.dataSetID, "car_1");
    addLabel(dataSet.dataSetID, "行人");

    // Duplicates are matched by exact case, so "Car_1" is free beside "car_1". The last name has
    // 10 + 10 + 10 + 2 = 32 Chinese characters, exactly the limit although it takes far more than
    // 32 bytes in UTF-8: the limit counts characters.
    const struct
    {
        const char *name;
        bool legal;
        const char *error;
    } rows[] = {
        {"car_1", false, "标签名已存在"},
        {"行人", false, "标签名已存在"},
        {"Car_1", true, ""},
        {"汽车2", true, ""},
        {"一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二", true, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Starts non-empty because a legal name must clear the text; the rows expecting "" would
        // fail if it were left alone.
        std::string error = "left over";
        EXPECT_EQ(row.legal, m_core->judgeLabelNameLegal(dataSet.dataSetID, row.name, error));
        EXPECT_EQ(row.error, error);
    }

    // The duplicate check reads the label list from the platform. "bus" is well formed and not in
    // use, so only the lost reply can make the answer false.
    m_fake.script("/algorithms/detection/label/list", FakeReply::drop());
    std::string error;
    EXPECT_FALSE(m_core->judgeLabelNameLegal(dataSet.dataSetID, "bus", error)) << "unchecked is not legal";
    EXPECT_EQ("请检查网络，稍后再试", error);
}

TEST_F(FacadeTagsTest, LabelsFollowCreationRenamingAndDeletionWithTheirCount)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    const std::string car = addLabel(dataSet.dataSetID, "car");
    addLabel(dataSet.dataSetID, "bus");
    _DataSetVerInfo_ cached;
    ASSERT_TRUE(m_core->getDataSetByID(dataSet.dataSetID, cached));
    // Two, although the list below has three entries: the platform's own tag is not counted as a
    // label.
    EXPECT_EQ(2, cached.labelNums);

    std::string error;
    // The new name comes before the label id here.
    ASSERT_TRUE(m_core->ModifyCheckLabel(dataSet.dataSetID, "truck", car, error)) << error;
    _DataSetTagInfo_ tags;
    // Read without asking the platform, so the rename must already be in the cache, with "truck"
    // keeping the place "car" had.
    m_core->getDataSetTag(cached, tags, false);
    // The list starts with the tag "无目标" the platform gave the set.
    EXPECT_EQ((std::vector<std::string>{"无目标", "truck", "bus"}), names(tags.basicTags));

    ASSERT_TRUE(m_core->DeleteCheckLabel(dataSet.dataSetID, car, error)) << error;
    // The struct is the caller's copy, so it has to be fetched again to see the count fall from 2
    // to 1.
    ASSERT_TRUE(m_core->getDataSetByID(dataSet.dataSetID, cached));
    EXPECT_EQ(1, cached.labelNums);
    // This time the platform is asked, which shows that the deletion reached it and not just the
    // cache.
    m_core->getDataSetTag(cached, tags, true);
    EXPECT_EQ((std::vector<std::string>{"无目标", "bus"}), names(tags.basicTags));

    EXPECT_FALSE(m_core->DeleteCheckLabel(dataSet.dataSetID, "no-such-label", error));
    EXPECT_EQ("标签不存在", error);
    ASSERT_TRUE(m_core->getDataSetByID(dataSet.dataSetID, cached));
    EXPECT_EQ(1, cached.labelNums) << "a refused deletion keeps the count";
}

TEST_F(FacadeTagsTest, TagListsAreEmptiedAndFilledByKind)
{
    const _DataSetVerInfo_ detection = createDataSet(DATASET_DETECTION);
    addLabel(detection.dataSetID, "car");
    const _DataSetVerInfo_ ocr = createDataSet(DATASET_OCR);

    _DataSetTagInfo_ tags;
    // Stale entries that an OCR set must not keep: it has no tag lists, yet its kind is still
    // filled in.
    tags.basicTags.resize(3);
    tags.blendTags.resize(1);
    m_core->getDataSetTag(ocr, tags, true);
    EXPECT_TRUE(tags.basicTags.empty() && tags.classifyTags.empty() && tags.blendTags.empty());
    EXPECT_EQ(DATASET_OCR, tags.dataSetType);

    // The same tags object is reused without clearing. If a read appended instead of replacing,
    // the second round would find four names.
    for (bool fromPlatform : {false, true}) {
        SCOPED_TRACE(fromPlatform);
        m_core->getDataSetTag(detection, tags, fromPlatform);
        EXPECT_EQ((std::vector<std::string>{"无目标", "car"}), names(tags.basicTags));
        EXPECT_EQ(DATASET_DETECTION, tags.dataSetType);
    }
}

TEST_F(FacadeTagsTest, AFailedTagReadLeavesNoHalfList)
{
    const _DataSetVerInfo_ multi = createDataSet(DATASET_MULTI_CLASSIFY);
    std::string tagId;
    std::string error;
    // On a multi-label set the blend calls are used with an empty label id, and the result comes
    // back in classifyTags with "red" among the items of "colour".
    ASSERT_TRUE(m_core->CreateBlendTag(multi.dataSetID, 1, "colour", "", tagId, error)) << error;
    std::string itemId;
    ASSERT_TRUE(m_core->CreateBlendItem(multi.dataSetID, 1, "red", "", tagId, itemId, error)) << error;
    _DataSetTagInfo_ tags;
    // A complete read first, so the failing reads below start from a filled list.
    m_core->getDataSetTag(multi, tags, true);
    ASSERT_EQ(1u, tags.classifyTags.size());
    EXPECT_EQ("colour", tags.classifyTags[0].tagName);
    ASSERT_EQ(1u, tags.classifyTags[0].items.size());
    EXPECT_EQ("red", tags.classifyTags[0].items[0].tagName);

    // A dropped connection and a refusal by the platform must end alike: no tags from the earlier
    // read, but the data set kind still set.
    for (const FakeReply &reply : {FakeReply::drop(), FakeReply::envelope("500", "系统繁忙")}) {
        m_fake.script("/algorithms/datasets/material-statistic", reply);
        m_core->getDataSetTag(multi, tags, true);
        EXPECT_TRUE(tags.classifyTags.empty());
        EXPECT_EQ(DATASET_MULTI_CLASSIFY, tags.dataSetType);
    }
}

TEST_F(FacadeTagsTest, TheMixedTreeIsShownWithoutItsNoTargetTagButTheToolGetsIt)
{
    // The platform gives the set its tag "无目标" when it makes it.
    const _DataSetVerInfo_ mixed = createDataSet(DATASET_BLEND, BIRD_TYPE_BLEND);
    const std::string person = addLabel(mixed.dataSetID, "person");
    std::string tagId;
    std::string error;
    ASSERT_TRUE(m_core->CreateBlendTag(mixed.dataSetID, BIRD_TYPE_BLEND, "clothes", person, tagId, error)) << error;

    for (bool fromPlatform : {false, true}) {
        SCOPED_TRACE(fromPlatform);
        _DataSetTagInfo_ shown;
        m_core->getDataSetTag(mixed, shown, fromPlatform);
        // Fatal, because the next lines index the list; the same holds for the other size checks
        // here.
        ASSERT_EQ(1u, shown.blendTags.size());
        EXPECT_EQ("person", shown.blendTags[0].tagName);
        ASSERT_EQ(1u, shown.blendTags[0].tags.size());
        EXPECT_EQ("clothes", shown.blendTags[0].tags[0].tagName);

        // The annotation tool's list keeps the no-target tag.
        _DataSetTagInfo_ marked;
        m_core->getBlendDataSetTag(mixed, marked, fromPlatform);
        // The same set gives two entries here and one above, so a position in one list does not
        // fit the other.
        ASSERT_EQ(2u, marked.blendTags.size());
        EXPECT_EQ("无目标", marked.blendTags[0].tagName);
        EXPECT_EQ("person", marked.blendTags[1].tagName);
        EXPECT_EQ(DATASET_BLEND, marked.dataSetType);
        EXPECT_EQ(BIRD_TYPE_BLEND, marked.hybridType);
    }

    // Other kinds get empty lists with their kind.
    const _DataSetVerInfo_ detection = createDataSet(DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL);
    // The set does have a label, so the empty list below comes from its kind and not from a lack
    // of labels.
    addLabel(detection.dataSetID, "car");
    _DataSetTagInfo_ none;
    none.basicTags.push_back(_BasicTag_());
    m_core->getBlendDataSetTag(detection, none, false);
    EXPECT_TRUE(none.basicTags.empty());
    EXPECT_EQ(DATASET_DETECTION, none.dataSetType);
}

}  // namespace
