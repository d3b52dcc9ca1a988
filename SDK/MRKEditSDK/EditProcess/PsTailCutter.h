#pragma once

#include <cstdint>
#include <functional>

// The tail piece of a precise clip: the stream from an index entry's offset
// up to and including the frame whose key (frame number in mode 2, time in
// ms in mode 1) reaches the clip's end, copied packet by packet so frames
// stay whole.
class PsTailCutter
{
public:
    static constexpr int kFailed = int(0x800000ffu);

    // `firstFrameNo` is the frame number of the entry the cut starts at;
    // `lastPosition` the key counted so far.
    PsTailCutter(int mode, std::uint32_t end, std::uint32_t firstFrameNo, std::uint32_t lastPosition);

    // 0 once the end frame is written; kFailed, or the analyser's error
    // number (9 when the source ended first). `onProgress` gets the keys
    // passed since the last call.
    int Cut(const char* sourcePath, std::int64_t offset, const char* tailPath,
            const std::function<void(std::uint32_t)>& onProgress);

private:
    int m_mode;
    std::uint32_t m_end;
    std::uint32_t m_firstFrameNo;
    std::uint32_t m_lastPosition;
};
