// The platform list caches of CPublicData: models with their versions and data
// sets, per type. Every public operation takes m_mutex for its whole run and
// calls nothing outside this file while holding it.

#include "CPublicData.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>

namespace {

// Removes the first record with that id in the search order; false when none
// has it.
template <typename Kinds>
bool eraseFirstOfKinds(Kinds& kinds, int id)
{
    for (int kind : kinds.searchOrder()) {
        auto* list = kinds.find(kind);
        if (!list)
            continue;
        const std::ptrdiff_t index = list->firstIndexOf(id);
        if (index >= 0) {
            auto& items = list->mutableItems();
            items.erase(items.begin() + index);
            return true;
        }
    }
    return false;
}

} // namespace

// ---- Lookups (caller holds m_mutex) -------------------------------------------------

_ModelInfo_* CPublicData::findModelLocked(int modelId)
{
    return m_modelCache.findFirst(modelId);
}

// Every model with that id, in search order, until one has the version: a
// model with the right id but without the version does not end the search.
_ModelVerInfo_* CPublicData::findModelVerLocked(int modelId, int versionId)
{
    // Nearly always the first model with the id has it.
    _ModelInfo_* first = m_modelCache.findFirst(modelId);
    if (!first)
        return nullptr;
    for (_ModelVerInfo_& version : first->versions) {
        if (version.versionID == versionId)
            return &version;
    }
    for (int type : m_modelCache.searchOrder()) {
        ModelList* list = m_modelCache.find(type);
        if (!list)
            continue;
        const std::ptrdiff_t firstIndex = list->firstIndexOf(modelId);
        if (firstIndex < 0)
            continue;
        // Records with this id can only stand at or after its first position.
        std::vector<_ModelInfo_>& models = list->mutableItemsKeepingIndex();
        for (std::size_t i = static_cast<std::size_t>(firstIndex); i < models.size(); ++i) {
            if (models[i].modelID != modelId)
                continue;
            for (_ModelVerInfo_& version : models[i].versions) {
                if (version.versionID == versionId)
                    return &version;
            }
        }
    }
    return nullptr;
}

_DataSetVerInfo_* CPublicData::findDataSetLocked(int dataSetId)
{
    return m_dataSetCache.findFirst(dataSetId);
}

// The version operations that nothing in the core calls, and the release
// address, look only in the first model with the id, found version or not.
template <typename Change>
void CPublicData::changeModelVer(int modelId, int versionId, Change change)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    _ModelInfo_* model = findModelLocked(modelId);
    if (!model)
        return;
    for (_ModelVerInfo_& version : model->versions) {
        if (version.versionID == versionId) {
            change(version);
            return;
        }
    }
}

template <typename Change>
void CPublicData::changeDataSet(int dataSetId, Change change)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (_DataSetVerInfo_* dataSet = findDataSetLocked(dataSetId))
        change(*dataSet);
}

// ---- Models and versions --------------------------------------------------------------

void CPublicData::getModelTypes(std::vector<int>* types)
{
    if (!types)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    *types = m_modelCache.searchOrder();
}

void CPublicData::getModelListByType(int modelType, std::vector<_ModelInfo_>* models)
{
    if (!models)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const ModelList* list = m_modelCache.find(modelType))
        *models = list->items();
    else
        models->clear();
}

void CPublicData::getAllModelList(std::vector<_ModelInfo_>* models)
{
    if (!models)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    models->clear();
    for (int type : m_modelCache.searchOrder()) {
        if (const ModelList* list = m_modelCache.find(type))
            models->insert(models->end(), list->items().begin(), list->items().end());
    }
}

void CPublicData::setModelList(int modelType, std::vector<_ModelInfo_> models)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_modelCache.list(modelType).assign(std::move(models));
}

bool CPublicData::getModelByID(int modelId, _ModelInfo_* model)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const _ModelInfo_* found = findModelLocked(modelId);
    if (!found || !model)
        return found != nullptr;
    *model = *found;
    return true;
}

bool CPublicData::getModelVerByID(int modelId, int versionId, _ModelVerInfo_* version)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const _ModelVerInfo_* found = findModelVerLocked(modelId, versionId);
    if (!found || !version)
        return found != nullptr;
    *version = *found;
    return true;
}

