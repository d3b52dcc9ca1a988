#pragma once

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QThread>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class QThreadPool;

// The paging worker of one picture download task: reads a data set's file
// list from the platform, page by page or in one range, and queues one
// download job per listed picture on the shared pool. Four modes: the whole
// list, one range of positions, the whole list from an assigned position on
// (then the pictures before it), and the interleaved background and
// foreground lists of an image comparison data set. It never waits for its
// jobs.
//
// One worker serves one task: a new start stops the running worker and
// starts a fresh one, so a start never waits for a list request in flight.
class GetDowoloadPicThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int kPageSize = 50;
    static constexpr int kListTries = 3;

    // `pool` runs the jobs; `receiver` gets their pictures (queued, to its
    // slot SlotDownloadPic); both outlive the worker.
    GetDowoloadPicThread(QThreadPool* pool, QObject* receiver, QObject* parent = nullptr);

    // Stores the flag; a set flag also empties the pool's queue and stops
    // every job of this task that has not started.
    void setStop(bool stop);
    bool isStopSet() const;
    // Called only while the thread is not running.
    void setDownloadParam(_DownloadPicParam_ request, int taskId, bool assignedPosition);
    // Program folder, CA file and the core's closing flag, handed to every job.
    void setJobContext(const std::string& folder, const std::string& caFile,
                       std::shared_ptr<const std::atomic<bool>> shutdown);

protected:
    void run() override;

private:
    // One page of a video data set's frames, tried up to three times; false
    // when every try failed or a stop came.
    bool fetchVideoPage(const _DownloadPicParam_& request, const _DataSetVerInfo_& dataSet, int page,
                        std::vector<_DownloadPicInfo_>& pictures, int& total, int& pages);
    void downloadVideoPicture(_DownloadPicParam_ request, _DataSetVerInfo_ dataSet);
    void downloadRangeVideoPicture(_DownloadPicParam_ request, _DataSetVerInfo_ dataSet);
    void downloadAssignalPositionPicture(_DownloadPicParam_ request, _DataSetVerInfo_ dataSet);
    void downloadContrastPicture(_DownloadPicParam_ request, _DataSetVerInfo_ dataSet);
    void queryPicture(_DownloadPicParam_ request, _DataSetVerInfo_ dataSet, std::vector<_DownloadPicInfo_>& pictures,
                      int& total);
    // One phase of the assigned-position mode: positions from..to-1 (0-based
    // offsets); `to` < 0 runs to the end of the list.
    void queueSlices(const _DownloadPicParam_& request, const _DataSetVerInfo_& dataSet, int from, int to);
    void createDownloadTask(std::string tagFilter, std::string labelText, int picState, int index, int total,
                            const _DataSetVerInfo_* dataSet, const _DownloadPicInfo_* picture);
    // Pictures of a page to take: those from `skip` on; none when skip is
    // beyond the page. A negative skip (pictures were removed while paging)
    // takes the whole page.
    static size_t firstTaken(int skip);
    static void applyTagFilterRule(_DownloadPicParam_& request, const _DataSetVerInfo_& dataSet);
    bool stopped() const { return m_stop->load(); }

    _DownloadPicParam_ m_request;
    bool m_assignedPosition = false;
    std::shared_ptr<std::atomic<bool>> m_stop;
    int m_taskId = 0;
    QThreadPool* m_pool = nullptr;
    QObject* m_receiver = nullptr;
    std::string m_folder;
    std::string m_caFile;
    std::shared_ptr<const std::atomic<bool>> m_shutdown;
};
