// Pictures of data sets: downloads and marks.

#include "TalveroCore.h"

#include "CHttpClient.h"
#include "CPublicData.h"
#include "FacadeTexts.h"
#include "Tarnet.h"

using namespace FacadeTexts;

bool TalveroCore::startDownloadPic(_DownloadPicParam_ &, int &taskId)
{
    // The id is set even though the call refuses, so a caller that reads it before the result
    // finds -1 and not an uninitialised value.
    taskId = -1;
    return false;
}

bool TalveroCore::downloadAssignedPositionPic(_DownloadPicParam_ &, int &taskId)
{
    // Same answer as startDownloadPic: a defined id of -1 together with false.
    taskId = -1;
    return false;
}

// Neither start method above begins a task, so there is nothing to end.
void TalveroCore::stopDownloadPic() {}

bool TalveroCore::MarkDataSetPic(int, DATASET_TYPE, _DownloadPicInfo_ &, std::string &error)
{
    // Both the result and the error text come from notBuilt; picture and marks stay untouched.
    return notBuilt(error);
}

bool TalveroCore::MarkMultiClassify(int, std::string, std::vector<_PicMarkInfo_> &, std::string &error)
{
    return notBuilt(error);
}

bool TalveroCore::MarkContrastPic(int, std::string, std::string, std::string, std::string)
{
    return false;
}

bool TalveroCore::GetPicMarkInfoAPI(_DownloadPicInfo_ &, DATASET_TYPE, DATASET_BIRD_TYPE)
{
    return false;
}

bool TalveroCore::GetPicMarkInfoExAPI(_DownloadPicInfo_ &)
{
    return false;
}

bool TalveroCore::GetOCRPicMarkInfoAPI(_DownloadPicInfo_ &)
{
    return false;
}

bool TalveroCore::GetMultiClassifyMarkInfoAPI(_DownloadPicInfo_ &)
{
    return false;
}