bool CPublicData::existModelName(std::string name, int modelType)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const ModelList* list = m_modelCache.find(modelType);
    if (!list)
        return false;
    const std::vector<_ModelInfo_>& models = list->items();
    return std::any_of(models.begin(), models.end(),
                       [&name](const _ModelInfo_& model) { return model.modelName == name; });
}

void CPublicData::addModel(_ModelInfo_ model)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ModelList& list = m_modelCache.list(model.modelType);
    if (list.contains(model.modelID))
        return;
    std::vector<_ModelInfo_>& models = list.mutableItems();
    models.insert(models.begin(), std::move(model));
}

void CPublicData::deleteModel(int modelId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    eraseFirstOfKinds(m_modelCache, modelId);
}

// Every model of the first type that has the id loses the version; the search
// ends after that type.
void CPublicData::deleteModelVer(int modelId, int versionId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int type : m_modelCache.searchOrder()) {
        ModelList* list = m_modelCache.find(type);
        if (!list)
            continue;
        const std::ptrdiff_t first = list->firstIndexOf(modelId);
        if (first < 0)
            continue;
        std::vector<_ModelInfo_>& models = list->mutableItemsKeepingIndex();
        for (std::size_t i = static_cast<std::size_t>(first); i < models.size(); ++i) {
            _ModelInfo_& model = models[i];
            if (model.modelID != modelId)
                continue;
            const auto end = std::remove_if(model.versions.begin(), model.versions.end(),
                                            [versionId](const _ModelVerInfo_& v) { return v.versionID == versionId; });
            if (end != model.versions.end()) {
                model.versions.erase(end, model.versions.end());
                model.versionNums = static_cast<int>(model.versions.size());
            }
        }
        return;
    }
}

void CPublicData::setModelVersions(_ModelInfo_ model)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ModelList* list = m_modelCache.find(model.modelType);
    if (!list)
        return;
    if (_ModelInfo_* cached = list->findFirst(model.modelID)) {
        cached->versions = std::move(model.versions);
        cached->versionNums = static_cast<int>(cached->versions.size());
    }
}

void CPublicData::modifyModel(int modelId, std::string name, std::string phone, std::string description)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    _ModelInfo_* model = findModelLocked(modelId);
    if (!model)
        return;
    model->phone = std::move(phone);
    model->description = std::move(description);
    if (model->modelName != name) {
        for (_ModelVerInfo_& version : model->versions)
            version.modelName = name;
        model->modelName = std::move(name);
    }
}

void CPublicData::updateTrainState(int modelId, int versionId, int state, std::string trainingTime)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    _ModelVerInfo_* version = findModelVerLocked(modelId, versionId);
    if (!version)
        return;
    version->trainState = static_cast<MODELVER_TRAIN_STATE>(state);
    if (!trainingTime.empty())
        version->trainingTime = std::move(trainingTime);
}

void CPublicData::setModelVerRelease(int modelId, int versionId, int state, std::string releaseUrl)
{
    changeModelVer(modelId, versionId, [&](_ModelVerInfo_& version) {
        version.releaseUrlState = state;
        version.releaseUrl = std::move(releaseUrl);
    });
}

void CPublicData::addModelVer(const _ModelVerInfo_& version)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ModelList* list = m_modelCache.find(version.modelType);
    if (!list)
        return;
    _ModelInfo_* model = list->findFirst(version.modelID);
    if (!model)
        return;
    const bool present = std::any_of(model->versions.begin(), model->versions.end(),
                                     [&version](const _ModelVerInfo_& v) { return v.versionID == version.versionID; });
    if (!present)
        model->versions.insert(model->versions.begin(), version);
}

void CPublicData::setModelVerServiceId(int modelId, int versionId, std::string serviceId)
{
    changeModelVer(modelId, versionId,
                   [&](_ModelVerInfo_& version) { version.algorithmServiceId = std::move(serviceId); });
}

void CPublicData::setModelVerPackageId(int modelId, int versionId, std::string packageId)
{
    changeModelVer(modelId, versionId,
                   [&](_ModelVerInfo_& version) { version.algorithmPackageId = std::move(packageId); });
}

void CPublicData::raiseModelVerVerifyStatus(int modelId, int versionId, int value)
{
    changeModelVer(modelId, versionId, [value](_ModelVerInfo_& version) {
        version.verifyStatus = std::max(version.verifyStatus, value);
    });
}

