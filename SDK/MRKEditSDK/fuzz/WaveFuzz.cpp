// Feeds arbitrary bytes to the WAV reader as a file: whatever the chunks
// claim, the walk must end in a result, never read past its buffers, and a
// header it accepts must start its data inside the file and give positions
// on whole sample frames.

#include "WaveFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The reader takes a path: the input goes into a file that lives in memory
// alone (never a disk's file system, whose replacing of a truncated file's
// data costs a write-out per input), opened by the reader through its
// /proc name. One such file for the whole run.
int ScratchDescriptor()
{
    static const int descriptor = memfd_create("wave_fuzz", MFD_CLOEXEC);
    if (descriptor < 0)
        std::abort();
    return descriptor;
}

const std::string& ScratchPath()
{
    static const std::string path = "/proc/self/fd/" + std::to_string(ScratchDescriptor());
    return path;
}

void WriteInput(const std::uint8_t* data, std::size_t size)
{
    const int descriptor = ScratchDescriptor();
    if (::ftruncate(descriptor, 0) != 0
        || (size > 0 && ::pwrite(descriptor, data, size, 0) != static_cast<ssize_t>(size)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = ScratchPath();
    WriteInput(data, size);

    WaveHeader header;
    if (ReadWaveHeader(path.c_str(), &header) != kWaveReadOk)
        return 0;
    if (header.dataOffset > size)
        std::abort();
    // A frame as the cuts count it: one sample of every channel.
    const unsigned frame = unsigned(header.Channels()) * header.BitsPerSample() / 8u;
    for (int mode : {1, 2}) {
        for (std::uint32_t position : {0u, 1u, 3u, 999u, 0xFFFFFFFFu}) {
            const std::uint64_t byte = WaveBytePosition(header, mode, position);
            if (frame != 0 && byte % frame != 0)
                std::abort();
        }
    }
    return 0;
}
