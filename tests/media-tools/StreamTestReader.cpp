/*
 * Reads a stream file back as a player would: it checks the header, decrypts the packets when the
 * header says so, and lets FFmpeg decode the video to count frames and learn the picture size.
 * FFmpeg takes its input through readMemory, whose position lives in a MemorySource on
 * readStream's stack. Once the FFmpeg objects exist, a failing open or decoder set-up skips the
 * rest and still reaches the clean-up.
 */
#include "StreamTestReader.h"

#include "StreamCipher.h"
#include "StreamHeader.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

struct MemorySource
{
    const uint8_t *data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
};

int readMemory(void *opaque, uint8_t *buffer, int size)
{
    auto *source = static_cast<MemorySource *>(opaque);
    const std::size_t left = source->size - source->position;
    // The end must be told by this code, not by a read of 0 bytes.
    if (left == 0)
        return AVERROR_EOF;
    const std::size_t n = std::min<std::size_t>(left, std::size_t(size));
    std::memcpy(buffer, source->data + source->position, n);
    source->position += n;
    return int(n);
}

} // namespace

StreamReadResult readStream(const QByteArray &file, qint64 bodyOffset, const QByteArray &key)
{
    StreamReadResult result;
    StreamHeader header;
    const auto *bytes = reinterpret_cast<const uint8_t *>(file.constData());
    result.headerValid = StreamHeader::parse(bytes, std::size_t(file.size()), header);
    if (!result.headerValid || bodyOffset < qint64(StreamHeader::kSize) || bodyOffset > file.size())
        return result;

    // The call to mid() copies, so decrypting in place leaves the caller's file alone.
    QByteArray body = file.mid(int(bodyOffset));
    body.truncate(body.size() - body.size() % int(StreamCipher::kPacketSize));
    if (header.encryption == StreamHeader::EncryptionAes128TsPacket) {
        StreamCipher cipher;
        if (!cipher.setKey(reinterpret_cast<const uint8_t *>(key.constData()), std::size_t(key.size())))
            return result;
        cipher.decryptPackets(reinterpret_cast<uint8_t *>(body.data()), std::size_t(body.size()));
    }

    MemorySource source{reinterpret_cast<const uint8_t *>(body.constData()), std::size_t(body.size()), 0};
    const int bufferSize = 188 * 64;
    // From av_malloc because FFmpeg may free this buffer and put another in its place.
    auto *ioBuffer = static_cast<uint8_t *>(av_malloc(bufferSize));
    AVIOContext *io = avio_alloc_context(ioBuffer, bufferSize, 0, &source, &readMemory, nullptr, nullptr);
    AVFormatContext *input = avformat_alloc_context();
    input->pb = io;
    // Tells FFmpeg that pb belongs to the caller, so closing the input leaves it for the clean-up
    // below.
    input->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVCodecContext *decoder = nullptr;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();

    // A failed open frees the context (but not our I/O context).
    const bool opened = avformat_open_input(&input, nullptr, av_find_input_format("mpegts"), nullptr) == 0;
    if (!opened)
        input = nullptr;
    if (opened && avformat_find_stream_info(input, nullptr) >= 0) {
        const AVCodec *codec = nullptr;
        const int video = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (video >= 0 && codec) {
            decoder = avcodec_alloc_context3(codec);
            avcodec_parameters_to_context(decoder, input->streams[video]->codecpar);
            if (avcodec_open2(decoder, codec, nullptr) == 0) {
                // One packet may give no frame or several, so all that are ready are taken.
                auto drain = [&] {
                    while (avcodec_receive_frame(decoder, frame) == 0) {
                        ++result.videoFrames;
                        result.width = frame->width;
                        result.height = frame->height;
                        av_frame_unref(frame);
                    }
                };
                while (av_read_frame(input, packet) >= 0) {
                    if (packet->stream_index == video && avcodec_send_packet(decoder, packet) >= 0)
                        drain();
                    av_packet_unref(packet);
                }
                // A null packet flushes the decoder; frames it held back for reordering would
                // otherwise go uncounted.
                avcodec_send_packet(decoder, nullptr);
                drain();
            }
        }
    }

    // These calls accept null pointers, so decoder and input may never have been set up.
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&input);
    if (io) {
        // Freed through io, since the buffer may no longer be the one allocated above.
        av_freep(&io->buffer);
        avio_context_free(&io);
    }
    return result;
}
