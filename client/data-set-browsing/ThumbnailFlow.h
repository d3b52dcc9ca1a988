#pragma once

#include "hub/CWorkThread.h"

#include "PictureDefine.h"

#include <QFuture>
#include <QImage>
#include <QList>
#include <QSize>
#include <QWidget>

#include <atomic>
#include <mutex>
#include <vector>

class QFlowLayout;
class QThread;
class QTimer;

// What the picture and video flows share: one page as a pool of 40 reused
// thumbnails. A page's records are distributed by a task of the global
// thread pool; records downloaded later are queued and applied once a
// second by a worker thread. Both only decide which thumbnail takes which
// record and read the picture off the GUI thread; the thumbnails themselves
// are changed on the GUI thread, in the order of the decisions.
class ThumbnailFlow : public QWidget, public CWorkThread
{
    Q_OBJECT
public:
    static constexpr int kPoolSize = 40;

    ~ThumbnailFlow() override;

    void stopShowTask();
    void resetAllThumbnails();
    void stopWork() override;
    int shownNumber() const { return m_shownNumber; }
    // For a flow made with its thumbnails to be built later: builds the next
    // of the thumbnails shown at first; false once they all exist.
    bool buildNextShownThumbnail();
    // Waits (GUI thread) until the running batch fill has ended; for callers
    // that must see a whole page placed.
    void waitForFill();
    // Reads a picture file and scales it into size; null when unreadable.
    // Safe on any thread.
    static QImage loadScaled(const QString &path, const QSize &size);
    // The picture in the format a pixmap keeps it in (opaque: RGB32, with
    // alpha: premultiplied ARGB32), so that making the pixmap on the GUI
    // thread copies nothing. Safe on any thread.
    static QImage readyForScreen(QImage image);
    // How many times a thumbnail was changed off the GUI thread since the
    // program started; thumbnails are widgets, so this must stay 0.
    static int offGuiThreadChanges() { return s_offGuiThreadChanges; }

protected:
    // pictureSize: what pictures are scaled into before they reach a
    // thumbnail.
    ThumbnailFlow(const QSize &pictureSize, QWidget *parent);

    // Sizes the pool; derived constructors call it once. Only the
    // thumbnails shown at first are built here: the others are built when a
    // page first shows or fills them, so that opening the page does not wait
    // for thumbnails nobody sees yet. Without buildShown even those wait for
    // buildNextShownThumbnail() (or their first use), so that a page made in
    // steps builds them one at a time, once the flow is in its place.
    void createThumbnails(int count, bool buildShown = true);
    virtual QWidget *createThumbnail() = 0;
    // GUI thread: give a thumbnail its record, with the picture already read.
    virtual void applyThumbnail(int index, const _DownloadPicInfo_ &record, const QImage &picture) = 0;
    virtual void clearThumbnail(int index) = 0;

    void startFill(const QList<_DownloadPicInfo_> &list);
    void enqueue(const _DownloadPicInfo_ &record);
    // Shows the first max(number, least) thumbnails; 0 and numbers above
    // the pool are ignored. With reset every thumbnail is emptied too.
    void setShownNumber(int number, int least, bool reset);
    // Places a record right away on the calling (GUI) thread.
    void placeNow(const _DownloadPicInfo_ &record);
    // Resets wait for the bookkeeping lock instead of giving up when it is
    // taken.
    void setResetWaits(bool waits) { m_resetWaits = waits; }
    // GUI thread; builds the thumbnail (and those before it) when needed.
    QWidget *thumbnailAt(int index) const
    {
        buildThumbnails(index + 1);
        return m_pool[index];
    }
    // The thumbnails built so far; the others hold no record.
    int poolSize() const { return static_cast<int>(m_pool.size()); }
    // The whole pool as the derived flow's thumbnail type (builds it).
    template <class Part>
    std::vector<Part *> poolAs() const
    {
        buildThumbnails(m_poolCapacity);
        std::vector<Part *> list;
        for (int i = 0; i < poolSize(); ++i)
            list.push_back(static_cast<Part *>(thumbnailAt(i)));
        return list;
    }
    // The bookkeeping lock, for derived operations that walk the pool.
    std::mutex &thumbMutex() { return m_thumbMutex; }
    bool running() const { return m_run; }
    // Counts a thumbnail change made off the GUI thread.
    static void noteThumbnailChange();

protected slots:
    void fillList(QList<_DownloadPicInfo_> list);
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
    // GUI thread: builds thumbnails until `count` exist (at most the pool's size).
    void buildThumbnails(int count) const;
    // Chooses the thumbnail for a record of a page (-1: dropped).
    int placeRecord(const _DownloadPicInfo_ &record);
    // Chooses the waiting thumbnail of a downloaded record (-1: dropped).
    int decideThumbnail(const _DownloadPicInfo_ &record);
    bool resetSlots();
    void post(int index, const _DownloadPicInfo_ &record, const QImage &picture, int generation);
    void postReset(int generation);
    void applyRecord(int index, const _DownloadPicInfo_ &record, const QImage &picture, int generation);
    void applyReset(int generation);
    void endWorker(int waitMs);
    // Drains the queue on the worker right away when no drain ran in the
    // last second, so that a page's pictures need not wait for the tick.
    void scheduleDrain();
    static std::atomic<int> s_offGuiThreadChanges;

    QSize m_pictureSize;
    QFlowLayout *m_layout = nullptr;
    // Built on demand by const accessors, always on the GUI thread.
    mutable std::vector<QWidget *> m_pool;
    int m_poolCapacity = 0;
    int m_shownNumber = 10;
    // The shown thumbnails are still to be built one at a time.
    bool m_buildLater = false;
    bool m_resetWaits = false;
    QFuture<void> m_fillTask;
    std::mutex m_fillMutex;
    std::mutex m_thumbMutex;
    std::atomic<bool> m_show{true};
    std::atomic<bool> m_run{true};
    std::mutex m_queueMutex;
    // Held by the worker while it drains; stopping a page waits for the
    // record in hand instead of for the worker thread.
    std::mutex m_drainMutex;
    std::atomic<bool> m_drainScheduled{false};
    std::atomic<qint64> m_lastDrainMs{-1};
    QList<_DownloadPicInfo_> m_queue;
    QTimer *m_timer = nullptr;
    QThread *m_worker = nullptr;
    std::vector<Slot> m_slots;
    // Raised by every reset on the GUI thread, so that decisions taken for
    // an earlier page and still on their way are not applied.
    std::atomic<int> m_generation{0};
};
