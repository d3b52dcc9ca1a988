// A stand-in for another recorder maker's player library, for the conversion
// tests. Its files are "FGNP" followed by records of {uint32 codec, uint32
// length, bytes}; Play hands every record to the demux callback, in order,
// on a thread of its own, then reports the end.

#include "ForeignPlayApi.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

// C linkage keeps the names unmangled and default visibility keeps them exported, so they can be
// looked up by name even in a build that hides its symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct Frame
{
    std::uint32_t codec;
    std::vector<unsigned char> bytes;
};

// One playback slot. The stop flag is atomic because the caller's thread sets it while the player
// thread reads it between records.
struct Port
{
    bool used = false;
    std::vector<Frame> frames;
    PLAY_DemuxCallBack demux = nullptr;
    void* demuxUser = nullptr;
    PLAY_PortCallBack end = nullptr;
    void* endUser = nullptr;
    PLAY_PortCallBack index = nullptr;
    void* indexUser = nullptr;
    std::thread player;
    std::atomic<bool> stop{false};
};

Port g_ports[4];
std::mutex g_lock;

// Port numbers run from 1 to 4 and map to slots 0 to 3. The range is tested before the slot is
// touched, and a slot nobody has reserved counts as no port.
Port* At(int port)
{
    return port >= 1 && port <= 4 && g_ports[port - 1].used ? &g_ports[port - 1] : nullptr;
}

// Body of the player thread. Stop is looked at only between records, so a callback that is already
// running finishes first.
void Deliver(int number, Port* port)
{
    for (const Frame& frame : port->frames) {
        if (port->stop)
            return;
        unsigned char first[32] = {};
        unsigned char second[32] = {};
        const std::int32_t type = 1;
        const std::int32_t codec = std::int32_t(frame.codec);
        const std::int32_t interval = 40;
        // The callback gets two 32-byte blocks with fields at fixed offsets: in the first, type at
        // 0, codec at 8 and interval at 24.
        std::memcpy(first, &type, 4);
        std::memcpy(first + 8, &codec, 4);
        std::memcpy(first + 24, &interval, 4);
        const unsigned char* data = frame.bytes.data();
        const std::int32_t length = std::int32_t(frame.bytes.size());
        // Copies the pointer itself, not the data. On a 64-bit build it fills bytes 16 to 23, and
        // the length follows at 24. The bytes still belong to the port's frame list.
        std::memcpy(second + 16, &data, sizeof data);
        std::memcpy(second + 24, &length, 4);
        if (port->demux)
            port->demux(number, data, length, first, second, port->demuxUser);
    }
    // The end is reported only after a complete run; a stopped one ends silently.
    if (port->end && !port->stop)
        port->end(number, port->endUser);
}

} // namespace

// Answers 0 and leaves the argument untouched when all four slots are taken.
FAKE_EXPORT int PLAY_GetFreePort(int* port)
{
    std::lock_guard<std::mutex> lock(g_lock);
    for (int i = 0; i < 4; ++i) {
        if (!g_ports[i].used) {
            g_ports[i].used = true;
            *port = i + 1;
            return 1;
        }
    }
    return 0;
}

FAKE_EXPORT int PLAY_Stop(int number)
{
    Port* port = At(number);
    if (!port)
        return 0;
    port->stop = true;
    // A callback may call this on the player thread, and a thread cannot join itself. In that case
    // the thread object stays joinable.
    if (port->player.joinable() && port->player.get_id() != std::this_thread::get_id())
        port->player.join();
    return 1;
}

FAKE_EXPORT int PLAY_ReleasePort(int number)
{
    Port* port = At(number);
    if (!port)
        return 0;
    PLAY_Stop(number);
    // Still joinable only when the release came from the player thread itself. Detaching frees the
    // thread object, since assigning to a joinable one would end the program.
    if (port->player.joinable())
        port->player.detach();
    port->frames.clear();
    port->demux = nullptr;
    port->end = nullptr;
    port->index = nullptr;
    port->stop = false;
    port->used = false;
    return 1;
}

