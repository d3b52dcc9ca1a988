// Pictures of data sets: their downloads, done by the download manager's threads.

#include "TalveroCore.h"

#include "workers/DownloadPicMgr.h"

bool TalveroCore::startDownloadPic(_DownloadPicParam_ &request, int &taskId)
{
    return DownloadPicMgr::getInstance()->startDownloadPic(request, taskId);
}

bool TalveroCore::downloadAssignedPositionPic(_DownloadPicParam_ &request, int &taskId)
{
    return DownloadPicMgr::getInstance()->downloadAssignedPositionPic(request, taskId);
}

void TalveroCore::stopDownloadPic()
{
    DownloadPicMgr::getInstance()->stopDownloadPic();
}
