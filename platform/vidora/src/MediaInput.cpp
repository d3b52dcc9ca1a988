#include "MediaInput.h"

#include "StreamSource.h"
#include "Vidora4.h"

#include "CodecThreads.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace {
constexpr int kIoBufferSize = 64 * 1024;
// Threads of the decoder that shows a file's first picture: one picture
// gains less from more than starting their pool costs.
constexpr int kFirstDecoderThreads = 1;
// Packets kept for the main decoder while the first picture is awaited.
constexpr std::size_t kMostKeptPackets = 300;

// "2024-05-06T07:08:09.250000Z" (the form FFmpeg gives) to ms since 1970.
int64_t parseCreationTime(const char *text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0;
    if (!text || std::sscanf(text, "%d-%d-%dT%d:%d:%lf", &year, &month, &day, &hour, &minute, &second) != 6
        || year < 1971 || month < 1 || month > 12 || day < 1 || day > 31 || second < 0 || second >= 61)
        return INT64_MIN;
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = static_cast<int>(second);
    const time_t seconds = timegm(&fields);
    if (seconds <= 0)
        return INT64_MIN;
    return static_cast<int64_t>(seconds) * 1000 + std::llround((second - fields.tm_sec) * 1000.0);
}

// Whether an MP4 file's index already tells all that a look at its first
// packets would: picture size, frame rate, length, frame count, the first
// time stamp and, for H.264, how many frames the decoder holds back (worked
// out from the composition offsets of every frame). The look would decode a
// picture only to learn its pixel format, which the decoder tells anyway.
bool indexTellsAll(const AVFormatContext *format)
{
    if (std::strcmp(format->iformat->name, "mov,mp4,m4a,3gp,3g2,mj2") != 0 || format->duration <= 0)
        return false;
    const int index = av_find_best_stream(const_cast<AVFormatContext *>(format), AVMEDIA_TYPE_VIDEO, -1, -1,
                                          nullptr, 0);
    if (index < 0)
        return false;
    const AVStream *stream = format->streams[index];
    const AVCodecParameters *codec = stream->codecpar;
    return codec->codec_id == AV_CODEC_ID_H264 && codec->width > 0 && codec->height > 0 && codec->extradata_size > 0
           && stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0 && stream->nb_frames > 0
           && stream->start_time != AV_NOPTS_VALUE;
}

} // namespace

MediaInput::MediaInput(const std::atomic<bool> *stop)
    : m_stop(stop)
{
}

MediaInput::~MediaInput()
{
    dropKept();
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_firstDecoder);
    avcodec_free_context(&m_decoder);
    avformat_close_input(&m_format);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
}

int MediaInput::interrupted(void *self)
{
    const std::atomic<bool> *stop = static_cast<MediaInput *>(self)->m_stop;
    return stop && stop->load() ? 1 : 0;
}

int MediaInput::readSource(void *source, uint8_t *buffer, int size)
{
    const int got = static_cast<StreamSource *>(source)->read(buffer, size);
    return got < 0 ? AVERROR_EOF : got;
}

unsigned MediaInput::openFile(const std::string &path)
{
    m_format = avformat_alloc_context();
    if (!m_format)
        return VIDORA4_ALLOC_MEMORY_ERROR;
    m_format->interrupt_callback.callback = &MediaInput::interrupted;
    m_format->interrupt_callback.opaque = this;
    if (avformat_open_input(&m_format, path.c_str(), nullptr, nullptr) < 0)
        return VIDORA4_OPEN_FILE_ERROR;  // the context was freed by the call
    if (!indexTellsAll(m_format) && avformat_find_stream_info(m_format, nullptr) < 0)
        return VIDORA4_OPEN_FILE_ERROR;
    const AVDictionaryEntry *created = av_dict_get(m_format->metadata, "creation_time", nullptr, 0);
    m_recordedStartMs = parseCreationTime(created ? created->value : nullptr);
    return openDecoder(false);
}

