#pragma once

#include "BaseTask.h"
#include "FileEntryInfo.h"

#include <memory>

// Loading of one task-list entry: classify and probe its path, make its
// thumbnail, register it with the annotation store.
class FileTask : public BaseTask
{
public:
    enum { kLoadInfo = 1 };

    FileTask() { SetTaskType(kFileTask); }

    // Copies the entry (thumbnail and media included); the operation becomes
    // loading.
    bool SetFileInfo(const FileEntryInfo *fileInfo)
    {
        if (!fileInfo)
            return false;
        if (!m_fileInfo)
            m_fileInfo = std::make_unique<FileEntryInfo>();
        *m_fileInfo = *fileInfo;
        m_nOperation = kLoadInfo;
        return true;
    }
    // The task's entry, made empty when it has none.
    FileEntryInfo *GetFileInfo()
    {
        if (!m_fileInfo)
            m_fileInfo = std::make_unique<FileEntryInfo>();
        return m_fileInfo.get();
    }
    int GetOperation() const { return m_nOperation; }

private:
    int m_nOperation = kLoadInfo;
    std::unique_ptr<FileEntryInfo> m_fileInfo;
};
