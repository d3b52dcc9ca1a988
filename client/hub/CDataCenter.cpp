/*
 * Holds the TalveroCore and passes the screens' calls on to it. initCore makes the core and
 * finitCore ends it; outside that span the forwarders find m_core null, return false or empty text
 * where they return anything, and leave output arguments as the caller set them. Some methods add
 * work of their own: two mark calls compare marks with the set's present tags, some deletions are
 * announced through AISignalStation, and one version list is filtered. The chosen application type
 * is kept here too, and the model and data set kinds are computed from it on request.
 */
#include "hub/CDataCenter.h"

#include "hub/AISignalStation.h"
#include "hub/CWorkThread.h"
#include "hub/MarkTagCheck.h"

#include <algorithm>
#include <new>
#include <utility>

bool CDataCenter::initCore()
{
    if (m_core)
        return true;
    // An allocation failure leaves no core, and a later call tries again.
    m_core = new (std::nothrow) TalveroCore(nullptr);
    if (!m_core)
        return false;
    // m_core is already set, so forwarders called while Init runs reach the new core. The true
    // below says that the core exists, not how Init went.
    m_core->Init();
    return true;
}

// Ends the core and leaves this object ready for another initCore. A call without a core does
// nothing.
void CDataCenter::finitCore()
{
    if (!m_core)
        return;
    TalveroCore *core = m_core;
    m_core = nullptr;  // forwarders called from Finit's callbacks see no core
    // Finit has to run before the delete because it works on the object; the local pointer is what
    // still reaches it, as m_core is already null.
    core->Finit();
    delete core;
}

void CDataCenter::setBigPicViewer(QWidget *viewer)
{
    m_bigPicViewer = viewer;
}

QWidget *CDataCenter::getBigPicViewer() const
{
    return m_bigPicViewer.data();
}

void CDataCenter::addWorkThread(CWorkThread *owner)
{
    // There is no test for duplicates: an owner added twice is stopped twice by
    // stopAllWorkThreads, and removeWorkThread takes out both entries at once.
    m_workThreads.push_back(owner);
}

void CDataCenter::removeWorkThread(CWorkThread *owner)
{
    // remove moves the kept entries forward in their order and erase cuts off the rest, so every
    // entry of this owner goes; an unknown owner changes nothing.
    m_workThreads.erase(std::remove(m_workThreads.begin(), m_workThreads.end(), owner), m_workThreads.end());
}

void CDataCenter::stopAllWorkThreads()
{
    // By index against the current size: an owner's stopWork may destroy
    // another owner, which then leaves the registry.
    for (size_t i = 0; i < m_workThreads.size(); ++i) {
        // Say the first of three owners destroys the second: the third moves to index 1 and is the
        // next one reached. Null entries are passed over.
        if (CWorkThread *owner = m_workThreads[i])
            owner->stopWork();
    }
}

// Codes without a case, such as 4, 12 and 13, give an empty string, so the caller must be ready
// for a target without a name.
QString CDataCenter::getDeployTypeName(int code)
{
    switch (code) {
    case 1: return QString::fromUtf8("云服务");
    case 2: return QStringLiteral("IPC-R2");
    case 3: return QStringLiteral("NVR-R2");
    case 5: return QStringLiteral("IPC-R6");
    case 6: return QString::fromUtf8("高精度云服务");
    case 7: return QStringLiteral("IPC-M1");
    case 8: return QStringLiteral("ED-W3");
    case 9: return QStringLiteral("ED-L4");
    case 10: return QStringLiteral("NVR-W8");
    case 11: return QStringLiteral("ED-N4");
    case 14: return QStringLiteral("ED-W8");
    default: return QString();
    }
}

void CDataCenter::setApplicationType(const ApplicationType &type)
{
    m_applicationType = type;
}

// Both blend kinds give MODEL_BLEND, so the model type alone cannot tell them apart;
// dataSetBirdTypeOf keeps that difference.
MODEL_TYPE CDataCenter::modelTypeOf(ApplicationType type)
{
    switch (type) {
    case APPLICATION_DETECTION: return MODEL_DETECTION;
    case APPLICATION_BLEND:
    case APPLICATION_BLEND_DETECTION: return MODEL_BLEND;
    case APPLICATION_MULTI_CLASSIFY: return MODEL_MULTI_CLASSIFY;
    case APPLICATION_OCR: return MODEL_OCR;
    case APPLICATION_VIDEO_CLASSIFY: return MODEL_VIDEO_CLASSIFY;
    case APPLICATION_VIDEO_BEHAVIOR: return MODEL_VIDEO_BEHAVIOR;
    case APPLICATION_IMAGE_CONTRAST: return MODEL_IMAGE_CONTRAST;
    default: return MODEL_SINGLE_CLASSIFY;  // none chosen, single-label and unknown kinds
    }
}

// Single-label, detection and multi-label kinds fall to the default of one level, as does a value
// without a case. A new kind that needs another sub type must therefore get its own case here.
DATASET_BIRD_TYPE CDataCenter::dataSetBirdTypeOf(ApplicationType type)
{
    switch (type) {
    case APPLICATION_BLEND: return BIRD_TYPE_BLEND;
    case APPLICATION_BLEND_DETECTION: return BIRD_TYPE_BLEND_DETECTION;
    case APPLICATION_OCR:
    case APPLICATION_VIDEO_CLASSIFY:
    case APPLICATION_VIDEO_BEHAVIOR:
    case APPLICATION_IMAGE_CONTRAST: return BIRD_TYPE_NONE;
    default: return BIRD_TYPE_ONE_LEVEL;
    }
}