unsigned MediaInput::openStream(StreamSource *source, double frameRate)
{
    m_frameRate = frameRate;
    m_format = avformat_alloc_context();
    auto *buffer = static_cast<uint8_t *>(av_malloc(kIoBufferSize));
    if (!m_format || !buffer) {
        av_free(buffer);
        return VIDORA4_ALLOC_MEMORY_ERROR;
    }
    m_io = avio_alloc_context(buffer, kIoBufferSize, 0, source, &MediaInput::readSource, nullptr, nullptr);
    if (!m_io) {
        av_free(buffer);
        return VIDORA4_ALLOC_MEMORY_ERROR;
    }
    m_io->seekable = 0;
    m_format->pb = m_io;
    m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    m_format->interrupt_callback.callback = &MediaInput::interrupted;
    m_format->interrupt_callback.opaque = this;
    // The stream's first packets carry the tables and the parameter sets,
    // and the header already gave size and rate: a short look is enough and
    // keeps the first frame near.
    m_format->probesize = 256 * 1024;
    m_format->max_analyze_duration = AV_TIME_BASE / 10;
    m_format->fps_probe_size = 0;
    if (avformat_open_input(&m_format, nullptr, av_find_input_format("mpegts"), nullptr) < 0)
        return VIDORA4_OPEN_FILE_ERROR;
    // The tables come first, so the video stream and its codec are usually
    // known already; its parameter sets travel in band. Analysing the
    // stream would decode frames twice before the first is shown.
    bool known = false;
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        const AVCodecParameters *codec = m_format->streams[i]->codecpar;
        known = known || (codec->codec_type == AVMEDIA_TYPE_VIDEO && codec->codec_id != AV_CODEC_ID_NONE);
    }
    if (!known && avformat_find_stream_info(m_format, nullptr) < 0)
        return VIDORA4_OPEN_FILE_ERROR;
    return openDecoder(true);
}

unsigned MediaInput::openDecoder(bool lowDelay)
{
    const AVCodec *codec = nullptr;
    m_videoIndex = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (m_videoIndex < 0)
        return m_videoIndex == AVERROR_DECODER_NOT_FOUND ? VIDORA4_DEC_ERROR : VIDORA4_OPEN_FILE_ERROR;
    AVStream *stream = m_format->streams[m_videoIndex];
    for (unsigned i = 0; i < m_format->nb_streams; ++i)
        if (static_cast<int>(i) != m_videoIndex)
            m_format->streams[i]->discard = AVDISCARD_ALL;

    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_packet || !m_frame)
        return VIDORA4_ALLOC_MEMORY_ERROR;
    // Frame threads keep several frames in flight: right for files, where
    // throughput counts; a live stream shows each frame as its data arrives.
    if (lowDelay) {
        m_decoder = makeDecoder(FF_THREAD_SLICE, 0);
    } else {
        m_firstDecoder = makeDecoder(FF_THREAD_SLICE, kFirstDecoderThreads);
        m_mainPending = m_firstDecoder != nullptr;
        // Without it the file still plays, only its first picture comes later.
        if (!m_firstDecoder)
            m_decoder = makeDecoder(FF_THREAD_FRAME | FF_THREAD_SLICE, 0);
    }
    if (!m_decoder && !m_firstDecoder)
        return VIDORA4_DEC_ERROR;

    m_width = stream->codecpar->width;
    m_height = stream->codecpar->height;
    AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0)
        m_frameRate = av_q2d(rate);
    if (m_format->duration > 0)
        m_durationMs = m_format->duration / 1000;
    else if (stream->duration > 0)
        m_durationMs = static_cast<int64_t>(stream->duration * av_q2d(stream->time_base) * 1000);
    m_totalFrames = stream->nb_frames > 0 ? stream->nb_frames
                                         : static_cast<int64_t>(std::llround(m_durationMs * m_frameRate / 1000.0));
    if (stream->start_time != AV_NOPTS_VALUE)
        m_startPts = stream->start_time;
    return VIDORA4_NOERROR;
}

