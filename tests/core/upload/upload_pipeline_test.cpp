// The upload pipeline through the facade on the fake platform: progress and
// finish signals, the cache's upload state, failed lists, re-uploads and
// stopping. The upload threads are held; the test reports the results.
#include "UploadParseFixture.h"

#include "QtWait.h"
#include "upload/UploadPicMgr.h"
#include "upload/UploadPicProcessMgr.h"

#include <QSignalSpy>

using namespace uploadfixtures;

namespace {

// One uploadPicProcess emission, its six arguments in signal order, so that a whole run can be
// compared as a vector. `ok` belongs to the single result being reported and not to the upload: a
// failed picture gives false even when more results follow, and a later success gives true again.
struct Signal
{
    int dataSetId, success, failed, sum;
    bool ok, finished;
    bool operator==(const Signal& o) const
    {
        return dataSetId == o.dataSetId && success == o.success && failed == o.failed && sum == o.sum && ok == o.ok
               && finished == o.finished;
    }
};

// Lets a failed gtest comparison print the tuples; without it gtest would fall back to dumping the
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Signal& s)
{
    return out << "(" << s.dataSetId << "," << s.success << "," << s.failed << "," << s.sum << "," << s.ok << ","
               << s.finished << ")";
}

class UploadPipelineTest : public UploadParseFixture
{
protected:
    void SetUp() override
    {
        UploadParseFixture::SetUp();
        m_core->Init();
        // Held before a test adds its first task, so that queued jobs stay in the queue until the
        // test takes them and reports their results itself.
        m_manager->setUploadThreadsHeld(true);
        m_spy = std::make_unique<QSignalSpy>(m_core.get(), &TalveroCore::uploadPicProcess);
    }

    void TearDown() override
    {
        // The spy goes before the base fixture's teardown, while the core it is connected to still
        // exists.
        m_spy.reset();
        UploadParseFixture::TearDown();
    }

    std::vector<Signal> signals_() const
    {
        std::vector<Signal> result;
        for (const QList<QVariant>& args : *m_spy)
            result.push_back({args[0].toInt(), args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toBool(),
                              args[5].toBool()});
        return result;
    }

    // The store's return value is ignored, so 0 comes back whenever the store leaves `state`
    // unwritten.
    int uploadState(int dataSetId) const
    {
        int state = 0;
        m_store->getDataSetUploadState(dataSetId, &state);
        return state;
    }

    // Waits until the parse thread has queued `count` jobs and takes them;
    // the limit only guards against a hang (a sanitizer build gets its
    // multiple of it).
    std::vector<_UploadPicInfo_> takeJobs(std::size_t count)
    {
        std::vector<_UploadPicInfo_> jobs;
        // qWaitFor runs the event loop between polls, so queued signals are delivered meanwhile.
        // Its result is dropped on purpose: after a timeout the jobs found so far are returned,
        // and the caller's check of the size reports the shortfall.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                // Each poll adds to `jobs`, since the parse thread may queue the files in several
                // portions. The last poll can bring more than `count`.
                for (const _UploadPicInfo_& job : drainJobs())
                    jobs.push_back(job);
                return jobs.size() >= count;
            },
            30000 * kTalveroTimeScale));
        return jobs;
    }

    UploadPicMgr* m_manager = UploadPicMgr::getInstance();
    UploadPicProcessMgr* m_progress = UploadPicProcessMgr::getInstance();
    std::unique_ptr<QSignalSpy> m_spy;
};

