#pragma once

#include <cstdint>

struct MRK_MEDIA_INFO;

// What a clip implementation is asked to cut: a source and a range. Mode 1
// counts milliseconds and 2 frame numbers (hundredths of a second for WAV).
struct ClipDescriptor
{
    const char* sourcePath = nullptr;
    const MRK_MEDIA_INFO* mediaInfo = nullptr;
    int mode = 0;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

// One way of cutting a range out of a file (stream files, WAV files). The
// clip process picks the implementation for the source and follows it.
class IClipProcess
{
public:
    virtual ~IClipProcess() = default;
    virtual int Init(const char* workDirectory) = 0;
    virtual int Reset() = 0;
    virtual int Start(const ClipDescriptor* clip, const char* outputPath, int sequence, int precise) = 0;
    virtual int GetPercent(float* percent) = 0;
    virtual int GetResult(char** headName, std::int64_t* middleOffset, std::int64_t* middleLength,
        char** tailName) = 0;
    virtual int Query(int what)
    {
        (void)what;
        return 1;
    }
    // Bits 0-31 sample rate, 32-47 channels (0 one, otherwise two), 48-63
    // bits per sample.
    virtual void SetAudioFormat(std::uint64_t format) = 0;
};
