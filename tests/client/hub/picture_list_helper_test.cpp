// The downloaded-picture list shared by the marking lists: which records it
// takes, the order and pacing of what reaches the GUI thread, one worker per
// list, dropped steps of a cleared list, and deletion in batches.

#include "ClientTestSupport.h"
#include "QtWait.h"

#include "hub/DownloadedPictureList.h"
#include "hub/widgets/PCFilePreviewWidget.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The file ID is derived from the position, so position 51 is "F51" and the deletion test can tell
// which batch a picture was in.
_DownloadPicInfo_ record(int position, int total, int dataSetId = 7, int taskId = 3)
{
    _DownloadPicInfo_ picture;
    picture.PicID = position;
    picture.total = total;
    picture.dataSetID = dataSetId;
    picture.taskId = taskId;
    picture.fileID = "F" + std::to_string(position);
    return picture;
}

class PictureListHelper : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_list.reset(new DownloadedPictureList);
        // Both numbers are milliseconds: how long the worker waits on an empty queue, then the
        // pause between two records. Short values keep the tests quick.
        m_list->setPacing({300, 5});
        m_list->setTask(7, 3);
    }
    void TearDown() override
    {
        // The list is destroyed first because its destruction has to end the worker. The counter
        // is shared by all lists, so a worker left over here would also upset the counts of later
        // tests.
        m_list.reset();
        EXPECT_EQ(0, DownloadedPictureList::runningWorkers());
    }

    std::unique_ptr<DownloadedPictureList> m_list;
};

TEST_F(PictureListHelper, TakesOnlyRecordsOfTheCurrentDataSetAndTask)
{
    const struct
    {
        int dataSetId;
        int taskId;
        bool taken;
    } rows[] = {{7, 3, true}, {8, 3, false}, {7, 2, false}, {-1, -1, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.dataSetId * 100 + row.taskId);
        EXPECT_EQ(row.taken, m_list->offer(record(1, 1, row.dataSetId, row.taskId)));
    }
    // Before a download started nothing matches, not even -1 with -1.
    m_list->setTask(-1, -1);
    // The record equals the current pair of IDs, so comparing them is not enough: -1 has to be
    // refused as "no download" beforehand.
    EXPECT_FALSE(m_list->offer(record(1, 1, -1, -1)));
}

TEST_F(PictureListHelper, BuildsTheStripFromTheFirstRecordAndOpensPositionOne)
{
    ShareWidget::PCFilePreviewWidget strip;
    m_list->attachStrip(&strip);
    QSignalSpy arrived(m_list.get(), &DownloadedPictureList::pictureArrived);
    QSignalSpy opening(m_list.get(), &DownloadedPictureList::openingPictureArrived);
    // Offered out of order and before the worker starts, so the records wait in the queue.
    // Position 1 comes second, which shows that the opening signal goes by position and not by
    // arrival.
    for (int position : {3, 1, 2})
        m_list->offer(record(position, 5));
    m_list->startWorker();
    TALVERO_WAIT_EQ(arrived.count(), 3, 3000);

    // In the order taken; only the first rebuilt the strip.
    EXPECT_EQ(3, arrived.at(0).at(0).value<_DownloadPicInfo_>().PicID);
    EXPECT_TRUE(arrived.at(0).at(1).toBool());
    EXPECT_FALSE(arrived.at(1).at(1).toBool());
    // The strip is sized from the total in the record, 5, and not from the three pictures that
    // arrived. Positions 4 and 5 are rows without a picture so far.
    EXPECT_EQ(5, strip.rowCount());
    EXPECT_EQ(5, m_list->total());
    ASSERT_EQ(1, opening.count());
    EXPECT_EQ(1, opening.at(0).at(0).toInt());
    EXPECT_EQ(1, strip.currentNumber());
    EXPECT_TRUE(m_list->contains(2));
    EXPECT_FALSE(m_list->contains(4));
    // Asking for a position that has not arrived gives an empty record, not an error, so callers
    // can tell by the empty file ID.
    EXPECT_TRUE(m_list->pictureAt(4).fileID.empty());
}

TEST_F(PictureListHelper, AnOpeningPositionOpensTheFollowingPictureOnly)
{
    // The position is 0-based; the records count from 1.
    m_list->setOpeningPosition(2);
    // Position 2 counted from 0 is the third picture, so the signal must carry 3. Picture 4
    // arrives after it and must not open again.
    QSignalSpy opening(m_list.get(), &DownloadedPictureList::openingPictureArrived);
    for (int position : {1, 2, 3, 4})
        m_list->offer(record(position, 4));
    m_list->startWorker();
    TALVERO_WAIT_TRUE(m_list->contains(4), 3000);
    // Lets pending events run, so that a second opening signal still on its way would be counted.
    clienttest::settle();
    ASSERT_EQ(1, opening.count());
    EXPECT_EQ(3, opening.at(0).at(0).toInt());
}

