// Training: the checks of each kind of training, the request bodies, and the
// record of the versions trained in this run.

#include "TalveroCore.h"

#include "CHttpClient.h"
#include "CPublicData.h"
#include "FacadeTexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <set>

using namespace FacadeTexts;

namespace {

const char kNoApplyType[] = "未勾选应用类型";
const char kNoTag[] = "未勾选标签";
const char kWrongModelKind[] = "模型类型不符合";
const char kQuadNoTuning[] = "四边形模型不支持开启智能调优";
const char kFewMarkedPictures[] = "所选标签已标注图片数量不能少于40张";
// This and the limits below are repeated as digits in the message texts, so a changed number needs
// its texts changed too. The minimum applies to the sum over the chosen labels, not to each label.
const int kMinPictures = 40;
const int kMinVideos = 300;
// Inclusive: 16 labels pass and 17 are refused. The type matches size(), which avoids comparing
// signed with unsigned values.
const size_t kMaxTrainLabels = 16;
const int kMinOcrMarked = 10;

// One entry per application type, in the order given. The callers refuse an empty list beforehand,
// so a posted array has at least one entry.
QJsonArray algVersions(const std::vector<_ApplyTypeValue_> &applyTypes)
{
    QJsonArray array;
    for (const _ApplyTypeValue_ &apply : applyTypes) {
        QJsonObject entry;
        entry.insert(QStringLiteral("platform"), apply.platform);
        entry.insert(QStringLiteral("version"), apply.version);
        array.append(entry);
    }
    return array;
}

// "id", "algVersions" and "modelType", which every picture training sends.
QJsonObject commonBody(const std::vector<_ApplyTypeValue_> &applyTypes, const _ModelInfo_ &model,
                       const _DataSetVerInfo_ &dataSet)
{
    QJsonObject body;
    body.insert(QStringLiteral("id"), model.modelID);
    body.insert(QStringLiteral("algVersions"), algVersions(applyTypes));
    // The kind comes from the data set, not from the model record.
    body.insert(QStringLiteral("modelType"), int(dataSet.dataSetType));
    return body;
}

// Training uses one data set, but the field is a list, so the entry is wrapped in an array of one.
// The label ids are flat, whatever the depth of the tag tree they came from.
void setDataSetList(QJsonObject &body, const _DataSetVerInfo_ &dataSet, const QJsonArray &labelIds)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("id"), dataSet.dataSetID);
    entry.insert(QStringLiteral("labelIds"), labelIds);
    body.insert(QStringLiteral("dataSetBOList"), QJsonArray{entry});
}

// The counter is chosen by a pointer to a member of _BasicTag_, so it works for tag types derived
// from it as well. Counts are added per tag: 25 and 15 give 40, and an empty list gives 0.
template <typename Tag>
int sumOf(const std::vector<Tag> &tags, int _BasicTag_::*count)
{
    int sum = 0;
    for (const Tag &tag : tags)
        sum += tag.*count;
    return sum;
}

// The check of a one-level training by the data set's kind; empty when it
// passes.
std::string checkOneLevel(const _DataSetVerInfo_ &dataSet, const std::vector<_BasicTag_> &tags, bool smartTuning)
{
    // Of the mixed sets, only this sub-kind is trained from a one-level list; the others are
    // refused below and belong to the two-level and three-level trainings.
    const bool mixedDetection =
        dataSet.dataSetType == DATASET_BLEND && dataSet.hybridType == BIRD_TYPE_BLEND_DETECTION;
    switch (dataSet.dataSetType) {
    case DATASET_SINGLE_CLASSIFY:
        if (tags.size() < 2)
            return "至少勾选两个标签才能训练";
        // Classification counts files, while detection below counts marked pictures, since an
        // unmarked picture has no box to learn from.
        if (sumOf(tags, &_BasicTag_::fileNum) < kMinPictures)
            return "所选标签图片数量不能少于40张";
        return std::string();
    case DATASET_DETECTION:
    case DATASET_BLEND:
        if (dataSet.dataSetType == DATASET_BLEND && !mixedDetection)
            return kWrongModelKind;
        // There is no lower limit on labels here: a single one can be trained, and the caller has
        // already refused an empty list.
        if (tags.size() > kMaxTrainLabels)
            return "标签数量不能超过16个";
        if (sumOf(tags, &_BasicTag_::labelImgNum) < kMinPictures)
            return kFewMarkedPictures;
        if (smartTuning && dataSet.taggingMode == MARKTYPE_QUAD)
            return kQuadNoTuning;
        return std::string();
    case DATASET_VIDEO_CLASSIFY:
        if (tags.size() < 2)
            return "至少勾选两个标签才能训练";
        if (sumOf(tags, &_BasicTag_::fileNum) < kMinVideos)
            return "所选标签视频数量不能少于300个";
        if (smartTuning)
            return "视频分类不支持开启智能调优";
        return std::string();
    case DATASET_VIDEO_BEHAVIOR:
        // Unlike video classification, behaviour analysis accepts a single tag, as long as its
        // clips reach the minimum.
        if (sumOf(tags, &_BasicTag_::fileNum) < kMinVideos)
            return "所选标签行为片段数量不能少于300个";
        if (smartTuning)
            return "视频行为分析不支持开启智能调优";
        return std::string();
    case DATASET_IMAGE_CONTRAST:
        // Background and marked foreground pictures count together, so 15 and 25 are just enough.
        if (sumOf(tags, &_BasicTag_::bgImgNum) + sumOf(tags, &_BasicTag_::labelImgNum) < kMinPictures)
            return "所选标签背景图和已标注前景图不能少于40张";
        return std::string();
    default:
        // OCR and multi-label sets end here; TrainOCRModel and TrainTwoLabelModel handle them.
        return kWrongModelKind;
    }
}

