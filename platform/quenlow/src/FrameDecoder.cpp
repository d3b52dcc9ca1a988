/*
 * Turns a media file into packed I420 pictures, one for each successful nextFrame call. open must
 * succeed first; nextFrame then feeds packets of the chosen video stream to the decoder until
 * receive gets a picture out, and convert lays it out in m_data. The picture, its size, range,
 * time and number are members that the next decoded frame overwrites, so a caller must use or copy
 * them before asking for another.
 */
#include "FrameDecoder.h"

#include "CodecThreads.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

FrameDecoder::~FrameDecoder()
{
    // These calls all accept null, so an object whose open stopped half-way is released the same
    // way.
    sws_freeContext(m_scaler);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_decoder);
    avformat_close_input(&m_input);
}

bool FrameDecoder::open(const std::string &path, uint32_t probeBytes)
{
    // One object serves one file. When a step after opening the input fails, m_input stays set, so
    // a further open is refused as well.
    if (m_input)
        return false;
    AVDictionary *options = nullptr;
    // 32 bytes is the smallest probe size FFmpeg accepts; below that its default applies.
    if (probeBytes >= 32)
        av_dict_set_int(&options, "probesize", probeBytes, 0);
    const int opened = avformat_open_input(&m_input, path.c_str(), nullptr, &options);
    // FFmpeg leaves the options it did not use in the dictionary, so it is freed whether or not
    // the opening worked.
    av_dict_free(&options);
    if (opened < 0)
        return false;
    if (avformat_find_stream_info(m_input, nullptr) < 0)
        return false;
    const AVCodec *codec = nullptr;
    m_videoIndex = av_find_best_stream(m_input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (m_videoIndex < 0 || !codec)
        return false;
    m_decoder = avcodec_alloc_context3(codec);
    if (!m_decoder || avcodec_parameters_to_context(m_decoder, m_input->streams[m_videoIndex]->codecpar) < 0)
        return false;
    m_decoder->pkt_timebase = m_input->streams[m_videoIndex]->time_base;
    m_decoder->thread_count = codecThreads(m_decoder->thread_count);
    if (avcodec_open2(m_decoder, codec, nullptr) < 0)
        return false;
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    return m_frame && m_packet;
}

bool FrameDecoder::nextFrame()
{
    if (!m_decoder)
        return false;
    for (;;) {
        // Asks the decoder before reading on, because one packet may yield no frame or several.
        // Once draining, each call takes one of the frames still held, until none is left.
        if (receive())
            return true;
        if (m_draining)
            return false;
        const int read = av_read_frame(m_input, m_packet);
        // A read error is handled like the end of the file: frames already decoded are still
        // delivered.
        if (read < 0) {
            // End of the file: let the decoder give out the frames it holds.
            m_draining = true;
            if (avcodec_send_packet(m_decoder, nullptr) < 0)
                return false;
            continue;
        }
        if (m_packet->stream_index == m_videoIndex) {
            const int sent = avcodec_send_packet(m_decoder, m_packet);
            av_packet_unref(m_packet);
            if (sent < 0 && sent != AVERROR(EAGAIN))
                return false;
        } else {
            av_packet_unref(m_packet);
        }
    }
}

bool FrameDecoder::receive()
{
    const int received = avcodec_receive_frame(m_decoder, m_frame);
    // Needing more input, being fully drained and a decoding error all arrive here as negative
    // values; nextFrame decides what follows.
    if (received < 0)
        return false;
    const bool converted = convert(m_frame);
    const AVStream *stream = m_input->streams[m_videoIndex];
    const int64_t pts = m_frame->best_effort_timestamp;
    // Converts from the stream's time base to milliseconds: with 1/90000, a pts of 180000 becomes
    // 2000. A frame without a timestamp gets 0.
    m_timeStampMs = pts == AV_NOPTS_VALUE ? 0 : av_rescale_q(pts, stream->time_base, AVRational{1, 1000});
    // Counts from 0 and includes frames whose conversion failed, so the number remains the
    // position among the decoded frames.
    m_frameNumber = m_framesDecoded++;
    av_frame_unref(m_frame);
    return converted;
}

bool FrameDecoder::convert(const AVFrame *frame)
{
    if (frame->width <= 0 || frame->height <= 0)
        return false;
    auto sourceFormat = static_cast<AVPixelFormat>(frame->format);
    // An unspecified range counts as video range.
    m_fullRange = frame->color_range == AVCOL_RANGE_JPEG;
    // The J formats are the plain ones in full range; the scaler wants them
    // named as such, with the range given separately.
    switch (sourceFormat) {
    case AV_PIX_FMT_YUVJ420P: sourceFormat = AV_PIX_FMT_YUV420P; m_fullRange = true; break;
    case AV_PIX_FMT_YUVJ422P: sourceFormat = AV_PIX_FMT_YUV422P; m_fullRange = true; break;
    case AV_PIX_FMT_YUVJ444P: sourceFormat = AV_PIX_FMT_YUV444P; m_fullRange = true; break;
    case AV_PIX_FMT_YUVJ440P: sourceFormat = AV_PIX_FMT_YUV440P; m_fullRange = true; break;
    default: break;
    }
    // Gives back the same scaler while size and format are unchanged; otherwise it frees the old
    // one and makes another, so the result must replace m_scaler.
    m_scaler = sws_getCachedContext(m_scaler, frame->width, frame->height, sourceFormat,
                                    frame->width, frame->height, AV_PIX_FMT_YUV420P,
                                    SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return false;
    // Keep the frame's own range: the picture encoder needs to know it.
    const int *coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
    // The same range on both sides keeps sample values from being stretched. Brightness 0 and
    // contrast and saturation of 1 << 16 (1.0 in 16.16 fixed point) are neutral.
    sws_setColorspaceDetails(m_scaler, coefficients, m_fullRange ? 1 : 0, coefficients, m_fullRange ? 1 : 0,
                             0, 1 << 16, 1 << 16);
    // Size at alignment 1, with chroma sides rounded up: 640 x 360 gives 230400 + 2 * 57600 =
    // 345600 bytes, 5 x 3 gives 15 + 2 * 6 = 27.
    const int size = av_image_get_buffer_size(AV_PIX_FMT_YUV420P, frame->width, frame->height, 1);
    if (size <= 0)
        return false;
    // The scaler writes whole blocks past the rows of narrow pictures: it
    // writes into a padded frame, which is then laid out without padding.
    if (!m_scaled.scale(m_scaler, frame->data, frame->linesize, frame->height, AV_PIX_FMT_YUV420P, frame->width,
                        frame->height))
        return false;
    m_data.assign(std::size_t(size), 0);
    if (av_image_copy_to_buffer(m_data.data(), size, m_scaled.data(), m_scaled.strides(), AV_PIX_FMT_YUV420P,
                                frame->width, frame->height, 1)
        != size)
        return false;
    m_width = frame->width;
    m_height = frame->height;
    return true;
}
