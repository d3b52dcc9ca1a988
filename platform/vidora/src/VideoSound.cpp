/*
 * Plays a file's sound on a thread of its own, in step with the picture a port shows. The
 * constructor starts the thread; run() opens the decoder and the output, then loops: it reads the
 * port's state, applies volume and pause, and then seeks, waits or decodes and writes one frame.
 * writtenMs, the file time reached by the samples written, is compared with the shown time to
 * choose among these. The stop flag ends the loop and also interrupts the demuxer, so the
 * destructor can join the thread.
 */
#include "VideoSound.h"

#include "VidoraPort.h"

#include "CodecThreads.h"

#include "Sonavik.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace std::chrono_literals;

// How far the sound may run ahead of the shown frame: enough to keep the
// output fed between frames, little enough to stay in step with the picture.
constexpr double kLeadMs = 250;
// A larger gap between sound and picture means the picture jumped.
constexpr double kResyncMs = 1000;

// FFmpeg polls this during blocking input; a nonzero answer makes the operation give up.
int interrupted(void *stop)
{
    return static_cast<const std::atomic<bool> *>(stop)->load() ? 1 : 0;
}

// The FFmpeg and output objects of one playing, freed together.
struct Decoder
{
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    SwrContext *resampler = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
    int stream = -1;
    int channels = 0;
    int rate = 0;
    int64_t startPts = 0;
    bool draining = false;

    // These calls accept null pointers, so an open() that failed halfway is cleaned up here too.
    ~Decoder()
    {
        av_frame_free(&frame);
        av_packet_free(&packet);
        swr_free(&resampler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // The stop flag is kept by pointer and must outlive this object. A false result may leave some
    // members set; the destructor frees them.
    bool open(const std::string &path, std::atomic<bool> *stop)
    {
        format = avformat_alloc_context();
        if (!format)
            return false;
        format->interrupt_callback.callback = &interrupted;
        format->interrupt_callback.opaque = stop;
        if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
            return false;  // the input frees the context on failure
        if (avformat_find_stream_info(format, nullptr) < 0)
            return false;
        const AVCodec *found = nullptr;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &found, 0);
        if (stream < 0 || !found)
            return false;
        codec = avcodec_alloc_context3(found);
        if (!codec || avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0)
            return false;
        codec->thread_count = codecThreads(codec->thread_count);
        if (avcodec_open2(codec, found, nullptr) < 0 || codec->sample_rate <= 0 || codec->ch_layout.nb_channels <= 0)
            return false;
        // Mono stays mono and anything wider is mixed down to two channels, so six become two. The
        // sample rate is kept.
        channels = std::min(2, codec->ch_layout.nb_channels);
        rate = codec->sample_rate;
        AVChannelLayout out;
        av_channel_layout_default(&out, channels);
        const int made = swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, rate, &codec->ch_layout,
                                             codec->sample_fmt, codec->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&out);
        if (made < 0 || swr_init(resampler) < 0)
            return false;
        const AVStream *audio = format->streams[stream];
        // Some files do not start at zero; stampMs() and seek() count from this stamp.
        startPts = audio->start_time != AV_NOPTS_VALUE ? audio->start_time : 0;
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        return packet && frame;
    }

    // With a time base of 1/44100 and a start of 44100, a pts of 88200 gives 1000 ms.
    double stampMs(int64_t pts) const
    {
        return static_cast<double>(pts - startPts) * av_q2d(format->streams[stream]->time_base) * 1000.0;
    }