// Computed from m_applicationType on each call, so this and the two data set getters agree as soon
// as setApplicationType has stored a new kind.
MODEL_TYPE CDataCenter::getModelType() const
{
    return modelTypeOf(m_applicationType);
}

// The cast means that a kind added to one of the two enums needs the same value in the other.
DATASET_TYPE CDataCenter::getDataSetType() const
{
    // MODEL_TYPE and DATASET_TYPE share their codes.
    return static_cast<DATASET_TYPE>(modelTypeOf(m_applicationType));
}

DATASET_BIRD_TYPE CDataCenter::getDataSetBirdType() const
{
    return dataSetBirdTypeOf(m_applicationType);
}

// Takes nature as the last argument and hands it to the core before record; the later overload
// already has the core's order. Without a core, code and error are not written.
bool CDataCenter::CreateDataSet(std::string name, DATASET_TYPE type, DATASET_BIRD_TYPE subType,
                                _DataSetVerInfo_ &record, int &code, std::string &error, _DataSetNature_ nature)
{
    return m_core ? m_core->CreateDataSet(name, type, subType, nature, record, code, error) : false;
}

// ---------------------------------------------------------------------------
// Forwarders: one line each, no conversion, caching, logging or locking.

// ---- Start-up and teardown ----

void CDataCenter::changeAccountAndExitClient()
{
    if (m_core)
        m_core->changeAccountAndExitClient();
}

// Without a core the answer is false, the same as for no running task, and message stays as it
// was.
bool CDataCenter::IsExistTaskRunning(std::string &message)
{
    return m_core ? m_core->IsExistTaskRunning(message) : false;
}

// ---- Login and account ----

bool CDataCenter::loginAIPlateForm(_LoginParam_ param, _LoginInfo_ &info)
{
    // param is a copy, so nothing done to it reaches the caller; info is the result and is
    // untouched when there is no core.
    return m_core ? m_core->loginAIPlateForm(param, info) : false;
}

void CDataCenter::loginTest()
{
    if (m_core)
        m_core->loginTest();
}

// Returns no status: without a core picture simply keeps its former bytes, so pass an empty array
// to notice that.
void CDataCenter::getCAPTCHA(std::string userName, bool refresh, QByteArray &picture)
{
    if (m_core)
        m_core->getCAPTCHA(userName, refresh, picture);
}

void CDataCenter::getLastLoginInfo(std::string &account, std::string &password)
{
    if (m_core)
        m_core->getLastLoginInfo(account, password);
}

bool CDataCenter::judgePwdCorrect(std::string &password)
{
    return m_core ? m_core->judgePwdCorrect(password) : false;
}

bool CDataCenter::DecidePlatformVersion(_ClientVerInfo_ &version)
{
    return m_core ? m_core->DecidePlatformVersion(version) : false;
}

void CDataCenter::GetCurClientVersion(std::string &version)
{
    if (m_core)
        m_core->GetCurClientVersion(version);
}

std::string CDataCenter::getUpdateToolPath()
{
    return m_core ? m_core->getUpdateToolPath() : std::string();
}

// ---- Configuration and local state files ----

void CDataCenter::getClientConfig(_ClientConfigPrama_ &config)
{
    // Defaults set in config before the call survive when there is no core.
    if (m_core)
        m_core->getClientConfig(config);
}

void CDataCenter::setClientConfig(_ClientConfigPrama_ config)
{
    if (m_core)
        m_core->setClientConfig(config);
}

bool CDataCenter::IsShowPopup(std::string key)
{
    return m_core ? m_core->IsShowPopup(key) : false;
}

void CDataCenter::SetPopupShowStatus(std::string key, bool show)
{
    if (m_core)
        m_core->SetPopupShowStatus(key, show);
}

void CDataCenter::ReadShortCutSet(QMap<QString, QString> &table)
{
    if (m_core)
        m_core->ReadShortCutSet(table);
}

void CDataCenter::ReadVideoShortCutSet(QMap<QString, QString> &table)
{
    if (m_core)
        m_core->ReadVideoShortCutSet(table);
}

// ---- Models and versions ----

void CDataCenter::UpdateModelDstasetInfo()
{
    if (m_core)
        m_core->UpdateModelDstasetInfo();
}

void CDataCenter::updateModelList(MODEL_TYPE kind)
{
    if (m_core)
        m_core->updateModelList(kind);
}

void CDataCenter::updateSingleModel(int modelId)
{
    if (m_core)
        m_core->updateSingleModel(modelId);
}

void CDataCenter::GetAllModelList(std::vector<_ModelInfo_> &models)
{
    if (m_core)
        m_core->GetAllModelList(models);
}

void CDataCenter::getModelList(MODEL_TYPE kind, std::vector<_ModelInfo_> &models)
{
    if (m_core)
        m_core->getModelList(kind, models);
}

