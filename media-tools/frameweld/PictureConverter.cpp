#include "PictureConverter.h"

#include "CodecThreads.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// The most pixels a picture may announce. A header is a few bytes, and the
// decoders size their frames from it before any picture data is read; the
// codec library refuses a larger picture itself, before it allocates.
// 64 megapixels is far above any picture the suite handles and keeps a
// conversion within a few hundred megabytes.
constexpr int64_t kMaxPicturePixels = int64_t(64) * 1024 * 1024;

AVCodecID codecFor(uint32_t pictureType)
{
    switch (pictureType) {
    case FWELD_PIC_JPEG: return AV_CODEC_ID_MJPEG;
    case FWELD_PIC_BMP: return AV_CODEC_ID_BMP;
    case FWELD_PIC_PNG: return AV_CODEC_ID_PNG;
    case FWELD_PIC_TIFF: return AV_CODEC_ID_TIFF;
    case FWELD_PIC_GIF: return AV_CODEC_ID_GIF;
    default: return AV_CODEC_ID_NONE;
    }
}

bool supportedPixelFormat(int format)
{
    switch (format) {
    case AV_PIX_FMT_YUV420P: case AV_PIX_FMT_RGB24: case AV_PIX_FMT_BGR24: case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_GRAY8: case AV_PIX_FMT_YUVJ420P: case AV_PIX_FMT_YUVJ422P: case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_ARGB: case AV_PIX_FMT_RGBA: case AV_PIX_FMT_ABGR: case AV_PIX_FMT_BGRA:
    case AV_PIX_FMT_YUV440P: case AV_PIX_FMT_YUVJ440P: case AV_PIX_FMT_0RGB: case AV_PIX_FMT_RGB0:
    case AV_PIX_FMT_0BGR: case AV_PIX_FMT_BGR0:
        return true;
    default:
        return false;
    }
}

// The J formats are the plain ones in full range; the scaler is told the
// range explicitly so that it converts it instead of copying planes.
AVPixelFormat plainFormat(AVPixelFormat format, bool &fullRange)
{
    switch (format) {
    case AV_PIX_FMT_YUVJ420P: fullRange = true; return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P: fullRange = true; return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P: fullRange = true; return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P: fullRange = true; return AV_PIX_FMT_YUV440P;
    default: return format;
    }
}

struct ScalerFreer
{
    void operator()(SwsContext *s) const { sws_freeContext(s); }
};

// Rows the scaler writes to start at this alignment, as wide as its widest
// vector registers.
constexpr int kScaledAlign = 64;

// Rows of rowBytes from a padded plane, packed one after another until
// `bytes` are copied (the last row cut short if it must be); where the copy
// ended.
uint8_t *packPlane(uint8_t *out, const uint8_t *plane, int linesize, std::size_t rowBytes, std::size_t bytes)
{
    for (; bytes > 0; plane += linesize) {
        const std::size_t take = std::min(rowBytes, bytes);
        std::memcpy(out, plane, take);
        out += take;
        bytes -= take;
    }
    return out;
}

} // namespace

PictureConverter::~PictureConverter()
{
    av_frame_free(&m_scaled);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_decoder);
}

bool PictureConverter::init()
{
    m_packet = av_packet_alloc();
    return m_packet != nullptr;
}

bool PictureConverter::openDecoder(int codecId)
{
    if (m_decoder && m_codecId == codecId)
        return true;
    av_frame_free(&m_frame);
    avcodec_free_context(&m_decoder);
    m_codecId = 0;
    const AVCodec *codec = avcodec_find_decoder(static_cast<AVCodecID>(codecId));
    if (!codec)
        return false;
    m_decoder = avcodec_alloc_context3(codec);
    if (m_decoder) {
        m_decoder->thread_count = codecThreads(m_decoder->thread_count);
        m_decoder->max_pixels = kMaxPicturePixels;
    }
    if (!m_decoder || avcodec_open2(m_decoder, codec, nullptr) < 0) {
        avcodec_free_context(&m_decoder);
        return false;
    }
    m_frame = av_frame_alloc();
    if (!m_frame) {
        avcodec_free_context(&m_decoder);
        return false;
    }
    m_codecId = codecId;
    return true;
}

uint32_t PictureConverter::decode(uint32_t pictureType, const uint8_t *data, uint32_t size)
{
    if (!data || size == 0)
        return FWELD_E_PARAM;
    if (!openDecoder(codecFor(pictureType)))
        return FWELD_E_MEMORY;

    // The decoders' bitstream readers fetch whole words, past the last byte
    // of the data: the picture goes in a packet buffer of its own with the
    // zeroed padding the codec library asks for behind it.
    av_packet_unref(m_packet);
    if (size > uint32_t(INT_MAX - AV_INPUT_BUFFER_PADDING_SIZE) || av_new_packet(m_packet, int(size)) < 0)
        return FWELD_E_MEMORY;
    std::memcpy(m_packet->data, data, size);
    // Every picture is a key frame. A packet without the mark is taken by the
    // PNG decoder as a frame of a PNG sequence, and it adds the picture it
    // decoded last (of the same size) into the new one; no flush forgets it.
    m_packet->flags |= AV_PKT_FLAG_KEY;
    av_frame_unref(m_frame);
    int result = avcodec_send_packet(m_decoder, m_packet);
    av_packet_unref(m_packet);
    if (result >= 0) {
        result = avcodec_receive_frame(m_decoder, m_frame);
        if (result == AVERROR(EAGAIN) && avcodec_send_packet(m_decoder, nullptr) >= 0)
            result = avcodec_receive_frame(m_decoder, m_frame);
    }
    // Each picture stands alone: nothing of this one may linger for the next.
    avcodec_flush_buffers(m_decoder);
    if (result < 0)
        return FWELD_E_STRUCTURE;
    if (!supportedPixelFormat(m_frame->format) || m_frame->width <= 0 || m_frame->height <= 0)
        return FWELD_E_UNSUPPORTED;
    return FWELD_OK;
}

