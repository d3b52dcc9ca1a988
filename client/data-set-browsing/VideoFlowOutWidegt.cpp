/*
 * Fits the shared thumbnail flow to video tiles. The base class keeps the pool and the queue; the
 * overrides here create a tile, put a record with its cover on it, or empty it. The other methods
 * hand lists and single records on to the base under the names the video page uses.
 */
#include "data-set-browsing/VideoFlowOutWidegt.h"

#include "hub/ClientConstants.h"

#include "data-set-browsing/singleviewpart.h"
#include "data-set-browsing/singlevideopart.h"

#include "Tarnet.h"

#include <algorithm>

VideoFlowOutWidegt::VideoFlowOutWidegt(QWidget *parent)
    : ThumbnailFlow(singleviewpart::pictureSize(), parent)
{
    setObjectName(QStringLiteral("VideoFlowOutWidegt"));
    // The page empties the thumbnails between pages; that must not be lost
    // to a worker holding the bookkeeping for a moment.
    setResetWaits(true);
    // Must run in this constructor: a virtual call made from the base constructor would not reach
    // the createThumbnail override below.
    createThumbnails(kPoolSize);
    updateShowVideoNumber(kLeastShown);
}

QWidget *VideoFlowOutWidegt::createThumbnail()
{
    auto *thumbnail = new singlevideopart;
    connect(thumbnail, &singlevideopart::signalPartClicked, this, &VideoFlowOutWidegt::signalPartClicked);
    connect(thumbnail, &singlevideopart::signalDeleteBtnClicked, this, &VideoFlowOutWidegt::signalDeleteBtnClicked);
    return thumbnail;
}

singlevideopart *VideoFlowOutWidegt::part(int index) const
{
    // The cast holds because createThumbnail puts nothing but singlevideopart into the pool.
    return static_cast<singlevideopart *>(thumbnailAt(index));
}

std::vector<singlevideopart *> VideoFlowOutWidegt::thumbnails() const
{
    return poolAs<singlevideopart>();
}

void VideoFlowOutWidegt::applyThumbnail(int index, const _DownloadPicInfo_ &record, const QImage &picture)
{
    part(index)->setVideoInfo(record, picture);
}

void VideoFlowOutWidegt::clearThumbnail(int index)
{
    part(index)->resetVideoInfo();
}

void VideoFlowOutWidegt::updateShowVideoNumber(int number)
{
    setShownNumber(number, kLeastShown, true);
}

void VideoFlowOutWidegt::excuteShowVideoTask(const QList<_DownloadPicInfo_> &list)
{
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] excuteShowPicTask Begin", "VideoFlowOutWidegt::excuteShowVideoTask",
              __LINE__);
    startFill(list);
}

void VideoFlowOutWidegt::showOnlyPage(int count)
{
    // The count is held between 0 and the shown number. With 20 tiles shown and a count of 7,
    // tiles 0 to 6 stay visible; a negative count hides them all. The shown number itself is not
    // changed.
    const int filled = std::min(shownNumber(), std::max(0, count));
    for (int i = 0; i < poolSize(); ++i)
        thumbnailAt(i)->setVisible(i < filled);
}

void VideoFlowOutWidegt::showVideoInfoList(QList<_DownloadPicInfo_> list)
{
    fillList(list);
}

void VideoFlowOutWidegt::showVideoInfo(DownloadPicInfo &record)
{
    placeNow(record);
}

void VideoFlowOutWidegt::enqueueVideo(const _DownloadPicInfo_ &record)
{
    enqueue(record);
}
