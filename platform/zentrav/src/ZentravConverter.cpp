/*
 * Reads a media file's properties and converts it to MP4 with H.264 video and optional AAC audio,
 * using FFmpeg. A caller sets a target, then starts; start checks the source and runs convert on a
 * thread, while progress reads atomics and stop asks for the end and joins. In convert, packets
 * pass from demuxer to decoder, then through the scaler, or the resampler and sample queue, to an
 * encoder and the muxer. Each stage is flushed in that same order at the end. The output file
 * survives only if convert reaches its last step.
 */
#include "ZentravConverter.h"

#include "CodecThreads.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Codecs without a constant here give 0, which matches none of the ZENTRAV_CODEC_V_* values, so a
// caller can tell an unmapped codec from a known one.
uint32_t videoCodecOf(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_H264:
        return ZENTRAV_CODEC_V_H264;
    case AV_CODEC_ID_HEVC:
        return ZENTRAV_CODEC_V_H265;
    case AV_CODEC_ID_MPEG2VIDEO:
        return ZENTRAV_CODEC_V_MPEG2;
    case AV_CODEC_ID_MPEG4:
        return ZENTRAV_CODEC_V_MPEG4;
    case AV_CODEC_ID_MJPEG:
        return ZENTRAV_CODEC_V_MJPEG;
    default:
        return 0;
    }
}

// PCM stands for signed 16-bit little-endian samples alone; other raw sample layouts fall through
// to 0, like any unmapped codec.
uint32_t audioCodecOf(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_MP2:
        return ZENTRAV_CODEC_A_MP2;
    case AV_CODEC_ID_AAC:
        return ZENTRAV_CODEC_A_AAC;
    case AV_CODEC_ID_PCM_S16LE:
        return ZENTRAV_CODEC_A_PCM;
    case AV_CODEC_ID_PCM_MULAW:
        return ZENTRAV_CODEC_A_PCMU;
    case AV_CODEC_ID_PCM_ALAW:
        return ZENTRAV_CODEC_A_PCMA;
    case AV_CODEC_ID_ADPCM_G722:
        return ZENTRAV_CODEC_A_G722;
    case AV_CODEC_ID_ADPCM_G726:
        return ZENTRAV_CODEC_A_G726;
    default:
        return 0;
    }
}

// FFmpeg names its MP4 demuxer with a comma-separated list that includes both mov and mp4, hence
// the substring search. The other names are compared whole, so that "mpeg" does not also take in
// "mpegts".
uint32_t systemFormatOf(const AVInputFormat* format)
{
    const std::string name = format && format->name ? format->name : "";
    if (name.find("mp4") != std::string::npos || name.find("mov") != std::string::npos)
        return ZENTRAV_FORMAT_MP4;
    if (name == "mpegts")
        return ZENTRAV_FORMAT_MPEG2_TS;
    if (name == "mpeg")
        return ZENTRAV_FORMAT_MPEG2_PS;
    if (name == "avi")
        return ZENTRAV_FORMAT_AVI;
    if (name == "rtp")
        return ZENTRAV_FORMAT_RTP;
    return ZENTRAV_FORMAT_NULL;
}

