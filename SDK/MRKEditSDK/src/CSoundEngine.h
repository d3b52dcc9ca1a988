#pragma once

#include "WaveFile.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class CEditFile;

// Plays a WAV file, or a raw PCM file in a format given beforehand: a feeder
// thread reads it in 10 ms pieces and writes each to a sound output, whose
// blocking writes pace it, and reports each piece and the end of the data.
// An output that fails while playing ends the play too: the feeder reports
// the end with the output's reason and pauses; playing on reopens the output
// and starts with the refused piece.
class CSoundEngine
{
public:
    enum State
    {
        kOpened = 0,
        kPlaying = 1,
        kPaused = 2,
        kClosed = 3
    };
    // Channel choices: one channel of a multi-channel file, or all of them.
    static constexpr int kAllChannels = 3;

    using DataHandler = void (*)(void* user, const unsigned char* data, int length, int timeMs, int pieceNo);
    // `outputError` is 0 at the end of the data, else the sound output's
    // reason (SonavikError) for refusing the sound, which ended the play.
    using EndHandler = void (*)(void* user, int outputError);

    CSoundEngine();
    ~CSoundEngine();
    CSoundEngine(const CSoundEngine&) = delete;
    CSoundEngine& operator=(const CSoundEngine&) = delete;

    void SetDataHandler(DataHandler handler, void* user);
    void SetEndHandler(EndHandler handler, void* user);
    // The file is raw PCM in this format from now on (channels 1 or 2).
    void SetRawFormat(std::uint32_t sampleRate, std::uint16_t channels, std::uint16_t bitsPerSample);

    // 0, or -1 when the file is no playable sound.
    int Open(const char* path);
    int Play();
    int Pause();
    void Stop();
    void SetVolume(float volume);
    // 0, or -1 when the choice does not fit the file.
    int SetChannel(int choice);
    // Type 1 by milliseconds, 2 by piece number. 0 also when the target lies
    // beyond the end (nothing moves); -1 for another type.
    int Seek(int type, std::uint32_t value);
    // The played time and the piece number of the read position.
    void Position(int* timeMs, int* pieceNo);

private:
    static void FeederMain(void* self);
    void Feed();
    int ReadPiece();
    int FeedDevice(const unsigned char* data, int length);
    int OpenDevice();
    void CloseDevice();
    void CloseFile();

    WaveHeader m_header;
    bool m_wave = true;
    std::uint32_t m_rawRate = 0;
    std::uint16_t m_rawChannels = 0;
    std::uint16_t m_rawBits = 0;
    std::atomic<int> m_state{kClosed};

    std::unique_ptr<CEditFile> m_reader;
    std::mutex m_readLock; // the read position, between the feeder and seeks
    std::uint64_t m_dataSize = 0;
    std::uint64_t m_readPosition = 0;
    unsigned m_seeks = 0; // seeks so far: a refused piece is not read again after one
    std::uint32_t m_pieceSize = 0;
    std::uint64_t m_pieceCount = 0;
    std::uint32_t m_durationMs = 0;
    std::unique_ptr<unsigned char[]> m_buffer;
    int m_channelChoice = kAllChannels;
    bool m_endReported = false;

    void* m_feeder = nullptr;
    DataHandler m_dataHandler = nullptr;
    void* m_dataUser = nullptr;
    EndHandler m_endHandler = nullptr;
    void* m_endUser = nullptr;

    std::mutex m_deviceLock; // the output, between the feeder and the caller
    int m_device = -1;
    bool m_deviceOpen = false;
    std::uint16_t m_outputChannels = 0;
    float m_volume = -1.0f; // below 0: as the output starts
};
