/*
 * Repackages the best video stream of a source, with its audio where that fits, into an MPEG
 * transport stream without transcoding. run() does the work on the job's thread: libavformat reads
 * a file or, through readPushed(), the pushed bytes, and the muxer's output gathers in m_pending
 * through writeSink(). deliverPending() encrypts and cuts whole transport packets, and deliver()
 * hands them to the target file and the callback, after a media header that goes first. Other
 * threads end the work with requestStop() and then wait in waitFinished().
 */
#include "RepackWorker.h"

#include "MediaCodes.h"
#include "StreamHeader.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
#include <libavutil/mathematics.h>
#include <libavutil/opt.h>
}

namespace {

// Room for 64 transport packets of 188 bytes, 12032 bytes in all; the buffer for pushed input has
// the same size.
constexpr int kSinkBufferBytes = 188 * 64;
// With 33 bits the clock starts again after 8589934592 / 90000 seconds, about 26.5 hours.
constexpr uint64_t kPtsWrap = uint64_t(1) << 33;  // 90 kHz clock of the stream

// The libav functions want the address of a pointer so they can null it; in these deleters that is
// the parameter's own copy.
struct InputCloser
{
    void operator()(AVFormatContext *ctx) const { avformat_close_input(&ctx); }
};
struct OutputFreer
{
    void operator()(AVFormatContext *ctx) const { avformat_free_context(ctx); }
};
struct PacketFreer
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct FilterFreer
{
    void operator()(AVBSFContext *c) const { av_bsf_free(&c); }
};

// Takes the first usable rate in the order override, average rate, r_frame_rate, then 25. The
// result is a whole number: 30000/1001 becomes 30.
uint32_t frameRateOf(const AVStream *stream, double override)
{
    double fps = override;
    if (fps <= 0.0 && stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0)
        fps = av_q2d(stream->avg_frame_rate);
    if (fps <= 0.0 && stream->r_frame_rate.num > 0 && stream->r_frame_rate.den > 0)
        fps = av_q2d(stream->r_frame_rate);
    if (fps <= 0.0 || !std::isfinite(fps))
        fps = 25.0;
    return uint32_t(std::lround(fps));
}

} // namespace

RepackWorker::RepackWorker(Settings settings)
    : m_settings(std::move(settings))
{
}

RepackWorker::~RepackWorker()
{
    if (!m_settings.key.empty())
        OPENSSL_cleanse(m_settings.key.data(), m_settings.key.size());
    // The buffer is freed through the context because libavformat may have replaced the one
    // allocated at first, and avio_context_free() does not free it.
    if (m_sink) {
        av_freep(&m_sink->buffer);
        avio_context_free(&m_sink);
    }
    if (m_pushedIo) {
        av_freep(&m_pushedIo->buffer);
        avio_context_free(&m_pushedIo);
    }
    if (m_target)
        std::fclose(m_target);
}

void RepackWorker::run()
{
    // The result is stored before m_finished is set, so a thread that returns from waitFinished()
    // with true sees the final error or percentage.
    const int result = repackage();
    if (result != QUENLOW_OK)
        m_error.store(result);
    else
        m_percent.store(100);
    {
        // Changing the flag under the mutex keeps a waiter from missing the notification between
        // its check and its sleep.
        std::lock_guard<std::mutex> lock(m_finishMutex);
        m_finished = true;
    }
    m_finishCv.notify_all();
}

// The flag is set first, so that a read that fails because of the stop is reported as stopped and
// not as a bad source. Taking m_deliveryMutex then waits for a delivery in progress, and none
// starts after this returns. A callback runs with that mutex held, so it must not end up here.
void RepackWorker::requestStop()
{
    m_stopRequested.store(true);
    if (m_settings.pushed)
        m_settings.pushed->abort();
    std::lock_guard<std::mutex> lock(m_deliveryMutex);
    m_deliveryClosed = true;
}

bool RepackWorker::waitFinished(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_finishMutex);
    return m_finishCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_finished; });
}

// libavformat polls this during blocking operations and gives them up on a nonzero answer.
int RepackWorker::interruptCheck(void *opaque)
{
    return static_cast<RepackWorker *>(opaque)->m_stopRequested.load() ? 1 : 0;
}

int RepackWorker::writeSink(void *opaque, uint8_t *data, int size)
{
    auto *self = static_cast<RepackWorker *>(opaque);
    // Bytes only gather here; cutting and encrypting wait for deliverPending(), because the
    // muxer's buffer need not end on a transport packet boundary.
    self->m_pending.insert(self->m_pending.end(), data, data + size);
    return size;
}

