// Automatic, semi-automatic and smart marking, and the progress poller.

#include "TalveroCore.h"

#include "CHttpClient.h"
#include "CPublicData.h"
#include "FacadeTexts.h"
#include "Tarnet.h"
#include "workers/CAutoMarkProcessThread.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>
#include <set>

using namespace FacadeTexts;

namespace {

const char kNoUnmarkedPictures[] = "数据集下无未标注图片";
const char kLabelLimitText[] =
    "自动标注过程中会创建标签，若选择该模型进行自动标注，则数据集标签数量将会超过限制，无法自动标注";
const size_t kMaxLabels = 16;       // labels of a detection set; tags and sub-tags of a mixed one
const size_t kMaxTreeLeaves = 64;   // labels under one sub-tag of a mixed set

// The platform's replies that count as "did not come": anything but a
// refusal (-2) of a request that was answered.
bool transferFailed(int result)
{
    // QuerySmartMarkProcess and StopSmartMark rely on this split: after -2 they keep the text the
    // client call gave, after another failure such as -1 they replace it with the network text.
    return result != 0 && result != -2;
}

// The statistics checks that every marking start makes; false with the text.
bool checkMarkStatistics(int dataSetId, _DataSetPicInfo_ &counts, std::string &error)
{
    // Must come first: the tests below, and checkVersion after them, read the counts this request
    // fills in.
    if (CHttpClient::getInstance()->GetDateSetPicInfoAPI(dataSetId, counts) != 0) {
        error = "获取数据集图片数量失败";
        return false;
    }
    if (counts.noLabelFileNum <= 0) {
        error = kNoUnmarkedPictures;
        return false;
    }
    // Unmarked pictures alone are not enough: a set with 10 of them and 3 awaiting confirmation is
    // refused until those 3 are dealt with.
    if (counts.waitConfirmFileNum > 0) {
        error = "数据集下还有待确认图片";
        return false;
    }
    return true;
}

// The version must exist, have finished training and fit the set's marks.
bool checkVersion(const _DataSetVerInfo_ &dataSet, const _DataSetPicInfo_ &counts, int modelId, int versionId,
                  std::string &error)
{
    _ModelVerInfo_ version;
    if (!CPublicData::getInstance()->getModelVerByID(modelId, versionId, &version)) {
        error = "该模型版本不存在";
        return false;
    }
    // Only the listed states are refused. A state added to the enumeration later would pass as
    // trained unless it gets a case here.
    switch (version.trainState) {
    case TRAIN_STATE_INIT:
    case TRAIN_STATE_TRAINING:
        error = "模型训练中";
        return false;
    case TRAIN_STATE_STOPPED:
        error = "模型训练停止";
        return false;
    case TRAIN_STATE_FAILED:
        error = "模型训练失败";
        return false;
    default:
        break;
    }
    const int marked = counts.validLabelFileNum + counts.noTagFileNum + counts.waitConfirmFileNum;
    // A different frame type matters only once the set holds marks: 5 pictures with valid labels
    // and 2 counted in noTagFileNum make 7 and are refused, while a set with no marks may take a
    // model of either type.
    if (version.taggingMode != dataSet.taggingMode && marked > 0) {
        error = "数据集标注框类型与模型标注框类型不同，并且数据集下已有已标注图片或者待确认图片";
        return false;
    }
    return true;
}

// The data set's current labels from the platform united by name with
// `names`; false when the platform's list cannot be read.
bool unitedLabelCount(int dataSetId, const std::vector<std::string> &names, size_t &count, std::string &error)
{
    std::vector<_BasicTag_> labels;
    // Asked from the platform each time, so that labels created since the caller's list was made
    // count too.
    if (CHttpClient::getInstance()->GetLabelListAPI(dataSetId, labels) != 0) {
        error = CHttpClient::kNetworkErrorText;
        return false;
    }
    // The set drops names that occur on both sides: "a", "b" from the caller and "b", "c" from the
    // platform count as 3, not 4.
    std::set<std::string> united(names.begin(), names.end());
    for (const _BasicTag_ &label : labels)
        united.insert(label.tagName);
    count = united.size();
    return true;
}

// Keeps order and duplicates; unitedLabelCount removes the duplicates for its count only, not for
// the request.
std::vector<std::string> tagNames(const std::vector<_BasicTag_> &tags)
{
    std::vector<std::string> names;
    for (const _BasicTag_ &tag : tags)
        names.push_back(tag.tagName);
    return names;
}

// "tag sub-tag label" for every label of the tree; nodes without labels
// give nothing.
QJsonArray treeLabelNames(const std::vector<_BlendOfBlendTag_> &tree)
{
    QJsonArray names;
    for (const _BlendOfBlendTag_ &tag : tree) {
        for (const _ClassifyOfBlendTag_ &subTag : tag.tags) {
            // The tag "A" with sub-tag "B" and labels "x" and "y" gives "A B x" and "A B y".
            for (const _BasicTag_ &label : subTag.items)
                names.append(QString::fromStdString(tag.tagName + " " + subTag.tagName + " " + label.tagName));
        }
    }
    return names;
}

QJsonArray jsonNames(const std::vector<std::string> &names)
{
    QJsonArray array;
    for (const std::string &name : names)
        array.append(QString::fromStdString(name));
    return array;
}

// The mixed set's tree united by name with `tree`, within the limits.
bool treeWithinLimits(const std::vector<_BlendOfBlendTag_> &current, const std::vector<_BlendOfBlendTag_> &tree)
{
    std::map<std::string, std::map<std::string, std::set<std::string>>> united;
    for (const std::vector<_BlendOfBlendTag_> *source : {&current, &tree}) {
        for (const _BlendOfBlendTag_ &tag : *source) {
            // The lookup creates the entry, so a tag without sub-tags still counts towards the
            // limit, and a name present in both trees counts once with its sub-tags merged.
            auto &subTags = united[tag.tagName];
            for (const _ClassifyOfBlendTag_ &subTag : tag.tags) {
                auto &labels = subTags[subTag.tagName];
                for (const _BasicTag_ &label : subTag.items)
                    labels.insert(label.tagName);
            }
        }
    }
    // The limits hold per node, not for the whole tree, and reaching one is allowed: 16 tags with
    // 16 sub-tags each pass, a 17th sub-tag under one tag does not.
    if (united.size() > kMaxLabels)
        return false;
    for (const auto &tag : united) {
        if (tag.second.size() > kMaxLabels)
            return false;
        for (const auto &subTag : tag.second) {
            if (subTag.second.size() > kMaxTreeLeaves)
                return false;
        }
    }
    return true;
}

std::string compactJson(const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted, so the order of the insert calls does not show in the
    // text.
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// labelType and names belong together: callers pass 0 with plain label names and 1 with the
// three-part names of treeLabelNames.
QJsonObject autoMarkBody(const _DataSetVerInfo_ &dataSet, int versionId, int labelType, bool force,
                         const QJsonArray &names)
{
    QJsonObject body;
    body.insert(QStringLiteral("dataSetId"), dataSet.dataSetID);
    body.insert(QStringLiteral("modelRecordId"), versionId);
    body.insert(QStringLiteral("labelType"), labelType);
    body.insert(QStringLiteral("isForceAssign"), force);
    body.insert(QStringLiteral("labelNames"), names);
    return body;
}

}  // namespace

// Runs the checks from the set's type through its statistics and the version to the label limit,
// and sends the start request only when all pass. The first failure sets error and ends the call,
// and answer is then left untouched.
bool TalveroCore::StartCheckAutoMarkAPI(_DataSetVerInfo_ &dataSet, int modelId, int versionId, bool force,
                                        std::vector<_BasicTag_> &tags, ASSIGN_RESOURCE_RESULT &answer,
                                        std::string &error)
{
    if (dataSet.dataSetType != DATASET_DETECTION) {
        error = "数据集不是单检测类型";
        return false;
    }
    _DataSetPicInfo_ counts;
    // The order is needed: checkVersion reads the counts that checkMarkStatistics fills, and the
    // short circuit skips it when they did not come.
    if (!checkMarkStatistics(dataSet.dataSetID, counts, error) ||
        !checkVersion(dataSet, counts, modelId, versionId, error))
        return false;
    const std::vector<std::string> names = tagNames(tags);
    size_t labelCount = 0;
    if (!unitedLabelCount(dataSet.dataSetID, names, labelCount, error))
        return false;
    // Ten labels in the set and eight in tags, two of them shared, make 16 and pass; one more new
    // name is refused.
    if (labelCount > kMaxLabels) {
        error = kLabelLimitText;
        return false;
    }
    const QJsonObject body = autoMarkBody(dataSet, versionId, 0, force, jsonNames(names));
    // force does not change the checks made here; it only travels in the body. Any result but 0
    // gives false, with answer and error as the client left them.
    return CHttpClient::getInstance()->StartAutoMarkAPI(compactJson(body), answer, error) == 0;
}

bool TalveroCore::StartBlendAutoMarkAPI(_DataSetVerInfo_ &dataSet, int modelId, int versionId, bool force,
                                        std::vector<_BlendOfBlendTag_> &tags, ASSIGN_RESOURCE_RESULT &answer,
                                        std::string &error)
{
    if (dataSet.dataSetType != DATASET_BLEND || dataSet.hybridType != BIRD_TYPE_BLEND) {
        error = "数据集不是混合类型";
        return false;
    }
    _DataSetPicInfo_ counts;
    if (!checkMarkStatistics(dataSet.dataSetID, counts, error) ||
        !checkVersion(dataSet, counts, modelId, versionId, error))
        return false;
    _DataSetTagInfo_ current;
    // The two type fields say which tag list of such a record applies, as configTag reads them
    // too; here they mark a mixed set, whose tree is in blendTags.
    current.dataSetType = dataSet.dataSetType;
    current.hybridType = dataSet.hybridType;
    if (CHttpClient::getInstance()->GetHybridDataSetTagListAPI(dataSet, current) != 0) {
        error = CHttpClient::kNetworkErrorText;
        return false;
    }
    // Tests the tree as it would be after marking, the current one merged with the new one, not
    // the new one alone.
    if (!treeWithinLimits(current.blendTags, tags)) {
        error = kLabelLimitText;
        return false;
    }
    // Only full paths are sent: a sub-tag without labels counted in the limit test above but adds
    // no name here.
    const QJsonObject body = autoMarkBody(dataSet, versionId, 1, force, treeLabelNames(tags));
    return CHttpClient::getInstance()->StartAutoMarkAPI(compactJson(body), answer, error) == 0;
}

bool TalveroCore::StopAutoMarkAPI(int dataSetId, std::string &error)
{
    return CHttpClient::getInstance()->StopAutoMarkAPI(dataSetId, error) == 0;
}

bool TalveroCore::OptAutoMarkResultAPI(int dataSetId, OptMarkResult operation, std::string &error)
{
    return CHttpClient::getInstance()->OptAutoMarkResultAPI(dataSetId, operation, error) == 0;
}

void TalveroCore::StartPushDataSetAutoMarkProcess(int dataSetId)
{
    // Before Init has created the poller, and after Finit has deleted it, this call does nothing.
    if (!m_autoMarkThread)
        return;
    // A stop wakes the poller from its pause: the wait lasts at most for the
    // request it has on its way.
    m_autoMarkThread->setStop(true);
    m_autoMarkThread->wait();
    // The order matters: the old run has ended by now, so the id does not change beneath it.
    // Clearing the flag before the wait could let the old run miss the stop, and leaving it set
    // would carry the stop into the new run.
    m_autoMarkThread->setDataSetId(dataSetId);
    m_autoMarkThread->setStop(false);
    m_autoMarkThread->start();
}

void TalveroCore::ClosePushDataSetAutoMarkProcess()
{
    // Does not wait, unlike stopAutoMarkThread, so progress already queued for the core's thread
    // still arrives after this call.
    if (m_autoMarkThread)
        m_autoMarkThread->setStop(true);
}

void TalveroCore::stopAutoMarkThread(bool destroy)
{
    if (!m_autoMarkThread)
        return;
    m_autoMarkThread->setStop(true);
    // Must precede the delete, because destroying a QThread that is still running aborts the
    // program.
    m_autoMarkThread->wait();
    // Finit passes true. An account change passes false and keeps the object with its connection,
    // so that StartPushDataSetAutoMarkProcess can start it again.
    if (destroy) {
        delete m_autoMarkThread;
        m_autoMarkThread = nullptr;
    }
}

void TalveroCore::createAutoMarkThread()
{
    // Clearing the pointer on destruction is what lets a later Init get past this test and build a
    // new poller.
    if (m_autoMarkThread)
        return;
    m_autoMarkThread = new CAutoMarkProcessThread(this);
    // Forwarded in the core's own thread, where the pages that show the
    // progress are made and destroyed: a page destroyed while the poller
    // itself emitted would race its disconnection (and Qt 5.15 then loses
    // the connection's slot object). The poller ends before the core goes.
    connect(m_autoMarkThread, &CAutoMarkProcessThread::autoMarkProcess, this, &TalveroCore::AutoMarkProcessSignal,
            Qt::QueuedConnection);
}

bool TalveroCore::StartSemiAutoMarkAPI(int modelId, int dataSetId, std::string &error)
{
    _DataSetPicInfo_ counts;
    if (!checkMarkStatistics(dataSetId, counts, error))
        return false;
    // Both ids are plain integers, model first, so swapped arguments would compile without a word.
    return CHttpClient::getInstance()->StartSemiAutoMarkAPI(modelId, dataSetId, error) == 0;
}

bool TalveroCore::StartSmartMark(SmartMarkType kind, int versionId, _DataSetVerInfo_ &record, _DataSetTagInfo_ &tags,
                                 std::string &error)
{
    CHttpClient *client = CHttpClient::getInstance();
    _DataSetPicInfo_ counts;
    // A statistics read that failed is not the same as a set without
    // unmarked pictures.
    if (client->GetDateSetPicInfoAPI(record.dataSetID, counts) != 0) {
        error = "获取数据集图片数量失败";
        return false;
    }
    // Unlike checkMarkStatistics, this start does not refuse a set with pictures awaiting
    // confirmation, which is why the helper is not used here.
    if (counts.noLabelFileNum <= 0) {
        error = "数据集下没有未标注的图片";
        return false;
    }
    std::string formData;
    // Only pre-annotation uses versionId and tags; for other kinds the client gets the record
    // without form data, and no label limit is tested.
    if (kind == SMART_MARK_PRE_ANNOTATION) {
        const std::vector<std::string> names = tagNames(tags.basicTags);
        size_t labelCount = 0;
        if (!unitedLabelCount(record.dataSetID, names, labelCount, error))
            return false;
        if (labelCount > kMaxLabels) {
            error = kLabelLimitText;
            return false;
        }
        // One flag picks both the label type and the form of the names, so the two cannot disagree
        // in the body.
        const bool tree = record.dataSetType == DATASET_BLEND && record.hybridType == BIRD_TYPE_BLEND;
        QJsonObject body;
        body.insert(QStringLiteral("dataSetId"), record.dataSetID);
        body.insert(QStringLiteral("modelRecordId"), versionId);
        body.insert(QStringLiteral("labelType"), tree ? 1 : 0);
        body.insert(QStringLiteral("labelNames"), tree ? treeLabelNames(tags.blendTags) : jsonNames(names));
        formData = compactJson(body);
    }
    return client->StartSmartMarkAPI(kind, record, formData, error) == 0;
}

bool TalveroCore::QuerySmartMarkProcess(int dataSetId, _SmartMarkProcess_ &out, std::string &error)
{
    const int result = CHttpClient::getInstance()->QuerySmartMarkProcessAPI(dataSetId, out, error);
    if (transferFailed(result))
        error = CHttpClient::kNetworkErrorText;
    // A refusal gives false as well; only the text in error tells it from a failed transfer.
    return result == 0;
}

bool TalveroCore::StopSmartMark(int dataSetId, SmartMarkType kind, StopActiveLearnType type, std::string &error)
{
    const int result = CHttpClient::getInstance()->StopSmartMarkAPI(dataSetId, kind, type, error);
    if (transferFailed(result))
        error = CHttpClient::kNetworkErrorText;
    return result == 0;
}