// Read model only after true; false may come from a missing core as well as from the core's
// lookup.
bool CDataCenter::getModelByID(int modelId, _ModelInfo_ &model)
{
    return m_core ? m_core->getModelByID(modelId, model) : false;
}

bool CDataCenter::getModelVerByID(int modelId, int versionId, _ModelVerInfo_ &version)
{
    return m_core ? m_core->getModelVerByID(modelId, versionId, version) : false;
}

void CDataCenter::getModelVerSortByCreateTime(MODEL_TYPE kind, std::vector<_ModelVerInfo_> &versions)
{
    if (!m_core)
        return;
    // remove_if keeps the order of what stays, so the order the core delivered survives the
    // filter: platforms 1, 200, 3 become 1, 3. The early return above leaves the vector unfiltered
    // when there is no core.
    m_core->getModelVerSortByCreateTime(kind, versions);
    // Code 200 marks a deployment record, not a training.
    versions.erase(std::remove_if(versions.begin(), versions.end(),
                                  [](const _ModelVerInfo_ &version) { return version.platform == 200; }),
                   versions.end());
}

// With no core, code keeps the caller's value, so give it one before the call; false alone does
// not prove that code was set.
bool CDataCenter::CreatModel(std::string name, MODEL_TYPE kind, std::string phone, std::string description, bool authorised, int &code, std::string &err)
{
    return m_core ? m_core->CreatModel(name, kind, phone, description, authorised, code, err) : false;
}

bool CDataCenter::ModifyModel(int modelId, std::string name, std::string phone, std::string description, std::string &err)
{
    return m_core ? m_core->ModifyModel(modelId, name, phone, description, err) : false;
}

bool CDataCenter::DelModel(int modelId, std::string &err)
{
    return m_core ? m_core->DelModel(modelId, err) : false;
}

bool CDataCenter::DelModelVer(int modelId, int versionId, std::string &err)
{
    return m_core ? m_core->DelModelVer(modelId, versionId, err) : false;
}

bool CDataCenter::EvaluateVideoModelAPI(_ModelVerInfo_ &version, _VideoModelEvaluateResult_ &result, std::string &err)
{
    return m_core ? m_core->EvaluateVideoModelAPI(version, result, err) : false;
}

// The tag type is the one StartCheckAutoMarkAPI takes, so the result can go there without
// conversion; GetBlendModelTagAPI pairs with StartBlendAutoMarkAPI in the same way.
bool CDataCenter::GetCheckModelTagAPI(int versionId, std::vector<_BasicTag_> &tags, std::string &error)
{
    return m_core ? m_core->GetCheckModelTagAPI(versionId, tags, error) : false;
}

bool CDataCenter::GetBlendModelTagAPI(int versionId, std::vector<_BlendOfBlendTag_> &tags, std::string &error)
{
    return m_core ? m_core->GetBlendModelTagAPI(versionId, tags, error) : false;
}

// ---- Data sets ----

void CDataCenter::getDataSetList(DATASET_TYPE type, DATASET_BIRD_TYPE subType, std::vector<_DataSetVerInfo_> &list, _DataSetNature_ nature)
{
    if (m_core)
        m_core->getDataSetList(type, subType, list, nature);
}

bool CDataCenter::getDataSetByID(int id, _DataSetVerInfo_ &record)
{
    return m_core ? m_core->getDataSetByID(id, record) : false;
}

bool CDataCenter::CreateDataSet(std::string name, DATASET_TYPE type, DATASET_BIRD_TYPE subType, _DataSetNature_ nature, _DataSetVerInfo_ &record, int &code, std::string &error)
{
    return m_core ? m_core->CreateDataSet(name, type, subType, nature, record, code, error) : false;
}

bool CDataCenter::ModifyDataSet(int id, std::string name, std::string &error)
{
    return m_core ? m_core->ModifyDataSet(id, name, error) : false;
}

bool CDataCenter::DeleteDataSet(int id, std::string &error)
{
    return m_core ? m_core->DeleteDataSet(id, error) : false;
}

bool CDataCenter::ModifyDateSetMarkTypeAPI(int id, MARKTYPE shape)
{
    return m_core ? m_core->ModifyDateSetMarkTypeAPI(id, shape) : false;
}

bool CDataCenter::GetDateSetPicInfoAPI(int dataSetId, _DataSetPicInfo_ &info)
{
    return m_core ? m_core->GetDateSetPicInfoAPI(dataSetId, info) : false;
}

void CDataCenter::GetContrastSencePicAPI(int dataSetId, std::string sceneId, _DataSetPicInfo_ &info)
{
    if (m_core)
        m_core->GetContrastSencePicAPI(dataSetId, sceneId, info);
}

// count is not worked out from ids here; the caller must keep the two in step.
bool CDataCenter::DeleteDataSetFile(int dataSetId, std::string ids, int count, std::string &error)
{
    return m_core ? m_core->DeleteDataSetFile(dataSetId, ids, count, error) : false;
}

void CDataCenter::BatchDeleteFileByMarkFile(_DataSetVerInfo_ dataSet, std::string jsonPath)
{
    if (m_core)
        m_core->BatchDeleteFileByMarkFile(dataSet, jsonPath);
}

