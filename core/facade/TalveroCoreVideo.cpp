// Platform video: playback, frame extraction and the video marks.

#include "TalveroCore.h"

#include "CHttpClient.h"
#include "DataSetFileList.h"
#include "workers/CVideoManager.h"

// Passes playback and frame capture to CVideoManager, and mark and position requests to
// CHttpClient, where a result of 0 becomes true. GetDatasetVideoID instead picks the videos out of
// the data set's file list. No state is kept in these methods; what is playing is CVideoManager's
// concern, so pause, jump and stop name no video.
bool TalveroCore::playVideo(_DataSetVerInfo_ dataSet, _VideoInfo_ video, HWND window, _PlayVideoLocation_ position)
{
    return CVideoManager::getInstance()->playVideo(std::move(dataSet), std::move(video), window, position);
}

bool TalveroCore::getVideoCapture(_DataSetVerInfo_ dataSet, _VideoInfo_ video, _PlayVideoLocation_ position)
{
    return CVideoManager::getInstance()->captureVideo(std::move(dataSet), std::move(video), position);
}

void TalveroCore::pausePlay(bool pause)
{
    CVideoManager::getInstance()->pausePlay(pause);
}

void TalveroCore::jumpFramePlay(_PlayVideoLocation_ position)
{
    CVideoManager::getInstance()->jumpFramePlay(position);
}

void TalveroCore::stopPlay()
{
    CVideoManager::getInstance()->stopPlay();
}

bool TalveroCore::GetVideoAllMark(int dataSetId, _VideoInfo_ video, std::map<int, _SingleFrameMark_> &marks,
                                  std::string &errorText)
{
    // Marks and text of an earlier call are dropped before the query, so a failure cannot leave
    // another video's marks looking like this one's.
    marks.clear();
    errorText.clear();
    return CHttpClient::getInstance()->QueryVideoMarkAPI(dataSetId, std::move(video), marks, errorText) == 0;
}

bool TalveroCore::GetPlayVideoLocationAPI(int dataSetId, std::string videoId, int frameNo,
                                          _PlayVideoLocation_ &position)
{
    return CHttpClient::getInstance()->GetPlayVideoLocationAPI(dataSetId, std::move(videoId), frameNo, position) == 0;
}

void TalveroCore::GetDatasetVideoID(_DataSetVerInfo_ dataSet, std::vector<_VideoInfo_> &videos)
{
    // The list the video page reads, every page of it; none when a page
    // cannot be read. A picture set's files carry no video.
    videos.clear();
    std::vector<_DownloadPicInfo_> files;
    if (!DataSetFileList::listAll(dataSet, files))
        return;
    for (_DownloadPicInfo_ &file : files) {
        // An empty id marks a file without a video. The entry can be moved from because `files` is
        // local and not read again.
        if (!file.videoInfo.id.empty())
            videos.push_back(std::move(file.videoInfo));
    }
}

bool TalveroCore::MarkVideoBehavior(int dataSetId, std::string recordText, std::string &errorText)
{
    // Cleared first, so a text found here afterwards belongs to this call.
    errorText.clear();
    return CHttpClient::getInstance()->AddVideoMarkAPI(dataSetId, recordText, errorText) == 0;
}
