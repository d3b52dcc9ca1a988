/*
 * Walks a data set's picture list on its own thread and turns the entries into pool jobs. run()
 * picks one mode from the stored request and the data set's type; the modes differ in how they ask
 * for the list, but all end in createDownloadTask. The task parameters and job context must be set
 * before the thread starts, because run() and the jobs it builds read them without a lock. The
 * shared m_stop flag links the worker with its jobs, and the loops test it between requests and
 * before each new job.
 */
#include "GetDowoloadPicThread.h"

#include "CHttpClient.h"
#include "CPublicData.h"
#include "DownloadPicThread.h"
#include "Tarnet.h"
#include "common/CoreLogModule.h"

#include <QThreadPool>

#include <algorithm>

GetDowoloadPicThread::GetDowoloadPicThread(QThreadPool* pool, QObject* receiver, QObject* parent)
    : QThread(parent)
    , m_stop(std::make_shared<std::atomic<bool>>(false))
    , m_pool(pool)
    , m_receiver(receiver)
{
    setObjectName(QStringLiteral("GetDowoloadPicThread"));
    // The name has to match the signal's parameter text, ampersand included: the queued connection
    // in createDownloadTask looks the type up by that name and could not copy the argument to the
    // receiver's thread without it.
    qRegisterMetaType<_DownloadPicInfo_>("DownloadPicInfo&");
}

void GetDowoloadPicThread::setStop(bool stop)
{
    // The flag is set before the queue is emptied, so a job that the paging loop slips in
    // afterwards still carries a set flag. clear() drops whatever waits in the pool, not just what
    // this worker queued.
    m_stop->store(stop);
    if (stop && m_pool)
        m_pool->clear();
}

bool GetDowoloadPicThread::isStopSet() const
{
    return m_stop->load();
}

void GetDowoloadPicThread::setDownloadParam(_DownloadPicParam_ request, int taskId, bool assignedPosition)
{
    m_request = std::move(request);
    m_taskId = taskId;
    m_assignedPosition = assignedPosition;
}

void GetDowoloadPicThread::setJobContext(const std::string& folder, const std::string& caFile,
                                         std::shared_ptr<const std::atomic<bool>> shutdown)
{
    m_folder = folder;
    m_caFile = caFile;
    m_shutdown = std::move(shutdown);
}

size_t GetDowoloadPicThread::firstTaken(int skip)
{
    // A negative value must be caught before the cast, since as size_t it would become huge and
    // skip the entire page.
    return skip > 0 ? static_cast<size_t>(skip) : 0;
}

void GetDowoloadPicThread::applyTagFilterRule(_DownloadPicParam_& request, const _DataSetVerInfo_& dataSet)
{
    const DATASET_TYPE kind = dataSet.dataSetType;
    // For these three kinds a tag filter overrides the caller's PicState; other kinds keep theirs.
    if (!request.tagFilter.empty()
        && (kind == DATASET_DETECTION || kind == DATASET_BLEND || kind == DATASET_VIDEO_BEHAVIOR))
        request.PicState = 1;
}

void GetDowoloadPicThread::run()
{
    TARNET_LOG(TARNET_INFO, kModule, "startDownloadPic DataSetID=%d, PicState=%d, startIndex=%d, endIndex=%d",
               m_request.dataSetID, m_request.PicState, m_request.startIndex, m_request.endIndex);
    const _DownloadPicParam_ request = m_request;
    _DataSetVerInfo_ dataSet;
    // An unknown data set id ends the run with nothing queued.
    if (!CPublicData::getInstance()->getDataSetByID(request.dataSetID, &dataSet))
        return;
    // An assigned position wins over the index range and the type switch below; that mode checks
    // the data set type itself.
    if (m_assignedPosition) {
        downloadAssignalPositionPicture(request, dataSet);
        return;
    }
    // One end at -1 is enough to ask for the whole list, even if the other end holds a position.
    const bool whole = request.startIndex == -1 || request.endIndex == -1;
    switch (dataSet.dataSetType) {
    case DATASET_IMAGE_CONTRAST:
        // Kind 3 fetches the background and foreground lists together; any other kind is a single
        // list and takes the common path.
        if (request.picKind == 3) {
            downloadContrastPicture(request, dataSet);
            break;
        }
        // One of the two lists: as the other kinds.
        [[fallthrough]];
    case DATASET_MULTI_CLASSIFY:
    case DATASET_SINGLE_CLASSIFY:
    case DATASET_DETECTION:
    case DATASET_BLEND:
    case DATASET_OCR:
    case DATASET_VIDEO_BEHAVIOR:
    case DATASET_VIDEO_CLASSIFY:
        if (whole)
            downloadVideoPicture(request, dataSet);
        else
            downloadRangeVideoPicture(request, dataSet);
        break;
    default:
        break;
    }
}

