// Models and their versions: the cached lists and the platform's changes.

#include "TalveroCore.h"

#include "CHttpClient.h"
#include "CPublicData.h"
#include "FacadeTexts.h"
#include "Tarnet.h"

#include <algorithm>

using namespace FacadeTexts;

namespace {

// Newest first by the creation time text, which the platform writes as
// "yyyy-MM-dd HH:mm:ss" so that text order is time order.
template <typename Record>
void sortNewestFirst(std::vector<Record> &records)
{
    std::stable_sort(records.begin(), records.end(),
                     [](const Record &a, const Record &b) { return a.createTime > b.createTime; });
}

}  // namespace

void TalveroCore::UpdateModelDstasetInfo()
{
    // Every kind of both lists; a kind whose requests fail keeps its cache.
    CHttpClient::getInstance()->refreshCaches();
}

void TalveroCore::updateModelList(MODEL_TYPE kind)
{
    // All pages and every model's versions; a kind whose pages fail keeps its
    // cache, a model whose versions fail keeps its cached versions.
    CHttpClient::getInstance()->refreshModelKinds({int(kind)}, false);
}

void TalveroCore::updateSingleModel(int modelId)
{
    _ModelInfo_ model;
    if (!CPublicData::getInstance()->getModelByID(modelId, &model))
        model.modelID = modelId;
    // On failure the cached versions stay as they were.
    CHttpClient::getInstance()->refreshModelVersions(model, true);
}

void TalveroCore::GetAllModelList(std::vector<_ModelInfo_> &models)
{
    models.clear();
    CPublicData::getInstance()->getAllModelList(&models);
}

void TalveroCore::getModelList(MODEL_TYPE kind, std::vector<_ModelInfo_> &models)
{
    models.clear();
    CPublicData::getInstance()->getModelListByType(kind, &models);
}

bool TalveroCore::getModelByID(int modelId, _ModelInfo_ &model)
{
    return CPublicData::getInstance()->getModelByID(modelId, &model);
}

bool TalveroCore::getModelVerByID(int modelId, int versionId, _ModelVerInfo_ &version)
{
    return CPublicData::getInstance()->getModelVerByID(modelId, versionId, &version);
}

void TalveroCore::getModelVerSortByCreateTime(MODEL_TYPE kind, std::vector<_ModelVerInfo_> &versions)
{
    // Every cached version of the kind, newest first like every model list.
    versions.clear();
    std::vector<_ModelInfo_> models;
    CPublicData::getInstance()->getModelListByType(kind, &models);
    for (const _ModelInfo_ &model : models)
        versions.insert(versions.end(), model.versions.begin(), model.versions.end());
    sortNewestFirst(versions);
}

bool TalveroCore::CreatModel(std::string name, MODEL_TYPE kind, std::string phone, std::string description,
                             bool authorised, int &code, std::string &err)
{
    // The screens check the name; `code` is written only when a reply came.
    return CHttpClient::getInstance()->AddModelAPI(name, kind, phone, description, authorised, code, err) == 0;
}

bool TalveroCore::ModifyModel(int modelId, std::string name, std::string phone, std::string description,
                              std::string &err)
{
    return CHttpClient::getInstance()->ModifyModelAPI(modelId, name, phone, description, err) == 0;
}

bool TalveroCore::DelModel(int modelId, std::string &err)
{
    return CHttpClient::getInstance()->DelModelAPI(modelId, err) == 0;
}

bool TalveroCore::DelModelVer(int modelId, int versionId, std::string &err)
{
    return CHttpClient::getInstance()->DelModelVerAPI(modelId, versionId, err) == 0;
}

bool TalveroCore::EvaluateVideoModelAPI(_ModelVerInfo_ &version, _VideoModelEvaluateResult_ &result, std::string &err)
{
    return CHttpClient::getInstance()->EvaluateVideoModelAPI(version, result, err) == 0;
}

bool TalveroCore::GetCheckModelTagAPI(int versionId, std::vector<_BasicTag_> &tags, std::string &error)
{
    return CHttpClient::getInstance()->GetCheckModelTagAPI(versionId, tags, error) == 0;
}

bool TalveroCore::GetBlendModelTagAPI(int versionId, std::vector<_BlendOfBlendTag_> &tags, std::string &error)
{
    // The platform names the tree's nodes only; their ids stay empty.
    return CHttpClient::getInstance()->GetBlendModelTagAPI(versionId, tags, error) == 0;
}
