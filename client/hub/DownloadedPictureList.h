#pragma once

#include "hub/DeletedTag.h"

#include "PictureDefine.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ShareWidget {
class PCFilePreviewWidget;
}

// The pictures of one downloaded list (one filter of one data set) as a list
// page receives them from the core's picture download, and the one worker
// that hands them to the page, paced and in order.
//
// How a page uses it:
//  1. It starts a download through CDataCenter and passes the data set id and
//     the task id the core gave back to setTask(); it passes every
//     `downloadPicRes` record (queued into the GUI thread) to offer(), which
//     keeps only the records of that data set and task.
//  2. Its show event calls startWorker(), its hide event stopWorker(), its
//     CWorkThread::stopWork() and destructor stopAndWait().
//  3. The worker takes the queued records one at a time, stores each under
//     its 1-based position and hands it to the GUI thread, where the steps of
//     one record run in the order the worker took them: with a strip
//     attached, the first record of a list rebuilds the strip (one item per
//     picture of the list, each with the loading picture) and every record
//     shows its picture on its item; then pictureArrived() is emitted, and
//     openingPictureArrived() for the record to open first (position 1, or
//     the opening position + 1).
//  4. clear() empties the list for a new opening or filter; steps of records
//     taken before it that have not reached the GUI thread are dropped.
//  5. A tag deleted from the data set (AISignalStation::tagDeleted) takes
//     its marks out of the records received and of those still to come from
//     the running download, as the platform took them out of its own.
//
// One worker per list: starting it while the previous one has not ended
// yet keeps that one instead of adding a second, and a stopped worker wakes
// at once from its pauses. The worker pauses `stepMs` after each record and
// waits up to `idleMs` on an empty queue (a new record wakes it).
//
// Threads: the public operations belong to the GUI thread (the worker is
// the only other thread, and it only reaches the received pictures and the
// queue, under the list's mutex); the record accessors are also safe from
// any thread.
class DownloadedPictureList : public QObject
{
    Q_OBJECT
public:
    struct Pacing
    {
        int idleMs = 2000;  // the longest wait on an empty queue
        int stepMs = 100;   // the pause after each record
    };

    // What deleteFlagged() did.
    struct DeletionResult
    {
        int requested = 0;        // flagged ids found
        int batches = 0;          // delete requests sent
        int failedBatches = 0;
        std::string firstError;   // the core's text of the first failed batch
        bool failed() const { return failedBatches > 0; }
    };
    // Deletes the given ids (joined by ",", their count) of the data set:
    // true on success, else false with the error text. The default goes to
    // CDataCenter::DeleteDataSetFile.
    using DeleteFunction = std::function<bool(int dataSetId, const std::string &ids, int count, std::string &error)>;

    static constexpr int kDeleteBatchSize = 50;
    // The picture items show until their picture arrives, and when it fails.
    static const char *const kLoadingPicture;
    static const char *const kFailedPicture;

    explicit DownloadedPictureList(QObject *parent = nullptr);
    ~DownloadedPictureList() override;

    void setPacing(const Pacing &pacing);
    // Optional: the strip whose items follow the list (see 3. above).
    void attachStrip(ShareWidget::PCFilePreviewWidget *strip);

    // ---- The current download ----
    void setTask(int dataSetId, int taskId);
    int dataSetId() const { return m_dataSetId; }
    int taskId() const { return m_taskId; }
    // The 0-based position of the picture to open when it arrives; -1 opens
    // position 1.
    void setOpeningPosition(int position) { m_openingPosition = position; }
    int openingPosition() const { return m_openingPosition; }
    // Stops the running download and starts the data set's list of the
    // picture state again from the 1-based startIndex on; the records of the
    // new download replace those at the same positions. False (no task) when
    // it cannot start.
    bool restartDownloadAt(int dataSetId, int picState, int startIndex);
    // Queues a record of the current download and wakes the worker; a record
    // of another data set or task is dropped (false).
    bool offer(const _DownloadPicInfo_ &record);

    // ---- The worker ----
    void startWorker();
    // Asks the worker to end; returns at once.
    void stopWorker();
    // Asks the worker to end and waits until every worker this list started
    // has ended.
    void stopAndWait();
    bool isWorkerRunning() const;
    // Workers of all lists that have not ended yet (for checks at exit).
    static int runningWorkers() { return s_runningWorkers; }

    // ---- The received pictures ----
    // Empties the received pictures and the queue; the total goes back to 0.
    void clear();
    // Number of pictures of the list, from the first record received; 0 before.
    int total() const;
    bool isEmpty() const;
    bool contains(int position) const;
    // A copy of the record at the 1-based position; an empty record when that
    // picture has not arrived.
    _DownloadPicInfo_ pictureAt(int position) const;
    // The records received, by position.
    std::map<int, _DownloadPicInfo_> pictures() const;
    // Replaces the marks of the record at the position, when it is stored.
    void updateMarks(int position, const std::vector<_PicMark_> &marks);

    // ---- Pictures flagged for deletion ----
    // Flags or unflags the first record (in position order) with that file
    // id; gives its position, 0 when none has it.
    int setDeleteFlag(const std::string &fileId, bool flagged);
    bool hasFlagged() const;
    // File ids of the flagged records, in position order.
    std::vector<std::string> flaggedIds() const;
    // Sends the flagged ids in batches of kDeleteBatchSize; a failed batch
    // does not stop the next. The ids of successful batches are unflagged;
    // those of failed batches stay flagged, so a later attempt sends them
    // again.
    DeletionResult deleteFlagged(int dataSetId, const DeleteFunction &remove = DeleteFunction());
    // Sends the ids in order, in batches of at most batchSize; a failed batch
    // does not stop the next. `deleted`, when given, receives the ids of the
    // batches the platform accepted.
    static DeletionResult deleteIds(int dataSetId, const std::vector<std::string> &ids, int batchSize,
                                    const DeleteFunction &remove = DeleteFunction(),
                                    std::vector<std::string> *deleted = nullptr);

signals:
    // GUI thread, in the order the worker took the records; first: the first
    // record of this list.
    void pictureArrived(const _DownloadPicInfo_ &record, bool first);
    // GUI thread: the record to open first has arrived (its position).
    void openingPictureArrived(int position);

private:
    void runWorker();
    // The worker's pause: false when the worker is to end. Called with the mutex held.
    bool pause(int ms, bool wakeOnRecord);
    void deliver(const _DownloadPicInfo_ &record, bool first, int generation);
    void dropDeletedTag(const DeletedTag &tag);

    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    // Guarded by m_mutex:
    QList<_DownloadPicInfo_> m_queue;
    std::map<int, _DownloadPicInfo_> m_pictures;
    int m_total = 0;
    bool m_stop = true;
    bool m_workerAlive = false;
    int m_generation = 0;

    // GUI thread only:
    QList<QFuture<void>> m_workers;
    QPointer<ShareWidget::PCFilePreviewWidget> m_strip;
    int m_dataSetId = -1;
    int m_taskId = -1;
    int m_openingPosition = -1;
    Pacing m_pacing;
    // The tags deleted from the data set since it was set: records the
    // download fetched before a deletion still name them.
    std::vector<DeletedTag> m_deletedTags;

    static std::atomic<int> s_runningWorkers;
};
