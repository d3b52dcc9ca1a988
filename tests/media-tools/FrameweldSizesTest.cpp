// Conversions of every small size: narrow pictures are where the scaler's
// block writes overshoot a row, so each one is watched for writes past its
// result and compared with a conversion done into frames padded as the
// codec library asks.

#include "Frameweld.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct CodecContextFreer
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameFreer
{
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketFreer
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct ScalerFreer
{
    void operator()(SwsContext *s) const { sws_freeContext(s); }
};
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using Frame = std::unique_ptr<AVFrame, FrameFreer>;
using Packet = std::unique_ptr<AVPacket, PacketFreer>;

// Something different in every byte of every plane, so that a row or a
// plane in the wrong place shows.
uint8_t patternByte(int plane, int x, int y)
{
    return uint8_t(x * 29 + y * 53 + plane * 71 + (x ^ y) * 7);
}

// The picture encoded by libavcodec, or empty when the encoder refuses it.
Bytes encodePicture(AVCodecID codecId, AVPixelFormat format, int width, int height)
{
    const AVCodec *codec = avcodec_find_encoder(codecId);
    if (!codec)
        return {};
    CodecContext encoder(avcodec_alloc_context3(codec));
    Frame frame(av_frame_alloc());
    Packet packet(av_packet_alloc());
    if (!encoder || !frame || !packet)
        return {};
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = format;
    encoder->time_base = AVRational{1, 25};
    if (avcodec_open2(encoder.get(), codec, nullptr) < 0)
        return {};
    frame->format = format;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        return {};
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(format);
    for (int plane = 0; plane < 4 && frame->data[plane]; ++plane) {
        const bool chroma = plane == 1 || plane == 2;
        const int rows = chroma ? AV_CEIL_RSHIFT(height, desc->log2_chroma_h) : height;
        const int rowBytes = av_image_get_linesize(format, width, plane);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < rowBytes; ++x)
                frame->data[plane][y * frame->linesize[plane] + x] = patternByte(plane, x, y);
        }
    }
    if (avcodec_send_frame(encoder.get(), frame.get()) < 0 || avcodec_send_frame(encoder.get(), nullptr) < 0)
        return {};
    if (avcodec_receive_packet(encoder.get(), packet.get()) < 0)
        return {};
    return Bytes(packet->data, packet->data + packet->size);
}

struct Planes
{
    uint32_t width = 0;
    uint32_t height = 0;
    Bytes bytes;
};

// Rows of rowBytes taken from a padded plane until `bytes` are written.
void packPlane(Bytes &out, const uint8_t *plane, int linesize, std::size_t rowBytes, std::size_t bytes)
{
    for (std::size_t row = 0; bytes > 0; ++row) {
        const std::size_t take = std::min(rowBytes, bytes);
        out.insert(out.end(), plane + row * std::size_t(linesize), plane + row * std::size_t(linesize) + take);
        bytes -= take;
    }
}