bool GetDowoloadPicThread::fetchVideoPage(const _DownloadPicParam_& request, const _DataSetVerInfo_& dataSet, int page,
                                          std::vector<_DownloadPicInfo_>& pictures, int& total, int& pages)
{
    CHttpClient* client = CHttpClient::getInstance();
    for (int attempt = 0; attempt < kListTries; ++attempt) {
        // Emptied for every try, so entries left by a failed request cannot mix with those of the
        // next one.
        pictures.clear();
        const int result = client->QueryVideoAPI(dataSet, request.tagFilter, request.PicState, page, kPageSize,
                                                 request.picKind, pictures, total, pages);
        if (result != 0)
            TARNET_LOG(TARNET_ERROR, kModule, "获取图片失败");
        // Tested after successful answers too: a page that arrives after a stop is reported as
        // false, and the caller queues nothing from it.
        if (stopped())
            return false;
        if (result == 0)
            return true;
    }
    return false;
}

void GetDowoloadPicThread::downloadVideoPicture(_DownloadPicParam_ request, _DataSetVerInfo_ dataSet)
{
    applyTagFilterRule(request, dataSet);
    int page = 1;
    int pages = 1;
    int firstTotal = 0;
    int queued = 0;
    for (;;) {
        std::vector<_DownloadPicInfo_> pictures;
        int total = 0;
        if (!fetchVideoPage(request, dataSet, page, pictures, total, pages))
            return;
        if (firstTotal == 0)
            firstTotal = total;
        // Pictures added at the front while paging push already queued ones
        // onto this page: skip those.
        const int skip = total - firstTotal + queued - (page - 1) * kPageSize;
        // Suppose page 1 queued 50 of 100 pictures and 3 were then added at the front. Page 2
        // reports 103, so skip = 103 - 100 + 50 - 50 = 3, and its first three entries are passed
        // over. That page adds 47, so on page 3 skip = 3 + 97 - 100 = 0.
        for (size_t i = firstTaken(skip); i < pictures.size(); ++i) {
            if (stopped())
                return;
            ++queued;
            pictures[i].dataSetID = dataSet.dataSetID;
            pictures[i].imgType = request.picKind;
            createDownloadTask(request.tagFilter, request.labelText, request.PicState, queued, total, &dataSet,
                               &pictures[i]);
        }
        // The page count is refreshed by each answer, so a list that grows gets its extra pages.
        // An empty page ends the loop even if the count promises more.
        if (pictures.empty() || page >= pages)
            return;
        ++page;
    }
}