// The returned flag concerns the start; the analysis itself is fetched by queryQualityAnalysis
// with the same id.
bool CDataCenter::startDataSetQualityAnalysis(int dataSetId, std::string &error)
{
    return m_core ? m_core->startDataSetQualityAnalysis(dataSetId, error) : false;
}

bool CDataCenter::queryQualityAnalysis(int dataSetId, _DataSetQualityAnalysis_ &analysis, std::string &error)
{
    return m_core ? m_core->queryQualityAnalysis(dataSetId, analysis, error) : false;
}

// ---- Labels and tags ----

void CDataCenter::getDataSetTag(_DataSetVerInfo_ dataSet, _DataSetTagInfo_ &tags, bool fromPlatform)
{
    if (m_core)
        m_core->getDataSetTag(dataSet, tags, fromPlatform);
}

// The counterpart of getDataSetTag for blend sets. readCurrentTags chooses between the core's two
// readings by dataSetType and passes false for fromPlatform.
void CDataCenter::getBlendDataSetTag(_DataSetVerInfo_ dataSet, _DataSetTagInfo_ &tags, bool fromPlatform)
{
    if (m_core)
        m_core->getBlendDataSetTag(dataSet, tags, fromPlatform);
}

bool CDataCenter::judgeLabelNameLegal(int dataSetId, std::string name, std::string &error)
{
    return m_core ? m_core->judgeLabelNameLegal(dataSetId, name, error) : false;
}

// The new label's id comes back in newId; ModifyCheckLabel and DeleteCheckLabel take it as
// labelId.
bool CDataCenter::CreateCheckLabel(int dataSetId, std::string name, std::string &newId, std::string &error)
{
    return m_core ? m_core->CreateCheckLabel(dataSetId, name, newId, error) : false;
}

bool CDataCenter::ModifyCheckLabel(int dataSetId, std::string name, std::string labelId, std::string &error)
{
    return m_core ? m_core->ModifyCheckLabel(dataSetId, name, labelId, error) : false;
}

namespace {

// The platform deleted the marks under the tag with it; the screens holding
// marks of the set drop them too.
bool announceDeleted(bool deleted, int dataSetId, std::string tagId, std::string setId = std::string(),
                     std::string itemId = std::string())
{
    // A failed delete must stay silent, or the screens would drop marks that still exist.
    if (!deleted)
        return false;
    // The depth of the deletion shows in the ids: a label fills tagId alone, a blend tag adds
    // setId, and an item adds itemId.
    DeletedTag tag;
    tag.dataSetId = dataSetId;
    tag.tagId = std::move(tagId);
    tag.setId = std::move(setId);
    tag.itemId = std::move(itemId);
    // Directly connected screens run inside this emit, so they have handled the deletion before
    // the caller sees true; queued ones follow later.
    emit AISignalStation::instance()->tagDeleted(tag);
    return true;
}

}  // namespace

bool CDataCenter::DeleteCheckLabel(int dataSetId, std::string labelId, std::string &error)
{
    // The && stops before the call when there is no core, and announceDeleted then returns that
    // false without a signal.
    const bool deleted = m_core && m_core->DeleteCheckLabel(dataSetId, labelId, error);
    return announceDeleted(deleted, dataSetId, labelId);
}

bool CDataCenter::CreateClassifyTag(int dataSetId, std::string name, std::string &newId, std::string &error)
{
    return m_core ? m_core->CreateClassifyTag(dataSetId, name, newId, error) : false;
}

bool CDataCenter::ModifyClassifyTag(int dataSetId, std::string tagId, std::string newName, std::string &error)
{
    return m_core ? m_core->ModifyClassifyTag(dataSetId, tagId, newName, error) : false;
}

bool CDataCenter::DeleteClassifyTag(int dataSetId, std::string tagId, std::string &error)
{
    return m_core ? m_core->DeleteClassifyTag(dataSetId, tagId, error) : false;
}

// The parent id comes after the name here, while ModifyBlendTag takes the detection tag before the
// tag itself. All are strings, so the compiler does not catch a swap.
bool CDataCenter::CreateBlendTag(int dataSetId, int subKind, std::string name, std::string parentTagId, std::string &newId, std::string &error)
{
    return m_core ? m_core->CreateBlendTag(dataSetId, subKind, name, parentTagId, newId, error) : false;
}

bool CDataCenter::ModifyBlendTag(int dataSetId, int subKind, std::string newName, std::string detectionTagId, std::string tagId, std::string &error)
{
    return m_core ? m_core->ModifyBlendTag(dataSetId, subKind, newName, detectionTagId, tagId, error) : false;
}

bool CDataCenter::DeleteBlendTag(int dataSetId, int subKind, std::string detectionTagId, std::string tagId, std::string &error)
{
    const bool deleted = m_core && m_core->DeleteBlendTag(dataSetId, subKind, detectionTagId, tagId, error);
    // The names shift by one level: detectionTagId becomes the signal's tagId, and tagId becomes
    // its setId. Deleting tag 8 under detection tag 5 announces tagId 5 and setId 8.
    return announceDeleted(deleted, dataSetId, detectionTagId, tagId);
}

bool CDataCenter::CreateBlendItem(int dataSetId, int subKind, std::string name, std::string detectionTagId, std::string parentTagId, std::string &newId, std::string &error)
{
    return m_core ? m_core->CreateBlendItem(dataSetId, subKind, name, detectionTagId, parentTagId, newId, error) : false;
}

