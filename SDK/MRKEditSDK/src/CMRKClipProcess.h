#pragma once

#include "CEditStepProcess.h"
#include "IClipProcess.h"
#include "MRKEditSDK.h"

#include <cstdint>

// Cuts a range out of one file for the edit job: a fresh WAV clip or stream
// clip for every run, followed through its progress and its pieces.
class CMRKClipProcess : public CEditStepProcess<IClipProcess>
{
public:
    explicit CMRKClipProcess(const char* workDirectory);
    ~CMRKClipProcess() override;

    int Init() override;
    int Run(int soundKind, const ClipDescriptor* clip, const char* outputPath, int sequence, int precise);
    // MRK_ERR_ORDER before the first run.
    int GetPercent(float* percent);
    int GetResult(char** headName, std::int64_t* middleOffset, std::int64_t* middleLength, char** tailName);
    int SetEncodeInfo(const MRK_SOURCE_ENCODE_INFO* info);

private:
    bool m_audioFormatGiven = false;
    MRK_SOURCE_ENCODE_INFO m_audioFormat{};
};
