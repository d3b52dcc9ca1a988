// Labels and tags of data sets, with their name rules.

#include "TalveroCore.h"

#include "CHttpClient.h"
#include "CLabelNameRule.h"
#include "CPublicData.h"
#include "FacadeTexts.h"
#include "Tarnet.h"

#include <algorithm>

using namespace FacadeTexts;

namespace {

// Whether a kind reads the counted tag statistics when the caller asks for
// the platform's current figures.
bool readsStatistics(int kind)
{
    switch (kind) {
    case DATASET_MULTI_CLASSIFY:
    case DATASET_SINGLE_CLASSIFY:
    case DATASET_DETECTION:
    case DATASET_BLEND:
    case DATASET_VIDEO_BEHAVIOR:
        return true;
    default:
        return false;
    }
}

// Fills the lists of one data set; false (lists as far as filled) when a
// request failed.
bool readTags(_DataSetVerInfo_ dataSet, _DataSetTagInfo_ &tags, bool fromPlatform)
{
    CHttpClient *client = CHttpClient::getInstance();
    const int kind = dataSet.dataSetType;
    if (kind == DATASET_OCR)
        return true;
    // Scene sets of an image comparison set only exist with their counts.
    if (kind == DATASET_IMAGE_CONTRAST || (fromPlatform && readsStatistics(kind)))
        return client->GetDataSetTagListAPI(dataSet, tags) == 0;
    switch (kind) {
    case DATASET_SINGLE_CLASSIFY:
    case DATASET_VIDEO_CLASSIFY:
        return client->GetClassifyTagListAPI(dataSet.dataSetID, tags.basicTags) == 0;
    case DATASET_DETECTION:
    case DATASET_VIDEO_BEHAVIOR:
        return client->GetLabelListAPI(dataSet.dataSetID, tags.basicTags) == 0;
    default:  // multi-label and mixed sets: the tag tree
        return client->GetHybridDataSetTagListAPI(dataSet, tags) == 0;
    }
}

// Empty lists marked with the kind of the data set.
void resetTags(const _DataSetVerInfo_ &dataSet, _DataSetTagInfo_ &tags)
{
    tags.clearTags();
    tags.dataSetType = dataSet.dataSetType;
    tags.hybridType = dataSet.hybridType;
}

// Fresh lists of one data set; on a failed request none at all (false), as
// half a list would look like deleted tags.
bool readTagsOrNone(const _DataSetVerInfo_ &dataSet, _DataSetTagInfo_ &tags, bool fromPlatform)
{
    resetTags(dataSet, tags);
    if (readTags(dataSet, tags, fromPlatform))
        return true;
    TARNET_LOG(TARNET_ERROR, kModule, "tags of data set %d could not be read", dataSet.dataSetID);
    tags.clearTags();
    return false;
}

// The three-level tree of a mixed set is shown without its fixed
// no-target tag, which nobody may mark with or edit.
void dropNoTargetTag(_DataSetTagInfo_ &tags)
{
    const auto found = std::find_if(tags.blendTags.begin(), tags.blendTags.end(),
                                    [](const _BlendOfBlendTag_ &tag) { return tag.tagName == kNoTargetTag; });
    if (found != tags.blendTags.end())
        tags.blendTags.erase(found);
}

// Names the data set holds on the level a new label or tag joins.
bool nameTaken(const _DataSetTagInfo_ &tags, const std::string &name)
{
    const auto same = [&name](const _BasicTag_ &tag) { return tag.tagName == name; };
    return std::any_of(tags.basicTags.begin(), tags.basicTags.end(), same) ||
           std::any_of(tags.classifyTags.begin(), tags.classifyTags.end(), same) ||
           std::any_of(tags.blendTags.begin(), tags.blendTags.end(), same);
}

}  // namespace

void TalveroCore::getDataSetTag(_DataSetVerInfo_ dataSet, _DataSetTagInfo_ &tags, bool fromPlatform)
{
    if (readTagsOrNone(dataSet, tags, fromPlatform) && dataSet.dataSetType == DATASET_BLEND)
        dropNoTargetTag(tags);
}

void TalveroCore::getBlendDataSetTag(_DataSetVerInfo_ dataSet, _DataSetTagInfo_ &tags, bool fromPlatform)
{
    if (dataSet.dataSetType != DATASET_BLEND) {
        resetTags(dataSet, tags);
        return;
    }
    // The annotation tool marks with the no-target tag too, so it stays.
    readTagsOrNone(dataSet, tags, fromPlatform);
}

