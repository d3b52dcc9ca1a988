#pragma once

struct MRK_MEDIA_INFO;

// One demultiplexed video frame, or the end (length -1, no data).
struct ThirdCommFrame
{
    int videoCodec;
    int reserved;
    const unsigned char* data;
    int length;
    float progress;
};
static_assert(sizeof(ThirdCommFrame) == 24, "ThirdCommFrame layout");

using ThirdCommDataCallback = void (*)(const ThirdCommFrame* frame, void* user);

// A demultiplexer of another recorder maker's files.
class IThirdCommProcess
{
public:
    virtual ~IThirdCommProcess() = default;
    virtual int Init(const char* workFolder) = 0;
    virtual int Reset() = 0;
    virtual int GetFileInfo(const char* sourcePath, MRK_MEDIA_INFO* info) = 0;
    virtual int SetDataCallBack(ThirdCommDataCallback callback, void* user) = 0;
    virtual int Start(const char* sourcePath, const char* targetPath, const MRK_MEDIA_INFO* info) = 0;
    virtual int Close() = 0;
};