void CPublicData::raiseModelVerPackageStatus(int modelId, int versionId, int value)
{
    changeModelVer(modelId, versionId, [value](_ModelVerInfo_& version) {
        version.packageStatus = std::max(version.packageStatus, value);
    });
}

void CPublicData::setModelVerApiInfo(int modelId, int versionId, int state, std::string apiInfo)
{
    changeModelVer(modelId, versionId, [&](_ModelVerInfo_& version) {
        version.apiInfoState = state;
        version.apiInfo = std::move(apiInfo);
    });
}

void CPublicData::setModelVerTrainStatus(int modelId, int versionId, int value)
{
    changeModelVer(modelId, versionId, [value](_ModelVerInfo_& version) { version.trainModelStatus = value; });
}

void CPublicData::setModelVerExtraText(int modelId, int versionId, std::string text)
{
    changeModelVer(modelId, versionId, [&](_ModelVerInfo_& version) { version.extraText = std::move(text); });
}

void CPublicData::setModelVerReleaseStatus(int modelId, int versionId, int value)
{
    changeModelVer(modelId, versionId, [value](_ModelVerInfo_& version) { version.releaseStatus = value; });
}

// ---- Data sets ------------------------------------------------------------------------------

void CPublicData::getDataSetTypes(std::vector<int>* types)
{
    if (!types)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    *types = m_dataSetCache.searchOrder();
}

void CPublicData::getDataSetList(int dataSetType, int hybridType, int nature, std::vector<_DataSetVerInfo_>* dataSets)
{
    if (!dataSets)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    const DataSetList* list = m_dataSetCache.find(dataSetType);
    if (!list)
        return;
    for (const _DataSetVerInfo_& dataSet : list->items()) {
        if (dataSet.dataSetNature != nature)
            continue;
        if (dataSetType == DATASET_BLEND && dataSet.hybridType != hybridType)
            continue;
        dataSets->push_back(dataSet);
    }
}

void CPublicData::getDataSetsOfType(int dataSetType, std::vector<_DataSetVerInfo_>* dataSets)
{
    if (!dataSets)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const DataSetList* list = m_dataSetCache.find(dataSetType))
        *dataSets = list->items();
    else
        dataSets->clear();
}

void CPublicData::setDataSetList(int dataSetType, std::vector<_DataSetVerInfo_> dataSets)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dataSetCache.list(dataSetType).assign(std::move(dataSets));
}

void CPublicData::keepDataSetUploads(int dataSetType, std::vector<_DataSetVerInfo_>* dataSets)
{
    if (!dataSets)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    keepDataSetUploadsLocked(dataSetType, *dataSets);
}

std::uint64_t CPublicData::startDataSetListRead()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ++m_dataSetListReads;
}

bool CPublicData::setDataSetListKeepingUploads(int dataSetType, std::vector<_DataSetVerInfo_>* dataSets,
                                               std::uint64_t readStart)
{
    if (!dataSets)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::uint64_t &stored = m_dataSetListStoredFrom[dataSetType];
    if (readStart < stored)
        return false;
    stored = readStart;
    keepDataSetUploadsLocked(dataSetType, *dataSets);
    m_dataSetCache.list(dataSetType).assign(*dataSets);
    return true;
}

void CPublicData::keepDataSetUploadsLocked(int dataSetType, std::vector<_DataSetVerInfo_>& dataSets)
{
    const DataSetList* list = m_dataSetCache.find(dataSetType);
    if (!list)
        return;
    for (_DataSetVerInfo_& fresh : dataSets) {
        const _DataSetVerInfo_* cached = list->findFirst(fresh.dataSetID);
        if (!cached || cached->uploadState == UPLOAD_STATE_NONE)
            continue;
        fresh.uploadState = cached->uploadState;
        std::copy(std::begin(cached->uploadingCounts), std::end(cached->uploadingCounts),
                  std::begin(fresh.uploadingCounts));
        std::copy(std::begin(cached->lastUploadCounts), std::end(cached->lastUploadCounts),
                  std::begin(fresh.lastUploadCounts));
    }
}

bool CPublicData::getDataSetByID(int dataSetId, _DataSetVerInfo_* dataSet)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const _DataSetVerInfo_* found = findDataSetLocked(dataSetId);
    if (!found || !dataSet)
        return found != nullptr;
    *dataSet = *found;
    return true;
}