void GetDowoloadPicThread::downloadRangeVideoPicture(_DownloadPicParam_ request, _DataSetVerInfo_ dataSet)
{
    if (request.endIndex < request.startIndex) {
        TARNET_LOG(TARNET_ERROR, kModule, "iStartIndex > iEndIndex");
        return;
    }
    applyTagFilterRule(request, dataSet);
    std::vector<_DownloadPicInfo_> pictures;
    int total = 0;
    int pages = 0;
    // Positions count from 1 and the request wants an offset from 0: positions 11 to 20 become
    // offset 10 and length 10. The range is asked for in one request and is not retried.
    const int result = CHttpClient::getInstance()->QueryVideoOffsetAPI(
        dataSet, request.tagFilter, request.PicState, request.startIndex - 1,
        request.endIndex - request.startIndex + 1, request.picKind, pictures, total, pages);
    if (result != 0) {
        TARNET_LOG(TARNET_ERROR, kModule, "获取图片失败");
        return;
    }
    if (stopped())
        return;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (stopped())
            return;
        pictures[i].imgType = request.picKind;
        pictures[i].dataSetID = dataSet.dataSetID;
        createDownloadTask(request.tagFilter, request.labelText, request.PicState,
                           request.startIndex + static_cast<int>(i), total, &dataSet, &pictures[i]);
    }
}

void GetDowoloadPicThread::queueSlices(const _DownloadPicParam_& request, const _DataSetVerInfo_& dataSet, int from,
                                       int to)
{
    CHttpClient* client = CHttpClient::getInstance();
    int i = from;
    int total = from + 2;  // provisional, so that the first request is made
    int misses = 0;
    // An open end follows the total that the answers report, a fixed end stops at `to`. Failed and
    // empty answers both count as misses, and four in a row end the phase.
    while ((to < 0 ? i < total : i < to) && misses <= 3) {
        std::vector<_DownloadPicInfo_> pictures;
        int pages = 0;
        const int result = client->QueryVideoOffsetAPI(dataSet, request.tagFilter, request.PicState, i, kPageSize,
                                                       request.picKind, pictures, total, pages);
        if (result != 0) {
            TARNET_LOG(TARNET_ERROR, kModule, "获取图片失败");
            ++misses;
            if (stopped())
                return;
            continue;
        }
        for (_DownloadPicInfo_& picture : pictures) {
            if (stopped())
                return;
            // Raised first, so i is the 1-based position of this picture and also the offset for
            // the next request. With `to` at 120, the request at offset 100 queues positions 101
            // to 119; at 120 the break leaves i equal to `to`, which ends the outer loop as well.
            ++i;
            if (to >= 0 && i >= to)
                break;
            picture.imgType = request.picKind;
            picture.dataSetID = dataSet.dataSetID;
            createDownloadTask(request.tagFilter, request.labelText, request.PicState, i, total, &dataSet, &picture);
        }
        // Any picture received clears the misses, so only an unbroken run of them ends the phase.
        misses = pictures.empty() ? misses + 1 : 0;
        if (stopped())
            return;
    }
}

void GetDowoloadPicThread::downloadAssignalPositionPicture(_DownloadPicParam_ request, _DataSetVerInfo_ dataSet)
{
    const DATASET_TYPE kind = dataSet.dataSetType;
    // Other kinds queue nothing in this mode.
    if (kind != DATASET_BLEND && kind != DATASET_DETECTION && kind != DATASET_MULTI_CLASSIFY && kind != DATASET_OCR)
        return;
    applyTagFilterRule(request, dataSet);
    const int position = request.startIndex;
    // Phase 1: P .. last; phase 2: 1 .. P-1.
    queueSlices(request, dataSet, position - 1, -1);
    if (stopped())
        return;
    // For position 120, phase 1 starts at offset 119 and its first job has index 120. This phase
    // passes 120 as the exclusive end and covers 1 to 119, so the chosen picture is not queued
    // twice.
    queueSlices(request, dataSet, 0, position);
}