TEST_F(UploadPipelineTest, ThreeFilesWithOneFailureReportProgressThenTheFinish)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    const int id = set.dataSetID;
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"})
        writePicture(media("three/") + name, 40, 40);
    ASSERT_TRUE(m_manager->addMaterialTask(media("three"), set));
    std::vector<_UploadPicInfo_> jobs = takeJobs(3);
    ASSERT_EQ(jobs.size(), 3u);
    // The start signal comes from the parse thread; let it arrive before
    // this thread reports results.
    TALVERO_WAIT_EQ(m_spy->count(), 1, 5000);
    // Out of the queue, the jobs' task runs until their results end it.
    std::string message;
    EXPECT_TRUE(m_core->IsExistTaskRunning(message));
    EXPECT_EQ(message, "仍有图片在上传");

    std::vector<int> states = {uploadState(id)};
    // Called here in place of an upload thread. The state is read right after each call, so the
    // store must be up to date by the time the call returns.
    m_progress->addSuccessPic(jobs[0]);
    states.push_back(uploadState(id));
    m_progress->addSuccessPic(jobs[1]);
    states.push_back(uploadState(id));
    // The reason travels in the job itself, so it has to be set before the job is reported as
    // failed.
    jobs[2].failReason = UPLOAD_FAIL_NETWORK;
    m_progress->addFailedPic(jobs[2]);
    states.push_back(uploadState(id));
    // 2 holds while results are outstanding; the third result ends the task, and its one failure
    // makes the state 3.
    EXPECT_EQ(states, (std::vector<int>{2, 2, 2, 3}));
    EXPECT_FALSE(m_core->IsExistTaskRunning(message));

    // One start signal and one for each of the three results: the finish has no signal of its own
    // but is the flag on the last result.
    TALVERO_WAIT_EQ(m_spy->count(), 4, 5000);
    EXPECT_EQ(signals_(), (std::vector<Signal>{{id, 0, 0, 3, true, false},
                                               {id, 1, 0, 3, true, false},
                                               {id, 2, 0, 3, true, false},
                                               {id, 2, 1, 3, false, true}}));
    _DataSetVerInfo_ cached;
    ASSERT_TRUE(m_store->getDataSetByID(id, &cached));
    // The cache keeps the final counts as success, failed, sum.
    EXPECT_EQ(std::vector<int>(cached.lastUploadCounts, cached.lastUploadCounts + 3), (std::vector<int>{2, 1, 3}));
    std::vector<_UploadPicInfo_> failed;
    ASSERT_TRUE(m_core->queryUploadFailedPic(id, failed));
    ASSERT_EQ(failed.size(), 1u);
    // The third job taken was the one failed, so this also checks that the files were queued in
    // name order.
    EXPECT_EQ(failed[0].fileName, "3.jpg");
    EXPECT_EQ(failed[0].filePath, media("three/3.jpg"));
}

TEST_F(UploadPipelineTest, TwoTasksOfOneDataSetFinishTogether)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    const int id = set.dataSetID;
    QSignalSpy finish(m_progress, &UploadPicProcessMgr::uploadFinish);
    // Registered by hand, without a parse thread. Only the first total brings a start signal, with
    // sum 2; the second task raises the sum to 2 + 3 = 5 silently, and the next signal shows it.
    m_progress->registerTask(1, id);
    m_progress->setTaskTotal(1, 2);
    m_progress->registerTask(2, id);
    m_progress->setTaskTotal(2, 3);
    _UploadPicInfo_ a;
    a.dataSetId = id;
    a.taskId = 1;
    _UploadPicInfo_ b = a;
    b.taskId = 2;
    // The same job twice: results are counted, not distinct files. This completes task 1, but the
    // data set stays in state 2 because task 2 still lacks three results.
    m_progress->addSuccessPic(a);
    m_progress->addSuccessPic(a);
    int success = 0, failedCount = 0, total = 0;
    int queried = id;
    ASSERT_TRUE(m_core->queryUploadPicProcess(queried, success, failedCount, total));
    EXPECT_EQ(std::vector<int>({success, failedCount, total}), (std::vector<int>{2, 0, 5}));
    EXPECT_EQ(uploadState(id), 2);
    m_progress->addSuccessPic(b);
    m_progress->addFailedPic(b);
    EXPECT_EQ(finish.count(), 0);
    // The last result is a success, yet the state becomes 3, because the earlier failure counts
    // for the whole data set.
    m_progress->addSuccessPic(b);
    ASSERT_EQ(finish.count(), 1);
    // The arguments are data set, failed, total and a flag that stays true although one picture
    // failed.
    EXPECT_EQ(finish[0], (QList<QVariant>{id, 1, 5, true}));
    EXPECT_EQ(uploadState(id), 3);
    TALVERO_WAIT_EQ(m_spy->count(), 6, 5000);
    EXPECT_EQ(signals_(), (std::vector<Signal>{{id, 0, 0, 2, true, false},
                                               {id, 1, 0, 5, true, false},
                                               {id, 2, 0, 5, true, false},
                                               {id, 3, 0, 5, true, false},
                                               {id, 3, 1, 5, false, false},
                                               {id, 4, 1, 5, true, true}}));
}

