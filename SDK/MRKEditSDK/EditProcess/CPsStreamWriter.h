#pragma once

#include <cstdio>

// Writes the head piece of a precise clip into a new file by handing the
// stream description and the frames to a stream multiplexer. The SDK ships
// no multiplexer, so Open creates (or empties) the target and then fails;
// the clip reports that as a failed head piece.
class CPsStreamWriter
{
public:
    // Size of the zero-filled stream description the clip fills: stream
    // counts at offsets 4 and 8, video entries from 16, audio from 176.
    static constexpr unsigned kDescriptionSize = 416;
    static constexpr int kFailed = int(0x80000001u);

    CPsStreamWriter() = default;
    ~CPsStreamWriter();
    CPsStreamWriter(const CPsStreamWriter&) = delete;
    CPsStreamWriter& operator=(const CPsStreamWriter&) = delete;

    int Open(const char* path, const void* description);
    // Kind 0 is a video frame, 1 an audio frame.
    int Write(int kind, const void* frame);
    int Close();

private:
    std::FILE* m_file = nullptr;
    void* m_multiplexer = nullptr;
};