// FFmpeg's free functions take the address of a pointer so as to null it; the deleters here pass
// the address of their own parameter. unique_ptr does not call a deleter for null.
struct InputCloser
{
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecCloser
{
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree
{
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree
{
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;

Input openInput(const char* path)
{
    AVFormatContext* context = nullptr;
    // When opening fails, avformat_open_input leaves no context behind, so there is nothing to
    // close on this path.
    if (!path || avformat_open_input(&context, path, nullptr, nullptr) < 0)
        return Input();
    // Ownership is taken before the streams are probed, so a failed probe closes the file too.
    Input input(context);
    if (avformat_find_stream_info(context, nullptr) < 0)
        return Input();
    return input;
}

// Returns null when no decoder exists or it cannot be opened. The caller decides what that means:
// convert fails without a video decoder but goes on without an audio one.
Codec openDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return Codec();
    Codec context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0)
        return Codec();
    // Tells the decoder the unit of the packet timestamps. The frames' timestamps stay in that
    // unit, which encodeVideo relies on.
    context->pkt_timebase = stream->time_base;
    // Has to be set before avcodec_open2, which sets up the decoder's threads from this value.
    context->thread_count = codecThreads(context->thread_count);
    if (avcodec_open2(context.get(), codec, nullptr) < 0)
        return Codec();
    return context;
}

// The output file and its two encoders; closes and, unless kept, removes
// the file when it ends.
struct Output
{
    AVFormatContext* context = nullptr;
    std::string path;
    // Tells the destructor that the file in context->pb was opened and must be closed before the
    // context is freed.
    bool opened = false;
    // Stays false until the trailer is written, so an early return anywhere in convert removes the
    // partial file.
    bool keep = false;
    ~Output()
    {
        if (context) {
            if (opened)
                avio_closep(&context->pb);
            avformat_free_context(context);
        }
        if (!keep && !path.empty())
            std::remove(path.c_str());
    }
};

// Moves every packet the encoder has ready into the muxer. It must run after each frame sent, so
// that the encoder has room for the next one.
bool writePackets(AVCodecContext* encoder, AVStream* stream, AVFormatContext* output, AVPacket* packet)
{
    for (;;) {
        const int result = avcodec_receive_packet(encoder, packet);
        // EAGAIN means the encoder wants more frames, and EOF that it is fully flushed; both are a
        // normal end here.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0)
            return false;
        // The muxer may replace a stream's time base when it writes the header, so the stream's
        // current value is read here. If 1/25 became 1/12800, a timestamp of 3 would turn into
        // 1536.
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        packet->stream_index = stream->index;
        // The muxer takes over the packet's data and leaves the packet blank, so the same packet
        // can be used for the next receive. It also orders audio and video packets by time.
        if (av_interleaved_write_frame(output, packet) < 0)
            return false;
    }
}

} // namespace

ZentravConverter::~ZentravConverter()
{
    // Joins the thread, which uses this object's members; destroying a std::thread that is still
    // joinable would end the process.
    stop();
}

// Opens the file on its own and touches no member. Streams are counted by kind, but the codec,
// size and rate fields describe the first video and the first audio stream.
int ZentravConverter::fileInfo(const char* path, ZENTRAV_MEDIA_INFO* info)
{
    if (!path || !info)
        return int(ZENTRAV_E_PARAM);
    Input input = openInput(path);
    if (!input)
        return int(ZENTRAV_E_SOURCE);
    // Cleared after the source has opened, so a file that cannot be opened leaves the caller's
    // structure as it was.
    std::memset(info, 0, sizeof(*info));
    info->nSystemFormat = systemFormatOf(input->iformat);
    bool videoSeen = false;
    bool audioSeen = false;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* stream = input->streams[i];
        const AVCodecParameters* parameters = stream->codecpar;
        if (parameters->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++info->nVideoStreamNum;
            if (videoSeen)
                continue;
            videoSeen = true;
            info->nVideoCodec = videoCodecOf(parameters->codec_id);
            info->nVideoTrackId = uint32_t(stream->id);
            info->nVideoBitRate = uint32_t(parameters->bit_rate);
            const AVRational rate = av_guess_frame_rate(input.get(), const_cast<AVStream*>(stream), nullptr);
            // An unknown rate comes back as 0/1 and gives 0; the test on the denominator keeps out
            // a division by zero.
            info->fFrameRate = rate.den ? float(av_q2d(rate)) : 0.0f;
            info->nWidth = uint16_t(parameters->width);
            info->nHeight = uint16_t(parameters->height);
            // The decoder's reorder depth: frames that wait for later ones
            // are B frames.
            info->nHasBFrames = parameters->video_delay > 0 ? 1 : 0;
        } else if (parameters->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++info->nAudioStreamNum;
            if (audioSeen)
                continue;
            audioSeen = true;
            info->nAudioCodec = audioCodecOf(parameters->codec_id);
            info->nAudioTrackId = uint32_t(stream->id);
            info->nChannels = uint16_t(parameters->ch_layout.nb_channels);
            info->nBitsPerSample = uint16_t(parameters->bits_per_coded_sample);
            info->nSampleRate = uint32_t(parameters->sample_rate);
            info->nAudioBitRate = uint32_t(parameters->bit_rate);
        } else if (parameters->codec_type == AVMEDIA_TYPE_DATA) {
            ++info->nPrivateStreamNum;
        }
    }
    // A file without video is reported as a source error, although the format, the counts and the
    // audio fields are filled in by then.
    return videoSeen ? int(ZENTRAV_OK) : int(ZENTRAV_E_SOURCE);
}