// Reads the first pushed bytes: a media header in front of the stream is
// dropped, and what follows tells the demuxer to use.
void RepackWorker::readPrefix()
{
    PushedInput &pushed = *m_settings.pushed;
    // read() may return less than asked, so this repeats until the wanted size, the end of the
    // input or an abort, and then trims m_prefix to what really came.
    auto fill = [&](std::size_t wanted) {
        m_prefix.resize(wanted);
        std::size_t got = 0;
        while (got < wanted) {
            const std::size_t n = pushed.read(m_prefix.data() + got, wanted - got);
            if (n == 0)
                break;
            got += n;
        }
        m_prefix.resize(got);
    };
    fill(StreamHeader::kSize);
    // The second call overwrites the media header with the bytes behind it. Without the mark, the
    // bytes already belong to the stream and are kept.
    if (m_prefix.size() == StreamHeader::kSize && std::memcmp(m_prefix.data(), "QVZM", 4) == 0)
        fill(StreamHeader::kSize);
}

// Pushed bytes for the demuxer, the prefix first.
int RepackWorker::readPushed(void *opaque, uint8_t *data, int size)
{
    auto *self = static_cast<RepackWorker *>(opaque);
    // A short read is allowed, so the prefix is handed out on its own and the queue is touched
    // only once the prefix is used up.
    if (!self->m_prefix.empty()) {
        const std::size_t n = std::min(self->m_prefix.size(), std::size_t(size));
        std::memcpy(data, self->m_prefix.data(), n);
        self->m_prefix.erase(self->m_prefix.begin(), self->m_prefix.begin() + std::ptrdiff_t(n));
        return int(n);
    }
    const std::size_t n = self->m_settings.pushed->read(data, std::size_t(size));
    // libavio expects AVERROR_EOF at the end of the data, not 0.
    return n == 0 ? AVERROR_EOF : int(n);
}

// On return the context is either null or the caller's to close. The latter also holds for one
// failure: when the source opened but its stream information could not be read.
int RepackWorker::openSource(AVFormatContext *&input)
{
    input = avformat_alloc_context();
    if (!input)
        return QUENLOW_E_MEMORY;
    input->interrupt_callback.callback = &RepackWorker::interruptCheck;
    input->interrupt_callback.opaque = this;
    const AVInputFormat *format = nullptr;
    const char *url = m_settings.sourcePath.c_str();
    if (m_settings.pushed) {
        auto *buffer = static_cast<uint8_t *>(av_malloc(kSinkBufferBytes));
        m_pushedIo = buffer ? avio_alloc_context(buffer, kSinkBufferBytes, 0, this, &RepackWorker::readPushed,
                                                 nullptr, nullptr)
                            : nullptr;
        // A failed avio_alloc_context() does not take over the buffer, so it is freed here;
        // av_free() accepts null.
        if (!m_pushedIo) {
            av_free(buffer);
            avformat_free_context(input);
            input = nullptr;
            return QUENLOW_E_MEMORY;
        }
        input->pb = m_pushedIo;
        // Tells libavformat to leave pb alone when it closes the input; the destructor frees it.
        input->flags |= AVFMT_FLAG_CUSTOM_IO;
        // A transport stream body, or else whatever the bytes are (a bare
        // video stream of another recorder's frames).
        readPrefix();
        // 0x47 is the sync byte at the start of a transport packet. For other first bytes the
        // format stays null and libavformat probes the data.
        if (!m_prefix.empty() && m_prefix[0] == 0x47)
            format = av_find_input_format("mpegts");
        url = nullptr;
    }
    // avformat_open_input frees the context on failure.
    if (avformat_open_input(&input, url, format, nullptr) < 0) {
        input = nullptr;
        return QUENLOW_E_SOURCE;
    }
    if (avformat_find_stream_info(input, nullptr) < 0)
        return QUENLOW_E_SOURCE;
    return QUENLOW_OK;
}

