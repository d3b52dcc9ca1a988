// The label and tag endpoints: create, rename and delete the detection
// labels, classification labels, tags and items of a data set, and read
// them back with their statistics.

#include "CHttpClient.h"

#include "CEndpointReply.h"
#include "CParseJson.h"
#include "CPublicData.h"
#include "ListPaging.h"

#include <algorithm>

namespace {

// Detection labels count as the data set's labels in detection, video
// behaviour and mixed detection data sets.
bool countsDetectionLabels(const _DataSetVerInfo_& dataSet)
{
    // A blend set passes only when its hybridType is the detection one; the other blend kinds give
    // false. AddLabelAPI and DelLabelAPI ask this before they touch the cached label number, so a
    // label added to such a blend set leaves that number as it is.
    return dataSet.dataSetType == DATASET_DETECTION || dataSet.dataSetType == DATASET_VIDEO_BEHAVIOR ||
           (dataSet.dataSetType == DATASET_BLEND && dataSet.hybridType == BIRD_TYPE_BLEND_DETECTION);
}

// The detection label a tag or item belongs to; not sent for one-level sets.
std::string labelTagIdField(int birdType, const std::string& labelId)
{
    // The empty string vanishes when the callers join their fields with +, so for a one-level set
    // the request carries no labelTagId at all, not even a blank one.
    return birdType != BIRD_TYPE_ONE_LEVEL ? CHttpClient::formField("labelTagId", labelId) : std::string();
}

// Posts a creation and reads the new id.
int postCreation(CHttpClient* client, const CHttpClient::EndpointCall& call, const std::string& fields,
                 std::string& newId, std::string& error)
{
    // Every step works on locals and newId is assigned last, so when the post or the reply fails
    // the caller's id keeps the value it had.
    std::string reply;
    // A failed post returns its own result unchanged, while a reply that arrives but is refused
    // becomes -2. Callers can tell the two apart as long as both stay non-zero.
    const int result = client->postForm(call, fields, reply, &error);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    std::string id;
    CParseJson::getInstance()->parseCreatedLabelID(replyBytes(reply), code, message, id);
    // The nullptr is the place for the reply code, which the creation endpoints do not hand back
    // to their callers.
    if (CHttpClient::finishReply(code, message, nullptr, &error) != 0)
        return -2;
    newId = id;
    return 0;
}

// Names the direction at the call site, so that an add and a delete differ in a readable word
// rather than in a sign or a bool.
enum class LabelCount
{
    Increase,
    Decrease
};

// Keeps the label number held in CPublicData in step with the platform without reading the data
// set again. Call it once for each accepted change and only after the result is 0; an earlier call
// would leave the number off by one when the platform refuses.
void changeLabelCount(int dataSetId, LabelCount change)
{
    if (change == LabelCount::Increase)
        CPublicData::getInstance()->increaseLabelNum(dataSetId);
    else
        CPublicData::getInstance()->decreaseLabelNum(dataSetId);
}

// The comparison must stay strict: the standard sort needs false for two equal times, and with <=
// its behaviour would be undefined.
bool olderFirst(const _BasicTag_& a, const _BasicTag_& b)
{
    return a.createTime < b.createTime;
}

// T can be any of the tag types that converts to _BasicTag_, since olderFirst compares through
// that type. Only the given vector is ordered; lists nested inside its elements need their own
// call, as GetDataSetTagListAPI makes them.
template <typename T>
void sortByCreation(std::vector<T>& list)
{
    // The stable sort keeps tags with the same creation time in the order the reply gave them, so
    // repeated reads of the same reply show the same list.
    std::stable_sort(list.begin(), list.end(), [](const T& a, const T& b) { return olderFirst(a, b); });
}

// How deep the label tree of a data set goes. The value decides which parser reads the reply and
// which member of _DataSetTagInfo_ is filled: basicTags, classifyTags or blendTags.
enum class TagShape
{
    Labels,    // one level
    TwoLevel,  // tags with items
    ThreeLevel,
    None
};

// Maps the data set type, and for blend sets the hybridType too, to the shape of its tree.
// contrastIsLabels exists because the two tree readers differ on image contrast sets:
// GetDataSetTagListAPI passes true and reads flat labels, GetHybridDataSetTagListAPI passes false
// and reads nothing from the reply.
TagShape shapeOf(const _DataSetVerInfo_& dataSet, bool contrastIsLabels)
{
    switch (dataSet.dataSetType) {
    case DATASET_SINGLE_CLASSIFY:
    case DATASET_DETECTION:
    case DATASET_VIDEO_BEHAVIOR:
    case DATASET_VIDEO_CLASSIFY:
        return TagShape::Labels;
    case DATASET_IMAGE_CONTRAST:
        return contrastIsLabels ? TagShape::Labels : TagShape::None;
    case DATASET_MULTI_CLASSIFY:
        return TagShape::TwoLevel;
    case DATASET_BLEND:
        // A blend set has no shape of its own; hybridType picks it. For example
        // BIRD_TYPE_ONE_LEVEL gives TwoLevel, the same shape as a multi-classify set, because its
        // tags still hold items.
        if (dataSet.hybridType == BIRD_TYPE_BLEND_DETECTION)
            return TagShape::Labels;
        if (dataSet.hybridType == BIRD_TYPE_ONE_LEVEL)
            return TagShape::TwoLevel;
        if (dataSet.hybridType == BIRD_TYPE_BLEND)
            return TagShape::ThreeLevel;
        return TagShape::None;
    default:
        return TagShape::None;
    }
}

// A tag with its items from the last to the first.
_ClassifyOfBlendTag_ reversedTag(const _ClassifyOfBlendTag_& tag)
{
    // Works on a copy, so the parsed list the caller is walking stays unchanged. Items 1, 2, 3
    // come out as 3, 2, 1, and the tag's other fields are carried over.
    _ClassifyOfBlendTag_ copy = tag;
    std::reverse(copy.items.begin(), copy.items.end());
    return copy;
}

// Reads the first page of a picture list for the total it reports; `count`
// is 0 unless a reply gives one.
int countPictures(CHttpClient* client, const CHttpClient::EndpointCall& call, const std::string& fields,
                  int dataSetId, int& count)
{
    // Reset before the post, so a request that fails leaves 0 and not the number of an earlier
    // call.
    count = 0;
    _DataSetVerInfo_ dataSet = cachedDataSet(dataSetId);
    std::string reply;
    const int result = client->postForm(call, fields, reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    // The pictures and the page count are needed only to satisfy the parser and are dropped on
    // return. That is why the callers can ask for a very small page and still learn the full
    // total.
    std::vector<_DownloadPicInfo_> firstPage;
    int pageCount = 0;
    CParseJson::getInstance()->parsePicList(replyBytes(reply), code, message, dataSet, firstPage, count, pageCount);
    return code == 200 ? 0 : -2;
}

} // namespace

// ---- Editing ----------------------------------------------------------------------------

int CHttpClient::AddLabelAPI(int dataSetId, std::string labelName, std::string& labelId, std::string& error)
{
    // The call description is static const, so it is built once on the first call and shared by
    // later ones; it must hold nothing that depends on the arguments.
    static const EndpointCall call{"CHttpClient::AddLabelAPI", "AddLabel", "添加检测标签", GatewayAlgorithms,
                                   "/algorithms/detection/label/save", 0};
    // A copy of the data set taken before the request, so the decision below rests on the type the
    // set had when the call began.
    const _DataSetVerInfo_ dataSet = cachedDataSet(dataSetId);
    const int result =
        postCreation(this, call, formField("dataSetId", dataSetId) + formField("labelName", labelName), labelId, error);
    // Both conditions matter: a refused label must not be counted, and in other kinds of data set
    // a detection label is not what the label number stands for.
    if (result == 0 && countsDetectionLabels(dataSet))
        changeLabelCount(dataSetId, LabelCount::Increase);
    return result;
}

// Renaming leaves the number of labels alone, so no cached count is touched here. The label's id
// goes out as "id", whereas DelLabelAPI sends it as "labelTagId"; the two names are not
// interchangeable between the endpoints.
int CHttpClient::ModifyLabelAPI(int dataSetId, std::string labelName, std::string labelId, std::string& error)
{
    static const EndpointCall call{"CHttpClient::ModifyLabelAPI", "ModifyLabel", "修改检测标签名称",
                                   GatewayAlgorithms, "/algorithms/hybrid/tag/label/modify", 0};
    const std::string fields =
        formField("id", labelId) + formField("dataSetId", dataSetId) + formField("labelName", labelName);
    return postEnvelope(this, call, fields, &error);
}

// The counterpart of AddLabelAPI. It uses the same countsDetectionLabels test, and the two must
// stay alike, or adding and then deleting a label would not bring the cached number back to where
// it was.
int CHttpClient::DelLabelAPI(int dataSetId, std::string labelId, std::string& error)
{
    static const EndpointCall call{"CHttpClient::DelLabelAPI", "DelLabel", "删除检测标签", GatewayAlgorithms,
                                   "/algorithms/hybrid/tag/label/delete", 0};
    const _DataSetVerInfo_ dataSet = cachedDataSet(dataSetId);
    const int result =
        postEnvelope(this, call, formField("dataSetId", dataSetId) + formField("labelTagId", labelId), &error);
    if (result == 0 && countsDetectionLabels(dataSet))
        changeLabelCount(dataSetId, LabelCount::Decrease);
    return result;
}

// Unlike AddLabelAPI this counts each accepted label without looking at the data set type, so no
// cached data set is read first. The id of the new label reaches labelId only on success.
int CHttpClient::AddClassifyTagAPI(int dataSetId, std::string labelName, std::string& labelId, std::string& error)
{
    static const EndpointCall call{"CHttpClient::AddClassifyTagAPI", "AddClassifyTag", "添加分类标签",
                                   GatewayAlgorithms, "/algorithms/classification/label/save", 0};
    const int result =
        postCreation(this, call, formField("dataSetId", dataSetId) + formField("labelName", labelName), labelId, error);
    if (result == 0)
        changeLabelCount(dataSetId, LabelCount::Increase);
    return result;
}

// Sends the label's id as "id", as DelClassifyTagAPI does. Only the name changes, so the cached
// label number stays.
int CHttpClient::ModifyClassifyTagAPI(int dataSetId, std::string labelName, std::string labelId, std::string& error)
{
    static const EndpointCall call{"CHttpClient::ModifyClassifyTagAPI", "ModifyClassifyTag", "修改分类标签",
                                   GatewayAlgorithms, "/algorithms/classification/label/modify", 0};
    const std::string fields =
        formField("dataSetId", dataSetId) + formField("id", labelId) + formField("labelName", labelName);
    return postEnvelope(this, call, fields, &error);
}

// Mirrors AddClassifyTagAPI: one accepted deletion takes one decrease, again with no test of the
// data set type.
int CHttpClient::DelClassifyTagAPI(int dataSetId, std::string labelId, std::string& error)
{
    static const EndpointCall call{"CHttpClient::DelClassifyTagAPI", "DelClassifyTag", "删除分类标签",
                                   GatewayAlgorithms, "/algorithms/classification/label/delete", 0};
    const int result = postEnvelope(this, call, formField("dataSetId", dataSetId) + formField("id", labelId), &error);
    if (result == 0)
        changeLabelCount(dataSetId, LabelCount::Decrease);
    return result;
}

// Creates the upper level of a two-step label, a tag that items are later added to. labelId
// matters only when birdType is not one-level; otherwise labelTagIdField drops it and the caller's
// value has no effect.
int CHttpClient::AddTagAPI(int dataSetId, int birdType, std::string tagName, std::string labelId, std::string& tagId,
                           std::string& error)
{
    static const EndpointCall call{"CHttpClient::AddTagAPI", "AddTag", "添加一级分类标签", GatewayAlgorithms,
                                   "/algorithms/dataset/tag/save", 0};
    const _DataSetVerInfo_ dataSet = cachedDataSet(dataSetId);
    const std::string fields = formField("labelName", tagName) + labelTagIdField(birdType, labelId) +
                               formField("dataSetId", dataSetId) + formField("labelTagType", 1);
    const int result = postCreation(this, call, fields, tagId, error);
    // In a multi-classify set the tags are what is counted; elsewhere AddItemAPI counts the items.
    // So one new tag with three new items raises a multi-classify set's number by one call, and
    // that of another kind of set by three.
    if (result == 0 && dataSet.dataSetType == DATASET_MULTI_CLASSIFY)
        changeLabelCount(dataSetId, LabelCount::Increase);
    return result;
}

// birdType must be the one the tag was created under, as it decides whether the owning detection
// label is named in the request.
int CHttpClient::ModifyTagAPI(int dataSetId, int birdType, std::string tagName, std::string labelId,
                              std::string tagId, std::string& error)
{
    static const EndpointCall call{"CHttpClient::ModifyTagAPI", "ModifyTag", "修改一级分类标签名称",
                                   GatewayAlgorithms, "/algorithms/dataset/tag/modify", 0};
    const std::string fields = formField("dataSetId", dataSetId) + labelTagIdField(birdType, labelId) +
                               formField("labelTagSetId", tagId) + formField("labelName", tagName);
    return postEnvelope(this, call, fields, &error);
}

// Undoes the counting of AddTagAPI under the same condition. In sets that count items, deleting a
// tag leaves the cached number unchanged here, whatever items the tag held.
int CHttpClient::DelTagAPI(int dataSetId, int birdType, std::string labelId, std::string tagId, std::string& error)
{
    static const EndpointCall call{"CHttpClient::DelTagAPI", "DelTag", "删除一级分类标签", GatewayAlgorithms,
                                   "/algorithms/dataset/tag/delete", 0};
    const _DataSetVerInfo_ dataSet = cachedDataSet(dataSetId);
    const std::string fields =
        formField("dataSetId", dataSetId) + labelTagIdField(birdType, labelId) + formField("labelTagSetId", tagId);
    const int result = postEnvelope(this, call, fields, &error);
    if (result == 0 && dataSet.dataSetType == DATASET_MULTI_CLASSIFY)
        changeLabelCount(dataSetId, LabelCount::Decrease);
    return result;
}

// Adds an item under the tag tagId, so the tag has to exist first; the id AddTagAPI returns is the
// one to pass.
int CHttpClient::AddItemAPI(int dataSetId, int birdType, std::string itemName, std::string labelId, std::string tagId,
                            std::string& itemId, std::string& error)
{
    static const EndpointCall call{"CHttpClient::AddItemAPI", "AddItem", "添加二级分类标签", GatewayAlgorithms,
                                   "/algorithms/dataset/tag/label/save", 0};
    const _DataSetVerInfo_ dataSet = cachedDataSet(dataSetId);
    const std::string fields = formField("labelTagSetId", tagId) + formField("labelName", itemName) +
                               labelTagIdField(birdType, labelId) + formField("dataSetId", dataSetId);
    const int result = postCreation(this, call, fields, itemId, error);
    // The exact opposite of the test in AddTagAPI, so for a given data set only one of the two
    // levels moves the label number. Changing one test without the other would count both levels
    // or neither.
    if (result == 0 && dataSet.dataSetType != DATASET_MULTI_CLASSIFY)
        changeLabelCount(dataSetId, LabelCount::Increase);
    return result;
}

// The item is addressed by its full path: the detection label where there is one, then the tag,
// then the item. Only the last field, labelName, carries the new value.
int CHttpClient::ModifyItemAPI(int dataSetId, int birdType, std::string itemName, std::string labelId,
                               std::string tagId, std::string itemId, std::string& error)
{
    static const EndpointCall call{"CHttpClient::ModifyItemAPI", "ModifyItem", "修改二级分类标签名称",
                                   GatewayAlgorithms, "/algorithms/dataset/tag/label/modify", 0};
    const std::string fields = formField("dataSetId", dataSetId) + labelTagIdField(birdType, labelId) +
                               formField("labelTagSetId", tagId) + formField("labelTagItemId", itemId) +
                               formField("labelName", itemName);
    return postEnvelope(this, call, fields, &error);
}

// Takes the same path of ids as ModifyItemAPI and lowers the label number under the same test that
// AddItemAPI raised it.
int CHttpClient::DelItemAPI(int dataSetId, int birdType, std::string labelId, std::string tagId, std::string itemId,
                            std::string& error)
{
    static const EndpointCall call{"CHttpClient::DelItemAPI", "DelItem", "删除二级分类标签", GatewayAlgorithms,
                                   "/algorithms/dataset/tag/label/delete", 0};
    const _DataSetVerInfo_ dataSet = cachedDataSet(dataSetId);
    const std::string fields = formField("dataSetId", dataSetId) + labelTagIdField(birdType, labelId) +
                               formField("labelTagSetId", tagId) + formField("labelTagItemId", itemId);
    const int result = postEnvelope(this, call, fields, &error);
    if (result == 0 && dataSet.dataSetType != DATASET_MULTI_CLASSIFY)
        changeLabelCount(dataSetId, LabelCount::Decrease);
    return result;
}

// ---- Listing ----------------------------------------------------------------------------

int CHttpClient::LabImgNumAPI(std::string labelId, int& count)
{
    static const EndpointCall call{"CHttpClient::LabImgNumAPI", "LabImgNum", "查询检测标签图片数量",
                                   GatewayAlgorithms, "/algorithms/model/label/tag/img-count", 0};
    // Cleared first, so every failure return leaves 0 in count. A caller that shows the number
    // must check the result to tell a failed query from a label with no pictures.
    count = 0;
    std::string reply;
    const int result = postForm(call, formField("labelTagId", labelId), reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    // The parser writes to a local, so a number that comes with a code other than 200 never
    // reaches the caller.
    int number = 0;
    CParseJson::getInstance()->parseLabelImgNum(replyBytes(reply), code, message, number);
    if (code != 200)
        return -2;
    count = number;
    return 0;
}

// Counts the pictures of a single item. All three ids are sent without looking at a birdType, and
// the reply has the same form as in LabImgNumAPI, so the same parser reads it.
int CHttpClient::SecClassImgNumAPI(std::string labelId, std::string tagId, std::string itemId, int& count)
{
    static const EndpointCall call{"CHttpClient::SecClassImgNumAPI", "SecClassImgNum", "查询二级分类标签图片数量",
                                   GatewayAlgorithms, "/algorithms/model/label/tag/item-count", 0};
    count = 0;
    std::string reply;
    const std::string fields =
        formField("labelTagId", labelId) + formField("labelTagSetId", tagId) + formField("labelTagItemId", itemId);
    const int result = postForm(call, fields, reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    int number = 0;
    CParseJson::getInstance()->parseLabelImgNum(replyBytes(reply), code, message, number);
    if (code != 200)
        return -2;
    count = number;
    return 0;
}

// The data set type comes from the cache because the parser needs it to read the entries. The
// parser is given the caller's vector before the code is checked, so use labels only when the
// result is 0.
int CHttpClient::GetLabelListAPI(int dataSetId, std::vector<_BasicTag_>& labels)
{
    static const EndpointCall call{"CHttpClient::GetLabelListAPI", "GetLabelList", "查询检测标签", GatewayAlgorithms,
                                   "/algorithms/detection/label/list", 0};
    const _DataSetVerInfo_ dataSet = cachedDataSet(dataSetId);
    std::string reply;
    const int result = postForm(call, formField("dataSetId", dataSetId), reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    int pageCount = 0;  // one reply holds every label
    CParseJson::getInstance()->parseLabelList(replyBytes(reply), code, message, labels, dataSet.dataSetType,
                                              pageCount);
    return code == 200 ? 0 : -2;
}

// birdType does two jobs here: it decides whether labelTagId is sent, and it goes out itself as
// hybridType. A one-level query therefore asks by data set alone.
int CHttpClient::GetTagListAPI(std::string labelId, int dataSetId, int birdType, std::vector<_TagLabelItem_>& items)
{
    static const EndpointCall call{"CHttpClient::GetTagListAPI", "GetTagList", "查询分类标签", GatewayAlgorithms,
                                   "/algorithms/dataset/tag/label/list", 0};
    const std::string fields =
        labelTagIdField(birdType, labelId) + formField("dataSetId", dataSetId) + formField("hybridType", birdType);
    std::string reply;
    const int result = postForm(call, fields, reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseTagLabelList(replyBytes(reply), code, message, items);
    return code == 200 ? 0 : -2;
}

// Reads the statistics of a data set in one request and orders each level of the tree by creation
// time, oldest first. The shape comes from the dataSet passed in, not from the cache, so its type
// and hybridType must be filled in. Only the member of tags that fits the shape is touched.
int CHttpClient::GetDataSetTagListAPI(_DataSetVerInfo_& dataSet, _DataSetTagInfo_& tags)
{
    static const EndpointCall call{"CHttpClient::GetDataSetTagListAPI", "GetDataSetTagList", "查询标签列表",
                                   GatewayAlgorithms, "/algorithms/datasets/material-statistic", 0};
    std::string reply;
    const int result = postForm(call, formField("dataSetId", dataSet.dataSetID), reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    CParseJson* parser = CParseJson::getInstance();
    // With true, an image contrast set is read as a flat list of labels.
    switch (shapeOf(dataSet, true)) {
    case TagShape::Labels:
        parser->parseTagStatistics(replyBytes(reply), code, message, dataSet.dataSetType, tags.basicTags);
        sortByCreation(tags.basicTags);
        break;
    case TagShape::TwoLevel:
        parser->parseSubTagStatistics(replyBytes(reply), code, message, tags.classifyTags);
        sortByCreation(tags.classifyTags);
        // Sorting the tags moves each one together with its items but does not order those items,
        // so every item list is sorted by itself.
        for (_ClassifyOfBlendTag_& tag : tags.classifyTags)
            sortByCreation(tag.items);
        break;
    case TagShape::ThreeLevel:
        parser->parseBlendTagStatistics(replyBytes(reply), code, message, tags.blendTags);
        sortByCreation(tags.blendTags);
        // Three levels need three rounds of sorting: the top nodes, the tags in each, and the
        // items in each tag. The loops take references; with copies the inner sorting would be
        // lost.
        for (_BlendOfBlendTag_& top : tags.blendTags) {
            sortByCreation(top.tags);
            for (_ClassifyOfBlendTag_& tag : top.tags)
                sortByCreation(tag.items);
        }
        break;
    case TagShape::None:
        break;  // no statistics for this kind: the code stays 0
    }
    // Where the set has no shape the code is still 0, so the result is -2 and tags is as the
    // caller passed it.
    return code == 200 ? 0 : -2;
}

// Reads the labels page by page into one vector. When a later page fails, the labels of the pages
// before it are not removed, so a non-zero result can come with a partly filled list.
int CHttpClient::GetClassifyTagListAPI(int dataSetId, std::vector<_BasicTag_>& labels)
{
    static const EndpointCall call{"CHttpClient::GetClassifyTagListAPI", "GetClassifyTagList", "获取分类标签",
                                   GatewayAlgorithms, "/algorithms/classification/label/list/page", 0};
    const _DataSetVerInfo_ dataSet = cachedDataSet(dataSetId);
    const int pageSize = 20;
    // Starts at 1 so that the first page is always requested. The loop reads the value again after
    // each page, so the count reported by a reply extends it: 45 labels at 20 a page make three
    // requests.
    int pageCount = 1;
    int last = 0;
    for (int pageNo = 1; pageNo <= pageCount; ++pageNo) {
        const std::string fields =
            formField("pageNo", pageNo) + formField("pageSize", pageSize) + formField("dataSetId", dataSetId);
        std::string reply;
        const int result = postForm(call, fields, reply, nullptr);
        if (result != 0)
            return result;
        int code = 0;
        QString message;
        // Preset with the present count, so a reply that names no page count leaves the loop's end
        // where it was.
        int replyPages = pageCount;
        // Here -1 means that the reply gave no total, which 0 could not express, since 0 is a real
        // total for a data set without labels.
        int total = -1;
        CParseJson::getInstance()->parseLabelList(replyBytes(reply), code, message, labels, dataSet.dataSetType,
                                                  replyPages, &total);
        // Checks the reply's page figures before they steer the loop. When it refuses them the
        // reading stops at once with -2, whatever the reply's code was.
        if (!ListPaging::take(call.function, replyPages, total, pageSize, pageCount))
            return -2;
        last = code == 200 ? 0 : -2;
    }
    return last;
}

// Gets the number from the picture list itself: it asks for page 1 with 5 entries and keeps only
// the total. The page size therefore has no influence on the count.
int CHttpClient::GetClassifyTagPicNumAPI(int dataSetId, std::string itemId, int& count)
{
    static const EndpointCall call{"CHttpClient::GetClassifyTagPicNumAPI", "GetClassifyTagPicNum", "获取标签图片数量",
                                   GatewayAlgorithms, "/algorithms/classification/img/list", 0};
    const std::string fields = formField("pageNo", 1) + formField("pageSize", 5) + formField("dataSetId", dataSetId) +
                               formField("labelItemId", itemId);
    return countPictures(this, call, fields, dataSetId, count);
}

// Does the same for detection labels through a list that is read by offset, so the start is 0 and
// not page 1. labelIds is sent as the single string it comes in.
int CHttpClient::GetCheckLabelPicNumAPI(int dataSetId, std::string labelIds, int& count)
{
    static const EndpointCall call{"CHttpClient::GetCheckLabelPicNumAPI", "GetCheckLabelPicNum", "获取标签图片数量",
                                   GatewayAlgorithms, "/algorithms/detection/img/list/label/offset/page", 0};
    const std::string fields = formField("offset", 0) + formField("pageSize", 5) + formField("dataSetId", dataSetId) +
                               formField("labelTagIds", labelIds);
    return countPictures(this, call, fields, dataSetId, count);
}

// The tree comes back in the order the platform's own screens show it: the
// first label or top node stays first and the rest is reversed.
int CHttpClient::GetHybridDataSetTagListAPI(_DataSetVerInfo_& dataSet, _DataSetTagInfo_& tags)
{
    // Nothing is sorted by time here, unlike in GetDataSetTagListAPI; the result depends on the
    // order of the reply. The nodes are appended to tags, so a caller that reuses the object must
    // empty it first or the tree is added again.
    static const EndpointCall call{"CHttpClient::GetHybridDataSetTagListAPI", "GetDataSetTagList", "查询标签列表",
                                   GatewayAlgorithms, "/algorithms/hybrid/tag-tree", 0};
    std::string reply;
    const int result = postForm(call, formField("dataSetId", dataSet.dataSetID), reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    CParseJson* parser = CParseJson::getInstance();
    // With false, an image contrast set has no shape here, so nothing is parsed and the result is
    // -2.
    switch (shapeOf(dataSet, false)) {
    case TagShape::Labels: {
        std::vector<_BasicTag_> labels;
        parser->parseTagStatistics(replyBytes(reply), code, message, dataSet.dataSetType, labels);
        // The guard is needed for both lines below: an empty list has no front, and rend() - 1
        // would lie before its start.
        if (!labels.empty()) {
            tags.basicTags.push_back(labels.front());
            // rend() - 1 stops short of the first label, which is already in place. Labels A, B,
            // C, D become A, D, C, B; with a single label the range is empty and only A is added.
            tags.basicTags.insert(tags.basicTags.end(), labels.rbegin(), labels.rend() - 1);
        }
        break;
    }
    case TagShape::TwoLevel: {
        std::vector<_ClassifyOfBlendTag_> list;
        parser->parseSubTagStatistics(replyBytes(reply), code, message, list);
        // At this shape no entry is held in front: tags A, B, C become C, B, A, and reversedTag
        // turns the items of each one as well.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            tags.classifyTags.push_back(reversedTag(*it));
        break;
    }
    case TagShape::ThreeLevel: {
        std::vector<_BlendOfBlendTag_> list;
        parser->parseBlendTagStatistics(replyBytes(reply), code, message, list);
        if (!list.empty()) {
            // The first top node is taken over whole, so its own tags and items keep the order of
            // the reply; the reversal inside a node applies to the others only.
            tags.blendTags.push_back(list.front());
            // Stops before the first node, as it is already added: nodes A, B, C give A, C, B.
            for (auto it = list.rbegin(); it != list.rend() - 1; ++it) {
                // The copy brings the node's own fields along. Its tags are then emptied and
                // filled again from the untouched original in *it, last tag first; without the
                // clear each tag would appear twice.
                _BlendOfBlendTag_ top = *it;
                top.tags.clear();
                for (auto tag = it->tags.rbegin(); tag != it->tags.rend(); ++tag)
                    top.tags.push_back(reversedTag(*tag));
                // top is rebuilt on each pass and not read again after this, so its lists can be
                // moved instead of copied.
                tags.blendTags.push_back(std::move(top));
            }
        }
        break;
    }
    case TagShape::None:
        break;
    }
    return code == 200 ? 0 : -2;
}