AVCodecContext *MediaInput::makeDecoder(int threadType, int threads) const
{
    const AVStream *stream = m_format->streams[m_videoIndex];
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext *decoder = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!decoder)
        return nullptr;
    decoder->thread_count = codecThreads(threads);
    decoder->thread_type = threadType;
    if (avcodec_parameters_to_context(decoder, stream->codecpar) < 0) {
        avcodec_free_context(&decoder);
        return nullptr;
    }
    decoder->pkt_timebase = stream->time_base;
    if (avcodec_open2(decoder, codec, nullptr) < 0)
        avcodec_free_context(&decoder);
    return decoder;
}

bool MediaInput::startMainDecoder()
{
    m_mainPending = false;
    m_decoder = makeDecoder(FF_THREAD_FRAME | FF_THREAD_SLICE, 0);
    return m_decoder != nullptr;
}

void MediaInput::dropKept()
{
    for (AVPacket *packet : m_kept)
        av_packet_free(&packet);
    m_kept.clear();
}

// Reads the next packet of the video into the kept ones: 1 read, 0 end of
// the file, -1 stopped.
int MediaInput::readVideoPacket()
{
    for (;;) {
        if (m_stop && m_stop->load())
            return -1;
        if (av_read_frame(m_format, m_packet) < 0)
            return m_stop && m_stop->load() ? -1 : 0;
        if (m_packet->stream_index != m_videoIndex) {
            av_packet_unref(m_packet);
            continue;
        }
        AVPacket *kept = av_packet_alloc();
        if (!kept) {
            av_packet_unref(m_packet);
            return 0;
        }
        av_packet_move_ref(kept, m_packet);
        m_kept.push_back(kept);
        return 1;
    }
}

// Whether the first packet alone gives the first picture in showing order:
// a key frame whose time comes before that of every packet a decoder could
// still put in front of it (no decoder holds back more than 16 frames).
bool MediaInput::firstPacketShowsFirst()
{
    constexpr std::size_t kMostHeldBack = 16;
    while (m_kept.size() < 1 + kMostHeldBack) {
        const int read = readVideoPacket();
        if (read < 0)
            return false;
        if (read == 0) {
            m_inputEnded = true;
            break;
        }
    }
    if (m_kept.empty())
        return false;
    const AVPacket *first = m_kept.front();
    if (!(first->flags & AV_PKT_FLAG_KEY) || first->pts == AV_NOPTS_VALUE)
        return false;
    for (std::size_t i = 1; i < m_kept.size(); ++i) {
        if (m_kept[i]->pts == AV_NOPTS_VALUE || m_kept[i]->pts <= first->pts)
            return false;
    }
    return true;
}

// Decodes with the one-thread decoder up to its first picture, keeping the
// packets for the main decoder. Frame: m_frame holds the first picture; End:
// stopped while reading; Failed: no first picture here, the main decoder
// takes over.
MediaInput::Step MediaInput::firstPicture()
{
    bool alone = false;
    if (!m_firstLooked) {
        m_firstLooked = true;
        alone = firstPacketShowsFirst();
        if (m_stop && m_stop->load())
            return Step::End;
    }
    for (;;) {
        const int got = avcodec_receive_frame(m_firstDecoder, m_frame);
        if (got == 0) {
            avcodec_free_context(&m_firstDecoder);
            m_skipMainFirst = true;
            m_firstPts = m_frame->best_effort_timestamp;
            if (m_startPts == INT64_MIN && m_firstPts != AV_NOPTS_VALUE)
                m_startPts = m_firstPts;
            return Step::Frame;
        }
        if (got != AVERROR(EAGAIN)) {
            avcodec_free_context(&m_firstDecoder);
            return Step::Failed;
        }
        if (m_firstSent < m_kept.size()) {
            // A damaged packet is skipped; the decoder recovers at the next key frame.
            avcodec_send_packet(m_firstDecoder, m_kept[m_firstSent++]);
            // Nothing held back can come before it: the decoder need not
            // wait for more.
            if (alone)
                avcodec_send_packet(m_firstDecoder, nullptr);
            continue;
        }
        if (m_inputEnded) {
            // What the decoder holds back comes out; then it tells the end.
            avcodec_send_packet(m_firstDecoder, nullptr);
            continue;
        }
        // A file that gives no picture for this long (no key frame, say)
        // is left to the main decoder: the kept packets would only grow.
        if (m_kept.size() >= kMostKeptPackets) {
            avcodec_free_context(&m_firstDecoder);
            return Step::Failed;
        }
        const int read = readVideoPacket();
        if (read < 0)
            return Step::End;
        m_inputEnded = read == 0;
    }
}

