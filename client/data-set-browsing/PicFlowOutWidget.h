#pragma once

#include "hub/CWorkThread.h"

#include "PictureDefine.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QWidget>

#include <atomic>
#include <mutex>
#include <vector>

class QFlowLayout;
class QThread;
class QTimer;
class singleviewpart;

// One page of pictures as a pool of 40 reused thumbnails. A page's records
// are distributed by a task of the global thread pool; pictures downloaded
// later are queued and applied once a second by a worker thread. Both only
// decide which thumbnail takes which record and read the picture; the
// thumbnails themselves are changed on the GUI thread, in the same order.
class PicFlowOutWidget : public QWidget, public CWorkThread
{
    Q_OBJECT
public:
    static constexpr int kPoolSize = 40;

    explicit PicFlowOutWidget(QWidget *parent = nullptr);
    ~PicFlowOutWidget() override;

    void stopShowTask();
    void resetAllThumbnails();
    void excuteShowPicTask(const QList<_DownloadPicInfo_> &list);
    void enqueuePicture(const _DownloadPicInfo_ &record);
    void setMultiSelectMode(bool on);
    void setThumbnailChecked(int PicID, bool selected);
    void stopWork() override;

    const std::vector<singleviewpart *> &thumbnails() const { return m_pool; }
    int shownNumber() const { return m_shownNumber; }
    // Waits (GUI thread) until the running batch fill has ended; for callers
    // that must see a whole page placed.
    void waitForFill();

signals:
    void signalPartClicked(int PicID);
    void signalDeleteBtnClicked(int PicID);
    void signalMultiDeleteChoosed(bool IsSelected, int PicID);

public slots:
    void showPicIndfo(DownloadPicInfo &record);
    void showPicIndfoList(QList<_DownloadPicInfo_> list);
    void updateShowPicNumber(int number);
    void updateQueue();

private:
    // What the deciding threads know of each thumbnail.
    struct Slot
    {
        int picID = 0;
        bool occupied = false;
        bool loaded = false;
    };

    void initWorker();
    void createThumbnails(int count);
    // Chooses the thumbnail for a record of a page (-1: dropped).
    int placeRecord(const _DownloadPicInfo_ &record);
    void updateThumbnail(const _DownloadPicInfo_ &record);
    bool resetSlots();
    // Hands a decision to the GUI thread.
    void post(int index, const _DownloadPicInfo_ &record, const QImage &picture, int generation);
    void postReset(int generation);
    void applyRecord(int index, const _DownloadPicInfo_ &record, const QImage &picture, int generation);
    void applyReset(int generation);
    void endWorker(int waitMs);

    QFlowLayout *m_layout = nullptr;
    std::vector<singleviewpart *> m_pool;
    int m_shownNumber = 10;
    QFuture<void> m_fillTask;
    std::mutex m_fillMutex;
    std::mutex m_thumbMutex;
    std::atomic<bool> m_show{true};
    std::atomic<bool> m_run{true};
    std::mutex m_queueMutex;
    QList<_DownloadPicInfo_> m_queue;
    QTimer *m_timer = nullptr;
    QThread *m_worker = nullptr;
    std::vector<Slot> m_slots;
    // Raised by every reset on the GUI thread, so that decisions taken for
    // an earlier page and still on their way are not applied.
    std::atomic<int> m_generation{0};
};
