/*
 * Reads, builds and prepends WAV headers and copies time ranges of the PCM data. The chunk walk
 * gathers the parts of any accepted file into one fixed 44-byte layout and notes separately where
 * the sound starts. The field getters, the header builder and the position arithmetic rely on that
 * layout, while the range copy adds the noted data offset to reach the real bytes. A header must
 * therefore have been read successfully before a range is copied with it.
 */
#include "WaveFile.h"

#include "CEditFile.h"
#include "LittleEndian.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::uint16_t Get16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t Get32(const std::uint8_t* p)
{
    // Each byte is widened before its shift, since a top byte of 0x80 or more shifted by 24 would
    // not fit a signed int.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16)
        | (std::uint32_t(p[3]) << 24);
}



// A read that succeeds but delivers fewer bytes also counts as a failure, so callers never use a
// half-filled buffer.
bool ReadExactly(CEditFile& file, void* buffer, std::uint32_t count)
{
    std::uint32_t done = 0;
    return file.Read(buffer, count, &done) == 0 && done == count;
}

bool WriteAll(int descriptor, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        // One write may take only part of the data, so the loop goes on from where it stopped; a
        // result of 0 is a failure, or the loop might never end.
        const ssize_t written = ::write(descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= std::size_t(written);
    }
    return true;
}

// Expects the file at its start. The RIFF part lands at byte 0, the format chunk's head at 12 and
// its body at 20, the data chunk's head at 36, wherever they stood in the file. The data offset
// grows with the walk: an 18-byte format chunk and a 26-byte extra chunk give 12 + 8 + 18 + 8 + 26
// + 8 = 80.
int WalkChunks(CEditFile& file, WaveHeader& header)
{
    const std::uint64_t fileSize = file.GetSize();
    std::uint8_t riff[12];
    if (!ReadExactly(file, riff, sizeof riff))
        return kWaveShortRead;
    if (CompareNoCase(reinterpret_cast<const char*>(riff), "RIFF", 4) != 0
        || CompareNoCase(reinterpret_cast<const char*>(riff + 8), "WAVE", 4) != 0)
        return kWaveNotWave;
    std::memcpy(header.bytes, riff, sizeof riff);
    header.dataOffset = sizeof riff;
    bool haveFormat = false;
    for (;;) {
        std::uint8_t chunk[8];
        if (!ReadExactly(file, chunk, sizeof chunk))
            return kWaveShortRead;
        header.dataOffset += sizeof chunk;
        const char* id = reinterpret_cast<const char*>(chunk);
        const std::uint32_t size = Get32(chunk + 4);
        // The data chunk ends the walk before the size test below, so its length field is handed
        // on as the file states it.
        if (CompareNoCase(id, "DATA", 4) == 0) {
            if (!haveFormat)
                return kWaveNotWave;
            std::memcpy(header.bytes + 36, chunk, sizeof chunk);
            return kWaveReadOk;
        }
        // The sum is 64 bits wide, so a claimed size near 4 GiB cannot wrap round and pass.
        if (header.dataOffset + size > fileSize)
            return kWaveShortRead;
        std::uint32_t skip = size;
        if (CompareNoCase(id, "FMT", 3) == 0) {
            if (size < 16)
                return kWaveNotWave;
            std::memcpy(header.bytes + 12, chunk, sizeof chunk);
            if (!ReadExactly(file, header.bytes + 20, 16))
                return kWaveShortRead;
            // Only what is left of the chunk is skipped: 2 bytes for an 18-byte format chunk.
            skip = size - 16;
            haveFormat = true;
        }
        if (skip > 0 && file.Seek(skip, 1) != 0)
            return kWaveShortRead;
        header.dataOffset += size;
    }
}

} // namespace

// These fixed offsets hold for files with extra chunks too, because the walk has already moved the
// fields to their places.
std::uint16_t WaveHeader::Channels() const { return Get16(bytes + 22); }
std::uint32_t WaveHeader::SampleRate() const { return Get32(bytes + 24); }
std::uint32_t WaveHeader::ByteRate() const { return Get32(bytes + 28); }
std::uint16_t WaveHeader::BlockAlign() const { return Get16(bytes + 32); }
std::uint16_t WaveHeader::BitsPerSample() const { return Get16(bytes + 34); }
std::uint32_t WaveHeader::DataSize() const { return Get32(bytes + 40); }

int CompareNoCase(const char* text, const char* name, unsigned n)
{
    if (text == nullptr || name == nullptr)
        return -1;
    // Looks at no more than n characters, so chunk names need no terminator; a zero byte within
    // the first n makes the comparison fail.
    if (strnlen(text, n) < n || strnlen(name, n) < n)
        return -1;
    for (unsigned i = 0; i < n; ++i) {
        char a = text[i];
        char b = name[i];
        if (a >= 'a' && a <= 'z')
            a = char(a - 'a' + 'A');
        if (b >= 'a' && b <= 'z')
            b = char(b - 'a' + 'A');
        if (a != b)
            return -1;
    }
    return 0;
}

int ReadWaveHeader(const char* path, WaveHeader* header)
{
    if (path == nullptr || header == nullptr)
        return kWaveNullArgument;
    *header = WaveHeader();
    CEditFile file;
    if (file.Open(path, CEditFile::kRead) != 0)
        return kWaveCannotOpen;
    const int result = WalkChunks(file, *header);
    file.Close();
    // A walk that fails midway may have filled some fields; the caller gets an empty header
    // instead.
    if (result != kWaveReadOk)
        *header = WaveHeader();
    return result;
}