bool TalveroCore::judgeLabelNameLegal(int dataSetId, std::string name, std::string &error)
{
    if (!CLabelNameRule::check(name, error))
        return false;
    _DataSetVerInfo_ dataSet;
    if (!CPublicData::getInstance()->getDataSetByID(dataSetId, &dataSet))
        return true;  // nothing cached to compare with; the platform refuses duplicates
    _DataSetTagInfo_ tags;
    if (!readTags(dataSet, tags, false)) {
        error = CHttpClient::kNetworkErrorText;
        return false;
    }
    if (nameTaken(tags, name)) {
        error = "标签名已存在";
        return false;
    }
    error.clear();
    return true;
}

bool TalveroCore::CreateCheckLabel(int dataSetId, std::string name, std::string &newId, std::string &error)
{
    if (!CLabelNameRule::check(name, error))
        return false;
    return CHttpClient::getInstance()->AddLabelAPI(dataSetId, name, newId, error) == 0;
}

bool TalveroCore::ModifyCheckLabel(int dataSetId, std::string name, std::string labelId, std::string &error)
{
    if (!CLabelNameRule::check(name, error))
        return false;
    return CHttpClient::getInstance()->ModifyLabelAPI(dataSetId, name, labelId, error) == 0;
}

bool TalveroCore::DeleteCheckLabel(int dataSetId, std::string labelId, std::string &error)
{
    return CHttpClient::getInstance()->DelLabelAPI(dataSetId, labelId, error) == 0;
}

bool TalveroCore::CreateClassifyTag(int dataSetId, std::string name, std::string &newId, std::string &error)
{
    if (!CLabelNameRule::check(name, error))
        return false;
    return CHttpClient::getInstance()->AddClassifyTagAPI(dataSetId, name, newId, error) == 0;
}

bool TalveroCore::ModifyClassifyTag(int dataSetId, std::string tagId, std::string newName, std::string &error)
{
    if (!CLabelNameRule::check(newName, error))
        return false;
    return CHttpClient::getInstance()->ModifyClassifyTagAPI(dataSetId, newName, tagId, error) == 0;
}

bool TalveroCore::DeleteClassifyTag(int dataSetId, std::string tagId, std::string &error)
{
    return CHttpClient::getInstance()->DelClassifyTagAPI(dataSetId, tagId, error) == 0;
}

bool TalveroCore::CreateBlendTag(int dataSetId, int subKind, std::string name, std::string parentTagId,
                                 std::string &newId, std::string &error)
{
    if (!CLabelNameRule::check(name, error))
        return false;
    return CHttpClient::getInstance()->AddTagAPI(dataSetId, subKind, name, parentTagId, newId, error) == 0;
}

bool TalveroCore::ModifyBlendTag(int dataSetId, int subKind, std::string newName, std::string detectionTagId,
                                 std::string tagId, std::string &error)
{
    if (!CLabelNameRule::check(newName, error))
        return false;
    return CHttpClient::getInstance()->ModifyTagAPI(dataSetId, subKind, newName, detectionTagId, tagId, error) == 0;
}

bool TalveroCore::DeleteBlendTag(int dataSetId, int subKind, std::string detectionTagId, std::string tagId,
                                 std::string &error)
{
    return CHttpClient::getInstance()->DelTagAPI(dataSetId, subKind, detectionTagId, tagId, error) == 0;
}

bool TalveroCore::CreateBlendItem(int dataSetId, int subKind, std::string name, std::string detectionTagId,
                                  std::string parentTagId, std::string &newId, std::string &error)
{
    if (!CLabelNameRule::check(name, error))
        return false;
    return CHttpClient::getInstance()->AddItemAPI(dataSetId, subKind, name, detectionTagId, parentTagId, newId,
                                                  error) == 0;
}

bool TalveroCore::ModifyBlendItem(int dataSetId, int subKind, std::string newName, std::string detectionTagId,
                                  std::string parentTagId, std::string itemId, std::string &error)
{
    if (!CLabelNameRule::check(newName, error))
        return false;
    return CHttpClient::getInstance()->ModifyItemAPI(dataSetId, subKind, newName, detectionTagId, parentTagId,
                                                     itemId, error) == 0;
}

bool TalveroCore::DeleteBlendItem(int dataSetId, int subKind, std::string detectionTagId, std::string parentTagId,
                                  std::string itemId, std::string &error)
{
    return CHttpClient::getInstance()->DelItemAPI(dataSetId, subKind, detectionTagId, parentTagId, itemId, error) ==
           0;
}
