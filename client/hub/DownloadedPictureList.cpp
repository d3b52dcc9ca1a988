/*
 * Queues downloaded picture records, moves them one by one into a map by position on a pool
 * thread, and passes each on to the GUI thread for the strip and the signals. offer() fills the
 * queue, runWorker() empties it and deliver() shows the result. One mutex guards the queue, the
 * map, the total, the generation and the worker flags; the task ids, the deleted tags and the
 * strip pointer are used without it. setTask() has to come before offer(), which refuses records
 * of another task.
 */
#include "hub/DownloadedPictureList.h"

#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/widgets/PCFilePreviewWidget.h"

#include "Tarnet.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QPixmap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

const char *const DownloadedPictureList::kLoadingPicture = ":/picture/Resources/picture/default_pic_M_B.png";
const char *const DownloadedPictureList::kFailedPicture = ":/picture/Resources/picture/default_fail_s.png";

std::atomic<int> DownloadedPictureList::s_runningWorkers{0};

DownloadedPictureList::DownloadedPictureList(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<_DownloadPicInfo_>();
    connect(AISignalStation::instance(), &AISignalStation::tagDeleted, this, &DownloadedPictureList::dropDeletedTag);
}

DownloadedPictureList::~DownloadedPictureList()
{
    // The worker's function holds a bare pointer to this object, so it must have ended before the
    // members go.
    stopAndWait();
}

void DownloadedPictureList::setPacing(const Pacing &pacing)
{
    QMutexLocker lock(&m_mutex);
    m_pacing = pacing;
}

void DownloadedPictureList::attachStrip(ShareWidget::PCFilePreviewWidget *strip)
{
    m_strip = strip;
}

void DownloadedPictureList::setTask(int dataSetId, int taskId)
{
    // A new task on the same set keeps the deleted tags, so offer() goes on stripping their marks.
    if (dataSetId != m_dataSetId)
        m_deletedTags.clear();
    m_dataSetId = dataSetId;
    m_taskId = taskId;
}

bool DownloadedPictureList::restartDownloadAt(int dataSetId, int picState, int startIndex)
{
    CDataCenter *center = CDataCenter::instance();
    center->stopDownloadPic();
    // With the task id at -1, offer() refuses every record until the new id is known, and goes on
    // refusing if the request fails.
    setTask(dataSetId, -1);
    _DownloadPicParam_ request;
    request.dataSetID = dataSetId;
    request.PicState = picState;
    request.startIndex = startIndex;
    int taskId = -1;
    if (!center->downloadAssignedPositionPic(request, taskId)) {
        TARNET_LOG(TARNET_ERROR, kModule, "can not dowload pics");
        return false;
    }
    setTask(dataSetId, taskId);
    TARNET_LOG(TARNET_INFO, kModule, "start dowload pics");
    return true;
}

bool DownloadedPictureList::offer(const _DownloadPicInfo_ &record)
{
    // A record with task id -1 would equal an unset m_taskId; the last test refuses it.
    if (record.dataSetID != m_dataSetId || record.taskId != m_taskId || m_taskId < 0)
        return false;
    _DownloadPicInfo_ current = record;
    // A record may have been fetched before the tag was deleted. m_deletedTags has no lock, so
    // offer(), setTask() and dropDeletedTag() must run on one thread.
    for (const DeletedTag &tag : m_deletedTags)
        tag.dropFrom(current.marks);
    QMutexLocker lock(&m_mutex);
    m_queue.append(current);
    m_wake.wakeAll();
    return true;
}

// ---- The worker ----------------------------------------------------------------

void DownloadedPictureList::startWorker()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stop = false;
        // A worker that has not left its loop yet sees the cleared flag and
        // goes on: never a second one beside it.
        if (m_workerAlive)
            return;
        m_workerAlive = true;
    }
    // Ended workers need no waiting any more.
    m_workers.erase(std::remove_if(m_workers.begin(), m_workers.end(),
                                   [](const QFuture<void> &worker) { return worker.isFinished(); }),
                    m_workers.end());
    // Counted before the pool starts it, so a worker still waiting for a pool thread counts too;
    // runWorker() takes it off at its end.
    ++s_runningWorkers;
    m_workers.append(QtConcurrent::run([this]() { runWorker(); }));
}

void DownloadedPictureList::stopWorker()
{
    QMutexLocker lock(&m_mutex);
    m_stop = true;
    // pause() sleeps on m_wake for both the idle wait and the step wait, so this cuts either
    // short.
    m_wake.wakeAll();
}