void GetDowoloadPicThread::queryPicture(_DownloadPicParam_ request, _DataSetVerInfo_ dataSet,
                                        std::vector<_DownloadPicInfo_>& pictures, int& total)
{
    pictures.clear();
    total = 0;
    int page = 1;
    int pages = 1;
    int firstTotal = 0;
    for (;;) {
        std::vector<_DownloadPicInfo_> slice;
        // A failed page ends the reading but keeps what was collected; the caller goes on with
        // that part unless a stop is set.
        if (!fetchVideoPage(request, dataSet, page, slice, total, pages))
            return;
        if (firstTotal == 0)
            firstTotal = total;
        // The same correction as in downloadVideoPicture, with the collected count in place of the
        // queued one.
        const int skip = total - firstTotal + static_cast<int>(pictures.size()) - (page - 1) * kPageSize;
        for (size_t i = firstTaken(skip); i < slice.size(); ++i) {
            slice[i].dataSetID = dataSet.dataSetID;
            pictures.push_back(slice[i]);
        }
        if (slice.empty() || page >= pages)
            return;
        ++page;
    }
}

void GetDowoloadPicThread::downloadContrastPicture(_DownloadPicParam_ request, _DataSetVerInfo_ dataSet)
{
    const int picState = request.PicState;
    std::vector<_DownloadPicInfo_> backgrounds;
    std::vector<_DownloadPicInfo_> foregrounds;
    int backgroundTotal = 0;
    int foregroundTotal = 0;
    // The caller's PicState applies to the foreground list alone: backgrounds are read with 0, and
    // the saved value is put back before the second query.
    request.PicState = 0;
    request.picKind = 1;
    queryPicture(request, dataSet, backgrounds, backgroundTotal);
    TARNET_LOG(TARNET_INFO, kModule, "IMAGE_TYPE_COMPARE_BG:size[%d]", int(backgrounds.size()));
    if (stopped())
        return;
    request.PicState = picState;
    request.picKind = 2;
    queryPicture(request, dataSet, foregrounds, foregroundTotal);
    TARNET_LOG(TARNET_INFO, kModule, "IMAGE_TYPE_COMPARE_PG:size[%d]", int(foregrounds.size()));
    if (stopped())
        return;
    // Jobs alternate while both lists last, then the longer one continues alone: 3 backgrounds and
    // 1 foreground give B1, F1, B2, B3. Each picture is numbered within its own list and carries
    // that list's total.
    for (size_t i = 0; i < backgrounds.size() || i < foregrounds.size(); ++i) {
        if (stopped())
            return;
        const int n = static_cast<int>(i) + 1;
        if (i < backgrounds.size()) {
            backgrounds[i].imgType = 1;
            createDownloadTask(request.tagFilter, request.labelText, 0, n, backgroundTotal, &dataSet,
                               &backgrounds[i]);
        }
        if (i < foregrounds.size()) {
            foregrounds[i].imgType = 2;
            createDownloadTask(request.tagFilter, request.labelText, picState, n, foregroundTotal, &dataSet,
                               &foregrounds[i]);
        }
    }
}

void GetDowoloadPicThread::createDownloadTask(std::string tagFilter, std::string labelText, int picState, int index,
                                              int total, const _DataSetVerInfo_* dataSet,
                                              const _DownloadPicInfo_* picture)
{
    DownloadPicThread::Param param;
    param.dataSetId = picture->dataSetID;
    param.taskId = m_taskId;
    param.dataSetType = dataSet->dataSetType;
    param.subKind = dataSet->hybridType;
    param.fetchMarks = picState != 2;
    param.reportFailure = m_request.listFailures;
    param.labelText = std::move(labelText);
    param.tagFilter = std::move(tagFilter);
    param.index = index;
    param.total = total;
    param.listed = *picture;
    param.folder = m_folder;
    param.caFile = m_caFile;
    // Shared ownership lets a job test the flags even after this worker has been deleted.
    param.taskStopped = m_stop;
    param.shutdown = m_shutdown;
    auto* job = new DownloadPicThread(param);
    if (m_receiver) {
        // The receiver is known only as a QObject, so signal and slot are matched by their text at
        // run time. The queued type makes the slot run in the receiver's thread.
        connect(job, SIGNAL(downloadPicRes(DownloadPicInfo&)), m_receiver, SLOT(SlotDownloadPic(DownloadPicInfo&)),
                Qt::QueuedConnection);
    }
    m_pool->start(job, 0);
}