// Returns the text of the first rule that fails, or an empty string when all hold. The empty list
// is tested before the minimum of two so that it gets its own message.
std::string checkTwoLevel(const std::vector<_ClassifyOfBlendTag_> &tags)
{
    if (tags.empty())
        return kNoTag;
    if (tags.size() < 2)
        return "至少勾选两个一级分类标签才能训练";
    int marked = 0;
    for (const _ClassifyOfBlendTag_ &tag : tags) {
        // The minimum of two items holds for each first-level tag, but the picture count is summed
        // over all of them: tags with 10 and 30 marked pictures pass together.
        if (tag.items.size() < 2)
            return "每个一级分类标签下至少勾选两个二级分类标签才能训练";
        marked += sumOf(tag.items, &_BasicTag_::labelImgNum);
    }
    if (marked < kMinPictures)
        return "所选二级分类标签已标注图片数量不能少于40张";
    return std::string();
}

// Adds up the counts of the top level and does not descend, so the figures of lower levels are not
// added on top of their parents'.
int markedInTree(const std::vector<_BlendOfBlendTag_> &tags)
{
    int marked = 0;
    for (const _BlendOfBlendTag_ &tag : tags)
        marked += tag.labelImgNum;
    return marked;
}

// Tags without an id are left out, so the posted list holds no blank entries. Tags of the upper
// levels can be passed as well, since they are taken as _BasicTag_.
void appendId(QJsonArray &ids, const _BasicTag_ &tag)
{
    if (!tag.tagID.empty())
        ids.append(QString::fromStdString(tag.tagID));
}

// The ids of the versions the cache holds for a model.
std::set<int> cachedVersionIds(int modelId)
{
    // A model that is not cached yields an empty set.
    std::set<int> ids;
    _ModelInfo_ model;
    if (CPublicData::getInstance()->getModelByID(modelId, &model)) {
        for (const _ModelVerInfo_ &version : model.versions)
            ids.insert(version.versionID);
    }
    return ids;
}

}  // namespace

// The common last step of the four trainings. It compares the cached versions before and after the
// request and adds the new ones to m_trainedVersions: with 7 and 8 before and 9, 8, 7 after, the
// pair of the model and 9 is recorded.
bool TalveroCore::postTraining(const _ModelInfo_ &model, const QJsonObject &body, int &code, std::string &error)
{
    // Must be taken before the request, which refreshes the cache; read afterwards, the new
    // version would already be in the set and never be recorded.
    const std::set<int> before = cachedVersionIds(model.modelID);
    const std::string formData = QJsonDocument(body).toJson(QJsonDocument::Compact).toStdString();
    // On failure nothing is recorded, and code and error are as the call left them.
    if (CHttpClient::getInstance()->UniversalTrainModelAPI(model.modelID, formData, code, error) != 0)
        return false;
    // The endpoint has read the model's versions again: the new ones are
    // this training's. Oldest first, so that the newest ends the list.
    _ModelInfo_ reloaded;
    // The training has started by now, so a model missing from the cache costs the record but not
    // the result, which stays true.
    if (CPublicData::getInstance()->getModelByID(model.modelID, &reloaded)) {
        for (auto it = reloaded.versions.rbegin(); it != reloaded.versions.rend(); ++it) {
            if (!before.count(it->versionID))
                m_trainedVersions.emplace_back(model.modelID, it->versionID);
        }
    }
    return true;
}