FAKE_EXPORT int PLAY_OpenFile(int number, const char* path)
{
    Port* port = At(number);
    if (!port || !path)
        return 0;
    std::ifstream file(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "FGNP", 4) != 0)
        return 0;
    port->frames.clear();
    // Fewer than 8 trailing bytes cannot hold a record header and are ignored.
    for (std::size_t at = 4; at + 8 <= bytes.size();) {
        Frame frame;
        std::uint32_t length = 0;
        std::memcpy(&frame.codec, &bytes[at], 4);
        std::memcpy(&length, &bytes[at + 4], 4);
        at += 8;
        // Compared with what is left instead of adding to the position, so a huge length cannot
        // overflow the sum.
        if (length > bytes.size() - at)
            return 0;
        frame.bytes.assign(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + length));
        port->frames.push_back(std::move(frame));
        at += length;
    }
    // Called before PLAY_OpenFile returns, so this callback has to be registered before the file
    // is opened.
    if (port->index)
        port->index(number, port->indexUser);
    return 1;
}

FAKE_EXPORT int PLAY_CloseFile(int number)
{
    Port* port = At(number);
    if (!port)
        return 0;
    PLAY_Stop(number);
    port->frames.clear();
    return 1;
}

// A thread that has finished stays joinable until PLAY_Stop joins it, so playing again needs a
// stop first. A file without records cannot be played.
FAKE_EXPORT int PLAY_Play(int number, void*)
{
    Port* port = At(number);
    if (!port || port->frames.empty() || port->player.joinable())
        return 0;
    port->stop = false;
    port->player = std::thread(Deliver, number, port);
    return 1;
}

// Changes nothing, as records are delivered without any pacing.
FAKE_EXPORT int PLAY_Fast(int number)
{
    return At(number) ? 1 : 0;
}

// Whole seconds at 40 ms a record, rounded down: 50 records give 2, 24 give 0.
FAKE_EXPORT unsigned PLAY_GetFileTime(int number)
{
    Port* port = At(number);
    return port ? unsigned(port->frames.size() * 40 / 1000) : 0;
}

// -1 marks a bad port, because 0 is a valid count.
FAKE_EXPORT int PLAY_GetFileTotalFrames(int number)
{
    Port* port = At(number);
    return port ? int(port->frames.size()) : -1;
}

// Succeeds with a size of 0 by 0, so callers must cope with an unknown picture size.
FAKE_EXPORT int PLAY_GetPictureSize(int number, int* width, int* height)
{
    if (!At(number) || !width || !height)
        return 0;
    *width = 0;
    *height = 0;
    return 1;
}

// Set this before PLAY_Play, as the player thread reads the pointer for each record.
FAKE_EXPORT int PLAY_SetDemuxCallBack(int number, PLAY_DemuxCallBack callback, void* user)
{
    Port* port = At(number);
    if (!port)
        return 0;
    port->demux = callback;
    port->demuxUser = user;
    return 1;
}

FAKE_EXPORT int PLAY_SetFileEndCallBack(int number, PLAY_PortCallBack callback, void* user)
{
    Port* port = At(number);
    if (!port)
        return 0;
    port->end = callback;
    port->endUser = user;
    return 1;
}

FAKE_EXPORT int PLAY_SetFileRefCallBackEx(int number, PLAY_PortCallBack callback, void* user)
{
    Port* port = At(number);
    if (!port)
        return 0;
    port->index = callback;
    port->indexUser = user;
    return 1;
}

// Accepted but not stored, so this callback is never called; the next two setters do the same.
FAKE_EXPORT int PLAY_SetAnalyzePositionCallback(int number, PLAY_PortCallBack, void*)
{
    return At(number) ? 1 : 0;
}

FAKE_EXPORT int PLAY_SetFileInfoFrameCallback(int number, PLAY_PortCallBack, void*)
{
    return At(number) ? 1 : 0;
}

FAKE_EXPORT int PLAY_SetFileTimeDoneCallBack(int number, PLAY_TimeCallBack, void*)
{
    return At(number) ? 1 : 0;
}

FAKE_EXPORT int PLAY_GetLastError(int)
{
    return 0;
}

FAKE_EXPORT int PLAY_GetPlayPos(int)
{
    return 0;
}