// What the result must be: the picture decoded, converted with bilinear
// filtering into a frame the codec library allocated with its padding, and
// then packed plane after plane without padding.
Planes referenceConversion(const Bytes &picture, AVCodecID codecId, uint32_t outFormat)
{
    Planes planes;
    const AVCodec *codec = avcodec_find_decoder(codecId);
    CodecContext decoder(avcodec_alloc_context3(codec));
    Frame frame(av_frame_alloc());
    Packet packet(av_packet_alloc());
    if (!decoder || !frame || !packet || avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return planes;
    if (av_new_packet(packet.get(), int(picture.size())) < 0)
        return planes;
    std::memcpy(packet->data, picture.data(), picture.size());
    packet->flags |= AV_PKT_FLAG_KEY;
    if (avcodec_send_packet(decoder.get(), packet.get()) < 0 || avcodec_send_packet(decoder.get(), nullptr) < 0
        || avcodec_receive_frame(decoder.get(), frame.get()) < 0)
        return planes;

    const AVPixelFormat target = outFormat == FWELD_OUT_NV12 ? AV_PIX_FMT_NV12 : AV_PIX_FMT_YUV420P;
    const int width = frame->width & ~1;
    const int height = frame->height & ~1;
    if (width == 0 || height == 0)
        return planes;
    Frame scaled(av_frame_alloc());
    scaled->format = target;
    scaled->width = width;
    scaled->height = height;
    if (av_frame_get_buffer(scaled.get(), 64) < 0)
        return planes;
    const AVPixelFormat decoded = static_cast<AVPixelFormat>(frame->format);
    // Only a picture decoded in the target layout itself is taken as it is;
    // a full-range one is converted to video range.
    const bool sameLayout = decoded == target && frame->width == width && frame->height == height;
    AVPixelFormat source = decoded;
    bool fullRange = frame->color_range == AVCOL_RANGE_JPEG;
    if (source == AV_PIX_FMT_YUVJ420P || source == AV_PIX_FMT_YUVJ422P || source == AV_PIX_FMT_YUVJ444P
        || source == AV_PIX_FMT_YUVJ440P) {
        fullRange = true;
        source = source == AV_PIX_FMT_YUVJ420P   ? AV_PIX_FMT_YUV420P
                 : source == AV_PIX_FMT_YUVJ422P ? AV_PIX_FMT_YUV422P
                 : source == AV_PIX_FMT_YUVJ444P ? AV_PIX_FMT_YUV444P
                                                 : AV_PIX_FMT_YUV440P;
    }
    const AVFrame *from = sameLayout ? frame.get() : scaled.get();
    if (!sameLayout) {
        std::unique_ptr<SwsContext, ScalerFreer> scaler(sws_alloc_context());
        av_opt_set_int(scaler.get(), "srcw", frame->width, 0);
        av_opt_set_int(scaler.get(), "srch", frame->height, 0);
        av_opt_set_int(scaler.get(), "src_format", source, 0);
        av_opt_set_int(scaler.get(), "src_range", fullRange ? 1 : 0, 0);
        av_opt_set_int(scaler.get(), "dstw", width, 0);
        av_opt_set_int(scaler.get(), "dsth", height, 0);
        av_opt_set_int(scaler.get(), "dst_format", target, 0);
        av_opt_set_int(scaler.get(), "dst_range", 0, 0);
        av_opt_set_int(scaler.get(), "sws_flags", SWS_BILINEAR, 0);
        if (sws_init_context(scaler.get(), nullptr, nullptr) < 0
            || sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, scaled->data,
                         scaled->linesize)
                   != height)
            return planes;
    }
    const std::size_t w = std::size_t(width), h = std::size_t(height);
    packPlane(planes.bytes, from->data[0], from->linesize[0], w, w * h);
    if (target == AV_PIX_FMT_NV12) {
        packPlane(planes.bytes, from->data[1], from->linesize[1], w, w * h / 2);
    } else {
        packPlane(planes.bytes, from->data[1], from->linesize[1], w / 2, w * h / 4);
        packPlane(planes.bytes, from->data[2], from->linesize[2], w / 2, w * h / 4);
    }
    planes.width = uint32_t(width);
    planes.height = uint32_t(height);
    return planes;
}

struct Result
{
    uint32_t code = 0;
    FWELD_PIC_DATA data{};
    FWELD_PIC_INFO info{};
};

Result convertOn(FWELD_HANDLE handle, const Bytes &picture, uint32_t outFormat)
{
    const FWELD_PIC_DATA in{const_cast<uint8_t *>(picture.data()), uint32_t(picture.size())};
    Result result;
    result.code = FWELD_ConvertOnePicture(handle, FWELD_PIC_DETECT, &in, outFormat, &result.data, &result.info);
    return result;
}

struct Kind
{
    const char *name;
    AVCodecID codec;
    AVPixelFormat format;
    bool oddHeights;  // whether the decoder reads the kind at odd heights
};

const Kind kKinds[] = {
    {"PNG gray", AV_CODEC_ID_PNG, AV_PIX_FMT_GRAY8, true},
    {"PNG colour", AV_CODEC_ID_PNG, AV_PIX_FMT_RGB24, true},
    {"PNG with alpha", AV_CODEC_ID_PNG, AV_PIX_FMT_RGBA, true},
    {"JPEG", AV_CODEC_ID_MJPEG, AV_PIX_FMT_YUVJ420P, true},
    {"BMP", AV_CODEC_ID_BMP, AV_PIX_FMT_BGR24, true},
    {"GIF", AV_CODEC_ID_GIF, AV_PIX_FMT_RGB8, true},
    {"TIFF", AV_CODEC_ID_TIFF, AV_PIX_FMT_RGB24, true},
    // Decoded as I420 itself, so at even sizes its planes are copied, not
    // scaled; a strip of it holds whole pairs of rows.
    {"TIFF YCbCr 4:2:0", AV_CODEC_ID_TIFF, AV_PIX_FMT_YUV420P, false},
};

struct Size
{
    int width;
    int height;
};

std::vector<Size> sizesToConvert()
{
    std::vector<Size> sizes;
    for (int height = 1; height <= 16; ++height) {
        for (int width = 1; width <= 16; ++width)
            sizes.push_back({width, height});
    }
    // A few wider ones, past one and two blocks of the scaler.
    for (const Size size : {Size{17, 17}, Size{18, 2}, Size{24, 5}, Size{31, 3}, Size{33, 2}, Size{47, 7},
                            Size{66, 4}, Size{130, 3}})
        sizes.push_back(size);
    return sizes;
}

