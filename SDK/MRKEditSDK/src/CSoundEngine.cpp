/*
 * Plays a WAV file or headerless samples through a Sonavik output. Open measures the data and
 * splits it into pieces of about 10 ms; the first Play starts a feeder thread that reads a piece,
 * narrows it to the chosen channel, gives it to the output and then to the data handler. The
 * thread follows m_state and ends only when Stop closes it. m_readLock guards the read position,
 * m_deviceLock the output; where both are held, m_readLock is taken first.
 */
#include "CSoundEngine.h"

#include "CEditFile.h"
#include "Orvalis.h"
#include "Sonavik.h"

#include <chrono>
#include <cstring>
#include <new>
#include <thread>

namespace {

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace

CSoundEngine::CSoundEngine() = default;

// The feeder works on this object, so it has to end before the members go.
CSoundEngine::~CSoundEngine()
{
    Stop();
}

// The handler is called on the feeder thread and Stop waits for that thread, so a handler must not
// call Stop.
void CSoundEngine::SetDataHandler(DataHandler handler, void* user)
{
    m_dataHandler = handler;
    m_dataUser = user;
}

void CSoundEngine::SetEndHandler(EndHandler handler, void* user)
{
    m_endHandler = handler;
    m_endUser = user;
}

// Takes effect at the next Open, which builds a header from these values; a file already open
// keeps its own.
void CSoundEngine::SetRawFormat(std::uint32_t sampleRate, std::uint16_t channels, std::uint16_t bitsPerSample)
{
    m_wave = false;
    m_rawRate = sampleRate;
    m_rawChannels = channels;
    m_rawBits = bitsPerSample;
}

int CSoundEngine::Open(const char* path)
{
    // Ends any earlier play first, because the feeder uses the reader, header and buffer replaced
    // below.
    Stop();
    if (!path)
        return -1;
    std::uint64_t dataOffset = 0;
    if (m_wave) {
        // The walk tells where the samples really start: a LIST chunk or a
        // longer "fmt " chunk moves them past byte 44.
        if (ReadWaveHeader(path, &m_header) != kWaveReadOk)
            return -1;
        dataOffset = m_header.dataOffset;
    }
    m_reader.reset(new (std::nothrow) CEditFile());
    if (!m_reader || m_reader->Open(path, CEditFile::kRead) != 0)
        return CloseFile(), -1;
    const std::uint64_t fileSize = m_reader->GetSize();
    if (fileSize == 0xFFFFFFFFu || fileSize <= dataOffset)
        return CloseFile(), -1;
    m_dataSize = fileSize - dataOffset;
    if (m_wave) {
        // A "data" chunk followed by other chunks ends before the file does.
        if (m_header.DataSize() != 0 && m_header.DataSize() < m_dataSize)
            m_dataSize = m_header.DataSize();
    } else {
        // For 2 channels, 44100 Hz and 16 bits this gives 176400 bytes a second. The size handed
        // to the header is capped at 32 bits, while m_dataSize keeps the full length.
        const std::uint32_t byteRate = m_rawChannels * m_rawRate * m_rawBits / 8u;
        const std::uint32_t size = m_dataSize > 0xFFFFFFFFu ? 0xFFFFFFFFu : std::uint32_t(m_dataSize);
        m_header = BuildWaveHeader(m_rawChannels, m_rawRate, byteRate, m_rawBits, size);
    }
    const std::uint32_t channels = m_header.Channels();
    const std::uint32_t bits = m_header.BitsPerSample();
    const std::uint32_t rate = m_header.SampleRate();
    const std::uint32_t frameBytes = channels * bits / 8u;
    // Later code divides by these values and copies samples as whole bytes, so zero values and odd
    // bit depths such as 12 are refused.
    if (channels == 0 || bits == 0 || bits % 8 != 0 || rate == 0 || frameBytes == 0)
        return CloseFile(), -1;
    // Drops an incomplete frame at the end: with 4-byte frames, 1003 bytes become 1000.
    m_dataSize -= m_dataSize % frameBytes;
    if (m_dataSize == 0 || m_reader->Seek(std::int64_t(dataOffset), 0) != 0)
        return CloseFile(), -1;
    m_header.dataOffset = dataOffset;
    // Bytes times 8000 over bits per second gives milliseconds: 176400 bytes of 16-bit stereo at
    // 44100 Hz make 1000.
    m_durationMs = std::uint32_t(m_dataSize * 8000 / (std::uint64_t(channels) * bits * rate));
    // A hundredth of a second in bytes, rounded down to a multiple of 4: 1411200 bits a second /
    // 800 = 1764.
    m_pieceSize = std::uint32_t(std::uint64_t(channels) * bits * rate / 800) / 4 * 4;
    if (m_pieceSize == 0)
        return CloseFile(), -1;
    m_buffer.reset(new (std::nothrow) unsigned char[m_pieceSize + 4]);
    if (!m_buffer)
        return CloseFile(), -1;
    // Counts full pieces only; a shorter rest at the end is still played but not counted.
    m_pieceCount = m_dataSize / m_pieceSize;
    m_readPosition = 0;
    m_endReported = false;
    m_outputChannels = std::uint16_t(channels);
    m_channelChoice = kAllChannels;
    m_state = kOpened;
    return 0;
}

int CSoundEngine::Play()
{
    if (m_state == kClosed)
        return -1;
    // The feeder is created once and survives pauses, so playing on after Pause only changes the
    // state. The output may not be open yet; the feeder opens it with its first piece.
    if (!m_feeder) {
        m_feeder = QZV_CreateThread(&CSoundEngine::FeederMain, this);
        if (!m_feeder)
            return -1;
    }
    {
        std::lock_guard<std::mutex> lock(m_deviceLock);
        if (m_deviceOpen)
            SONAVIK_SetPlayStatus(m_device, 1);
    }
    m_state = kPlaying;
    return 0;
}

int CSoundEngine::Pause()
{
    if (m_state == kClosed)
        return -1;
    // The state changes before the output is halted, so the feeder takes up no further piece; one
    // already under way may still finish.
    m_state = kPaused;
    std::lock_guard<std::mutex> lock(m_deviceLock);
    if (m_deviceOpen)
        SONAVIK_SetPlayStatus(m_device, 0);
    return 0;
}

void CSoundEngine::Stop()
{
    // The order matters: the closed state ends the feeder's loop, the wait makes sure it is gone,
    // and only then are the output and the buffer it uses released.
    m_state = kClosed;
    if (m_feeder) {
        QZV_WaitForThreadEnd(m_feeder);
        QZV_DestroyThread(m_feeder);
        m_feeder = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(m_deviceLock);
        CloseDevice();
    }
    CloseFile();
}

// Takes no lock, so it may run only without a feeder: from Stop after the wait, or from Open after
// Stop.
void CSoundEngine::CloseFile()
{
    if (m_reader)
        m_reader->Close();
    m_reader.reset();
    m_header = WaveHeader();
    m_dataSize = 0;
    m_readPosition = 0;
    m_durationMs = 0;
    m_pieceSize = 0;
    m_pieceCount = 0;
    m_buffer.reset();
    m_channelChoice = kAllChannels;
}

void CSoundEngine::SetVolume(float volume)
{
    std::lock_guard<std::mutex> lock(m_deviceLock);
    // Kept even without an open output, because OpenDevice applies it each time it opens one.
    m_volume = volume;
    if (m_deviceOpen)
        SONAVIK_SetVolume(m_device, volume);
}

int CSoundEngine::SetChannel(int choice)
{
    // Held so that ReadPiece sees the choice change between pieces, not within one.
    std::lock_guard<std::mutex> readLock(m_readLock);
    const int channels = m_header.Channels();
    if (m_state == kClosed || channels == 1 || choice < 0 || (choice >= channels && choice != kAllChannels))
        return -1;
    const int previous = m_channelChoice;
    m_channelChoice = choice;
    if (previous - choice >= 2 || choice - previous >= 2) {
        // Between one channel and all of them the output format changes; the
        // feeder reopens the device before its next piece.
        std::lock_guard<std::mutex> lock(m_deviceLock);
        // Only the flag is cleared; the old handle stays in m_device until OpenDevice releases it
        // through CloseDevice.
        m_deviceOpen = false;
        m_outputChannels = std::uint16_t(choice == kAllChannels ? channels : 1);
    }
    return 0;
}

// Type 1 takes milliseconds, type 2 a piece number. A value past the end, or no open file, moves
// nothing and still answers 0.
int CSoundEngine::Seek(int type, std::uint32_t value)
{
    if (type != 1 && type != 2)
        return -1;
    std::lock_guard<std::mutex> lock(m_readLock);
    if (!m_reader || m_dataSize == 0)
        return 0;
    std::uint64_t position = 0;
    if (type == 1) {
        if (value > m_durationMs)
            return 0;
        // With 176400 bytes lasting 1000 ms, a value of 250 gives byte 44100.
        position = m_durationMs == 0 ? 0 : m_dataSize * value / m_durationMs;
    } else {
        if (value > m_pieceCount)
            return 0;
        position = m_pieceCount == 0 ? 0 : m_dataSize * value / m_pieceCount;
    }
    // Whole sample frames only: half a frame would swap the channels.
    const std::uint16_t align = std::uint16_t(m_header.Channels() * m_header.BitsPerSample() / 8u);
    position -= position % align;
    if (m_reader->Seek(std::int64_t(m_header.dataOffset + position), 0) == 0)
        m_readPosition = position;
    // Tells Feed that the play was moved, so it does not put back an older position after a
    // refused piece.
    ++m_seeks;
    return 0;
}

// Tells how far the file has been read, not what is being heard. After the first 1764-byte piece
// of 16-bit stereo at 44100 Hz it gives 10 ms and piece 1.
void CSoundEngine::Position(int* timeMs, int* pieceNo)
{
    std::lock_guard<std::mutex> lock(m_readLock);
    *timeMs = m_dataSize == 0 ? 0 : int(m_readPosition * m_durationMs / m_dataSize);
    *pieceNo = m_pieceSize == 0 ? 0 : int(m_readPosition / m_pieceSize);
}

void CSoundEngine::FeederMain(void* self)
{
    static_cast<CSoundEngine*>(self)->Feed();
}

void CSoundEngine::Feed()
{
    // The header stays fixed while the feeder runs, since Stop waits for the thread before
    // clearing it; so this is worked out once.
    const std::uint64_t bitsPerSecond =
        std::uint64_t(m_header.Channels()) * m_header.BitsPerSample() * m_header.SampleRate();
    for (int state = m_state; state != kClosed; state = m_state) {
        if (state == kPaused) {
            SleepMs(10);
            continue;
        }
        if (state != kPlaying) {
            SleepMs(1);
            continue;
        }
        std::uint64_t position;
        unsigned seeks;
        {
            // Taken before the read, as the start of the piece: it gives the time and number
            // reported and the place to return to if the output refuses.
            std::lock_guard<std::mutex> lock(m_readLock);
            position = m_readPosition;
            seeks = m_seeks;
        }
        // Byte 44100 of 16-bit stereo at 44100 Hz gives 250 ms and, with 1764-byte pieces, piece
        // 26; numbers start at 1.
        const int timeMs = int(position * 8000 / bitsPerSecond);
        const int pieceNo = int(position / m_pieceSize + 1);
        const int length = ReadPiece();
        // At the end of the data the loop idles instead of leaving, so a Seek back makes the play
        // go on.
        if (length <= 0) {
            SleepMs(10);
            continue;
        }
        const int failure = FeedDevice(m_buffer.get(), length);
        if (failure != 0) {
            // The play stops here and whoever waits for its end hears of it,
            // and why. The refused piece is read again when the play goes on
            // (unless a seek moved the play meanwhile); the feeder stays, so
            // that going on needs nothing but the state.
            {
                std::lock_guard<std::mutex> lock(m_readLock);
                if (m_seeks == seeks && m_reader->Seek(std::int64_t(m_header.dataOffset + position), 0) == 0)
                    m_readPosition = position;
            }
            int playing = kPlaying;
            // Pauses only if still playing. A plain store could overwrite the closed state set by
            // Stop, which would then wait for a loop that never ends.
            m_state.compare_exchange_strong(playing, kPaused);
            if (m_endHandler)
                m_endHandler(m_endUser, failure);
            continue;
        }
        // Only pieces the output accepted get here. The buffer is reused by the next read, so the
        // handler must copy what it wants to keep.
        if (m_dataHandler)
            m_dataHandler(m_dataUser, m_buffer.get(), length, timeMs, pieceNo);
        SleepMs(1);
    }
}

// One piece into the buffer, narrowed to the chosen channel; its length, or 0
// at the end of the data (reported once until a read succeeds again).
int CSoundEngine::ReadPiece()
{
    std::uint32_t done = 0;
    int choice;
    {
        std::lock_guard<std::mutex> lock(m_readLock);
        const std::uint64_t left = m_dataSize - m_readPosition;
        // Stops at the end of the samples, so chunks behind them in a WAV file are not played as
        // sound.
        const std::uint32_t wanted = left < m_pieceSize ? std::uint32_t(left) : m_pieceSize;
        if (wanted > 0 && m_reader->Read(m_buffer.get(), wanted, &done) != 0)
            done = 0;
        m_readPosition += done;
        choice = m_channelChoice;
        if (done > 0)
            m_endReported = false;
    }
    if (done == 0) {
        // Called with m_readLock released, so the handler may call Seek or Position, which take
        // that lock.
        if (!m_endReported) {
            m_endReported = true;
            if (m_endHandler)
                m_endHandler(m_endUser, 0);
        }
        return 0;
    }
    if (choice == kAllChannels)
        return int(done);
    const unsigned sample = m_header.BitsPerSample() / 8u;
    const unsigned frame = sample * m_header.Channels();
    if (choice < 0 || unsigned(choice) >= m_header.Channels())
        return 0;
    unsigned char* data = m_buffer.get();
    unsigned kept = 0;
    // Packs the chosen channel to the front in place; the write offset never passes the read
    // offset, so no unread sample is lost. For 16-bit stereo and choice 1, bytes 2-3 go to 0-1 and
    // 6-7 to 2-3, turning 1764 bytes into 882.
    for (unsigned at = 0; at + frame <= done; at += frame, kept += sample)
        std::memmove(data + kept, data + at + unsigned(choice) * sample, sample);
    return int(kept);
}

// 0, or why the output refused the piece (a SonavikError). A refusing
// output is closed, so the next play opens it again.
int CSoundEngine::FeedDevice(const unsigned char* data, int length)
{
    std::lock_guard<std::mutex> lock(m_deviceLock);
    if (!m_deviceOpen) {
        const int failure = OpenDevice();
        if (failure != 0)
            return failure;
    }
    if (SONAVIK_InputStreamData(m_device, data, length) == 1)
        return 0;
    // The reason has to be fetched before CloseDevice releases the handle it belongs to.
    const int reason = SONAVIK_GetLastError(m_device);
    CloseDevice();
    // A refusal reported as SONAVIK_OK would look like success to Feed, so it is replaced by a
    // general failure.
    return reason != SONAVIK_OK ? reason : SONAVIK_OUTPUT_FAILED;
}

// 0, or why the output could not be opened (a SonavikError).
int CSoundEngine::OpenDevice()
{
    CloseDevice();
    int count = 0;
    if (SONAVIK_GetPlayDeviceNum(&count) != 1 || count < 1)
        return SONAVIK_NO_DEVICE;
    char name[SONAVIK_DEVICE_NAME_BYTES] = {};
    if (SONAVIK_GetOnePlayDeviceName(0, name) != 1)
        return SONAVIK_NO_DEVICE;
    if (SONAVIK_CreatePlayHandle(&m_device, name) != 1) {
        // Marks that there is no handle, so CloseDevice does not try to release one.
        m_device = -1;
        return SONAVIK_NO_DEVICE;
    }
    SONAVIK_WAVEFORMAT format{};
    // One channel when ReadPiece narrows the data, otherwise the file's count; the byte rate
    // follows, so one 16-bit channel at 44100 Hz gives 88200.
    format.channels = m_outputChannels;
    format.bitsPerSample = m_header.BitsPerSample();
    format.sampleRate = m_header.SampleRate();
    format.byteRate = format.channels * format.sampleRate * format.bitsPerSample / 8u;
    if (SONAVIK_OpenStreamEx(m_device, &format) != 1 || SONAVIK_StartPlay(m_device) != 1) {
        const int reason = SONAVIK_GetLastError(m_device);
        CloseDevice();
        return reason != SONAVIK_OK ? reason : SONAVIK_OUTPUT_FAILED;
    }
    // A negative volume is not applied, which leaves the output at its own level.
    if (m_volume >= 0.0f)
        SONAVIK_SetVolume(m_device, m_volume);
    m_deviceOpen = true;
    return 0;
}

// Callers hold m_deviceLock. Calling it again does nothing more, since the handle is reset to -1.
void CSoundEngine::CloseDevice()
{
    if (m_device != -1) {
        SONAVIK_StopPlay(m_device);
        SONAVIK_ReleasePlayHandle(m_device);
    }
    m_device = -1;
    m_deviceOpen = false;
}
