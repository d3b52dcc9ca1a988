#pragma once

#include "PushedInput.h"
#include "Quenlow.h"
#include "StreamCipher.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVIOContext;
struct AVPacket;
struct AVStream;

// The thread side of one repackaging job: reads the source, writes the
// transport stream body through a memory sink, encrypts it and delivers it
// to the callback. Shared between the job and its thread, so a thread that
// cannot be stopped in time may outlive the job safely.
class RepackWorker
{
public:
    struct Settings
    {
        std::string sourcePath;
        std::string targetPath;      // empty: callback only
        QUENLOW_DETAIL_CALLBACK callback = nullptr;
        void *user = nullptr;
        std::vector<uint8_t> key;    // empty: clear body
        uint32_t maxPacketLen = 0;
        double frameRateOverride = 0.0;
        std::shared_ptr<PushedInput> pushed;  // set: read this instead of sourcePath
        bool haveGlobalTime = false;
        int32_t globalTime[7] = {};
    };

    explicit RepackWorker(Settings settings);
    ~RepackWorker();
    RepackWorker(const RepackWorker &) = delete;
    RepackWorker &operator=(const RepackWorker &) = delete;

    void run();

    // Asks the job to end and closes delivery: once this returns, no callback
    // runs any more.
    void requestStop();
    // Waits for run() to return; false when it did not within the time.
    bool waitFinished(int timeoutMs);

    int percent() const { return m_percent.load(); }
    int error() const { return m_error.load(); }

private:
    int repackage();
    int openSource(AVFormatContext *&input);
    int writeAndDeliver(AVFormatContext *output, AVPacket *packet, uint16_t frameType);
    int deliverPending(uint16_t dataType, uint16_t frameType);
    bool deliver(const uint8_t *data, uint32_t size, uint16_t dataType, uint16_t frameType);
    void updatePercent(AVFormatContext *input, int64_t packetPtsMs);
    static int writeSink(void *opaque, uint8_t *data, int size);
    static int readPushed(void *opaque, uint8_t *data, int size);
    void readPrefix();
    void setWallTime(QUENLOW_DETAIL_DATA &record) const;
    void keepTimeGoingForward(AVPacket *packet, int stream, const AVStream *in);
    static int interruptCheck(void *opaque);

    Settings m_settings;
    StreamCipher m_cipher;
    std::FILE *m_target = nullptr;
    std::vector<uint8_t> m_pending;
    AVIOContext *m_sink = nullptr;
    AVIOContext *m_pushedIo = nullptr;
    std::vector<uint8_t> m_prefix;  // pushed bytes read ahead to find a media header
    int64_t m_firstStampMs = -1;
    int64_t m_stampMs = -1;
    std::vector<int64_t> m_timeShift;  // per source stream, in its time base
    std::vector<int64_t> m_lastDts;
    int64_t m_durationMs = 0;
    int64_t m_sourceSize = -1;  // as last asked; 0 or less: unknown

    // Values of the packet being delivered.
    uint32_t m_timeStamp = 0;
    uint32_t m_frameNum = 0;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_frameRate = 0;

    std::atomic<bool> m_stopRequested{false};
    std::atomic<int> m_percent{0};
    std::atomic<int> m_error{QUENLOW_OK};

    std::mutex m_deliveryMutex;
    bool m_deliveryClosed = false;

    std::mutex m_finishMutex;
    std::condition_variable m_finishCv;
    bool m_finished = false;
};