constexpr uint8_t kCanary = 0xA5;

std::size_t differingBytes(const Bytes &a, const Bytes &b)
{
    std::size_t differing = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        differing += a[i] != b[i] ? 1 : 0;
    return differing;
}

} // namespace

// Every size from 1 x 1 to 16 x 16 and a few wider, of every kind, in both
// layouts: the result is width x height x 3/2 bytes laid out plane after
// plane, equal to a conversion into padded frames, and nothing is written
// past it. A fresh handle's buffer is exactly the result's size, which the
// address sanitizer watches; a handle whose buffer is larger from an earlier
// picture shows a write past the result in any build, as the bytes behind it
// are the caller's own marks from that earlier result.
TEST(FrameweldSizesTest, EverySizeConvertsWithinItsBufferAndAsIntoPaddedFrames)
{
    const Bytes large = encodePicture(AV_CODEC_ID_PNG, AV_PIX_FMT_RGB24, 64, 64);
    ASSERT_FALSE(large.empty());
    FWELD_HANDLE reused = FWELD_CreateHandle();
    ASSERT_NE(reused, nullptr);
    int overruns = 0;
    int mismatches = 0;
    for (const Kind &kind : kKinds) {
        for (const Size size : sizesToConvert()) {
            if (size.height % 2 && !kind.oddHeights)
                continue;
            const Bytes picture = encodePicture(kind.codec, kind.format, size.width, size.height);
            ASSERT_FALSE(picture.empty()) << kind.name << " " << size.width << "x" << size.height;
            for (const uint32_t format : {uint32_t(FWELD_OUT_I420), uint32_t(FWELD_OUT_NV12)}) {
                SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(size.width) + "x"
                             + std::to_string(size.height) + " to format " + std::to_string(format));
                FWELD_HANDLE fresh = FWELD_CreateHandle();
                ASSERT_NE(fresh, nullptr);
                const Result result = convertOn(fresh, picture, format);
                if (size.width < 2 || size.height < 2) {
                    // Rounded down to even, nothing is left of it.
                    EXPECT_EQ(result.code, FWELD_E_OUTPUT);
                    EXPECT_EQ(FWELD_DestroyHandle(fresh), FWELD_OK);
                    continue;
                }
                ASSERT_EQ(result.code, FWELD_OK);
                const uint32_t width = uint32_t(size.width) & ~1u;
                const uint32_t height = uint32_t(size.height) & ~1u;
                EXPECT_EQ(result.info.nFormat, format);
                EXPECT_EQ(result.info.nWidth, width);
                EXPECT_EQ(result.info.nHeight, height);
                ASSERT_EQ(result.data.nSize, width * height * 3 / 2);
                const Bytes got(result.data.pData, result.data.pData + result.data.nSize);
                EXPECT_EQ(FWELD_DestroyHandle(fresh), FWELD_OK);

                const Planes reference = referenceConversion(picture, kind.codec, format);
                ASSERT_EQ(reference.width, width);
                ASSERT_EQ(reference.height, height);
                const std::size_t differing = differingBytes(got, reference.bytes);
                if (differing)
                    ++mismatches;
                EXPECT_EQ(differing, 0u) << "bytes unlike the conversion into padded frames";

                // The larger result first, covered with marks, then this one in
                // the same buffer: the marks behind it must all be there.
                const Result before = convertOn(reused, large, format);
                ASSERT_EQ(before.code, FWELD_OK);
                std::memset(before.data.pData, kCanary, before.data.nSize);
                const Result again = convertOn(reused, picture, format);
                ASSERT_EQ(again.code, FWELD_OK);
                ASSERT_EQ(again.data.pData, before.data.pData);
                ASSERT_EQ(again.data.nSize, result.data.nSize);
                uint32_t overwritten = 0;
                for (uint32_t i = again.data.nSize; i < before.data.nSize; ++i)
                    overwritten += before.data.pData[i] != kCanary ? 1 : 0;
                if (overwritten)
                    ++overruns;
                EXPECT_EQ(overwritten, 0u) << "bytes written past the result";
                EXPECT_EQ(differingBytes(Bytes(again.data.pData, again.data.pData + again.data.nSize), got), 0u);
            }
        }
    }
    EXPECT_EQ(overruns, 0) << "conversions that wrote past their result";
    EXPECT_EQ(mismatches, 0) << "conversions unlike the one into padded frames";
    EXPECT_EQ(FWELD_DestroyHandle(reused), FWELD_OK);
}