bool CDataCenter::ModifyBlendItem(int dataSetId, int subKind, std::string newName, std::string detectionTagId, std::string parentTagId, std::string itemId, std::string &error)
{
    return m_core ? m_core->ModifyBlendItem(dataSetId, subKind, newName, detectionTagId, parentTagId, itemId, error) : false;
}

bool CDataCenter::DeleteBlendItem(int dataSetId, int subKind, std::string detectionTagId, std::string parentTagId, std::string itemId, std::string &error)
{
    const bool deleted =
        m_core && m_core->DeleteBlendItem(dataSetId, subKind, detectionTagId, parentTagId, itemId, error);
    // Here all three ids are filled: item 3 of tag 8 under detection tag 5 gives tagId 5, setId 8
    // and itemId 3.
    return announceDeleted(deleted, dataSetId, detectionTagId, parentTagId, itemId);
}

// ---- Pictures and marks ----

bool CDataCenter::startDownloadPic(_DownloadPicParam_ &request, int &taskId)
{
    return m_core ? m_core->startDownloadPic(request, taskId) : false;
}

bool CDataCenter::downloadAssignedPositionPic(_DownloadPicParam_ &request, int &taskId)
{
    return m_core ? m_core->downloadAssignedPositionPic(request, taskId) : false;
}

void CDataCenter::stopDownloadPic()
{
    if (m_core)
        m_core->stopDownloadPic();
}

// Fetches the set's tags for the two mark calls below. False means that no usable list was found,
// and those calls then send the marks without comparing them.
bool CDataCenter::readCurrentTags(int dataSetId, _DataSetTagInfo_ &tags)
{
    _DataSetVerInfo_ dataSet;
    // The record is needed first: its dataSetType picks the reading, and the tag calls take the
    // whole record rather than an id.
    if (!m_core || !m_core->getDataSetByID(dataSetId, dataSet))
        return false;
    // The mixed sets' reading keeps their no-target tag, which marks use.
    if (dataSet.dataSetType == DATASET_BLEND)
        m_core->getBlendDataSetTag(dataSet, tags, false);
    else
        m_core->getDataSetTag(dataSet, tags, false);
    // The tag readings return nothing, so this test of their result is the one sign of a usable
    // list. Without it an empty reading could make good marks look unknown.
    return marktagcheck::hasTags(tags);
}

// Saves a picture's marks after comparing them with the set's present tags, when those can be
// read. A mark whose tag has been deleted meanwhile is thus refused here, and the core is not
// called.
bool CDataCenter::MarkDataSetPic(int dataSetId, DATASET_TYPE kind, _DownloadPicInfo_ &picture, std::string &error)
{
    if (!m_core)
        return false;
    _DataSetTagInfo_ tags;
    // The order saves work and settles doubt: marks that name no tag skip the reading, an unusable
    // tag list lets the marks through, and a refusal needs a list that was read and does not cover
    // the marks.
    if (marktagcheck::picMarksNameTags(picture.marks) && readCurrentTags(dataSetId, tags)
        && !marktagcheck::picMarksKnown(picture.marks, tags)) {
        // toStdString gives UTF-8, and the caller finds this text in the same argument as an error
        // from the core.
        error = marktagcheck::refusalText().toStdString();
        return false;
    }
    return m_core->MarkDataSetPic(dataSetId, kind, picture, error);
}

// The same gate as in MarkDataSetPic, for marks held in a plain vector and with test functions of
// their own. A change to the rule has to be made in both methods.
bool CDataCenter::MarkMultiClassify(int dataSetId, std::string fileId, std::vector<_PicMarkInfo_> &marks, std::string &error)
{
    if (!m_core)
        return false;
    _DataSetTagInfo_ tags;
    // tags is filled by the middle condition and read by the last one, so these two must keep
    // their order.
    if (marktagcheck::multiLabelMarksNameTags(marks) && readCurrentTags(dataSetId, tags)
        && !marktagcheck::multiLabelMarksKnown(marks, tags)) {
        error = marktagcheck::refusalText().toStdString();
        return false;
    }
    return m_core->MarkMultiClassify(dataSetId, fileId, marks, error);
}

// Goes to the core without the tag comparison and has no error argument, so false is all that a
// caller learns.
bool CDataCenter::MarkContrastPic(int dataSetId, std::string fileId, std::string localPath, std::string labelItemId, std::string marksText)
{
    return m_core ? m_core->MarkContrastPic(dataSetId, fileId, localPath, labelItemId, marksText) : false;
}

// picture has to identify the picture before the call, as no id is passed beside it.
bool CDataCenter::GetPicMarkInfoAPI(_DownloadPicInfo_ &picture, DATASET_TYPE kind, DATASET_BIRD_TYPE subKind)
{
    return m_core ? m_core->GetPicMarkInfoAPI(picture, kind, subKind) : false;
}

bool CDataCenter::GetPicMarkInfoExAPI(_DownloadPicInfo_ &picture)
{
    return m_core ? m_core->GetPicMarkInfoExAPI(picture) : false;
}

