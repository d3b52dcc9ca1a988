#pragma once

#include "data-set-browsing/ThumbnailFlow.h"

class singlevideopart;

// The video page's thumbnails: the shared flow over singlevideopart. At
// least 10 thumbnails stay visible, and a change of their number empties
// them all.
class VideoFlowOutWidegt : public ThumbnailFlow
{
    Q_OBJECT
public:
    static constexpr int kLeastShown = 10;

    explicit VideoFlowOutWidegt(QWidget *parent = nullptr);

    void excuteShowVideoTask(const QList<_DownloadPicInfo_> &list);
    // Hides the shown thumbnails beyond the first count: a short last page
    // would otherwise show empty tiles where it has no videos. The next
    // change of the shown number shows them again.
    void showOnlyPage(int count);
    void enqueueVideo(const _DownloadPicInfo_ &record);
    std::vector<singlevideopart *> thumbnails() const;

signals:
    void signalPartClicked(int PicID);
    void signalDeleteBtnClicked(int PicID);

public slots:
    void showVideoInfo(DownloadPicInfo &record);
    void showVideoInfoList(QList<_DownloadPicInfo_> list);
    void updateShowVideoNumber(int number);

protected:
    QWidget *createThumbnail() override;
    void applyThumbnail(int index, const _DownloadPicInfo_ &record, const QImage &picture) override;
    void clearThumbnail(int index) override;

private:
    singlevideopart *part(int index) const;
};
