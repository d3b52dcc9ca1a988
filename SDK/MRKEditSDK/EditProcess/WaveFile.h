#pragma once

// RIFF/WAVE files with one PCM "fmt " chunk and one "data" chunk: the header
// as the SDK reads and writes it, and the chunk walk that every WAV user
// (clip, merge, sound player) shares so they all agree where the sound starts.

#include <cstdint>
#include <functional>

class CEditFile;

constexpr unsigned kWaveHeaderSize = 44;
// WAV jobs copy PCM data in blocks of this size through one buffer.
constexpr std::uint32_t kWaveCopyBlock = 1024 * 1024;

// The canonical 44 header bytes and where the PCM data begins in the file
// the header was read from (the walk counts every chunk before "data").
struct WaveHeader
{
    std::uint8_t bytes[kWaveHeaderSize] = {};
    std::uint64_t dataOffset = 0;

    std::uint16_t Channels() const;
    std::uint32_t SampleRate() const;
    std::uint32_t ByteRate() const;
    std::uint16_t BlockAlign() const;
    std::uint16_t BitsPerSample() const;
    std::uint32_t DataSize() const;
};

enum WaveReadResult
{
    kWaveReadOk = 0,
    kWaveNullArgument = 1,
    kWaveCannotOpen = 2,
    kWaveNotWave = 4,  // not RIFF/WAVE, or no usable PCM format before the data
    kWaveShortRead = 5 // the file ends inside the header or a chunk
};

// 0 when both texts hold at least n characters and the first n are equal,
// ignoring the case of a to z; otherwise -1.
int CompareNoCase(const char* text, const char* name, unsigned n);

// Walks the chunks up to "data". A "fmt " chunk keeps its first 16 bytes and
// skips the rest; one below 16 bytes is refused, as is any chunk that claims
// more bytes than the file holds.
int ReadWaveHeader(const char* path, WaveHeader* header);
// The same, also copying the 44 header bytes to `destination`.
int ReadWaveHeader(const char* path, WaveHeader* header, void* destination);

// A header for `dataSize` PCM bytes in the format of `format`.
WaveHeader BuildWaveHeader(std::uint16_t channels, std::uint32_t sampleRate, std::uint32_t byteRate,
    std::uint16_t bitsPerSample, std::uint32_t dataSize);

// Puts a header for `dataSize` bytes in the format of `format` in front of
// the raw PCM file at `path`. The new file is written beside it under a
// unique name and then renamed over it, so a failure leaves `path` as it was.
// 0 or -1.
int PrependWaveHeader(const WaveHeader& format, const char* path, std::uint32_t dataSize);

// Byte position of a time in the PCM data, rounded down to a whole sample
// frame so a cut never splits a sample or swaps channels. Mode 1 counts
// milliseconds, mode 2 hundredths of a second; any other mode gives 0.
std::uint64_t WaveBytePosition(const WaveHeader& header, int mode, std::uint32_t position);

// Copies the PCM data between two positions (as WaveBytePosition counts
// them) of the open WAV file `source`, whose header is `header`, to the end
// of `output`, in blocks of `bufferSize` bytes through `buffer`. `onBlock`
// gets the fraction copied after each block. Adds the bytes written to
// `copied`; false when the range is empty or outside the file, or a read or
// write fails.
bool CopyWaveRange(CEditFile& source, const WaveHeader& header, int mode, std::uint32_t start,
    std::uint32_t end, CEditFile& output, char* buffer, std::uint32_t bufferSize, std::uint64_t* copied,
    const std::function<void(double)>& onBlock);