bool CDataCenter::GetOCRPicMarkInfoAPI(_DownloadPicInfo_ &picture)
{
    return m_core ? m_core->GetOCRPicMarkInfoAPI(picture) : false;
}

bool CDataCenter::GetMultiClassifyMarkInfoAPI(_DownloadPicInfo_ &picture)
{
    return m_core ? m_core->GetMultiClassifyMarkInfoAPI(picture) : false;
}

// ---- Uploads ----

bool CDataCenter::uploadMaterialPic(_DataSetVerInfo_ dataSet, std::string zipPath, std::string &error)
{
    return m_core ? m_core->uploadMaterialPic(dataSet, zipPath, error) : false;
}

// The tag is given by name here, not by id as in the rename and delete calls.
bool CDataCenter::uploadTagUnderClassifyPic(_DataSetVerInfo_ dataSet, std::string tagName, std::string zipPath, IMAGE_TYPE role, std::string &error)
{
    return m_core ? m_core->uploadTagUnderClassifyPic(dataSet, tagName, zipPath, role, error) : false;
}

bool CDataCenter::uploadPictureMarkInfo(_DataSetVerInfo_ dataSet, std::string jsonPath, std::string &error)
{
    return m_core ? m_core->uploadPictureMarkInfo(dataSet, jsonPath, error) : false;
}

bool CDataCenter::uploadContrastPictMark(_DataSetVerInfo_ dataSet, std::string sceneId, std::string markFilePath, std::string &error)
{
    return m_core ? m_core->uploadContrastPictMark(dataSet, sceneId, markFilePath, error) : false;
}

// Creates and uploads in one call; dataSetId is an output here, while createTagWithUpload takes an
// existing set's record. Without a core neither dataSetId nor code is written.
bool CDataCenter::createDataSetTagWithUpload(std::string name, DATASET_TYPE type, DATASET_BIRD_TYPE subType, _DataSetNature_ nature, std::string folder, int &dataSetId, int &code, std::string &error)
{
    return m_core ? m_core->createDataSetTagWithUpload(name, type, subType, nature, folder, dataSetId, code, error) : false;
}

bool CDataCenter::createTagWithUpload(_DataSetVerInfo_ dataSet, std::string folder, std::string &error)
{
    return m_core ? m_core->createTagWithUpload(dataSet, folder, error) : false;
}

bool CDataCenter::uploadMarkExplainFile(int dataSetId, std::string filePath, std::string &error)
{
    return m_core ? m_core->uploadMarkExplainFile(dataSetId, filePath, error) : false;
}

void CDataCenter::BatchUploadMarkFile(_DataSetVerInfo_ dataSet, std::string folder)
{
    if (m_core)
        m_core->BatchUploadMarkFile(dataSet, folder);
}

// All four numbers are references, dataSetId included, so use variables that may change. Set them
// first: without a core they keep their values beside the false.
bool CDataCenter::queryUploadPicProcess(int &dataSetId, int &success, int &failed, int &total)
{
    return m_core ? m_core->queryUploadPicProcess(dataSetId, success, failed, total) : false;
}

bool CDataCenter::queryUploadFailedPic(int dataSetId, std::vector<_UploadPicInfo_> &failed)
{
    return m_core ? m_core->queryUploadFailedPic(dataSetId, failed) : false;
}

// Takes the set alone, not the list from queryUploadFailedPic, so a caller cannot retry a
// selection.
bool CDataCenter::reUploadFailedPic(int dataSetId, std::string &error)
{
    return m_core ? m_core->reUploadFailedPic(dataSetId, error) : false;
}

// ---- Downloads and exports ----

bool CDataCenter::DownloadModel(_ModelVerInfo_ &version, std::string &saveFolder, std::string &message)
{
    return m_core ? m_core->DownloadModel(version, saveFolder, message) : false;
}

void CDataCenter::CancelDownloadModel()
{
    if (m_core)
        m_core->CancelDownloadModel();
}

// The toast for a finished export comes from the core's own signal through AISignalStation, apart
// from this return value; error goes to the caller alone.
bool CDataCenter::ExportDataSetMark(_DataSetVerInfo_ dataSet, QString folder, QString &error)
{
    return m_core ? m_core->ExportDataSetMark(dataSet, folder, error) : false;
}

bool CDataCenter::DownloadSinglePicture(_DownloadPicInfo_ &picture, QString &folder)
{
    return m_core ? m_core->DownloadSinglePicture(picture, folder) : false;
}

// ---- Auto and smart marking ----

bool CDataCenter::StartCheckAutoMarkAPI(_DataSetVerInfo_ &dataSet, int modelId, int versionId, bool force, std::vector<_BasicTag_> &tags, ASSIGN_RESOURCE_RESULT &answer, std::string &error)
{
    // answer is separate from the returned flag and keeps the caller's value without a core, so
    // initialise it before reading it.
    return m_core ? m_core->StartCheckAutoMarkAPI(dataSet, modelId, versionId, force, tags, answer, error) : false;
}

bool CDataCenter::StartBlendAutoMarkAPI(_DataSetVerInfo_ &dataSet, int modelId, int versionId, bool force, std::vector<_BlendOfBlendTag_> &tags, ASSIGN_RESOURCE_RESULT &answer, std::string &error)
{
    return m_core ? m_core->StartBlendAutoMarkAPI(dataSet, modelId, versionId, force, tags, answer, error) : false;
}

