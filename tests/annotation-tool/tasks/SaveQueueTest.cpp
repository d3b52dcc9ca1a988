// The background save queue: replacing, the being-written state, failures
// and the backup rotation.
#include "BaseTask.h"
#include "CalibInfoManager.h"
#include "CapTask.h"
#include "FileTask.h"
#include "SaveCalibInfoTask.h"
#include "NoticeProbe.h"
#include "SaveCalibInfoTaskManager.h"
#include "ScopedRunEnvironment.h"

#include "PollWait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

struct WriteCall
{
    QString mediaPath;
    QString resultPath;
    bool dropClosed;
};

// Stands in for the store's write: records each call, can hold a write until
// released and can fail.
struct FakeWriter
{
    std::mutex mutex;
    std::condition_variable changed;
    QList<WriteCall> calls;
    bool hold = false;
    bool holding = false;
    bool fail = false;

    SaveCalibInfoTaskManager::Writer writer()
    {
        // The function keeps a pointer to this object, so the manager must let go of it before the
        // fake is destroyed; the fixture's TearDown does that.
        return [this](const QString &mediaPath, const QString &resultPath, bool dropClosed) {
            std::unique_lock<std::mutex> lock(mutex);
            // The call is recorded before the hold, so callsOf() also finds a write that is still
            // being held.
            calls.append({mediaPath, resultPath, dropClosed});
            holding = true;
            changed.notify_all();
            // Waiting gives up the mutex, so the test thread can call isHolding(), callsOf() and
            // release() meanwhile. With hold false the condition is met at once and the write does
            // not stop here.
            changed.wait(lock, [this] { return !hold; });
            holding = false;
            return !fail;
        };
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        hold = false;
        changed.notify_all();
    }
    bool isHolding()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return holding;
    }
    // Calls are picked by media path because the list also holds the warm-up write of
    // drainAndIdle().
    QList<WriteCall> callsOf(const QString &mediaPath)
    {
        std::lock_guard<std::mutex> lock(mutex);
        QList<WriteCall> found;
        for (const WriteCall &call : qAsConst(calls))
            if (call.mediaPath == mediaPath)
                found.append(call);
        return found;
    }
};

struct SaveQueue : ::testing::Test
{
    void SetUp() override { manager->SetWriter(fake.writer()); }
    void TearDown() override
    {
        // Release comes first: a write still held would keep the queue from draining. The writer
        // is replaced only once the queue is empty, since the save thread may be inside the fake
        // until then.
        fake.release();
        ASSERT_TRUE(waitUntil([&] { return manager->IsAllDone(); }));
        manager->SetWriter({});
    }
    // Lets the save thread finish what it has and fall into its idle sleep,
    // so the next adds all land before it takes any.
    void drainAndIdle()
    {
        ASSERT_TRUE(manager->AddTask(QStringLiteral("/warm/up"), QStringLiteral("/warm/up.json")));
        ASSERT_TRUE(waitUntil([&] { return manager->IsAllDone(); }));
        // IsAllDone() tells that the work is finished, not that the thread is asleep yet, hence
        // the extra pause.
        QThread::msleep(100);
    }

    SaveCalibInfoTaskManager *manager = SaveCalibInfoTaskManager::GetInstance();
    FakeWriter fake;
};

} // namespace

TEST(TaskIDs, ComeFromOneCounterSharedByEveryTaskClass)
{
    SaveCalibInfoTask save(QStringLiteral("a"), QStringLiteral("b"));
    CapTask cap;
    FileTask file;
    // The numbers follow the order of construction: with n for the save task, the cap task gets n
    // + 1 and the file task n + 2. Another task made between these three declarations would break
    // the check.
    EXPECT_EQ(save.GetTaskID() + 1, cap.GetTaskID());
    EXPECT_EQ(cap.GetTaskID() + 1, file.GetTaskID());
    EXPECT_EQ(std::make_tuple(1, 2, 3), std::make_tuple(save.GetTaskType(), cap.GetTaskType(), file.GetTaskType()));
    EXPECT_EQ(BaseTask::kStatusQueued, file.GetStatus());
    EXPECT_TRUE(file.GetFilePath().isEmpty());
}

TEST_F(SaveQueue, TwoRequestsBeforeTheThreadTakesEitherWriteOnceWithTheSecondPath)
{
    drainAndIdle();
    const QString media = QStringLiteral("/m/twice.mp4");
    ASSERT_TRUE(manager->AddTask(media, QStringLiteral("/m/first.json")));
    ASSERT_TRUE(manager->AddTask(media, QStringLiteral("/m/second.json")));
    // Still open work at this point shows that the requests were queued and not written inside
    // AddTask.
    EXPECT_FALSE(manager->IsAllDone());
    ASSERT_TRUE(waitUntil([&] { return manager->IsAllDone(); }));
    const QList<WriteCall> calls = fake.callsOf(media);
    ASSERT_EQ(1, calls.size());
    EXPECT_EQ(QStringLiteral("/m/second.json"), calls.at(0).resultPath);
    EXPECT_TRUE(calls.at(0).dropClosed);
}