bool CPublicData::getDataSetByName(std::string name, int dataSetType, _DataSetVerInfo_* dataSet)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const DataSetList* list = m_dataSetCache.find(dataSetType);
    if (!list)
        return false;
    for (const _DataSetVerInfo_& candidate : list->items()) {
        if (candidate.dataName == name) {
            if (dataSet)
                *dataSet = candidate;
            return true;
        }
    }
    return false;
}

bool CPublicData::existDataSetName(std::string name, int dataSetType)
{
    return getDataSetByName(std::move(name), dataSetType, nullptr);
}

void CPublicData::addDataSet(_DataSetVerInfo_ dataSet)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    DataSetList& list = m_dataSetCache.list(dataSet.dataSetType);
    if (list.contains(dataSet.dataSetID))
        return;
    std::vector<_DataSetVerInfo_>& dataSets = list.mutableItems();
    dataSets.insert(dataSets.begin(), std::move(dataSet));
}

void CPublicData::modifyDataSet(int dataSetId, std::string name)
{
    changeDataSet(dataSetId, [&](_DataSetVerInfo_& dataSet) { dataSet.dataName = std::move(name); });
}

void CPublicData::deleteDataSet(int dataSetId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    eraseFirstOfKinds(m_dataSetCache, dataSetId);
}

void CPublicData::setDataSetUploadState(int dataSetId, int state)
{
    changeDataSet(dataSetId, [state](_DataSetVerInfo_& dataSet) { dataSet.uploadState = state; });
}

bool CPublicData::getDataSetUploadState(int dataSetId, int* state)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const _DataSetVerInfo_* dataSet = findDataSetLocked(dataSetId);
    if (!dataSet)
        return false;
    if (state)
        *state = dataSet->uploadState;
    return true;
}

void CPublicData::setDataSetPicCounts(int dataSetId, int success, int failed, int total)
{
    changeDataSet(dataSetId, [=](_DataSetVerInfo_& dataSet) {
        dataSet.uploadingCounts[0] = success;
        dataSet.uploadingCounts[1] = failed;
        dataSet.uploadingCounts[2] = total;
    });
}

void CPublicData::updateDataSetPicCounts(int dataSetId, int success, int failed, int total)
{
    changeDataSet(dataSetId, [=](_DataSetVerInfo_& dataSet) {
        dataSet.lastUploadCounts[0] = success;
        dataSet.lastUploadCounts[1] = failed;
        dataSet.lastUploadCounts[2] = total;
        std::fill(std::begin(dataSet.uploadingCounts), std::end(dataSet.uploadingCounts), 0);
    });
}

void CPublicData::increaseDataSetFileNum(int dataSetId)
{
    changeDataSet(dataSetId, [](_DataSetVerInfo_& dataSet) { ++dataSet.fileNum; });
}

void CPublicData::decreaseDataSetFileNum(int dataSetId, int count)
{
    changeDataSet(dataSetId,
                  [count](_DataSetVerInfo_& dataSet) { dataSet.fileNum = std::max(0, dataSet.fileNum - count); });
}

void CPublicData::setDataSetFileNum(int dataSetId, int count)
{
    changeDataSet(dataSetId, [count](_DataSetVerInfo_& dataSet) { dataSet.fileNum = count; });
}

int CPublicData::getDataSetFileNum(int dataSetId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const _DataSetVerInfo_* dataSet = findDataSetLocked(dataSetId);
    return dataSet ? dataSet->fileNum : 0;
}

void CPublicData::increaseLabelNum(int dataSetId)
{
    changeDataSet(dataSetId, [](_DataSetVerInfo_& dataSet) { ++dataSet.labelNums; });
}

void CPublicData::decreaseLabelNum(int dataSetId)
{
    changeDataSet(dataSetId, [](_DataSetVerInfo_& dataSet) { --dataSet.labelNums; });
}

void CPublicData::setDataSetLabelNum(int dataSetId, int count)
{
    changeDataSet(dataSetId, [count](_DataSetVerInfo_& dataSet) { dataSet.labelNums = count; });
}

void CPublicData::setDataSetMarkType(int dataSetId, int markType)
{
    changeDataSet(dataSetId,
                  [markType](_DataSetVerInfo_& dataSet) { dataSet.taggingMode = static_cast<MARKTYPE>(markType); });
}