// What the two flags mean depends on the data set's kind. secondFlag is the smart tuning switch
// that checkOneLevel tests, and it is posted for single-label classification and detection;
// firstFlag is posted as "filterSpecialObject" for video and comparison sets.
bool TalveroCore::TrainSingleLabelModel(std::vector<_ApplyTypeValue_> applyTypes, _ModelInfo_ &model,
                                        _DataSetVerInfo_ &dataSet, std::vector<_BasicTag_> &tags, int &code,
                                        std::string &error, bool firstFlag, bool secondFlag)
{
    if (applyTypes.empty()) {
        error = kNoApplyType;
        return false;
    }
    if (tags.empty()) {
        error = kNoTag;
        return false;
    }
    const bool videoOrContrast = dataSet.dataSetType == DATASET_VIDEO_BEHAVIOR ||
                                 dataSet.dataSetType == DATASET_VIDEO_CLASSIFY ||
                                 dataSet.dataSetType == DATASET_IMAGE_CONTRAST;
    // Runs before the body is built, so a refused selection never reaches the platform and leaves
    // code unchanged.
    const std::string failure = checkOneLevel(dataSet, tags, secondFlag);
    if (!failure.empty()) {
        error = failure;
        return false;
    }
    QJsonObject body = commonBody(applyTypes, model, dataSet);
    // Exactly one extra field is added per kind. A mixed set sends its sub-kind and neither flag.
    if (dataSet.dataSetType == DATASET_BLEND)
        body.insert(QStringLiteral("hybridType"), int(dataSet.hybridType));
    else if (videoOrContrast)
        body.insert(QStringLiteral("filterSpecialObject"), firstFlag);
    else
        body.insert(QStringLiteral("useVisualDictionary"), secondFlag);
    QJsonArray labelIds;
    for (const _BasicTag_ &tag : tags)
        appendId(labelIds, tag);
    setDataSetList(body, dataSet, labelIds);
    return postTraining(model, body, code, error);
}

// Serves multi-label sets and the one-level sub-kind of mixed sets, which share the same two-level
// tag lists and checks but differ in one field of the body.
bool TalveroCore::TrainTwoLabelModel(std::vector<_ApplyTypeValue_> applyTypes, _ModelInfo_ &model,
                                     _DataSetVerInfo_ &dataSet, std::vector<_ClassifyOfBlendTag_> &tags, int &code,
                                     std::string &error, bool smartTuning)
{
    const bool multiLabel = dataSet.dataSetType == DATASET_MULTI_CLASSIFY;
    const bool classifyUnderMixed =
        dataSet.dataSetType == DATASET_BLEND && dataSet.hybridType == BIRD_TYPE_ONE_LEVEL;
    // The checks form a chain in which the first failure wins, so the user sees one message at a
    // time; an empty text means that all passed.
    std::string failure;
    if (applyTypes.empty())
        failure = kNoApplyType;
    else if (!multiLabel && !classifyUnderMixed)
        failure = kWrongModelKind;
    else
        failure = checkTwoLevel(tags);
    if (!failure.empty()) {
        error = failure;
        return false;
    }
    QJsonObject body = commonBody(applyTypes, model, dataSet);
    // The tuning switch is sent for multi-label sets alone; for a mixed set it has no effect.
    if (multiLabel)
        body.insert(QStringLiteral("useVisualDictionary"), smartTuning);
    else
        body.insert(QStringLiteral("hybridType"), int(dataSet.hybridType));
    QJsonArray labelIds;
    for (const _ClassifyOfBlendTag_ &tag : tags) {
        // Just the second-level ids are posted. The first-level tags serve to group them and to
        // check the selection.
        for (const _BasicTag_ &item : tag.items)
            appendId(labelIds, item);
    }
    setDataSetList(body, dataSet, labelIds);
    return postTraining(model, body, code, error);
}