TEST_F(UploadPipelineTest, AReUploadRetriesOnlyNetworkAndPolicyFailures)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    const int id = set.dataSetID;
    m_progress->registerTask(7, id);
    m_progress->setTaskTotal(7, 3);
    for (int reason : {1, 7, 15}) {
        _UploadPicInfo_ job;
        job.taskId = 7;
        job.dataSetId = id;
        job.fileName = std::to_string(reason) + ".jpg";
        job.failReason = reason;
        job.illegal = reason == 7 ? 1 : 0;
        m_progress->addFailedPic(job);
    }
    // Filled beforehand to show that a successful call clears the text.
    std::string error = "stale";
    ASSERT_TRUE(m_core->reUploadFailedPic(id, error));
    EXPECT_EQ(error, "");
    // A re-upload has a state of its own, 5, unlike the 2 of a first upload.
    EXPECT_EQ(uploadState(id), 5);
    const std::vector<_UploadPicInfo_> retried = drainJobs();
    ASSERT_EQ(retried.size(), 2u);
    for (const _UploadPicInfo_& job : retried) {
        // The retried jobs leave task 7 for a new one, and their reason is reset; the next
        // re-upload below gets 10006.
        EXPECT_EQ(job.taskId, 10005);
        EXPECT_EQ(job.failReason, 0);
    }
    std::vector<_UploadPicInfo_> failed;
    m_core->queryUploadFailedPic(id, failed);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].failReason, 7);

    // The first result of the re-upload starts a new failed list.
    _UploadPicInfo_ again = retried[0];
    again.failReason = UPLOAD_FAIL_NO_POLICY;
    m_progress->addFailedPic(again);
    // `failed` still holds an entry here, so a size of 1 also shows that the query replaces the
    // vector's content. The entry with reason 7 is gone from the list.
    m_core->queryUploadFailedPic(id, failed);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].fileName, retried[0].fileName);
    // The second of two results ends the re-upload, with state 3 because the other one failed.
    m_progress->addSuccessPic(retried[1]);
    EXPECT_EQ(uploadState(id), 3);
    m_core->reUploadFailedPic(id, error);
    const std::vector<_UploadPicInfo_> second = drainJobs();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].taskId, 10006);
}

TEST_F(UploadPipelineTest, TasksWithoutFilesOrReadableMarksFinishAtOnce)
{
    const _DataSetVerInfo_ material = createDataSet(DATASET_DETECTION);
    QDir().mkpath(QString::fromStdString(media("empty")));
    ASSERT_TRUE(m_manager->addMaterialTask(media("empty"), material));
    TALVERO_WAIT_EQ(m_spy->count(), 1, 5000);
    // With no files, a single signal is start and finish at once, with sum 0, and the state is 4
    // instead of 3.
    EXPECT_EQ(signals_().back(), (Signal{material.dataSetID, 0, 0, 0, true, true}));
    EXPECT_EQ(uploadState(material.dataSetID), 4);

    const _DataSetVerInfo_ marked = createDataSet(DATASET_DETECTION);
    writeBytes(media("Result/broken.json"), "{ not json");
    // The call accepts the unreadable file; the parse failure shows up later, in the log, while
    // the signal looks like that of an empty folder.
    ASSERT_TRUE(m_manager->addUploadTask(media("Result/broken.json"), "", marked.dataSetID, DATASET_DETECTION,
                                         BIRD_TYPE_ONE_LEVEL));
    TALVERO_WAIT_EQ(m_spy->count(), 2, 5000);
    EXPECT_EQ(signals_().back(), (Signal{marked.dataSetID, 0, 0, 0, true, true}));
    TALVERO_WAIT_TRUE(m_log->contains("json file encode not support, " + media("Result/broken.json")), 2000);
    EXPECT_FALSE(m_manager->isBusy());
}

TEST_F(UploadPipelineTest, AStopDuringAThousandFileParseLeavesNoJobQueued)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    writePicture(media("many/0.jpg"), 32, 32);
    const QString first = QString::fromStdString(media("many/0.jpg"));
    // Links to one picture give a thousand names without writing a thousand pictures.
    for (int i = 1; i < 1000; ++i)
        ASSERT_TRUE(QFile::link(first, QString::fromStdString(media("many/" + std::to_string(i) + ".jpg"))));
    ASSERT_TRUE(m_manager->addMaterialTask(media("many"), set));
    TALVERO_WAIT_TRUE(m_manager->isBusy() && m_spy->count() >= 1, 10000);  // parsing, jobs queued
    m_manager->stop();
    // Checked without waiting: stop() must have ended the work and emptied the queue before it
    // returns.
    EXPECT_FALSE(m_manager->isStarted());
    EXPECT_FALSE(m_manager->isBusy());
    _UploadPicInfo_ job;
    EXPECT_FALSE(m_manager->popJob(job));
    // The abandoned task ends: its data set does not stay "uploading".
    TALVERO_WAIT_TRUE(!signals_().empty() && signals_().back().finished, 5000);
    EXPECT_NE(uploadState(set.dataSetID), 2);
    QTest::qWait(300);  // a parse thread left running would queue more
    EXPECT_FALSE(m_manager->popJob(job));
}

TEST_F(UploadPipelineTest, FinitStopsThePipelineAndDropsItsQueue)
{
    const _DataSetVerInfo_ set = createDataSet(DATASET_DETECTION);
    writePicture(media("one/1.jpg"), 40, 40);
    ASSERT_TRUE(m_manager->addMaterialTask(media("one"), set));
    // The held threads leave the one job in the queue, so the manager stays busy until Finit and
    // the check cannot race with an upload.
    TALVERO_WAIT_TRUE(m_manager->isBusy() && m_spy->count() >= 1, 10000);
    EXPECT_TRUE(m_manager->isStarted());
    m_core->Finit();
    EXPECT_FALSE(m_manager->isStarted());
    EXPECT_FALSE(m_manager->isBusy());
}

} // namespace
