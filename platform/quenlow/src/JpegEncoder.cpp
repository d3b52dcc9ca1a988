/*
 * Makes one JPEG from one packed I420 picture, with a scaler and an encoder set up afresh for each
 * call and no state kept between calls. The samples go from the caller's buffer into a padded
 * copy, through the scaler into a full-range frame, and from there through the MJPEG encoder into
 * the output vector. Each step returns false on failure, and the vector is changed only at the
 * very end.
 */
#include "JpegEncoder.h"

#include "CodecThreads.h"
#include "PaddedFrame.h"

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// These deleters let unique_ptr release the FFmpeg objects on every early return. Most of the
// FFmpeg functions want the address of a pointer, which here is the deleter's own parameter.
struct EncoderFreer
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct PictureFrameFreer
{
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct EncodedPacketFreer
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct RangeScalerFreer
{
    void operator()(SwsContext *s) const { sws_freeContext(s); }
};

} // namespace

bool JpegEncoder::encode(const uint8_t *i420, int width, int height, bool fullRange, std::vector<uint8_t> &jpeg)
{
    if (!i420 || width <= 0 || height <= 0)
        return false;
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    if (!codec)
        return false;

    // JPEG samples are full range: bring video-range frames there first.
    std::unique_ptr<AVFrame, PictureFrameFreer> frame(av_frame_alloc());
    if (!frame)
        return false;
    // av_frame_get_buffer reads these three fields, so they come first.
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return false;

    uint8_t *packedPlanes[4] = {};
    int packedStrides[4] = {};
    // Only computes pointers into the caller's buffer, without copying. For 640 x 360, U starts at
    // byte 230400 and V at 288000. No length is passed in, so the caller must supply the whole
    // picture, here 345600 bytes.
    if (av_image_fill_arrays(packedPlanes, packedStrides, i420, AV_PIX_FMT_YUV420P, width, height, 1) < 0)
        return false;
    // The scaler reads whole blocks past the rows of narrow pictures, and
    // the caller's packed planes end where the picture does: it reads a
    // padded copy.
    PaddedFrame source;
    if (!source.copyFrom(packedPlanes, packedStrides, AV_PIX_FMT_YUV420P, width, height))
        return false;
    // The ranges are set before the scaler is initialised: only then does it
    // convert between them instead of copying same-format planes unchanged.
    std::unique_ptr<SwsContext, RangeScalerFreer> scaler(sws_alloc_context());
    if (!scaler)
        return false;
    av_opt_set_int(scaler.get(), "srcw", width, 0);
    av_opt_set_int(scaler.get(), "srch", height, 0);
    av_opt_set_int(scaler.get(), "src_format", AV_PIX_FMT_YUV420P, 0);
    // With a video-range source, luma 16 becomes 0 and 235 becomes 255; a full-range source keeps
    // its values.
    av_opt_set_int(scaler.get(), "src_range", fullRange ? 1 : 0, 0);
    av_opt_set_int(scaler.get(), "dstw", width, 0);
    av_opt_set_int(scaler.get(), "dsth", height, 0);
    av_opt_set_int(scaler.get(), "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(scaler.get(), "dst_range", 1, 0);
    av_opt_set_int(scaler.get(), "sws_flags", SWS_BILINEAR, 0);
    if (sws_init_context(scaler.get(), nullptr, nullptr) < 0)
        return false;
    frame->color_range = AVCOL_RANGE_JPEG;
    if (sws_scale(scaler.get(), source.data(), source.strides(), 0, height, frame->data, frame->linesize) != height)
        return false;

    std::unique_ptr<AVCodecContext, EncoderFreer> encoder(avcodec_alloc_context3(codec));
    if (!encoder)
        return false;
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->color_range = AVCOL_RANGE_JPEG;
    // The encoder will not open without a time base; for a single picture its value has no effect
    // on the image.
    encoder->time_base = AVRational{1, 25};
    // Selects a fixed quantiser instead of a target bit rate. The quality is given in lambda
    // units, 118 per quantiser step, so quantiser 3 is 354; a lower value means a better and
    // larger picture. The frame carries the same value.
    encoder->flags |= AV_CODEC_FLAG_QSCALE;
    encoder->global_quality = FF_QP2LAMBDA * 3;
    frame->quality = encoder->global_quality;
    frame->pts = 0;
    encoder->thread_count = codecThreads(encoder->thread_count);
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0)
        return false;

    std::unique_ptr<AVPacket, EncodedPacketFreer> packet(av_packet_alloc());
    // The null frame ends the input, so an encoder that holds pictures back gives this one out and
    // a single receive is enough.
    if (!packet || avcodec_send_frame(encoder.get(), frame.get()) < 0 || avcodec_send_frame(encoder.get(), nullptr) < 0)
        return false;
    if (avcodec_receive_packet(encoder.get(), packet.get()) < 0 || packet->size <= 0)
        return false;
    // Replaces whatever the vector held; the bytes are copied because the packet is freed on
    // return.
    jpeg.assign(packet->data, packet->data + packet->size);
    return true;
}
