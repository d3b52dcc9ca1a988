// The facade's side of the upload pipeline: starting and stopping it, its
// progress, failed lists and re-uploads.
#include "TalveroCore.h"

#include "FacadeTexts.h"
#include "Tarnet.h"
#include "upload/UploadPicMgr.h"
#include "upload/UploadPicProcessMgr.h"

using namespace FacadeTexts;

void TalveroCore::startUploadPipeline()
{
    UploadPicProcessMgr *progress = UploadPicProcessMgr::getInstance();
    const auto type = Qt::ConnectionType(Qt::AutoConnection | Qt::UniqueConnection);
    connect(progress, &UploadPicProcessMgr::uploadProcess, this, &TalveroCore::SlotUploadPicProcess, type);
    connect(progress, &UploadPicProcessMgr::uploadFinish, this, &TalveroCore::SlotUploadPicFinished, type);
    UploadPicMgr::getInstance()->start(m_picNameFilters, m_videoNameFilters);
}

void TalveroCore::stopUploadPipeline()
{
    UploadPicMgr::getInstance()->stop();
}

bool TalveroCore::uploadsRunning(std::string &message)
{
    if (!UploadPicMgr::getInstance()->isBusy())
        return false;
    message = "仍有图片在上传";
    return true;
}

bool TalveroCore::queryUploadPicProcess(int &dataSetId, int &success, int &failed, int &total)
{
    UploadPicProcessMgr::getInstance()->getDataSetUploadProcess(dataSetId, success, failed, total);
    return true;
}

bool TalveroCore::queryUploadFailedPic(int dataSetId, std::vector<_UploadPicInfo_> &failed)
{
    failed.clear();
    UploadPicProcessMgr::getInstance()->getFailedPicList(dataSetId, failed);
    return true;
}

bool TalveroCore::reUploadFailedPic(int dataSetId, std::string &error)
{
    UploadPicProcessMgr::getInstance()->reUploadFailedPic(dataSetId);
    error.clear();
    return true;
}

void TalveroCore::SlotUploadPicProcess(int lDataSetID, int iSuccess, int iFailed, int iSum, bool bUploadSuccess)
{
    TARNET_LOG(TARNET_ERROR, kModule, "[UploadPicProcess]setID:%d, success:%d, failed:%d, sum:%d", lDataSetID, iSuccess,
               iFailed, iSum);
    emit uploadPicProcess(lDataSetID, iSuccess, iFailed, iSum, bUploadSuccess, false);
}

void TalveroCore::SlotUploadPicFinished(int lDataSetID, int iFailed, int iSum, bool bUploadSuccess)
{
    const int uploaded = iSum - iFailed;
    TARNET_LOG(TARNET_ERROR, kModule, "[UploadPicFinished]setID:%d, success:%d, failed:%d, sum:%d", lDataSetID,
               uploaded, iFailed, iSum);
    emit uploadPicProcess(lDataSetID, uploaded, iFailed, iSum, bUploadSuccess, true);
}
