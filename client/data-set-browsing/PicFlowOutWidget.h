#pragma once

#include "data-set-browsing/ThumbnailFlow.h"

class singleviewpart;

// The picture page's thumbnails: the shared flow over singleviewpart, with
// the multi-selection of the batch deletion.
class PicFlowOutWidget : public ThumbnailFlow
{
    Q_OBJECT
public:
    // buildShown false: the shown thumbnails wait for
    // buildNextShownThumbnail(), for a page made in steps.
    explicit PicFlowOutWidget(QWidget *parent = nullptr, bool buildShown = true);

    void excuteShowPicTask(const QList<_DownloadPicInfo_> &list);
    void enqueuePicture(const _DownloadPicInfo_ &record);
    void setMultiSelectMode(bool on);
    void setThumbnailChecked(int PicID, bool selected);

    std::vector<singleviewpart *> thumbnails() const;

signals:
    void signalPartClicked(int PicID);
    void signalDeleteBtnClicked(int PicID);
    void signalMultiDeleteChoosed(bool IsSelected, int PicID);

public slots:
    void showPicIndfo(DownloadPicInfo &record);
    void showPicIndfoList(QList<_DownloadPicInfo_> list);
    void updateShowPicNumber(int number);

protected:
    QWidget *createThumbnail() override;
    void applyThumbnail(int index, const _DownloadPicInfo_ &record, const QImage &picture) override;
    void clearThumbnail(int index) override;

private:
    singleviewpart *part(int index) const;
};