int ZentravConverter::setTarget(const ZENTRAV_MEDIA_INFO* target)
{
    if (!target)
        return int(ZENTRAV_E_PARAM);
    // These are the two encoders convert sets up. The audio codec is not looked at when the target
    // asks for no audio stream.
    if (target->nVideoCodec != ZENTRAV_CODEC_V_H264
        || (target->nAudioStreamNum && target->nAudioCodec != ZENTRAV_CODEC_A_AAC))
        return int(ZENTRAV_E_CODEC);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_target = *target;
    m_hasTarget = true;
    return int(ZENTRAV_OK);
}

// Needs a target set earlier and no conversion running. A finished or failed conversion may be
// followed by another start, which reuses the stored target.
int ZentravConverter::start(const char* source, const char* target)
{
    if (!source || !target || !*source || !*target)
        return int(ZENTRAV_E_PARAM);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_hasTarget || m_state.load() == Running)
        return int(ZENTRAV_E_STATE);
    // The previous thread has already set its final state, so this join is short. It is required
    // because assigning to a joinable std::thread would end the process.
    if (m_thread.joinable())
        m_thread.join();
    // The paths are copied because the thread reads them after this call has returned and the
    // caller's strings may be gone.
    m_source = source;
    m_destination = target;
    // A source that cannot be read is refused here, not later.
    if (!openInput(source))
        return int(ZENTRAV_E_SOURCE);
    m_progress = 0.0f;
    m_stop = false;
    // Set before the thread exists: a conversion that fails at once would otherwise have its
    // Failed overwritten by Running, and every later start would be refused.
    m_state = Running;
    m_thread = std::thread([this] {
        // When convert returns, its Output has closed the file, so a progress of 1.0 means the
        // target is complete on disk.
        const bool done = convert();
        if (done)
            m_progress = 1.0f;
        m_state = done ? Done : Failed;
    });
    return int(ZENTRAV_OK);
}

// Reads atomics without taking m_mutex, so polling does not wait while stop holds the lock through
// its join.
int ZentravConverter::progress(float* fraction) const
{
    if (!fraction)
        return int(ZENTRAV_E_PARAM);
    *fraction = m_progress.load();
    // The fraction is written even after a failure, where it keeps the last value reached. A
    // conversion ended by stop counts as failed too.
    return m_state.load() == Failed ? int(ZENTRAV_E_CONVERT) : int(ZENTRAV_OK);
}

// May be called with nothing running. The lock can be held during the join because the conversion
// thread does not take m_mutex. The wait lasts until convert next checks m_stop between packets,
// or until it finishes if it is already past its read loop.
int ZentravConverter::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    return int(ZENTRAV_OK);
}

