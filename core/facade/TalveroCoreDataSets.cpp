// Data sets: the platform's lists, their changes and the cached records.

#include "TalveroCore.h"

#include "CHttpClient.h"
#include "CPublicData.h"
#include "FacadeTexts.h"
#include "Tarnet.h"

#include <map>

using namespace FacadeTexts;

namespace {

constexpr int kDataSetPageSize = 50;

// Every page of one kind and nature, appended to `dataSets`; false when a
// page could not be read (what came before it stays appended).
bool readAllDataSetPages(DATASET_TYPE type, _DataSetNature_ nature, std::vector<_DataSetVerInfo_> &dataSets)
{
    int pageCount = 1;
    for (int page = 1; page <= pageCount; ++page) {
        if (CHttpClient::getInstance()->GetDataSetListAPI(type, page, kDataSetPageSize, nature, pageCount, dataSets) !=
            0)
            return false;
    }
    return true;
}

}  // namespace

void TalveroCore::getDataSetList(DATASET_TYPE type, DATASET_BIRD_TYPE subType, std::vector<_DataSetVerInfo_> &list,
                                 _DataSetNature_ nature)
{
    const _DataSetNature_ otherNature =
        nature == DATASET_NATURE_TRAIN ? DATASET_NATURE_CHECK : DATASET_NATURE_TRAIN;
    std::vector<_DataSetVerInfo_> asked;
    std::vector<_DataSetVerInfo_> other;
    const bool complete = readAllDataSetPages(type, nature, asked) && readAllDataSetPages(type, otherNature, other);

    // A data set with an upload under way keeps the state and counts that
    // only this client knows.
    CPublicData *cache = CPublicData::getInstance();
    std::vector<_DataSetVerInfo_> cached;
    cache->getDataSetsOfType(type, &cached);
    std::map<int, const _DataSetVerInfo_ *> cachedById;
    for (const _DataSetVerInfo_ &record : cached)
        cachedById[record.dataSetID] = &record;
    for (std::vector<_DataSetVerInfo_> *fresh : {&asked, &other}) {
        for (_DataSetVerInfo_ &record : *fresh) {
            const auto found = cachedById.find(record.dataSetID);
            if (found == cachedById.end() || found->second->uploadState == UPLOAD_STATE_NONE)
                continue;
            record.uploadState = found->second->uploadState;
            std::copy(std::begin(found->second->uploadingCounts), std::end(found->second->uploadingCounts),
                      std::begin(record.uploadingCounts));
            std::copy(std::begin(found->second->lastUploadCounts), std::end(found->second->lastUploadCounts),
                      std::begin(record.lastUploadCounts));
        }
    }

    // The sub-kind sorts mixed data sets only; other kinds carry none that
    // the screens ask for.
    for (const _DataSetVerInfo_ &record : asked) {
        if (type != DATASET_BLEND || record.hybridType == subType)
            list.push_back(record);
    }
    if (!complete) {
        // A list cut short by a failed page must not replace the cache.
        TARNET_LOG(TARNET_ERROR, kModule, "data set list of kind %d not refreshed: a page failed", int(type));
        return;
    }
    std::vector<_DataSetVerInfo_> all = std::move(asked);
    all.insert(all.end(), other.begin(), other.end());
    cache->setDataSetList(type, std::move(all));
}

bool TalveroCore::getDataSetByID(int id, _DataSetVerInfo_ &record)
{
    return CPublicData::getInstance()->getDataSetByID(id, &record);
}

bool TalveroCore::CreateDataSet(std::string name, DATASET_TYPE type, DATASET_BIRD_TYPE subType,
                                _DataSetNature_ nature, _DataSetVerInfo_ &record, int &code, std::string &error)
{
    return CHttpClient::getInstance()->AddDataSetAPI(name, type, subType, nature, record, code, error) == 0;
}

bool TalveroCore::ModifyDataSet(int id, std::string name, std::string &error)
{
    return CHttpClient::getInstance()->ModifyDataSetAPI(id, name, error) == 0;
}

bool TalveroCore::DeleteDataSet(int id, std::string &error)
{
    if (!CPublicData::getInstance()->getDataSetByID(id, nullptr)) {
        error = "没有该数据集";
        return false;
    }
    return CHttpClient::getInstance()->DelDataSetAPI(id, error) == 0;
}

bool TalveroCore::ModifyDateSetMarkTypeAPI(int, MARKTYPE)
{
    return false;
}

bool TalveroCore::GetDateSetPicInfoAPI(int, _DataSetPicInfo_ &)
{
    return false;
}

void TalveroCore::GetContrastSencePicAPI(int, std::string, _DataSetPicInfo_ &) {}

bool TalveroCore::DeleteDataSetFile(int, std::string, int, std::string &error)
{
    return notBuilt(error);
}

void TalveroCore::BatchDeleteFileByMarkFile(_DataSetVerInfo_, std::string) {}

bool TalveroCore::startDataSetQualityAnalysis(int, std::string &error)
{
    return notBuilt(error);
}

bool TalveroCore::queryQualityAnalysis(int, _DataSetQualityAnalysis_ &, std::string &error)
{
    return notBuilt(error);
}