    bool seek(double ms)
    {
        const int64_t target =
            startPts + static_cast<int64_t>(ms / 1000.0 / av_q2d(format->streams[stream]->time_base));
        // Lands at or before the target, so the caller has to drop the samples in between.
        if (av_seek_frame(format, stream, target, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        // Frames from the old position would otherwise still come out, and a decoder that was
        // drained takes no new packets until flushed.
        avcodec_flush_buffers(codec);
        swr_init(resampler);  // drops what the resampler still held
        draining = false;
        return true;
    }

    enum class Step { Frame, End };
    // Decodes the next audio frame into `frame`.
    Step next()
    {
        for (;;) {
            // Asks for a frame before feeding, as one packet can yield several frames; only EAGAIN
            // leads to another read.
            const int received = avcodec_receive_frame(codec, frame);
            if (received == 0)
                return Step::Frame;
            if (received != AVERROR(EAGAIN) || draining)
                return Step::End;
            const int read = av_read_frame(format, packet);
            // Any read failure counts as the end of input, an interrupted read included. The null
            // packet makes the decoder give out the frames it still holds.
            if (read < 0) {
                draining = true;
                avcodec_send_packet(codec, nullptr);
                continue;
            }
            if (packet->stream_index == stream)
                avcodec_send_packet(codec, packet);  // a damaged packet is skipped
            // The packet is reused, so its data is released on each round, also for packets of
            // other streams.
            av_packet_unref(packet);
        }
    }

    // The frame as interleaved 16-bit samples; answers the sample count.
    int convert(std::vector<uint8_t> &pcm)
    {
        // An upper bound that includes samples the resampler holds back. The buffer is sized for
        // it and then cut to what was made: 1024 stereo samples leave 4096 bytes.
        const int most = swr_get_out_samples(resampler, frame->nb_samples);
        if (most <= 0)
            return 0;
        pcm.resize(static_cast<std::size_t>(most) * channels * 2);
        uint8_t *out = pcm.data();
        const int samples = swr_convert(resampler, &out, most, const_cast<const uint8_t **>(frame->extended_data),
                                        frame->nb_samples);
        pcm.resize(samples > 0 ? static_cast<std::size_t>(samples) * channels * 2 : 0);
        return std::max(0, samples);
    }
};

// A play handle on the sound output, released when it goes.
struct Output
{
    int handle = -1;
    ~Output()
    {
        if (handle >= 0) {
            SONAVIK_StopPlay(handle);
            SONAVIK_ReleasePlayHandle(handle);
        }
    }
    bool open(int channels, int rate)
    {
        char device[SONAVIK_DEVICE_NAME_BYTES] = {};
        if (!SONAVIK_GetOnePlayDeviceName(0, device) || !SONAVIK_CreatePlayHandle(&handle, device)) {
            // Keeps the destructor from releasing a handle that was not created. If a later step
            // fails, the handle stays set and is released there.
            handle = -1;
            return false;
        }
        SONAVIK_WAVEFORMAT format{};
        format.channels = static_cast<std::uint16_t>(channels);
        format.bitsPerSample = 16;
        format.sampleRate = static_cast<std::uint32_t>(rate);
        // Two bytes a sample: 44100 Hz stereo gives 176400 bytes a second.
        format.byteRate = format.sampleRate * format.channels * 2;
        return SONAVIK_OpenStreamEx(handle, &format) && SONAVIK_StartPlay(handle);
    }
};

} // namespace

VideoSound::VideoSound(std::weak_ptr<VidoraPort> port, long portId, std::string path)
    : m_port(std::move(port))
    , m_portId(portId)
    , m_path(std::move(path))
{
    // Started in the body, when the members that run() reads are already initialised.
    m_thread = std::thread([this] { run(); });
}

VideoSound::~VideoSound()
{
    // Must come before the join, which otherwise waits for run() to end by itself.
    m_stop.store(true);
    m_thread.join();
}

void VideoSound::run()
{
    Decoder decoder;
    if (!decoder.open(m_path, &m_stop))
        return;  // a file without sound plays silently
    Output output;
    if (!output.open(decoder.channels, decoder.rate))
        return;

    std::vector<uint8_t> pcm;
    double writtenMs = 0;  // where the next sample written goes on the file's time line
    double dropUntilMs = -1;
    bool ended = false;
    bool outputPlaying = true;
    // No volume from 0 to 65535 equals -1, so the first round sets it.
    int volume = -1;
    while (!m_stop.load()) {
        unsigned long shownMs = 0;
        bool playing = false;
        int paced = -1;
        int wanted = 0;
        {
            // The port is held just for these queries, so this thread does not keep it alive while
            // it sleeps or decodes. Once the port is gone, the sound ends.
            const std::shared_ptr<VidoraPort> port = m_port.lock();
            if (!port)
                return;
            playing = port->playingForSound();
            shownMs = port->playedTimeMs();
            paced = port->showsFrames();
            wanted = port->volume();
        }
        if (wanted != volume) {
            // Maps 0..65535 to 0..1, so 32768 gives about 0.5.
            SONAVIK_SetVolume(output.handle, static_cast<float>(wanted) / 65535.0f);
            volume = wanted;
        }
        if (playing != outputPlaying) {
            SONAVIK_SetPlayStatus(output.handle, playing ? 1 : 0);
            outputPlaying = playing;
        }
        if (!playing || paced < 0) {
            std::this_thread::sleep_for(20ms);
            continue;
        }
        // Frames only decoded are not paced: the sound output paces itself.
        const double shown = paced == 1 ? static_cast<double>(shownMs) : writtenMs;
        // Written 5000 and shown 9000 differ by 4000, so the sound moves to 9000. Without pacing
        // both values are equal, and neither this test nor the lead test below holds.
        if (std::abs(writtenMs - shown) > kResyncMs) {
            if (!decoder.seek(shown))
                return;
            writtenMs = shown;
            // The seek may land earlier than asked; samples before this time are cut below.
            dropUntilMs = shown;
            ended = false;
            continue;
        }
        // At the end the thread idles instead of leaving, so a jump back can start the sound
        // again. Otherwise, written 5300 against shown 5000 waits, being 300 ms ahead.
        if (ended || writtenMs > shown + kLeadMs) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        if (decoder.next() != Decoder::Step::Frame) {
            ended = true;
            continue;
        }
        const int64_t pts = decoder.frame->best_effort_timestamp;
        // A frame without a stamp is taken to follow the last one written.
        double frameMs = pts != AV_NOPTS_VALUE ? decoder.stampMs(pts) : writtenMs;
        int samples = decoder.convert(pcm);
        std::size_t from = 0;
        if (dropUntilMs > frameMs) {
            // After a jump: the samples before the shown frame are not heard.
            const int drop = std::min(samples, static_cast<int>((dropUntilMs - frameMs) * decoder.rate / 1000.0));
            // For a target of 9000, a frame at 8980 and 48000 Hz, 960 of 1024 samples are dropped;
            // the other 64 start at 9000.
            from = static_cast<std::size_t>(drop) * decoder.channels * 2;
            samples -= drop;
            frameMs += drop * 1000.0 / decoder.rate;
        }
        // A frame dropped whole leaves dropUntilMs set, so the next one is cut as well.
        if (samples <= 0)
            continue;
        dropUntilMs = -1;
        if (!SONAVIK_InputStreamData(output.handle, pcm.data() + from, static_cast<int>(pcm.size() - from)))
            return;
        // Based on the frame's own stamp rather than a running sum, so rounding does not build up;
        // 1024 samples at 48000 Hz add about 21.3 ms.
        writtenMs = frameMs + samples * 1000.0 / decoder.rate;
    }
}