// Succeeds only after the source was read to its end and the trailer was written. On a failure
// midway, what was already delivered stays delivered.
int RepackWorker::repackage()
{
    if (!m_settings.key.empty() && !m_cipher.setKey(m_settings.key.data(), m_settings.key.size()))
        return QUENLOW_E_KEY;
    if (!m_settings.targetPath.empty()) {
        m_target = std::fopen(m_settings.targetPath.c_str(), "wb");
        if (!m_target)
            return QUENLOW_E_MUX;
    }

    AVFormatContext *rawInput = nullptr;
    const int opened = openSource(rawInput);
    // Ownership is taken before the result is checked, so a context left open by a failed
    // openSource() is closed too.
    std::unique_ptr<AVFormatContext, InputCloser> input(rawInput);
    if (opened != QUENLOW_OK)
        return m_stopRequested ? QUENLOW_E_STOPPED : opened;

    const int videoIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0 || !MediaCodes::videoFitsTransportStream(input->streams[videoIndex]->codecpar->codec_id))
        return QUENLOW_E_SOURCE;  // a stream no reader could decode is no result
    // Passing the video stream as the related one makes libavformat prefer audio from the same
    // program.
    int audioIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
    if (audioIndex >= 0 && !MediaCodes::audioFitsTransportStream(input->streams[audioIndex]->codecpar->codec_id))
        audioIndex = -1;  // the body carries only what it can hold without transcoding

    AVFormatContext *rawOutput = nullptr;
    if (avformat_alloc_output_context2(&rawOutput, nullptr, "mpegts", nullptr) < 0 || !rawOutput)
        return QUENLOW_E_MUX;
    std::unique_ptr<AVFormatContext, OutputFreer> output(rawOutput);

    // Maps input to output stream indexes, with -1 for streams that are dropped. With audio at
    // input 0 and video at input 1, outIndex becomes {1, 0}, as video is added first.
    std::vector<int> outIndex(input->nb_streams, -1);
    for (int index : {videoIndex, audioIndex}) {
        if (index < 0)
            continue;
        AVStream *in = input->streams[index];
        AVStream *out = avformat_new_stream(output.get(), nullptr);
        if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0)
            return QUENLOW_E_MUX;
        // A tag from the source's container may mean nothing in a transport stream; 0 lets the
        // muxer choose.
        out->codecpar->codec_tag = 0;
        // Only a hint: avformat_write_header() may set another time base, which is why packets are
        // rescaled to out->time_base later.
        out->time_base = in->time_base;
        outIndex[index] = out->index;
    }

    auto *sinkBuffer = static_cast<uint8_t *>(av_malloc(kSinkBufferBytes));
    if (!sinkBuffer)
        return QUENLOW_E_MEMORY;
    m_sink = avio_alloc_context(sinkBuffer, kSinkBufferBytes, 1, this, nullptr, &RepackWorker::writeSink, nullptr);
    if (!m_sink) {
        av_free(sinkBuffer);
        return QUENLOW_E_MEMORY;
    }
    output->pb = m_sink;
    output->flags |= AVFMT_FLAG_CUSTOM_IO;

    const AVStream *video = input->streams[videoIndex];
    std::unique_ptr<AVBSFContext, FilterFreer> headerRepeater;
    // Without extradata there are no headers to repeat, and packets go to the muxer as they are.
    if (MediaCodes::videoNeedsInBandHeaders(video->codecpar->codec_id) && video->codecpar->extradata_size > 0) {
        const AVBitStreamFilter *filter = av_bsf_get_by_name("dump_extra");
        AVBSFContext *raw = nullptr;
        if (!filter || av_bsf_alloc(filter, &raw) < 0)
            return QUENLOW_E_MEMORY;
        headerRepeater.reset(raw);
        if (avcodec_parameters_copy(raw->par_in, video->codecpar) < 0)
            return QUENLOW_E_MEMORY;
        raw->time_base_in = video->time_base;
        // The option must be set before av_bsf_init(), which reads it.
        av_opt_set(raw->priv_data, "freq", "keyframe", 0);
        if (av_bsf_init(raw) < 0)
            return QUENLOW_E_MUX;
    }
    m_width = uint32_t(std::max(0, video->codecpar->width));
    m_height = uint32_t(std::max(0, video->codecpar->height));
    m_frameRate = frameRateOf(video, m_settings.frameRateOverride);
    // The duration comes in microseconds, so 12500000 becomes 12500 ms. An unknown duration is
    // negative and becomes 0.
    m_durationMs = input->duration > 0 ? av_rescale(input->duration, 1000, AV_TIME_BASE) : 0;

    StreamHeader header;
    header.systemFormat = StreamHeader::SystemTransportStream;
    header.videoCodec = MediaCodes::videoCodec(video->codecpar->codec_id);
    if (audioIndex >= 0) {
        const AVCodecParameters *audio = input->streams[audioIndex]->codecpar;
        header.audioCodec = MediaCodes::audioCodec(audio->codec_id);
        header.audioChannels = uint8_t(std::clamp(audio->ch_layout.nb_channels, 0, 255));
        header.audioBitsPerSample = uint8_t(std::clamp(audio->bits_per_coded_sample, 0, 255));
        header.audioSampleRate = uint32_t(std::max(0, audio->sample_rate));
        header.audioBitRate = uint32_t(std::clamp<int64_t>(audio->bit_rate, 0, UINT32_MAX));
    }
    header.encryption = m_cipher.hasKey() ? StreamHeader::EncryptionAes128TsPacket : StreamHeader::EncryptionNone;
    // The header's fields are narrower than the values, so they are clamped instead of wrapping: a
    // width of 70000 is written as 65535, while callback records carry m_width in full.
    header.width = uint16_t(std::min<uint32_t>(m_width, UINT16_MAX));
    header.height = uint16_t(std::min<uint32_t>(m_height, UINT16_MAX));
    header.frameRateMilli = m_frameRate * 1000;
    header.durationMs = uint32_t(std::clamp<int64_t>(m_durationMs, 0, UINT32_MAX));
    // The header goes straight to deliver() and so stays unencrypted, which lets a reader learn
    // from it whether the stream behind it is encrypted.
    const auto headerBytes = header.serialize();
    if (!deliver(headerBytes.data(), uint32_t(headerBytes.size()), QUENLOW_DATA_HEADER, QUENLOW_FRAME_NONE))
        return QUENLOW_E_STOPPED;

    // The muxer writes PAT and PMT before every video key frame, so each
    // index offset is a place where a reader can start.
    if (avformat_write_header(output.get(), nullptr) < 0)
        return QUENLOW_E_MUX;
    // Moves whatever the muxer has written so far into m_pending, so that it goes out without a
    // frame type before the first frame.
    avio_flush(m_sink);
    if (int rc = deliverPending(QUENLOW_DATA_STREAM, QUENLOW_FRAME_NONE))
        return rc;

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    if (!packet)
        return QUENLOW_E_MEMORY;
    uint32_t videoFrames = 0;
    for (;;) {
        if (m_stopRequested)
            return QUENLOW_E_STOPPED;
        const int readResult = av_read_frame(input.get(), packet.get());
        if (readResult == AVERROR_EOF)
            break;
        // A stop makes the interrupt callback break off the read, which shows up here as an
        // ordinary error.
        if (readResult < 0)
            return m_stopRequested ? QUENLOW_E_STOPPED : QUENLOW_E_SOURCE;
        const int inIndex = packet->stream_index;
        // Some demuxers add streams while reading, so an index can lie beyond outIndex, which was
        // sized when the source was opened.
        if (inIndex < 0 || inIndex >= int(outIndex.size()) || outIndex[inIndex] < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        const AVStream *in = input->streams[inIndex];
        const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        int64_t stampMs = -1;
        if (stamp != AV_NOPTS_VALUE) {
            const int64_t ticks = av_rescale_q(stamp, in->time_base, AVRational{1, 90000});
            // The mask keeps 33 bits, and 90 ticks make a millisecond: 180000 ticks give 2000. A
            // stamp slightly before zero wraps to the top, so -90 gives 95443716. The largest
            // result fits 32 bits.
            const uint64_t wrapped = uint64_t(ticks) & (kPtsWrap - 1);
            m_timeStamp = uint32_t(wrapped / 90);
            stampMs = av_rescale_q(stamp, in->time_base, AVRational{1, 1000});
            // A negative value counts as not set, so the first stamp at or above 0 becomes the
            // start of the wall clock.
            if (m_firstStampMs < 0)
                m_firstStampMs = stampMs;
            m_stampMs = stampMs;
        }
        uint16_t frameType = QUENLOW_FRAME_AUDIO;
        if (inIndex == videoIndex) {
            frameType = (packet->flags & AV_PKT_FLAG_KEY) ? QUENLOW_FRAME_VIDEO_KEY : QUENLOW_FRAME_VIDEO;
            // Counts video frames from 0. Audio leaves the number alone, so its records repeat
            // that of the last video frame.
            m_frameNum = videoFrames++;
        }
        AVStream *out = output->streams[outIndex[inIndex]];
        if (inIndex == videoIndex && headerRepeater) {
            // One packet in, one packet out: the key frame with the headers before it.
            if (av_bsf_send_packet(headerRepeater.get(), packet.get()) < 0
                || av_bsf_receive_packet(headerRepeater.get(), packet.get()) < 0)
                return QUENLOW_E_MUX;
        }
        // The stamps for the callback were taken above, so they keep the source's time; only the
        // packet for the muxer is shifted.
        if (m_settings.pushed)
            keepTimeGoingForward(packet.get(), inIndex, in);
        packet->stream_index = out->index;
        // For example, 40 in a time base of 1/1000 becomes 3600 in one of 1/90000.
        av_packet_rescale_ts(packet.get(), in->time_base, out->time_base);
        // The byte position refers to the source and means nothing in the output; -1 stands for
        // unknown.
        packet->pos = -1;
        if (int rc = writeAndDeliver(output.get(), packet.get(), frameType))
            return rc;
        updatePercent(input.get(), stampMs);
    }

    if (av_write_trailer(output.get()) < 0)
        return QUENLOW_E_MUX;
    // The trailer makes the muxer give up what it still holds, which goes out like the start of
    // the stream, without a frame type.
    avio_flush(m_sink);
    if (int rc = deliverPending(QUENLOW_DATA_STREAM, QUENLOW_FRAME_NONE))
        return rc;
    if (!m_pending.empty())
        return QUENLOW_E_MUX;  // the muxer left a partial transport packet
    // fwrite() may only have filled the stdio buffer, so a full disk can show up as late as this
    // flush.
    if (m_target && std::fflush(m_target) != 0)
        return QUENLOW_E_MUX;
    return QUENLOW_OK;
}

