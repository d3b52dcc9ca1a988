// The store shared by the threads of the tool: the file task loading items,
// the GUI thread reading and setting frames, the save thread writing records
// and preparing backups. Run under ThreadSanitizer to check the locking.

#include "CalibTestRecords.h"

#include <QDir>

#include <atomic>
#include <thread>

using namespace Brannock;
using namespace MarquellTest;

using StoreThreads = StoreFixture;

TEST_F(StoreThreads, FileTaskGuiAndSaveThreadShareTheStore)
{
    constexpr int kRounds = 200;
    ASSERT_TRUE(store.LoadCalibInfo(videoPath));
    std::atomic<bool> loading{true};

    // File task: opens the folder again and again, and lists backups.
    std::thread fileTask([&] {
        for (int i = 0; i < kRounds; ++i) {
            store.LoadCalibInfo(folderPath);
            store.ListBackupFiles(videoPath);
            clsMediaInfo media;
            media.MediaType = kMediaVideo;
            store.UpdateMediaInfo(videoPath, media);
        }
        loading = false;
    });

    // Save thread: writes what was queued and prepares its backups.
    std::thread saveThread([&] {
        const QString written = path(QStringLiteral("v/Result/saved.json"));
        while (loading) {
            RecordingSaveQueue::Task task;
            if (queue.takeNext(task)) {
                if (store.WriteCalibInfo(task.mediaPath, written, !queue.IsTaskPending(task.mediaPath, true)))
                    store.PrepareBackupPath(task.mediaPath);
                queue.finished();
            } else {
                std::this_thread::yield();
            }
        }
    });

    // GUI thread: sets and reads frames, asks for saves and counts.
    int frameNumber = 1000;
    while (loading) {
        clsFrameInfo made = frame(std::to_string(++frameNumber), {target(frameNumber % 50 + 1, "Car")});
        store.SetFrameInfo(videoPath, -1, made);
        clsFrameInfo read;
        store.GetFrameInfo(folderPath, -1, QStringLiteral("img03.jpg"), read);
        store.RequestSave(videoPath, QString());
        StatisticsResult statistics;
        store.GetFilesStatistics({videoPath, folderPath}, statistics);
        store.GetNextTargetID();
    }
    fileTask.join();
    saveThread.join();

    clsCalibInfo final;
    ASSERT_TRUE(store.GetCalibInfo(videoPath, &final));
    EXPECT_EQ(static_cast<size_t>(frameNumber - 1000 + 3), final.VideoChannels.at(0).VideoInfo.mapFrameInfos.size());
    EXPECT_FALSE(queue.added().isEmpty());
}