MediaInput::Step MediaInput::next()
{
    if (m_firstDecoder) {
        const Step first = firstPicture();
        if (first != Step::Failed)
            return first;
    }
    if (m_mainPending && !startMainDecoder())
        return Step::Failed;
    // A main decoder that could not be made stays missing: every later step fails.
    if (!m_decoder)
        return Step::Failed;
    for (;;) {
        const int received = avcodec_receive_frame(m_decoder, m_frame);
        if (received == 0) {
            if (m_skipMainFirst) {
                m_skipMainFirst = false;
                if (m_frame->best_effort_timestamp == m_firstPts)
                    continue;  // shown already
            }
            // A stream joined anywhere counts its time from its first frame.
            if (m_startPts == INT64_MIN && m_frame->best_effort_timestamp != AV_NOPTS_VALUE)
                m_startPts = m_frame->best_effort_timestamp;
            return Step::Frame;
        }
        if (received == AVERROR_EOF)
            return Step::End;
        if (received != AVERROR(EAGAIN))
            return Step::Failed;
        if (m_draining)
            return Step::End;
        if (m_stop && m_stop->load())
            return Step::End;

        if (!m_kept.empty()) {
            AVPacket *kept = m_kept.front();
            m_kept.pop_front();
            avcodec_send_packet(m_decoder, kept);
            av_packet_free(&kept);
            continue;
        }
        const int read = m_inputEnded ? AVERROR_EOF : av_read_frame(m_format, m_packet);
        if (read < 0) {
            if (m_stop && m_stop->load())
                return Step::End;
            m_inputEnded = true;
            m_draining = true;
            avcodec_send_packet(m_decoder, nullptr);
            continue;
        }
        if (m_packet->stream_index == m_videoIndex) {
            // A damaged packet is skipped; the decoder recovers at the next key frame.
            avcodec_send_packet(m_decoder, m_packet);
        }
        av_packet_unref(m_packet);
    }
}

int64_t MediaInput::frameStampMs() const
{
    const AVStream *stream = m_format->streams[m_videoIndex];
    int64_t pts = m_frame->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE)
        return -1;
    if (m_startPts != INT64_MIN)
        pts -= m_startPts;
    return static_cast<int64_t>(pts * av_q2d(stream->time_base) * 1000.0);
}

bool MediaInput::seek(double position)
{
    if (!m_format || m_io)
        return false;
    position = std::min(1.0, std::max(0.0, position));
    const AVStream *stream = m_format->streams[m_videoIndex];
    int64_t target = static_cast<int64_t>(position * static_cast<double>(m_durationMs) / 1000.0 / av_q2d(stream->time_base));
    if (m_startPts != INT64_MIN)
        target += m_startPts;
    if (av_seek_frame(m_format, m_videoIndex, target, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    avcodec_free_context(&m_firstDecoder);
    dropKept();
    m_firstSent = 0;
    m_skipMainFirst = false;
    m_draining = false;
    m_inputEnded = false;
    if (m_mainPending)
        return startMainDecoder();
    if (!m_decoder)
        return false;
    avcodec_flush_buffers(m_decoder);
    return true;
}
