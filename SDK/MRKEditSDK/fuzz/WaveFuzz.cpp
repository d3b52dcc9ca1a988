// Feeds arbitrary bytes to the WAV reader as a file: whatever the chunks
// claim, the walk must end in a result, never read past its buffers, and a
// header it accepts must start its data inside the file and give positions
// on whole sample frames.

#include "WaveFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace {

// One scratch file for the whole run: the reader takes a path.
const std::string& ScratchPath()
{
    static const std::string path = [] {
        char name[] = "/tmp/wave_fuzz_XXXXXX";
        const int descriptor = mkstemp(name);
        if (descriptor >= 0)
            close(descriptor);
        return std::string(name);
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& path = ScratchPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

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