int RepackWorker::writeAndDeliver(AVFormatContext *output, AVPacket *packet, uint16_t frameType)
{
    // av_write_frame (not the interleaving variant) writes the packet at once,
    // so the bytes in the sink after the flush belong to this frame alone.
    const int result = av_write_frame(output, packet);
    // av_write_frame() leaves the packet with the caller, so it is released here on success and
    // failure alike, ready for the next read.
    av_packet_unref(packet);
    if (result < 0)
        return QUENLOW_E_MUX;
    avio_flush(m_sink);
    return deliverPending(QUENLOW_DATA_STREAM, frameType);
}

int RepackWorker::deliverPending(uint16_t dataType, uint16_t frameType)
{
    // Only whole transport packets go out. With packets of 188 bytes, 500 pending bytes give 376
    // to deliver, and the other 124 wait at the front for more data.
    const std::size_t whole = m_pending.size() - m_pending.size() % StreamCipher::kPacketSize;
    if (whole == 0)
        return QUENLOW_OK;
    // Encryption works in place, so each packet may pass here just once; the erase at the end
    // removes what was delivered.
    if (m_cipher.hasKey() && m_cipher.encryptPackets(m_pending.data(), whole) != whole)
        return QUENLOW_E_KEY;

    // Pieces of at most the requested size, cut at transport packet boundaries.
    std::size_t piece = whole;
    if (m_settings.maxPacketLen > 0) {
        // Rounds the limit down to whole packets, but not below one. With 188-byte packets, a
        // limit of 1000 gives pieces of 940 and a limit of 100 gives 188. Eleven packets, 2068
        // bytes, then go out as 940, 940 and 188.
        piece = std::max<std::size_t>(StreamCipher::kPacketSize,
                                      m_settings.maxPacketLen - m_settings.maxPacketLen % StreamCipher::kPacketSize);
    }
    for (std::size_t pos = 0; pos < whole; pos += piece) {
        const std::size_t len = std::min(piece, whole - pos);
        if (!deliver(m_pending.data() + pos, uint32_t(len), dataType, frameType))
            return QUENLOW_E_STOPPED;
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(whole));
    return QUENLOW_OK;
}