TEST_F(PictureListHelper, StepsOfAClearedListNeverReachTheGuiThread)
{
    QSignalSpy arrived(m_list.get(), &DownloadedPictureList::pictureArrived);
    m_list->offer(record(1, 2));
    m_list->startWorker();
    // The worker has taken it; the GUI thread, not spinning its loop, has
    // not run the step yet.
    QElapsedTimer timer;
    timer.start();
    // Sleeping instead of processing events is essential: the step already posted to this thread
    // must still be pending when clear() is called. isEmpty() turns false as soon as the worker
    // takes the record, before that step runs.
    while (m_list->isEmpty() && timer.elapsed() < 3000)
        QThread::msleep(1);
    ASSERT_FALSE(m_list->isEmpty());
    m_list->clear();
    clienttest::settle();
    EXPECT_EQ(0, arrived.count());
    EXPECT_EQ(0, m_list->total());

    // The next list starts afresh: its first record is first again.
    m_list->offer(record(2, 9));
    // The worker was not started again: clear() drops the records and the pending step but leaves
    // the worker running for the next list.
    TALVERO_WAIT_EQ(arrived.count(), 1, 3000);
    EXPECT_TRUE(arrived.at(0).at(1).toBool());
    EXPECT_EQ(9, m_list->total());
}

TEST_F(PictureListHelper, PacesOneRecordPerStep)
{
    m_list->setPacing({300, 60});
    QSignalSpy arrived(m_list.get(), &DownloadedPictureList::pictureArrived);
    for (int position = 1; position <= 4; ++position)
        m_list->offer(record(position, 4));
    QElapsedTimer timer;
    timer.start();
    m_list->startWorker();
    TALVERO_WAIT_EQ(arrived.count(), 4, 3000);
    // Four records have three pauses between them, so at least 180 ms must pass. There is no upper
    // bound, because a busy machine may take longer.
    EXPECT_GE(timer.elapsed(), 3 * 60);
}

TEST_F(PictureListHelper, AQuickHideAndShowKeepsOneWorkerAndStopEndsTheIdleWaitAtOnce)
{
    m_list->setPacing({2000, 100});
    // The expected numbers are relative to this one, so the test does not depend on workers that
    // were there before.
    const int before = DownloadedPictureList::runningWorkers();
    for (int i = 0; i < 20; ++i) {
        m_list->startWorker();
        m_list->stopWorker();
    }
    m_list->startWorker();
    clienttest::settle();
    EXPECT_EQ(before + 1, DownloadedPictureList::runningWorkers());
    EXPECT_TRUE(m_list->isWorkerRunning());

    // The worker waits on an empty queue for up to two seconds; stopping
    // ends that wait.
    m_list->stopAndWait();
    EXPECT_FALSE(m_list->isWorkerRunning());
    EXPECT_EQ(before, DownloadedPictureList::runningWorkers());
}

TEST_F(PictureListHelper, DeletesFlaggedPicturesInBatchesAndKeepsOnlyFailedOnesFlagged)
{
    m_list->offer(record(1, 120));
    for (int position = 2; position <= 120; ++position)
        m_list->offer(record(position, 120));
    m_list->setPacing({300, 0});
    m_list->startWorker();
    TALVERO_WAIT_TRUE(m_list->contains(120), 5000);
    for (int position = 1; position <= 120; ++position)
        EXPECT_EQ(position, m_list->setDeleteFlag("F" + std::to_string(position), true));
    // setDeleteFlag() returns the position counted from 1, which leaves 0 free to mean that no
    // picture has this ID.
    EXPECT_EQ(0, m_list->setDeleteFlag("unknown", true));

    std::vector<int> counts;
    std::vector<std::string> sent;
    auto failSecond = [&](int dataSetId, const std::string &ids, int count, std::string &error) {
        EXPECT_EQ(7, dataSetId);
        counts.push_back(count);
        sent.push_back(ids);
        // Fails the second call only, the batch with F51 to F100. The third batch must still be
        // sent, which the counts 50, 50, 20 show: one refusal does not end the run.
        if (counts.size() == 2) {
            error = "文件正在使用";
            return false;
        }
        return true;
    };
    const DownloadedPictureList::DeletionResult result = m_list->deleteFlagged(7, failSecond);
    EXPECT_EQ((std::vector<int>{50, 50, 20}), counts);
    // Found at offset 0 means that the text starts with these IDs: comma-separated, in list order.
    EXPECT_EQ(0u, sent[0].find("F1,F2,F3,"));
    EXPECT_EQ(1, result.failedBatches);
    EXPECT_EQ("文件正在使用", result.firstError);

    // Only the failed batch is sent again.
    const std::vector<std::string> left = m_list->flaggedIds();
    // The batches that went through lost their flags, and the refused one kept all 50, so calling
    // deleteFlagged() again is the way to retry.
    ASSERT_EQ(50u, left.size());
    EXPECT_EQ("F51", left.front());
    EXPECT_EQ("F100", left.back());
    counts.clear();
    m_list->deleteFlagged(7, [&](int, const std::string &, int count, std::string &) {
        counts.push_back(count);
        return true;
    });
    EXPECT_EQ(std::vector<int>{50}, counts);
    EXPECT_FALSE(m_list->hasFlagged());
}

}  // namespace
