// Data sets: the platform's lists, their changes and the cached records.

#include "TalveroCore.h"

#include "CHttpClient.h"
#include "CPublicData.h"
#include "FacadeTexts.h"
#include "Tarnet.h"
#include "upload/CMarkFileReader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <set>


using namespace FacadeTexts;

namespace {

// Every page of one kind and nature, appended to `dataSets`; false when a
// page could not be read (what came before it stays appended).
bool readAllDataSetPages(DATASET_TYPE type, _DataSetNature_ nature, std::vector<_DataSetVerInfo_> &dataSets)
{
    int pageCount = 1;
    for (int page = 1; page <= pageCount; ++page) {
        if (CHttpClient::getInstance()->GetDataSetListAPI(type, page, CHttpClient::kDataSetPageSize, nature,
                                                          pageCount, dataSets) != 0)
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
    CPublicData *cache = CPublicData::getInstance();
    const std::uint64_t readStart = cache->startDataSetListRead();
    const bool complete = readAllDataSetPages(type, nature, asked) && readAllDataSetPages(type, otherNature, other);

    // A data set with an upload under way keeps the state and counts that
    // only this client knows.
    const size_t askedCount = asked.size();
    std::vector<_DataSetVerInfo_> all = std::move(asked);
    all.insert(all.end(), other.begin(), other.end());
    if (complete)
        cache->setDataSetListKeepingUploads(type, &all, readStart);
    else
        cache->keepDataSetUploads(type, &all);  // a list cut short by a failed page must not replace the cache

    // The sub-kind sorts mixed data sets only; other kinds carry none that
    // the screens ask for.
    for (size_t i = 0; i < askedCount; ++i) {
        if (type != DATASET_BLEND || all[i].hybridType == subType)
            list.push_back(all[i]);
    }
    if (!complete)
        TARNET_LOG(TARNET_ERROR, kModule, "data set list of kind %d not refreshed: a page failed", int(type));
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

bool TalveroCore::ModifyDateSetMarkTypeAPI(int id, MARKTYPE shape)
{
    // The platform refuses while the data set has marked or waiting pictures.
    return CHttpClient::getInstance()->ModifyDateSetMarkTypeAPI(id, shape) == 0;
}

bool TalveroCore::GetDateSetPicInfoAPI(int dataSetId, _DataSetPicInfo_ &info)
{
    // Read into a copy: a failed request leaves the caller's counts as they were.
    _DataSetPicInfo_ counts = info;
    if (CHttpClient::getInstance()->GetDateSetPicInfoAPI(dataSetId, counts) != 0)
        return false;
    info = counts;
    return true;
}

void TalveroCore::GetContrastSencePicAPI(int dataSetId, std::string sceneId, _DataSetPicInfo_ &info)
{
    constexpr int kFirstPage = 1;
    constexpr int kPageSize = 10;
    // List filters: 0 any state, 1 marked, 2 unmarked.
    constexpr int kAnyState = 0;
    constexpr int kMarked = 1;
    constexpr int kUnmarked = 2;
    constexpr int kBackground = 1;
    constexpr int kForeground = 2;

    _DataSetVerInfo_ dataSet;
    if (!CPublicData::getInstance()->getDataSetByID(dataSetId, &dataSet)) {
        dataSet.dataSetID = dataSetId;
        dataSet.dataSetType = DATASET_IMAGE_CONTRAST;
    }
    // Only the totals matter; a failed list leaves its count unchanged.
    const auto total = [&](int markState, int imgType, int &count) {
        std::vector<_DownloadPicInfo_> page;
        int listTotal = 0;
        int pageCount = 0;
        if (CHttpClient::getInstance()->QueryVideoAPI(dataSet, sceneId, markState, kFirstPage, kPageSize, imgType,
                                                      page, listTotal, pageCount) == 0)
            count = listTotal;
    };
    total(kAnyState, kBackground, info.bgImgNum);
    total(kMarked, kForeground, info.validLabelFileNum);
    total(kUnmarked, kForeground, info.noLabelFileNum);
    info.fgImgNum = info.validLabelFileNum + info.noLabelFileNum;
}

bool TalveroCore::DeleteDataSetFile(int dataSetId, std::string ids, int count, std::string &error)
{
    // The endpoint lowers the cached file count by `count` on success.
    return CHttpClient::getInstance()->DeleteVideoAPI(dataSetId, ids, count, error) == 0;
}

void TalveroCore::BatchDeleteFileByMarkFile(_DataSetVerInfo_ dataSet, std::string jsonPath)
{
    runJob([dataSet, jsonPath] {
        constexpr int kListPageSize = 100;
        constexpr int kDeleteBatch = 50;
        // The names the annotation file lists, by their last path part (the
        // platform keeps file names without folders).
        QFile file(QString::fromStdString(jsonPath));
        QJsonArray frames;
        if (!file.open(QIODevice::ReadOnly)
            || CMarkFileReader::parseBytes(file.readAll(), CPublicData::getInstance()->getMarkFileKey(), frames)
                   != CMarkFileReader::Ok) {
            TARNET_LOG(TARNET_ERROR, kModule, "标注文件读取失败:%s", jsonPath.c_str());
            return;
        }
        std::set<std::string> names;
        for (const QJsonValue &element : frames) {
            const QJsonObject frame = element.toObject().value(QStringLiteral("value")).toObject();
            const QString name = frame.value(QStringLiteral("FrameNum")).toString();
            if (!name.isEmpty())
                names.insert(name.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1).toStdString());
        }
        if (names.empty())
            return;

        // Every page first, then the deletions: deleting while paging would
        // shift the pages under the listing.
        std::vector<std::string> ids;
        int pageCount = 1;
        for (int page = 1; page <= pageCount; ++page) {
            std::vector<_DownloadPicInfo_> files;
            int total = 0;
            if (CHttpClient::getInstance()->QueryVideoAPI(dataSet, std::string(), 0, page, kListPageSize, 0, files,
                                                          total, pageCount) != 0) {
                TARNET_LOG(TARNET_ERROR, kModule, "data set %d: file list page %d failed, nothing deleted",
                           dataSet.dataSetID, page);
                return;
            }
            for (const _DownloadPicInfo_ &picture : files) {
                if (names.count(picture.imgName))
                    ids.push_back(picture.fileID);
            }
        }
        for (std::size_t start = 0; start < ids.size(); start += kDeleteBatch) {
            const std::size_t end = std::min(ids.size(), start + kDeleteBatch);
            std::string joined;
            for (std::size_t i = start; i < end; ++i)
                joined += (i == start ? "" : ",") + ids[i];
            std::string error;
            if (CHttpClient::getInstance()->DeleteVideoAPI(dataSet.dataSetID, joined, int(end - start), error) != 0)
                TARNET_LOG(TARNET_ERROR, kModule, "data set %d: deleting %d files failed: %s", dataSet.dataSetID,
                           int(end - start), error.c_str());
        }
    });
}

bool TalveroCore::startDataSetQualityAnalysis(int dataSetId, std::string &error)
{
    return CHttpClient::getInstance()->DataSetQualityAnalysisAPI(dataSetId, error) == 0;
}

bool TalveroCore::queryQualityAnalysis(int dataSetId, _DataSetQualityAnalysis_ &analysis, std::string &error)
{
    CHttpClient *client = CHttpClient::getInstance();
    const bool read = client->QueryQualityAnalysisAPI(dataSetId, analysis, error) == 0;

    // The counts beside the analysis are read whatever its outcome.
    GetDateSetPicInfoAPI(dataSetId, analysis.picInfo);
    _DataSetVerInfo_ dataSet;
    if (!CPublicData::getInstance()->getDataSetByID(dataSetId, &dataSet))
        dataSet.dataSetID = dataSetId;
    analysis.labelStats.clear();
    analysis.totalTargetNum = 0;
    if (dataSet.dataSetType == DATASET_OCR) {
        const _DataSetPicInfo_ &counts = analysis.picInfo;
        analysis.totalTargetNum = counts.validLabelFileNum + counts.noLabelFileNum + counts.waitConfirmFileNum;
        return read;
    }
    _DataSetTagInfo_ tags;
    if (client->GetDataSetTagListAPI(dataSet, tags) != 0)
        return read;
    const auto addStat = [&analysis](const _BasicTag_ &tag) -> _QualityLabelStat_ & {
        _QualityLabelStat_ stat;
        stat.name = tag.tagName;
        stat.count = tag.fileNum;
        analysis.totalTargetNum += tag.fileNum;
        analysis.labelStats.push_back(stat);
        return analysis.labelStats.back();
    };
    for (const _BlendOfBlendTag_ &top : tags.blendTags) {
        _QualityLabelStat_ &stat = addStat(top);
        for (const _ClassifyOfBlendTag_ &tag : top.tags)
            stat.subCounts[tag.tagName] = tag.fileNum;
    }
    for (const _ClassifyOfBlendTag_ &tag : tags.classifyTags) {
        _QualityLabelStat_ &stat = addStat(tag);
        for (const _BasicTag_ &item : tag.items)
            stat.subCounts[item.tagName] = item.fileNum;
    }
    for (const _BasicTag_ &tag : tags.basicTags)
        addStat(tag).subCounts["目标数"] = tag.fileNum;
    return read;
}
