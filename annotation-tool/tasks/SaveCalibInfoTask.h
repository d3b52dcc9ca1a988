#pragma once

#include "BaseTask.h"

// A save of one media path's annotation record to its annotation file. The
// media path is the task's file path.
class SaveCalibInfoTask : public BaseTask
{
public:
    SaveCalibInfoTask(QString mediaPath, QString resultPath)
        : m_strResultPath(std::move(resultPath))
    {
        SetTaskType(kSaveTask);
        SetFilePath(std::move(mediaPath));
    }

    QString GetResultPath() const { return m_strResultPath; }

private:
    QString m_strResultPath;
};
