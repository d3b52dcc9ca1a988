#pragma once

#include "IProcess.h"

#include <memory>
#include <mutex>

class IMergerProcess;
struct MergeItems;
struct MRK_EDIT_PARAM;
struct MRK_MEDIA_INFO;

// Joins pieces into one file for the edit job: a fresh WAV merge or stream
// merge for every run.
class CMRKMergerProcess : public IProcess
{
public:
    explicit CMRKMergerProcess(const char* workDirectory);
    ~CMRKMergerProcess() override;

    int Init() override;
    int Reset() override;
    int Run(int soundKind, const MRK_MEDIA_INFO* mediaInfo, const MergeItems* items, const MRK_EDIT_PARAM* param,
            const char* outputPath);
    // The implementation's answer; 0 and nothing written before the first run.
    int GetPercent(float* percent);
    bool HasImplementation();

private:
    const char* m_workDirectory;
    int m_soundKind = 0;
    std::mutex m_lock; // the implementation, between the job and GetPercent
    std::unique_ptr<IMergerProcess> m_impl;
};
