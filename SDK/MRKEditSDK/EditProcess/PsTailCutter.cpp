/*
 * Copies a stream from a byte offset into a new file through the packet analyser, stopping after
 * the video packet that reaches the end. Each round feeds one block, then drains the packets it
 * completes until the analyser asks for more.
 */
#include "PsTailCutter.h"

#include "Morvish.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kReadBytes = 0x50000;
constexpr std::uint32_t kAnalyserBytes = 0x200000;

struct FileCloser
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct AnalyserCloser
{
    void operator()(void* handle) const { MORVISH_Destroy(handle); }
};

} // namespace

PsTailCutter::PsTailCutter(int mode, std::uint32_t end, std::uint32_t firstFrameNo, std::uint32_t lastPosition)
    : m_mode(mode), m_end(end), m_firstFrameNo(firstFrameNo), m_lastPosition(lastPosition)
{
}

int PsTailCutter::Cut(const char* sourcePath, std::int64_t offset, const char* tailPath,
                      const std::function<void(std::uint32_t)>& onProgress)
{
    if (!sourcePath || !tailPath)
        return int(0x80000004u);
    if (m_mode != 1 && m_mode != 2)
        return kFailed;
    File source(std::fopen(sourcePath, "rb"));
    File tail(std::fopen(tailPath, "wb"));
    std::unique_ptr<void, AnalyserCloser> analyser(MORVISH_CreateStreamEx(kAnalyserBytes, 0));
    std::vector<std::uint8_t> buffer(kReadBytes);
    if (!source || !tail || !analyser || fseeko(source.get(), offset, SEEK_SET) != 0)
        return kFailed;
    int answer = kFailed;
    for (;;) {
        const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), source.get());
        // The loop returns here only after the analyser asked for more, so a source that runs out
        // gives that code; kFailed remains when not even a first block was read.
        if (read == 0)
            return answer;
        MORVISH_SetOutputPacketType(analyser.get(), 0);
        if (MORVISH_InputData(analyser.get(), buffer.data(), std::uint32_t(read)) == 0)
            return kFailed;
        MORVISH_PACKET packet{};
        while (MORVISH_GetOnePacketEx(analyser.get(), &packet) == 0) {
            if (packet.type == MORVISH_PACKET_NONE)
                continue;
            // Written before the end test, so the frame that reaches the end is part of the tail.
            if (std::fwrite(packet.data, 1, packet.length, tail.get()) != packet.length)
                return kFailed;
            if (packet.type != MORVISH_PACKET_VIDEO && packet.type != MORVISH_PACKET_VIDEO_KEY)
                continue;
            // In mode 2, a start at frame 100 and packet number 5 give key 105.
            const std::uint32_t key = m_mode == 2 ? m_firstFrameNo + packet.frameNo : packet.timeStamp;
            if (key >= m_end)
                return std::fflush(tail.get()) == 0 ? 0 : kFailed;
            // Keys that do not advance are left out, which also keeps the unsigned difference from
            // wrapping.
            if (key > m_lastPosition) {
                onProgress(key - m_lastPosition);
                m_lastPosition = key;
            }
        }
        answer = MORVISH_GetLastErrorH(analyser.get());
        if (answer != MORVISH_E_NEED_MORE)
            return answer;
    }
}
