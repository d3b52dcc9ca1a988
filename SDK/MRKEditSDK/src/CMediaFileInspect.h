#pragma once

#include "MRKEditSDK.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Inspects a video or sound file (any container FFmpeg reads, WAV, and the
// repackager's QVZM streams) on a worker thread of its own: stream counts,
// codecs, picture size, frame rate, file time and, in mode 1, the exact frame
// count with the key-frame index table. Progress rises to 1.0 when the
// record is complete; the result callback then runs once, on the worker.
class CMediaFileInspect
{
public:
    using ResultCallback = void (*)(void* user);

    static constexpr int kNotReady = 9;
    // The system format of containers other than the SDK's own streams.
    static constexpr int kOtherContainer = 0x3001;
    static constexpr int kWaveFile = 0x1001;
    static constexpr int kSystemStream = 2;

    CMediaFileInspect() = default;
    ~CMediaFileInspect();
    CMediaFileInspect(const CMediaFileInspect&) = delete;
    CMediaFileInspect& operator=(const CMediaFileInspect&) = delete;

    // How far a mode-1 index must reach for a clip of the range [start, end]
    // (frame numbers for keyMode 2, milliseconds for 1) cut at key frames:
    // the scan may stop once it holds the first key frame at or past the
    // end, or the first at or past the start when no frame can reach the end.
    // The frame count then stays the estimate of mode 0.
    struct IndexReach
    {
        int keyMode = 0;  // 0: the whole file
        unsigned start = 0;
        unsigned end = 0;
    };

    // 0 when FFmpeg reads the file (the worker then runs), -1 when not.
    int Open(const char* path, int mode, ResultCallback callback, void* user, IndexReach reach);
    float GetProgress() const { return m_progress.load(); }
    // Copies the record; kNotReady until the inspection is complete.
    int CopyResult(MRK_MEDIA_INFO* info) const;
    // True once the result callback has returned (or there was none).
    bool Finished() const { return m_finished.load(); }
    // Stops and joins the worker and frees the record and its index.
    void Reset();

    // The index entry that the clip jobs read: file offset, time stamp (ms)
    // and frame number of one key frame.
    struct IndexEntry
    {
        long long offset;
        unsigned int timeStamp;
        unsigned int frameNo;
        unsigned char reserved[32];
    };

    // A demuxer opened on the file, kept from the check of Open to the worker.
    struct Input;

private:
    void Run(std::shared_ptr<Input> input, int mode, long long skipBytes, IndexReach reach);

    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    std::atomic<float> m_progress{0.0f};
    std::atomic<bool> m_finished{false};
    ResultCallback m_callback = nullptr;
    void* m_user = nullptr;
    mutable std::mutex m_resultLock;
    MRK_MEDIA_INFO m_result{};
    std::vector<IndexEntry> m_index;
};
