#include "SaveCalibInfoThread.h"

#include "CalibInfoManager.h"
#include "NonModalMessageBox.h"
#include "SaveCalibInfoTask.h"
#include "SaveCalibInfoTaskManager.h"

#include <QFile>

namespace {

// Sleeps up to `ms`, waking early when the thread is asked to stop.
void sleepUnlessStopped(QThread *thread, int ms)
{
    for (int slept = 0; slept < ms && !thread->isInterruptionRequested(); slept += 50)
        QThread::msleep(50);
}

} // namespace

void SaveCalibInfoThread::run()
{
    while (!isInterruptionRequested()) {
        SaveCalibInfoTaskManager *manager = SaveCalibInfoTaskManager::GetInstance();
        SaveCalibInfoTask *task = manager->TakeTask();
        if (!task) {
            sleepUnlessStopped(this, 1000);
            continue;
        }
        const QString mediaPath = task->GetFilePath();
        const QString resultPath = task->GetResultPath();
        // A later save of the same path still needs a closed file's record.
        const bool savedAgainLater = manager->IsPending(mediaPath, true);
        if (manager->Write(mediaPath, resultPath, !savedAgainLater)) {
            const QString backupPath = CalibInfoManager::GetInstance()->PrepareBackupPath(mediaPath);
            // A failed copy leaves the saved result as it is; only the backup is missing.
            if (!backupPath.isEmpty() && !QFile::copy(resultPath, backupPath))
                qWarning("backup of %s to %s failed", qUtf8Printable(resultPath), qUtf8Printable(backupPath));
            task->SetStatus(BaseTask::kStatusDone);
        } else {
            task->SetStatus(BaseTask::kStatusFailed);
            // The user must learn that the work is not on disk, not only the log.
            qWarning("saving %s to %s failed", qUtf8Printable(mediaPath), qUtf8Printable(resultPath));
            NonModalMessageBox::ShowMessage(QStringLiteral("标定结果保存失败：")
                                            + (resultPath.isEmpty() ? mediaPath : resultPath));
        }
        manager->TaskDone(task);
        QThread::msleep(10);
    }
}