// Runs on the thread made by start and returns true only for a complete file. Cleanup hangs on the
// local objects' destructors, so each step can simply return false.
bool ZentravConverter::convert()
{
    // The encoders' statistics are not this library's output.
    if (av_log_get_level() > AV_LOG_ERROR)
        av_log_set_level(AV_LOG_ERROR);
    Input input = openInput(m_source.c_str());
    if (!input)
        return false;
    const int videoIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0)
        return false;
    // Passing the video stream's index makes FFmpeg prefer audio from the same program. The result
    // is negative if the source has no audio.
    const int audioIndex =
        m_target.nAudioStreamNum ? av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0)
                                 : -1;
    AVStream* videoIn = input->streams[videoIndex];
    Codec videoDecoder = openDecoder(videoIn);
    if (!videoDecoder)
        return false;
    // From here on a null audioDecoder means a video-only result, whether the target wants no
    // audio, the source has none, or its audio cannot be decoded.
    Codec audioDecoder = audioIndex >= 0 ? openDecoder(input->streams[audioIndex]) : Codec();

    Output output;
    // The format is named outright, so the output is MP4 whatever the extension of the
    // destination.
    if (avformat_alloc_output_context2(&output.context, nullptr, "mp4", m_destination.c_str()) < 0)
        return false;
    output.path = m_destination;

    // Video: H.264 without B frames at the source's (or the target's) size.
    const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
    if (!h264)
        h264 = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!h264)
        return false;
    Codec videoEncoder(avcodec_alloc_context3(h264));
    const AVRational rate = av_guess_frame_rate(input.get(), videoIn, nullptr);
    videoEncoder->width = m_target.nWidth ? m_target.nWidth : videoDecoder->width;
    videoEncoder->height = m_target.nHeight ? m_target.nHeight : videoDecoder->height;
    videoEncoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // Sharing the source stream's time base lets encodeVideo pass source timestamps on without
    // rescaling them.
    videoEncoder->time_base = videoIn->time_base;
    // 25 frames per second stands in when the source's rate is unknown.
    videoEncoder->framerate = rate.num ? rate : AVRational{25, 1};
    videoEncoder->max_b_frames = 0;
    // A key frame at least every two seconds: 25 fps gives 50, and 30000/1001 gives 59 after
    // truncation. The lower bound matters for rates below 0.5, where the product would truncate to
    // 0.
    videoEncoder->gop_size = std::max(1, int(av_q2d(videoEncoder->framerate) * 2));
    if (m_target.nVideoBitRate)
        videoEncoder->bit_rate = m_target.nVideoBitRate;
    // MP4 stores the codec parameters in its header instead of repeating them in the stream. The
    // flag must be set before the encoder opens, as it decides whether they are placed in
    // extradata.
    if (output.context->oformat->flags & AVFMT_GLOBALHEADER)
        videoEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The result is ignored on purpose of the fallback: an H.264 encoder other than libx264 may
    // not know this option and still works without it.
    av_opt_set(videoEncoder->priv_data, "preset", "veryfast", 0);
    videoEncoder->thread_count = codecThreads(videoEncoder->thread_count);
    if (avcodec_open2(videoEncoder.get(), h264, nullptr) < 0)
        return false;
    AVStream* videoOut = avformat_new_stream(output.context, nullptr);
    if (!videoOut || avcodec_parameters_from_context(videoOut->codecpar, videoEncoder.get()) < 0)
        return false;
    videoOut->time_base = videoEncoder->time_base;

    // Audio: AAC at the target's channels, rate and bit rate.
    Codec audioEncoder;
    AVStream* audioOut = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    // Holds references because both pointers are still null here; it frees whatever they point to
    // when convert returns.
    struct AudioFree
    {
        SwrContext*& resampler;
        AVAudioFifo*& fifo;
        ~AudioFree()
        {
            swr_free(&resampler);
            if (fifo)
                av_audio_fifo_free(fifo);
        }
    } audioFree{resampler, fifo};
    if (audioDecoder) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac)
            return false;
        audioEncoder.reset(avcodec_alloc_context3(aac));
        av_channel_layout_default(&audioEncoder->ch_layout, m_target.nChannels ? m_target.nChannels : 1);
        audioEncoder->sample_rate = m_target.nSampleRate ? int(m_target.nSampleRate) : 32000;
        audioEncoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
        audioEncoder->bit_rate = m_target.nAudioBitRate ? m_target.nAudioBitRate : 64000;
        // One tick is one sample, so drainAudio can use its running sample count as the timestamp.
        audioEncoder->time_base = AVRational{1, audioEncoder->sample_rate};
        if (output.context->oformat->flags & AVFMT_GLOBALHEADER)
            audioEncoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        audioEncoder->thread_count = codecThreads(audioEncoder->thread_count);
        if (avcodec_open2(audioEncoder.get(), aac, nullptr) < 0)
            return false;
        audioOut = avformat_new_stream(output.context, nullptr);
        if (!audioOut || avcodec_parameters_from_context(audioOut->codecpar, audioEncoder.get()) < 0)
            return false;
        audioOut->time_base = audioEncoder->time_base;
        // Converts the decoder's layout, sample format and rate into exactly what the encoder was
        // opened with.
        if (swr_alloc_set_opts2(&resampler, &audioEncoder->ch_layout, audioEncoder->sample_fmt,
                                audioEncoder->sample_rate, &audioDecoder->ch_layout, audioDecoder->sample_fmt,
                                audioDecoder->sample_rate, 0, nullptr)
                < 0
            || swr_init(resampler) < 0)
            return false;
        // Decoded frames seldom match the encoder's frame size, so samples queue here between the
        // two. The initial room for one sample is enough, as writing enlarges the queue.
        fifo = av_audio_fifo_alloc(audioEncoder->sample_fmt, audioEncoder->ch_layout.nb_channels, 1);
        if (!fifo)
            return false;
    }

    // Comes after the encoders are set up, so the destination is not created or truncated when one
    // of them cannot be opened.
    if (avio_open(&output.context->pb, m_destination.c_str(), AVIO_FLAG_WRITE) < 0)
        return false;
    output.opened = true;
    if (avformat_write_header(output.context, nullptr) < 0)
        return false;

    SwsContext* scaler = nullptr;
    // A reference again, since encodeVideo may replace the scaler while converting.
    struct ScalerFree
    {
        SwsContext*& scaler;
        ~ScalerFree() { sws_freeContext(scaler); }
    } scalerFree{scaler};
    Frame decoded(av_frame_alloc());
    Frame scaled(av_frame_alloc());
    Frame audioFrame(av_frame_alloc());
    Packet packet(av_packet_alloc());
    Packet encodedPacket(av_packet_alloc());
    // One picture buffer serves all frames; its format and size must be set before
    // av_frame_get_buffer can allocate it.
    scaled->format = videoEncoder->pix_fmt;
    scaled->width = videoEncoder->width;
    scaled->height = videoEncoder->height;
    if (av_frame_get_buffer(scaled.get(), 0) < 0)
        return false;
    // In seconds: the container's duration counts microseconds, so 12500000 gives 12.5. The video
    // stream's own duration is the second choice, and 0 means unknown, which leaves the progress
    // at 0 until the end.
    const double duration =
        input->duration > 0 ? double(input->duration) / AV_TIME_BASE
                            : (videoIn->duration > 0 ? videoIn->duration * av_q2d(videoIn->time_base) : 0.0);
    int64_t audioSamples = 0;
    int64_t lastVideoPts = AV_NOPTS_VALUE;

    // Scales and encodes one frame; null flushes the encoder, which then accepts no more frames.
    const auto encodeVideo = [&](AVFrame* frame) {
        if (frame) {
            // A stream may change its picture size or format on the way: the
            // scaler reads each frame as the size and format it was made for,
            // so it is made again (the cached one kept) for every frame's own.
            scaler = sws_getCachedContext(scaler, frame->width, frame->height, AVPixelFormat(frame->format),
                                          scaled->width, scaled->height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                          nullptr, nullptr);
            // The encoder may still hold the previous picture's buffer. This gives the frame a new
            // buffer in that case, so scaling does not overwrite a picture waiting to be encoded.
            if (!scaler || av_frame_make_writable(scaled.get()) < 0)
                return false;
            sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, scaled->data, scaled->linesize);
            int64_t pts = frame->best_effort_timestamp;
            // The encoder needs strictly rising timestamps, so a missing or repeated one becomes
            // the last plus one: 0, 3600, 3600, 7200 turns into 0, 3600, 3601, 7200. A missing
            // first one becomes 0.
            if (pts == AV_NOPTS_VALUE || (lastVideoPts != AV_NOPTS_VALUE && pts <= lastVideoPts))
                pts = lastVideoPts == AV_NOPTS_VALUE ? 0 : lastVideoPts + 1;
            lastVideoPts = pts;
            scaled->pts = pts;
            // Capped at 0.99, because 1.0 is kept for a finished file. With a time base of
            // 1/90000, a timestamp of 450000 is 5 seconds, or 0.5 of a 10-second source.
            if (duration > 0)
                m_progress = float(std::min(0.99, pts * av_q2d(videoIn->time_base) / duration));
        }
        if (avcodec_send_frame(videoEncoder.get(), frame ? scaled.get() : nullptr) < 0)
            return false;
        return writePackets(videoEncoder.get(), videoOut, output.context, encodedPacket.get());
    };
    // Cuts the queued samples into frames of the encoder's size. With 2500 samples and a size of
    // 1024, two frames go out and 452 samples stay until a call with flush set sends them as a
    // short last frame.
    const auto drainAudio = [&](bool flush) {
        const int frameSize = audioEncoder->frame_size > 0 ? audioEncoder->frame_size : 1024;
        while (av_audio_fifo_size(fifo) >= frameSize || (flush && av_audio_fifo_size(fifo) > 0)) {
            const int count = std::min(frameSize, av_audio_fifo_size(fifo));
            // Drops the last frame's buffer and fields, as av_frame_get_buffer expects a frame
            // without data; the encoder keeps its own reference if it still needs them.
            av_frame_unref(audioFrame.get());
            audioFrame->nb_samples = count;
            audioFrame->format = audioEncoder->sample_fmt;
            audioFrame->sample_rate = audioEncoder->sample_rate;
            if (av_channel_layout_copy(&audioFrame->ch_layout, &audioEncoder->ch_layout) < 0
                || av_frame_get_buffer(audioFrame.get(), 0) < 0
                || av_audio_fifo_read(fifo, reinterpret_cast<void**>(audioFrame->data), count) < count)
                return false;
            // Timestamps are the count of samples sent before this frame: 0, 1024, 2048 and so on.
            audioFrame->pts = audioSamples;
            audioSamples += count;
            if (avcodec_send_frame(audioEncoder.get(), audioFrame.get()) < 0
                || !writePackets(audioEncoder.get(), audioOut, output.context, encodedPacket.get()))
                return false;
        }
        return true;
    };
    // Resamples one frame into the queue and encodes what fills whole frames. Null fetches the
    // samples the resampler still holds back.
    const auto takeAudio = [&](AVFrame* frame) {
        // An upper bound that includes samples held from earlier calls; swr_convert returns the
        // real count, and that many are queued.
        const int capacity = swr_get_out_samples(resampler, frame ? frame->nb_samples : 0);
        if (capacity <= 0)
            return true;
        uint8_t** buffer = nullptr;
        if (av_samples_alloc_array_and_samples(&buffer, nullptr, audioEncoder->ch_layout.nb_channels, capacity,
                                               audioEncoder->sample_fmt, 0)
            < 0)
            return false;
        const int converted = swr_convert(resampler, buffer, capacity,
                                          frame ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                          frame ? frame->nb_samples : 0);
        const bool stored =
            converted >= 0 && av_audio_fifo_write(fifo, reinterpret_cast<void**>(buffer), converted) == converted;
        // The first call frees the sample data, allocated as one block for all channels, the
        // second the array of plane pointers. Both run before the result is checked, so a failure
        // does not leak.
        av_freep(&buffer[0]);
        av_freep(&buffer);
        return stored && drainAudio(false);
    };
    // Every frame a decoder gives for one packet (or for the flush).
    const auto decode = [&](AVCodecContext* decoder, AVPacket* in, bool video) {
        if (avcodec_send_packet(decoder, in) < 0 && in)
            return true;  // a damaged packet is skipped, as players do
        // Draining until the decoder asks for more input means the next packet is not refused
        // because frames are still waiting.
        for (;;) {
            const int result = avcodec_receive_frame(decoder, decoded.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            // Unlike a packet refused on sending, an error while receiving ends the whole
            // conversion.
            if (result < 0)
                return false;
            const bool ok = video ? encodeVideo(decoded.get()) : takeAudio(decoded.get());
            av_frame_unref(decoded.get());
            if (!ok)
                return false;
        }
    };

    while (!m_stop.load()) {
        const int result = av_read_frame(input.get(), packet.get());
        if (result == AVERROR_EOF)
            break;
        // Only a proper end of file leads on to the flush; any other read error fails the
        // conversion, and the partial target is removed.
        if (result < 0)
            return false;
        bool ok = true;
        if (packet->stream_index == videoIndex)
            ok = decode(videoDecoder.get(), packet.get(), true);
        else if (audioDecoder && packet->stream_index == audioIndex)
            ok = decode(audioDecoder.get(), packet.get(), false);
        // av_read_frame hands out a new reference on each call, so this one must be released, also
        // for packets of streams that are not converted.
        av_packet_unref(packet.get());
        if (!ok)
            return false;
    }
    // The loop ends both at the end of the file and on a stop; a stop must return false so that
    // the cut-off file is not kept.
    if (m_stop.load())
        return false;
    // The decoder is flushed first because its last frames still go through the encoder, which can
    // be flushed only after them.
    if (!decode(videoDecoder.get(), nullptr, true) || !encodeVideo(nullptr))
        return false;
    if (audioDecoder) {
        // The order follows the samples: decoder, resampler, queue, encoder. Flushing a later
        // stage sooner would lose what the earlier ones still hold.
        if (!decode(audioDecoder.get(), nullptr, false) || !takeAudio(nullptr) || !drainAudio(true)
            || avcodec_send_frame(audioEncoder.get(), nullptr) < 0
            || !writePackets(audioEncoder.get(), audioOut, output.context, encodedPacket.get()))
            return false;
    }
    // Writes the MP4 index, without which players cannot read the file; keep is therefore set only
    // after it succeeds.
    if (av_write_trailer(output.context) < 0)
        return false;
    output.keep = true;
    return true;
}
