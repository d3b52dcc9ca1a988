/*
 * Specialises ThumbnailFlow for singleviewpart thumbnails. The overrides create, fill and clear
 * one thumbnail, the list methods pass records on to the base, and the thumbnails' signals are
 * re-emitted by this widget. The two selection methods walk the pool themselves under the base's
 * thumbnail mutex.
 */
#include "data-set-browsing/PicFlowOutWidget.h"

#include "hub/ClientConstants.h"

#include "data-set-browsing/singleviewpart.h"

#include "Tarnet.h"

PicFlowOutWidget::PicFlowOutWidget(QWidget *parent, bool buildShown)
    : ThumbnailFlow(singleviewpart::pictureSize(), parent)
{
    setObjectName(QStringLiteral("PicFlowOutWidget"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("PicFlowOutWidget"));
    // Called here because a base constructor could not yet reach this class's createThumbnail
    // override.
    createThumbnails(kPoolSize, buildShown);
    updateShowPicNumber(10);
}

QWidget *PicFlowOutWidget::createThumbnail()
{
    auto *thumbnail = new singleviewpart;
    connect(thumbnail, &singleviewpart::signalPartClicked, this, &PicFlowOutWidget::signalPartClicked);
    connect(thumbnail, &singleviewpart::signalDeleteBtnClicked, this, &PicFlowOutWidget::signalDeleteBtnClicked);
    connect(thumbnail, &singleviewpart::signalMultiDeleteChoosed, this, &PicFlowOutWidget::signalMultiDeleteChoosed);
    return thumbnail;
}

singleviewpart *PicFlowOutWidget::part(int index) const
{
    // The unchecked cast relies on createThumbnail making nothing but singleviewpart objects.
    return static_cast<singleviewpart *>(thumbnailAt(index));
}

std::vector<singleviewpart *> PicFlowOutWidget::thumbnails() const
{
    return poolAs<singleviewpart>();
}

void PicFlowOutWidget::applyThumbnail(int index, const _DownloadPicInfo_ &record, const QImage &picture)
{
    part(index)->setPicInfo(record, picture);
}

void PicFlowOutWidget::clearThumbnail(int index)
{
    part(index)->resetPicInfo();
}

void PicFlowOutWidget::updateShowPicNumber(int number)
{
    setShownNumber(number, 1, false);
}

void PicFlowOutWidget::excuteShowPicTask(const QList<_DownloadPicInfo_> &list)
{
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] excuteShowPicTask Begin", "PicFlowOutWidget::excuteShowPicTask",
              __LINE__);
    startFill(list);
}

void PicFlowOutWidget::showPicIndfoList(QList<_DownloadPicInfo_> list)
{
    fillList(list);
}

void PicFlowOutWidget::showPicIndfo(DownloadPicInfo &record)
{
    placeNow(record);
}

void PicFlowOutWidget::enqueuePicture(const _DownloadPicInfo_ &record)
{
    enqueue(record);
}

void PicFlowOutWidget::setMultiSelectMode(bool on)
{
    noteThumbnailChange();
    // The mutex is tried, not waited for; if it is taken, this call changes no thumbnail.
    std::unique_lock<std::mutex> lock(thumbMutex(), std::try_to_lock);
    if (!lock.owns_lock())
        return;
    for (int i = 0; i < poolSize(); ++i) {
        // Ends the walk early once the flow is no longer running; thumbnails already visited keep
        // the new mode.
        if (!running())
            return;
        if (part(i)->isLoaded())
            part(i)->setMultiSelectMode(on);
    }
}

void PicFlowOutWidget::setThumbnailChecked(int PicID, bool selected)
{
    noteThumbnailChange();
    std::unique_lock<std::mutex> lock(thumbMutex(), std::try_to_lock);
    if (!lock.owns_lock())
        return;
    for (int i = 0; i < poolSize(); ++i) {
        if (!running())
            return;
        if (part(i)->isLoaded() && part(i)->picID() == PicID) {
            // Released before setChecked so that whatever the check change sets off does not meet
            // a mutex still held by this call.
            lock.unlock();
            part(i)->setChecked(selected);
            return;
        }
    }
}