uint8_t *PictureConverter::reserve(uint32_t bytes)
{
    if (m_buffer && m_capacity >= bytes)
        return m_buffer.get();
    m_buffer.reset();
    m_capacity = 0;
    m_buffer.reset(new (std::nothrow) uint8_t[bytes]());
    if (m_buffer)
        m_capacity = bytes;
    return m_buffer.get();
}

// The scaler writes whole blocks of pixels, past the end of a row narrower
// than a block and so past the last plane of a packed picture; it writes into
// a frame the codec library allocates with the alignment and padding it
// needs, and only the picture's own bytes are copied out of it.
uint32_t PictureConverter::scale(int target, uint32_t width, uint32_t height, uint32_t &rows)
{
    if (!m_scaled && !(m_scaled = av_frame_alloc()))
        return FWELD_E_MEMORY;
    av_frame_unref(m_scaled);
    m_scaled->format = target;
    m_scaled->width = int(width);
    m_scaled->height = int(height);
    if (av_frame_get_buffer(m_scaled, kScaledAlign) < 0)
        return FWELD_E_MEMORY;

    bool fullRange = m_frame->color_range == AVCOL_RANGE_JPEG;
    const AVPixelFormat plain = plainFormat(static_cast<AVPixelFormat>(m_frame->format), fullRange);
    std::unique_ptr<SwsContext, ScalerFreer> scaler(sws_alloc_context());
    if (!scaler)
        return FWELD_E_MEMORY;
    av_opt_set_int(scaler.get(), "srcw", m_frame->width, 0);
    av_opt_set_int(scaler.get(), "srch", m_frame->height, 0);
    av_opt_set_int(scaler.get(), "src_format", plain, 0);
    av_opt_set_int(scaler.get(), "src_range", fullRange ? 1 : 0, 0);
    av_opt_set_int(scaler.get(), "dstw", width, 0);
    av_opt_set_int(scaler.get(), "dsth", height, 0);
    av_opt_set_int(scaler.get(), "dst_format", target, 0);
    av_opt_set_int(scaler.get(), "dst_range", 0, 0);
    av_opt_set_int(scaler.get(), "sws_flags", SWS_BILINEAR, 0);
    if (sws_init_context(scaler.get(), nullptr, nullptr) < 0)
        return FWELD_E_MEMORY;
    // The whole decoded picture goes in, odd last row included.
    const int scaled = sws_scale(scaler.get(), m_frame->data, m_frame->linesize, 0, m_frame->height,
                                 m_scaled->data, m_scaled->linesize);
    if (scaled <= 0 || uint32_t(scaled) > height)
        return FWELD_E_STRUCTURE;
    rows = uint32_t(scaled);
    return FWELD_OK;
}

uint32_t PictureConverter::produce(uint32_t outFormat, FWELD_PIC_DATA &output, FWELD_PIC_INFO &info)
{
    if (!m_frame || m_frame->width <= 0)
        return FWELD_E_STRUCTURE;
    const AVPixelFormat target = outFormat == FWELD_OUT_NV12 ? AV_PIX_FMT_NV12 : AV_PIX_FMT_YUV420P;
    const uint32_t width = uint32_t(m_frame->width) & ~1u;
    uint32_t height = uint32_t(m_frame->height) & ~1u;
    // The size is worked out wide: a 32-bit product could wrap and leave a
    // buffer smaller than the picture packed into it.
    const uint64_t needed = uint64_t(width) * height * 3 / 2;
    if (width == 0 || height == 0 || needed > UINT32_MAX)
        return FWELD_E_UNSUPPORTED;
    uint8_t *buffer = reserve(uint32_t(needed));
    if (!buffer)
        return FWELD_E_MEMORY;

    const auto source = static_cast<AVPixelFormat>(m_frame->format);
    const AVFrame *from = m_frame;
    if (source != target || uint32_t(m_frame->width) != width || uint32_t(m_frame->height) != height) {
        uint32_t rows = 0;
        const uint32_t result = scale(target, width, height, rows);
        if (result != FWELD_OK) {
            av_frame_unref(m_scaled);
            return result;
        }
        // Fewer rows: the picture is that high, its chroma right behind them.
        height = rows;
        from = m_scaled;
    }
    // Plane after plane, each row packed without padding.
    const std::size_t w = width, h = height;
    uint8_t *out = packPlane(buffer, from->data[0], from->linesize[0], w, w * h);
    if (target == AV_PIX_FMT_NV12) {
        packPlane(out, from->data[1], from->linesize[1], w, w * h / 2);
    } else {
        out = packPlane(out, from->data[1], from->linesize[1], w / 2, w * h / 4);
        packPlane(out, from->data[2], from->linesize[2], w / 2, w * h / 4);
    }
    av_frame_unref(m_scaled);
    m_lastSize = width * height * 3 / 2;
    output.pData = buffer;
    output.nSize = m_lastSize;
    info.nFormat = outFormat;
    info.nWidth = width;
    info.nHeight = height;
    return FWELD_OK;
}