void DownloadedPictureList::stopAndWait()
{
    // stopWorker() has let go of the mutex when it returns. Waiting with it held would hang, as
    // the worker needs it to leave its loop.
    stopWorker();
    for (QFuture<void> &worker : m_workers)
        worker.waitForFinished();
    m_workers.clear();
}

bool DownloadedPictureList::isWorkerRunning() const
{
    QMutexLocker lock(&m_mutex);
    return m_workerAlive;
}

// Call with m_mutex held; wait() releases it during the sleep, so offer() and clear() can get in.
// False means that a stop was asked for. A wake-up that does not end the pause sends the loop back
// to sleep for the rest: with ms at 50 and a record coming after 10, wakeOnRecord false sleeps the
// other 40.
bool DownloadedPictureList::pause(int ms, bool wakeOnRecord)
{
    QDeadlineTimer deadline(std::max(0, ms));
    while (!m_stop) {
        if (wakeOnRecord && !m_queue.isEmpty())
            return true;
        if (deadline.hasExpired())
            return true;
        m_wake.wait(&m_mutex, deadline);
    }
    return false;
}

void DownloadedPictureList::runWorker()
{
    QMutexLocker lock(&m_mutex);
    for (;;) {
        if (m_stop)
            break;
        if (m_queue.isEmpty()) {
            // True means a record came or the time ran out; either way the loop looks at the stop
            // flag and the queue again.
            if (!pause(m_pacing.idleMs, true))
                break;
            continue;
        }
        // Taken and stored in one hold of the mutex, so a clear() comes
        // either before (nothing to take) or after (the record goes with the
        // list it belongs to).
        const _DownloadPicInfo_ record = m_queue.takeFirst();
        // The map is empty after clear() too, so the next record starts a new list and sets its
        // total.
        const bool first = m_pictures.empty();
        if (first)
            m_total = record.total;
        m_pictures[record.PicID] = record;
        const int generation = m_generation;
        // Queued to the GUI thread; posted events keep their order.
        QMetaObject::invokeMethod(
            this, [this, record, first, generation]() { deliver(record, first, generation); },
            Qt::QueuedConnection);
        // New records do not shorten this pause, so a full queue still reaches the screen at the
        // set pace.
        if (!pause(m_pacing.stepMs, false))
            break;
    }
    // Done in the same hold of the mutex in which the stop was seen, so startWorker() finds either
    // a worker that will go on or none at all.
    m_workerAlive = false;
    --s_runningWorkers;
}

void DownloadedPictureList::deliver(const _DownloadPicInfo_ &record, bool first, int generation)
{
    {
        QMutexLocker lock(&m_mutex);
        // A record stored at generation 3 whose delivery runs after clear() made it 4 is dropped
        // here. The mutex is let go before the signals below, since their slots may call methods
        // that lock it.
        if (generation != m_generation)
            return;
    }
    if (m_strip) {
        if (first) {
            m_strip->clearItems();
            m_strip->setItemCount(record.total);
            QMap<int, QString> loading;
            for (int position = 1; position <= record.total; ++position)
                loading.insert(position, QString::fromLatin1(kLoadingPicture));
            m_strip->setItemPictures(loading);
        }
        m_strip->setItemPicture(QString::fromStdString(record.localPath), record.PicID);
    }
    emit pictureArrived(record, first);
    // m_openingPosition counts from 0 and PicID from 1: a value of 4 opens on picture 5, a
    // negative one on picture 1.
    const bool opening = m_openingPosition < 0 ? record.PicID == 1 : record.PicID == m_openingPosition + 1;
    if (!opening)
        return;
    if (m_strip && m_openingPosition < 0)
        m_strip->setCurrentItem(0);
    emit openingPictureArrived(record.PicID);
}

// ---- The received pictures ---------------------------------------------------------

void DownloadedPictureList::clear()
{
    QMutexLocker lock(&m_mutex);
    m_queue.clear();
    m_pictures.clear();
    m_total = 0;
    // Raised in the same hold that empties the list, so deliveries already posted are known to be
    // old. The worker itself runs on.
    ++m_generation;
}

int DownloadedPictureList::total() const
{
    QMutexLocker lock(&m_mutex);
    return m_total;
}

bool DownloadedPictureList::isEmpty() const
{
    QMutexLocker lock(&m_mutex);
    return m_pictures.empty();
}

bool DownloadedPictureList::contains(int position) const
{
    QMutexLocker lock(&m_mutex);
    return m_pictures.count(position) > 0;
}