// The mutex is held across the file write and the callback, which is what lets requestStop() wait
// for both. False means that delivery is closed or the file took fewer bytes than given, and the
// callers end the job on it.
bool RepackWorker::deliver(const uint8_t *data, uint32_t size, uint16_t dataType, uint16_t frameType)
{
    std::lock_guard<std::mutex> lock(m_deliveryMutex);
    if (m_deliveryClosed)
        return false;
    if (m_target && std::fwrite(data, 1, size, m_target) != size)
        return false;
    if (m_settings.callback) {
        QUENLOW_DETAIL_DATA record{};
        // Points into the worker's own memory, so a callback that needs the bytes later has to
        // copy them before it returns.
        record.pData = data;
        record.nDataLen = size;
        record.nDataType = dataType;
        record.nFrameType = frameType;
        record.nTimeStamp = frameType == QUENLOW_FRAME_NONE ? 0 : m_timeStamp;
        record.nFrameNum = m_frameNum;
        record.nWidth = m_width;
        record.nHeight = m_height;
        record.nFrameRate = m_frameRate;
        if (frameType != QUENLOW_FRAME_NONE)
            setWallTime(record);
        m_settings.callback(&record, m_settings.user);
    }
    return true;
}

// Pushed pieces of different files (or of one file twice) follow each other:
// a stamp that goes back continues one frame after the last one instead.
void RepackWorker::keepTimeGoingForward(AVPacket *packet, int stream, const AVStream *in)
{
    if (packet->dts == AV_NOPTS_VALUE)
        return;
    // Shift and last stamp are kept per input stream, so a jump in the video does not move the
    // audio. The lists grow when a new index appears.
    if (m_timeShift.size() <= std::size_t(stream)) {
        m_timeShift.resize(std::size_t(stream) + 1, 0);
        m_lastDts.resize(std::size_t(stream) + 1, AV_NOPTS_VALUE);
    }
    int64_t &shift = m_timeShift[std::size_t(stream)];
    int64_t &last = m_lastDts[std::size_t(stream)];
    int64_t step = packet->duration;
    // Without a packet duration, one frame is worked out from the rate: at 25 frames per second
    // and a time base of 1/90000 it is 3600 ticks.
    if (step <= 0 && in->avg_frame_rate.num > 0)
        step = av_rescale_q(1, av_inv_q(in->avg_frame_rate), in->time_base);
    if (step <= 0)
        step = 1;
    // With the last stamp at 9000, a step of 3600 and a packet that starts again at 0, the shift
    // becomes 12600. The packet lands on 12600, and the next one at 3600 lands on 16200. The shift
    // stays until stamps go back again.
    if (last != AV_NOPTS_VALUE && packet->dts + shift <= last)
        shift = last + step - packet->dts;
    packet->dts += shift;
    // The same shift for both stamps keeps the distance between decoding and display.
    if (packet->pts != AV_NOPTS_VALUE)
        packet->pts += shift;
    last = packet->dts;
}