// Trains the full tree of a mixed set. Kind and sub-kind must both match, as the other sub-kinds
// use the one-level and two-level methods.
bool TalveroCore::TrainThreeLabelModel(std::vector<_ApplyTypeValue_> applyTypes, _ModelInfo_ &model,
                                       _DataSetVerInfo_ &dataSet, std::vector<_BlendOfBlendTag_> &tags, int &code,
                                       std::string &error, bool smartTuning)
{
    std::string failure;
    // The order matters for the messages: the empty list comes before the picture count, which
    // would otherwise report too few pictures for it. The limit of 16 applies to top-level tags,
    // not to the labels below them.
    if (applyTypes.empty())
        failure = kNoApplyType;
    else if (dataSet.dataSetType != DATASET_BLEND || dataSet.hybridType != BIRD_TYPE_BLEND)
        failure = kWrongModelKind;
    else if (tags.empty())
        failure = kNoTag;
    else if (tags.size() > kMaxTrainLabels)
        failure = "标签数量不能超过16个";
    else if (markedInTree(tags) < kMinPictures)
        failure = kFewMarkedPictures;
    else if (smartTuning && dataSet.taggingMode == MARKTYPE_QUAD)
        failure = kQuadNoTuning;
    if (!failure.empty()) {
        error = failure;
        return false;
    }
    QJsonObject body = commonBody(applyTypes, model, dataSet);
    body.insert(QStringLiteral("hybridType"), int(dataSet.hybridType));
    QJsonArray labelIds;
    for (const _BlendOfBlendTag_ &tag : tags) {
        // Unlike the two-level training, this one posts the ids of all three levels, each parent
        // before its children: A with sub-tag B and labels c and d gives A, B, c, d.
        appendId(labelIds, tag);
        for (const _ClassifyOfBlendTag_ &subTag : tag.tags) {
            appendId(labelIds, subTag);
            for (const _BasicTag_ &label : subTag.items)
                appendId(labelIds, label);
        }
    }
    setDataSetList(body, dataSet, labelIds);
    return postTraining(model, body, code, error);
}

// OCR sets have no tags to choose, so the check rests on the number of marked pictures in the
// whole set.
bool TalveroCore::TrainOCRModel(std::vector<_ApplyTypeValue_> applyTypes, _ModelInfo_ &model,
                                _DataSetVerInfo_ &dataSet, int &code, std::string &error)
{
    if (applyTypes.empty()) {
        error = kNoApplyType;
        return false;
    }
    if (dataSet.dataSetType != DATASET_OCR) {
        error = kWrongModelKind;
        return false;
    }
    _DataSetPicInfo_ counts;
    // The count is requested at this moment and not taken from the dataSet argument. A failed
    // request stops the training, since the minimum cannot be checked without it.
    if (CHttpClient::getInstance()->GetDateSetPicInfoAPI(dataSet.dataSetID, counts) != 0) {
        error = "获取数据集下已标注图片数量失败";
        return false;
    }
    // Nine marked pictures are refused, ten are enough.
    if (counts.validLabelFileNum < kMinOcrMarked) {
        error = "数据集下已标注图片数量小于10张，无法训练";
        return false;
    }
    // Built by hand, as this body differs from commonBody: it has no "modelType" and names the set
    // by a plain "dataSetId" in place of the list with label ids.
    QJsonObject body;
    body.insert(QStringLiteral("id"), model.modelID);
    body.insert(QStringLiteral("algVersions"), algVersions(applyTypes));
    body.insert(QStringLiteral("dataSetId"), dataSet.dataSetID);
    return postTraining(model, body, code, error);
}

bool TalveroCore::StopTrainModel(int modelId, int versionId, std::string &error)
{
    if (CHttpClient::getInstance()->StopTrainModelAPI(versionId, error) != 0)
        return false;
    // The cache follows once the platform has accepted the stop. After a refusal the version keeps
    // its cached state, so the lists do not show a running training as stopped.
    CPublicData::getInstance()->updateTrainState(modelId, versionId, TRAIN_STATE_STOPPED, std::string());
    return true;
}

// ---------------------------------------------------------------------------
// Publishing and resources

bool TalveroCore::IssueModel(_ModelVerInfo_ &version, bool force, ASSIGN_RESOURCE_RESULT &result, std::string &err)
{
    // A version taken offline goes back online; any other is published.
    _ModelVerInfo_ cached;
    // The cached release status decides, not the one in the version passed in. A version that is
    // not cached counts as not taken offline and is published.
    const bool reOnline = CPublicData::getInstance()->getModelVerByID(version.modelID, version.versionID, &cached) &&
                          cached.releaseStatus == 2;
    return CHttpClient::getInstance()->IssueModelAPI(version, reOnline, force, result, err) == 0;
}

// Turns the call's 0 into true; for any other result the reason is left to err.
bool TalveroCore::CancelResource(_ModelVerInfo_ &version, std::string &err)
{
    return CHttpClient::getInstance()->CancelIssueModelAPI(version, err) == 0;
}

// The outcome of the assignment travels in result beside the plain success value, so callers have
// both to look at.
bool TalveroCore::AssignResource(_ModelVerInfo_ &version, ResourceType type, std::string purpose, bool force,
                                 ASSIGN_RESOURCE_RESULT &result, std::string &error)
{
    return CHttpClient::getInstance()->AssignResourceAPI(version, type, purpose, force, result, error) == 0;
}