bool CDataCenter::StopAutoMarkAPI(int dataSetId, std::string &error)
{
    return m_core ? m_core->StopAutoMarkAPI(dataSetId, error) : false;
}

bool CDataCenter::OptAutoMarkResultAPI(int dataSetId, OptMarkResult operation, std::string &error)
{
    return m_core ? m_core->OptAutoMarkResultAPI(dataSetId, operation, error) : false;
}

void CDataCenter::StartPushDataSetAutoMarkProcess(int dataSetId)
{
    if (m_core)
        m_core->StartPushDataSetAutoMarkProcess(dataSetId);
}

void CDataCenter::ClosePushDataSetAutoMarkProcess()
{
    if (m_core)
        m_core->ClosePushDataSetAutoMarkProcess();
}

// modelId comes before dataSetId here, while StartCheckAutoMarkAPI starts with the set; both are
// ints, so a swap compiles.
bool CDataCenter::StartSemiAutoMarkAPI(int modelId, int dataSetId, std::string &error)
{
    return m_core ? m_core->StartSemiAutoMarkAPI(modelId, dataSetId, error) : false;
}

bool CDataCenter::StartSmartMark(SmartMarkType kind, int versionId, _DataSetVerInfo_ &record, _DataSetTagInfo_ &tags, std::string &error)
{
    return m_core ? m_core->StartSmartMark(kind, versionId, record, tags, error) : false;
}

bool CDataCenter::QuerySmartMarkProcess(int dataSetId, _SmartMarkProcess_ &out, std::string &error)
{
    return m_core ? m_core->QuerySmartMarkProcess(dataSetId, out, error) : false;
}

bool CDataCenter::StopSmartMark(int dataSetId, SmartMarkType kind, StopActiveLearnType type, std::string &error)
{
    return m_core ? m_core->StopSmartMark(dataSetId, kind, type, error) : false;
}

// ---- Training ----

bool CDataCenter::TrainSingleLabelModel(std::vector<_ApplyTypeValue_> applyTypes, _ModelInfo_ &model, _DataSetVerInfo_ &dataSet, std::vector<_BasicTag_> &tags, int &code, std::string &error, bool firstFlag, bool secondFlag)
{
    // The two flags are neighbouring bools passed on in the same order; a swap compiles without an
    // error, so keep the order when changing the call.
    return m_core ? m_core->TrainSingleLabelModel(applyTypes, model, dataSet, tags, code, error, firstFlag, secondFlag) : false;
}

// The single-, two- and three-label trainings differ in the tag type they take. smartTuning is a
// single flag here, where TrainSingleLabelModel has two.
bool CDataCenter::TrainTwoLabelModel(std::vector<_ApplyTypeValue_> applyTypes, _ModelInfo_ &model, _DataSetVerInfo_ &dataSet, std::vector<_ClassifyOfBlendTag_> &tags, int &code, std::string &error, bool smartTuning)
{
    return m_core ? m_core->TrainTwoLabelModel(applyTypes, model, dataSet, tags, code, error, smartTuning) : false;
}

bool CDataCenter::TrainThreeLabelModel(std::vector<_ApplyTypeValue_> applyTypes, _ModelInfo_ &model, _DataSetVerInfo_ &dataSet, std::vector<_BlendOfBlendTag_> &tags, int &code, std::string &error, bool smartTuning)
{
    return m_core ? m_core->TrainThreeLabelModel(applyTypes, model, dataSet, tags, code, error, smartTuning) : false;
}

bool CDataCenter::TrainOCRModel(std::vector<_ApplyTypeValue_> applyTypes, _ModelInfo_ &model, _DataSetVerInfo_ &dataSet, int &code, std::string &error)
{
    return m_core ? m_core->TrainOCRModel(applyTypes, model, dataSet, code, error) : false;
}

bool CDataCenter::StopTrainModel(int modelId, int versionId, std::string &error)
{
    return m_core ? m_core->StopTrainModel(modelId, versionId, error) : false;
}

// Unlike getModelVerSortByCreateTime this filters nothing, so records with platform 200 stay in if
// the core delivers them.
void CDataCenter::GetTrainRecord(std::vector<_ModelVerInfo_> &records)
{
    if (m_core)
        m_core->GetTrainRecord(records);
}

// ---- Checks ----

void CDataCenter::setModelCheckList(_ModelVerInfo_ &version, std::vector<std::string> &paths)
{
    if (m_core)
        m_core->setModelCheckList(version, paths);
}

// paths come first and are a copy here, while setModelCheckList takes version first and paths by
// reference.
void CDataCenter::uploadCheckVideo(std::vector<std::string> paths, _ModelVerInfo_ &version)
{
    if (m_core)
        m_core->uploadCheckVideo(paths, version);
}

void CDataCenter::addModelCheckList(std::vector<std::string> &paths)
{
    if (m_core)
        m_core->addModelCheckList(paths);
}

void CDataCenter::setContrastCheckList(std::vector<_ContrastCheckPicture_> &pairs, _ModelVerInfo_ &version)
{
    if (m_core)
        m_core->setContrastCheckList(pairs, version);
}