// Adds the stream time since the first stamp to the configured start time, or to midnight if none
// was set. A start of 23:59:50 and 15200 ms of stream give 86390 + 15 = 86405 seconds, which wraps
// to 00:00:05. A stamp before the first one adds nothing.
void RepackWorker::setWallTime(QUENLOW_DETAIL_DATA &record) const
{
    int64_t seconds = 0;
    if (m_settings.haveGlobalTime)
        seconds = int64_t(m_settings.globalTime[3]) * 3600 + m_settings.globalTime[4] * 60 + m_settings.globalTime[5];
    if (m_firstStampMs >= 0 && m_stampMs >= m_firstStampMs)
        seconds += (m_stampMs - m_firstStampMs) / 1000;
    seconds %= 24 * 3600;
    record.nWallHour = uint32_t(seconds / 3600);
    record.nWallMinute = uint32_t(seconds / 60 % 60);
    record.nWallSecond = uint32_t(seconds % 60);
}

void RepackWorker::updatePercent(AVFormatContext *input, int64_t packetPtsMs)
{
    int64_t done = -1;
    if (input->pb) {
        const int64_t position = avio_tell(input->pb);
        // Asking the size is a system call, too many to make per packet: it is
        // asked again only where the percentage could grow, so a source that
        // grows while it is read still counts with its size of the moment.
        const bool couldGrow
            = m_sourceSize <= 0 || (position >= 0 && std::min<int64_t>(position * 100 / m_sourceSize, 99) > m_percent.load());
        // With a size of 1000 and 50 percent reported, position 505 asks nothing, while position
        // 510 would give 51 and asks again. The cap of 99 ends the asking once 99 is reached.
        if (couldGrow)
            m_sourceSize = avio_size(input->pb);
        if (m_sourceSize > 0 && position >= 0)
            done = position * 100 / m_sourceSize;
    }
    // Pushed input has no seek function and therefore no size, so progress falls back to the
    // packet's time against the duration. If that is unknown too, done stays -1 and counts as 0.
    if (done < 0 && m_durationMs > 0 && packetPtsMs >= 0)
        done = packetPtsMs * 100 / m_durationMs;
    // 100 means every packet has been delivered; only run() reports it.
    const int capped = int(std::clamp<int64_t>(done, 0, 99));
    // A source that grows can lower the quotient, so a smaller value is ignored and the reported
    // percentage does not go back.
    if (capped > m_percent.load())
        m_percent.store(capped);
}