TEST_F(SaveQueue, APathBeingWrittenIsPendingOnlyWhenTheWriteCounts)
{
    const QString media = QStringLiteral("/m/held.mp4");
    {
        // The save thread reads hold under the same mutex. The block ends the lock before the task
        // is added, so the writer can enter.
        std::lock_guard<std::mutex> lock(fake.mutex);
        fake.hold = true;
    }
    ASSERT_TRUE(manager->AddTask(media, QStringLiteral("/m/held.json")));
    EXPECT_TRUE(manager->IsPending(media, true)); // queued
    ASSERT_TRUE(waitUntil([&] { return fake.isHolding(); }));
    // While the write is held, the second argument decides the answer: with false the running
    // write counts as pending, with true only a queued request does.
    EXPECT_TRUE(manager->IsPending(media, false));
    EXPECT_FALSE(manager->IsPending(media, true));
    EXPECT_TRUE(manager->IsTaskPending(media, false));

    // A save asked during the write runs after it.
    ASSERT_TRUE(manager->AddTask(media, QStringLiteral("/m/again.json")));
    // The new request did not replace the running write but was queued behind it, so the path is
    // pending again even with the running write left out.
    EXPECT_TRUE(manager->IsPending(media, true));
    fake.release();
    ASSERT_TRUE(waitUntil([&] { return manager->IsAllDone(); }));
    EXPECT_FALSE(manager->IsPending(media, false));
    const QList<WriteCall> calls = fake.callsOf(media);
    // Two calls here, against one in the test above: a request replaces an earlier one only as
    // long as the thread has not taken it.
    ASSERT_EQ(2, calls.size());
    EXPECT_EQ(QStringLiteral("/m/again.json"), calls.at(1).resultPath);
    EXPECT_TRUE(calls.at(1).dropClosed);
}

TEST_F(SaveQueue, AFailedWriteEndsWithStatusThreeAndTheQueueStillDrains)
{
    NoticeProbe notices;
    fake.fail = true;
    const QString media = QStringLiteral("/m/fails.mp4");
    ASSERT_TRUE(manager->AddTask(media, QStringLiteral("/m/fails.json")));
    // A failed write counts as done, otherwise this wait would never be met.
    ASSERT_TRUE(waitUntil([&] { return manager->IsAllDone(); }));
    const auto done = manager->DoneTasks();
    ASSERT_FALSE(done.isEmpty());
    // Each entry pairs the media path with its final status, and the newest is at the end.
    EXPECT_EQ(media, done.last().first);
    EXPECT_EQ(BaseTask::kStatusFailed, done.last().second);
    // The user is told, not only the log.
    EXPECT_TRUE(notices.Take().contains(QStringLiteral("标定结果保存失败：/m/fails.json")));
}

TEST(SaveQueueStore, EachWriteLeavesABackupAndTheSixthDeletesTheOldest)
{
    QTemporaryDir dir;
    ScopedRunEnvironment environment(dir.path() + QStringLiteral("/program"));
    SaveCalibInfoTaskManager *manager = SaveCalibInfoTaskManager::GetInstance();
    CalibInfoManager *store = CalibInfoManager::GetInstance();
    // Connects the store to the queue, so that RequestSave() below goes through the save thread.
    // The real write is used here, not the fake.
    store->SetSaveTaskQueue(manager);
    const QString media = dir.path() + QStringLiteral("/clip/rotate.mp4");
    QDir().mkpath(dir.path() + QStringLiteral("/clip"));
    QFile touch(media);
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();
    ASSERT_TRUE(store->AddCalibInfo(media, nullptr));
    store->ListBackupFiles(media);

    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(store->RequestSave(media, QString()));
        // Each save must be finished before the next is asked for. Two queued requests for one
        // path would merge into a single write and leave fewer backups.
        ASSERT_TRUE(waitUntil([&] { return manager->IsAllDone(); }));
    }
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/clip/Result/rotate.json")));
    const QStringList backups = QDir(CalibInfoManager::BackupFolderOf(media)).entryList({"*.json"}, QDir::Files,
                                                                                       QDir::Name);
    // Six writes number their backups 1 to 6 and five are kept, so ID1 is the one that goes. With
    // single digits, the order by name is also the order by number.
    EXPECT_EQ(QStringList({"rotate#ID2.json", "rotate#ID3.json", "rotate#ID4.json", "rotate#ID5.json",
                           "rotate#ID6.json"}),
              backups);
    // The store outlives this test, so its entry is taken out again.
    store->RemoveCalibInfo(media, false);
}