// Passes pairs alone; a version can be given through setContrastCheckList but not here.
void CDataCenter::addContrastCheckList(std::vector<_ContrastCheckPicture_> &pairs)
{
    if (m_core)
        m_core->addContrastCheckList(pairs);
}

void CDataCenter::clearCheckTask(int taskNumber)
{
    if (m_core)
        m_core->clearCheckTask(taskNumber);
}

void CDataCenter::setCheckSetID(int checkSetId, _ModelVerInfo_ &version)
{
    if (m_core)
        m_core->setCheckSetID(checkSetId, version);
}

void CDataCenter::cancelModelCheck()
{
    if (m_core)
        m_core->cancelModelCheck();
}

// ---- Publishing, resources and authorization ----

bool CDataCenter::IssueModel(_ModelVerInfo_ &version, bool force, ASSIGN_RESOURCE_RESULT &result, std::string &err)
{
    // force is passed on as the caller gave it; trying again with force true takes a second call,
    // with result telling how the first one ended.
    return m_core ? m_core->IssueModel(version, force, result, err) : false;
}

bool CDataCenter::CancelResource(_ModelVerInfo_ &version, std::string &err)
{
    return m_core ? m_core->CancelResource(version, err) : false;
}

bool CDataCenter::AssignResource(_ModelVerInfo_ &version, ResourceType type, std::string purpose, bool force, ASSIGN_RESOURCE_RESULT &result, std::string &error)
{
    return m_core ? m_core->AssignResource(version, type, purpose, force, result, error) : false;
}

// Returns no flag and no error; without a core the call ends silently, with saveFolder and serial
// unchanged.
void CDataCenter::SingleModelWarrant(_ModelVerInfo_ &version, std::string &saveFolder, std::string &serial)
{
    if (m_core)
        m_core->SingleModelWarrant(version, saveFolder, serial);
}

void CDataCenter::MultiModelWarrant(_ModelVerInfo_ &version, std::string &saveFolder, std::vector<std::string> &serials)
{
    if (m_core)
        m_core->MultiModelWarrant(version, saveFolder, serials);
}

// ---- Video ----

bool CDataCenter::playVideo(_DataSetVerInfo_ dataSet, _VideoInfo_ video, HWND window, _PlayVideoLocation_ position)
{
    // window is a native Win32 handle, so a Qt widget has to hand over its window id, not its
    // pointer.
    return m_core ? m_core->playVideo(dataSet, video, window, position) : false;
}

// Like playVideo but without a window; the bool is all that comes back directly, as every argument
// is a copy.
bool CDataCenter::getVideoCapture(_DataSetVerInfo_ dataSet, _VideoInfo_ video, _PlayVideoLocation_ position)
{
    return m_core ? m_core->getVideoCapture(dataSet, video, position) : false;
}

void CDataCenter::pausePlay(bool pause)
{
    if (m_core)
        m_core->pausePlay(pause);
}

void CDataCenter::jumpFramePlay(_PlayVideoLocation_ position)
{
    if (m_core)
        m_core->jumpFramePlay(position);
}

void CDataCenter::stopPlay()
{
    if (m_core)
        m_core->stopPlay();
}

// marks is a std::map with int keys, so it is walked in rising key order whatever order the core
// fills it in.
bool CDataCenter::GetVideoAllMark(int dataSetId, _VideoInfo_ video, std::map<int, _SingleFrameMark_> &marks, std::string &errorText)
{
    return m_core ? m_core->GetVideoAllMark(dataSetId, video, marks, errorText) : false;
}

// Turns a frame number into the position type that playVideo, getVideoCapture and jumpFramePlay
// take, so it comes before them when just a frame is known.
bool CDataCenter::GetPlayVideoLocationAPI(int dataSetId, std::string videoId, int frameNo, _PlayVideoLocation_ &position)
{
    return m_core ? m_core->GetPlayVideoLocationAPI(dataSetId, videoId, frameNo, position) : false;
}

void CDataCenter::GetDatasetVideoID(_DataSetVerInfo_ dataSet, std::vector<_VideoInfo_> &videos)
{
    if (m_core)
        m_core->GetDatasetVideoID(dataSet, videos);
}

// recordText is handed over as given, without the tag comparison that MarkDataSetPic makes.
bool CDataCenter::MarkVideoBehavior(int dataSetId, std::string recordText, std::string &errorText)
{
    return m_core ? m_core->MarkVideoBehavior(dataSetId, recordText, errorText) : false;
}

// ---- Annotation tool configuration and launch ----

bool CDataCenter::configTag(_DataSetTagInfo_ &tags, MARKTYPE shape, std::string &error)
{
    return m_core ? m_core->configTag(tags, shape, error) : false;
}

bool CDataCenter::openMarquell()
{
    return m_core ? m_core->openMarquell() : false;
}

// False also stands for a missing core, so it does not prove that the tool is closed.
bool CDataCenter::IsMarquellRunning()
{
    return m_core ? m_core->IsMarquellRunning() : false;
}

// ---- Misc ----

void CDataCenter::getPicVideoFliter(QString &pictureFilter, QString &videoFilter)
{
    // Without a core both filters keep the caller's text, so a fallback can be set before the
    // call.
    if (m_core)
        m_core->getPicVideoFliter(pictureFilter, videoFilter);
}
