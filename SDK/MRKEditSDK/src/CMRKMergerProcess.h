#pragma once

#include "CEditStepProcess.h"
#include "IMergerProcess.h"

// Joins pieces into one file for the edit job: a fresh WAV merge or stream
// merge for every run.
class CMRKMergerProcess : public CEditStepProcess<IMergerProcess>
{
public:
    explicit CMRKMergerProcess(const char* workDirectory);
    ~CMRKMergerProcess() override;

    int Init() override;
    int Run(int soundKind, const MRK_MEDIA_INFO* mediaInfo, const MergeItems* items, const MRK_EDIT_PARAM* param,
            const char* outputPath);
    // The implementation's answer; 0 and nothing written before the first run.
    int GetPercent(float* percent);
};