_DownloadPicInfo_ DownloadedPictureList::pictureAt(int position) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_pictures.find(position);
    // An unknown position gives a default record, which contains() can tell apart beforehand.
    return found == m_pictures.end() ? _DownloadPicInfo_() : found->second;
}

std::map<int, _DownloadPicInfo_> DownloadedPictureList::pictures() const
{
    QMutexLocker lock(&m_mutex);
    // Returned as a copy, so the caller can walk it without the mutex while the worker goes on
    // adding.
    return m_pictures;
}

void DownloadedPictureList::updateMarks(int position, const std::vector<_PicMark_> &marks)
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_pictures.find(position);
    if (found != m_pictures.end())
        found->second.marks = marks;
}

void DownloadedPictureList::dropDeletedTag(const DeletedTag &tag)
{
    if (tag.dataSetId < 0 || tag.dataSetId != m_dataSetId)
        return;
    // Remembered for records that arrive later; the loops below clean those already stored or
    // queued.
    m_deletedTags.push_back(tag);
    QMutexLocker lock(&m_mutex);
    for (auto &entry : m_pictures)
        tag.dropFrom(entry.second.marks);
    for (_DownloadPicInfo_ &queued : m_queue)
        tag.dropFrom(queued.marks);
}

// ---- Deletion flags ------------------------------------------------------------------

int DownloadedPictureList::setDeleteFlag(const std::string &fileId, bool flagged)
{
    QMutexLocker lock(&m_mutex);
    for (auto &entry : m_pictures) {
        if (entry.second.fileID == fileId) {
            entry.second.isDelete = flagged;
            return entry.first;
        }
    }
    // Positions count from 1, so 0 is free to mean that no picture has this file id.
    return 0;
}

bool DownloadedPictureList::hasFlagged() const
{
    QMutexLocker lock(&m_mutex);
    return std::any_of(m_pictures.begin(), m_pictures.end(),
                       [](const std::pair<const int, _DownloadPicInfo_> &entry) { return entry.second.isDelete; });
}

std::vector<std::string> DownloadedPictureList::flaggedIds() const
{
    QMutexLocker lock(&m_mutex);
    std::vector<std::string> ids;
    for (const auto &entry : m_pictures) {
        if (entry.second.isDelete)
            ids.push_back(entry.second.fileID);
    }
    return ids;
}

DownloadedPictureList::DeletionResult DownloadedPictureList::deleteFlagged(int dataSetId,
                                                                           const DeleteFunction &remove)
{
    std::vector<std::string> deleted;
    // flaggedIds() returns a copy and releases the mutex, so the worker is not held up during the
    // requests. Ids of a refused batch keep their flag and are sent again by the next call.
    const DeletionResult result = deleteIds(dataSetId, flaggedIds(), kDeleteBatchSize, remove, &deleted);
    // Deleted on the platform: never sent again.
    for (const std::string &id : deleted)
        setDeleteFlag(id, false);
    return result;
}

DownloadedPictureList::DeletionResult DownloadedPictureList::deleteIds(int dataSetId,
                                                                       const std::vector<std::string> &ids,
                                                                       int batchSize, const DeleteFunction &remove,
                                                                       std::vector<std::string> *deleted)
{
    DeletionResult result;
    result.requested = static_cast<int>(ids.size());
    // At least 1, since a step of 0 would never end the loop. With 250 ids and a batch size of 100
    // the batches hold 100, 100 and 50.
    const std::size_t step = static_cast<std::size_t>(std::max(1, batchSize));
    for (std::size_t begin = 0; begin < ids.size(); begin += step) {
        const std::size_t end = std::min(ids.size(), begin + step);
        std::string joined;
        for (std::size_t i = begin; i < end; ++i) {
            if (!joined.empty())
                joined += ',';
            joined += ids[i];
        }
        const int count = static_cast<int>(end - begin);
        std::string error;
        ++result.batches;
        const bool accepted = remove ? remove(dataSetId, joined, count, error)
                                     : CDataCenter::instance()->DeleteDataSetFile(dataSetId, joined, count, error);
        if (!accepted) {
            TARNET_LOG(TARNET_ERROR, kModule, "DeleteDataSetFile failed: %s", error.c_str());
            if (!result.failed())
                result.firstError = error;
            ++result.failedBatches;
            // A refused batch does not end the run: the later ones are still sent, and its ids
            // stay out of `deleted`.
            continue;
        }
        if (deleted)
            deleted->insert(deleted->end(), ids.begin() + static_cast<std::ptrdiff_t>(begin),
                            ids.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return result;
}
