// Refresh of the core's model and data set caches from the platform. A kind
// whose requests fail keeps what the cache held, so a passing network fault
// never empties the client's lists.

#include "CHttpClient.h"

#include "CPublicData.h"

#include <algorithm>

namespace {

const int kDataSetPageSize = 50;

template <typename T>
void newestFirst(std::vector<T>& list)
{
    std::stable_sort(list.begin(), list.end(), [](const T& a, const T& b) { return a.createTime > b.createTime; });
}

} // namespace

void CHttpClient::refreshModelCache()
{
    CPublicData* store = CPublicData::getInstance();
    std::vector<int> types;
    store->getModelTypes(&types);
    for (int type : types) {
        std::vector<_ModelInfo_> models;
        bool failed = false;
        int pageCount = 1;
        for (int pageNo = 1; pageNo <= pageCount; ++pageNo) {
            if (GetModelInfoAPI(pageNo, static_cast<MODEL_TYPE>(type), pageCount, models, true) != 0)
                failed = true;
        }
        if (failed)
            continue;  // keep the cached list of this kind
        newestFirst(models);
        for (_ModelInfo_& model : models) {
            if (GetModelVerInfoAPI(model, true) != 0) {
                // Keep the versions the cache already has for this model.
                _ModelInfo_ cached;
                if (store->getModelByID(model.modelID, &cached))
                    model.versions = std::move(cached.versions);
            }
            model.versionNums = static_cast<int>(model.versions.size());
            newestFirst(model.versions);
        }
        store->setModelList(type, std::move(models));
    }
}

void CHttpClient::refreshDataSetCache()
{
    CPublicData* store = CPublicData::getInstance();
    std::vector<int> types;
    store->getDataSetTypes(&types);
    for (int type : types) {
        const DATASET_TYPE kind = static_cast<DATASET_TYPE>(type);
        std::vector<_DataSetVerInfo_> dataSets;
        bool failed = false;
        if (kind == DATASET_BLEND) {
            failed = GetDataSetExListAPI(kind, DATASET_NATURE_TRAIN, dataSets) != 0;
            for (_DataSetVerInfo_& dataSet : dataSets) {
                if (failed || dataSet.hybridType != BIRD_TYPE_BLEND_DETECTION)
                    continue;
                _DataSetTagInfo_ tags;
                // The tree's first entry is not a label of its own; without a
                // readable tree the listed count stays.
                if (GetHybridDataSetTagListAPI(dataSet, tags) == 0)
                    dataSet.labelNums = tags.basicTags.empty() ? 0 : static_cast<int>(tags.basicTags.size()) - 1;
            }
        } else {
            std::vector<_DataSetNature_> natures{DATASET_NATURE_TRAIN};
            if (kind == DATASET_SINGLE_CLASSIFY || kind == DATASET_DETECTION || kind == DATASET_MULTI_CLASSIFY)
                natures.push_back(DATASET_NATURE_CHECK);
            for (_DataSetNature_ nature : natures) {
                int pageCount = 1;
                for (int pageNo = 1; pageNo <= pageCount; ++pageNo) {
                    if (GetDataSetListAPI(kind, pageNo, kDataSetPageSize, nature, pageCount, dataSets) != 0)
                        failed = true;
                }
            }
        }
        if (failed)
            continue;  // keep the cached list of this kind
        newestFirst(dataSets);
        // A data set whose upload is under way keeps its progress.
        store->setDataSetListKeepingUploads(type, &dataSets);
    }
}

bool CHttpClient::refreshModelVersions(_ModelInfo_ model, bool log)
{
    _ModelInfo_ fresh;
    fresh.modelName = model.modelName;
    fresh.modelType = model.modelType;
    fresh.modelID = model.modelID;
    if (GetModelVerInfoAPI(fresh, log) != 0)
        return false;
    fresh.versionNums = static_cast<int>(fresh.versions.size());
    CPublicData::getInstance()->setModelVersions(std::move(fresh));
    return true;
}

void CHttpClient::refreshModelVer(int modelId, int versionId)
{
    CPublicData* store = CPublicData::getInstance();
    _ModelInfo_ model;
    store->getModelByID(modelId, &model);
    model.versions.clear();
    GetModelVerInfoAPI(model, true);
    for (const _ModelVerInfo_& version : model.versions) {
        if (version.versionID == versionId) {
            store->setModelVerRelease(modelId, versionId, 1, version.releaseUrl);
            return;
        }
    }
}