int ReadWaveHeader(const char* path, WaveHeader* header, void* destination)
{
    if (destination == nullptr)
        return kWaveNullArgument;
    // The destination is written on success only and keeps its old bytes otherwise.
    const int result = ReadWaveHeader(path, header);
    if (result == kWaveReadOk)
        std::memcpy(destination, header->bytes, kWaveHeaderSize);
    return result;
}

WaveHeader BuildWaveHeader(std::uint16_t channels, std::uint32_t sampleRate, std::uint32_t byteRate,
    std::uint16_t bitsPerSample, std::uint32_t dataSize)
{
    WaveHeader header;
    std::uint8_t* p = header.bytes;
    std::memcpy(p, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the data, so 1000 data
    // bytes give 1036.
    PutLe32(p + 4, dataSize + 36);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    PutLe32(p + 16, 16);
    PutLe16(p + 20, 1);
    PutLe16(p + 22, channels);
    PutLe32(p + 24, sampleRate);
    PutLe32(p + 28, byteRate);
    // Bytes per sample frame, worked out anew from the other fields: 2 channels of 16 bits give 4.
    PutLe16(p + 32, std::uint16_t(channels * bitsPerSample / 8));
    PutLe16(p + 34, bitsPerSample);
    std::memcpy(p + 36, "data", 4);
    PutLe32(p + 40, dataSize);
    header.dataOffset = kWaveHeaderSize;
    return header;
}

int PrependWaveHeader(const WaveHeader& format, const char* path, std::uint32_t dataSize)
{
    if (path == nullptr)
        return -1;
    const WaveHeader header = BuildWaveHeader(
        format.Channels(), format.SampleRate(), format.ByteRate(), format.BitsPerSample(), dataSize);

    const int source = ::open(path, O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return -1;
    struct stat status;
    // The temporary file shares the target's directory, so the rename stays within one file system
    // and replaces the file in one step.
    std::string temporary = path;
    temporary += ".XXXXXX";
    // mkostemp writes the unique name over the X characters, so it needs a writable, terminated
    // buffer.
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int target = ::fstat(source, &status) == 0 ? ::mkostemp(name.data(), O_CLOEXEC) : -1;
    if (target < 0) {
        ::close(source);
        return -1;
    }
    // mkostemp creates a file for its owner only, so the original's permission bits are carried
    // over before the rename.
    bool ok = ::fchmod(target, status.st_mode & 07777) == 0 && WriteAll(target, header.bytes, kWaveHeaderSize);
    std::vector<char> buffer(64 * 1024);
    while (ok) {
        const ssize_t got = ::read(source, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = WriteAll(target, buffer.data(), std::size_t(got));
    }
    ::close(source);
    // The close comes first in the expression so that it runs even after a failure; an error it
    // reports also stops the rename.
    ok = ::close(target) == 0 && ok;
    if (ok && std::rename(name.data(), path) == 0)
        return 0;
    ::unlink(name.data());
    return -1;
}

std::uint64_t WaveBytePosition(const WaveHeader& header, int mode, std::uint32_t position)
{
    const std::uint64_t channels = header.Channels();
    const std::uint64_t bits = header.BitsPerSample();
    const std::uint64_t rate = header.SampleRate();
    // Exact integers, wide enough for any header: a hostile one (65535
    // channels at 4 GHz) must give a position past the file, not overflow.
    using Wide = unsigned __int128;
    // For 16-bit stereo at 44100 Hz this is 1411200. Divided by 8 and by 1000 steps a second, 3 ms
    // become 529 bytes, which the last line rounds down to 528, a multiple of the 4-byte frame.
    const Wide bitsPerSecond = Wide(channels * bits) * rate;
    Wide wide = 0;
    if (mode == 1)
        wide = Wide(position) * bitsPerSecond / 8000;
    else if (mode == 2)
        wide = Wide(position) * (bitsPerSecond / 800);
    const std::uint64_t bytes = wide > Wide(UINT64_MAX) ? UINT64_MAX : std::uint64_t(wide);
    const std::uint64_t block = channels * bits / 8;
    // A header with no channels or no bits has a zero frame size; answering 0 avoids the division
    // and makes every range empty, which CopyWaveRange refuses.
    return block == 0 ? 0 : bytes - bytes % block;
}

bool CopyWaveRange(CEditFile& source, const WaveHeader& header, int mode, std::uint32_t start,
    std::uint32_t end, CEditFile& output, char* buffer, std::uint32_t bufferSize, std::uint64_t* copied,
    const std::function<void(double)>& onBlock)
{
    const std::uint64_t startByte = WaveBytePosition(header, mode, start);
    const std::uint64_t endByte = WaveBytePosition(header, mode, end);
    // These tests come before the first write, so a refused range leaves the output untouched.
    if (buffer == nullptr || bufferSize == 0 || startByte >= endByte
        || source.GetSize() < header.dataOffset + endByte
        || source.Seek(std::int64_t(header.dataOffset + startByte), 0) != 0)
        return false;
    const std::uint64_t length = endByte - startByte;
    std::uint64_t done = 0;
    while (done < length) {
        // The last block may be shorter: 2500 bytes through a 1000-byte buffer go as 1000, 1000
        // and 500.
        const std::uint32_t want = std::uint32_t(std::min<std::uint64_t>(bufferSize, length - done));
        std::uint32_t read = 0;
        std::uint32_t written = 0;
        if (source.Read(buffer, want, &read) != 0 || read != want || output.Write(buffer, read, &written) != 0
            || written != read)
            return false;
        done += read;
        // Added to rather than set, so one counter can total several ranges; after a failure it
        // still includes the blocks already written.
        if (copied != nullptr)
            *copied += read;
        if (onBlock)
            onBlock(double(done) / double(length));
    }
    return true;
}
