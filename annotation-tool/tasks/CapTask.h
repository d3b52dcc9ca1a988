#pragma once

#include "BaseTask.h"
#include "FileEntryInfo.h"

#include "CalibInfo.h"

#include <memory>

// A screenshot run over one task-list entry: its annotated targets are cut
// out of its pictures or video frames and saved as JPEG files below "Cap"
// beside the media. Works on its own copy of the entry's annotation record,
// taken when the task is made.
class CapTask : public BaseTask
{
public:
    enum { kModeAll = 0, kModeTarget = 1, kModeClass = 2 };

    CapTask() { SetTaskType(kCapTask); }

    // Copies the entry (without its thumbnail) and the mode, and takes the
    // store's record of the entry's path; false when the store has none open.
    bool Init(const FileEntryInfo *fileInfo, int mode);

    const FileEntryInfo &GetFileInfo() const { return m_fileInfo; }
    int GetMode() const { return m_nMode; }
    // The task's record copy; none once the task succeeded.
    Brannock::clsCalibInfo *GetCalibInfo() { return m_calibInfo.get(); }
    void ReleaseCalibInfo() { m_calibInfo.reset(); }

private:
    FileEntryInfo m_fileInfo;
    int m_nMode = kModeTarget;
    std::unique_ptr<Brannock::clsCalibInfo> m_calibInfo;
};
