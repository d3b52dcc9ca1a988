#pragma once

#include "Frameweld.h"

#include <cstdint>
#include <memory>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// The converter behind one handle: its decoder (kept while the picture type
// stays the same), its last decoded frame and its output buffer, which only
// grows.
class PictureConverter
{
public:
    PictureConverter() = default;
    ~PictureConverter();
    PictureConverter(const PictureConverter &) = delete;
    PictureConverter &operator=(const PictureConverter &) = delete;

    bool init();

    // Decodes the whole input as a picture of the given type (1 to 5).
    // 0, or an inner code (memory, unsupported format, empty input, no picture).
    uint32_t decode(uint32_t pictureType, const uint8_t *data, uint32_t size);
    // Lays the decoded picture out as I420 or NV12 in the output buffer.
    uint32_t produce(uint32_t outFormat, FWELD_PIC_DATA &output, FWELD_PIC_INFO &info);

private:
    bool openDecoder(int codecId);
    uint8_t *reserve(uint32_t bytes);
    // Scales the decoded picture into m_scaled (target: an AVPixelFormat);
    // rows receives how many the scaler produced.
    uint32_t scale(int target, uint32_t width, uint32_t height, uint32_t &rows);

    AVCodecContext *m_decoder = nullptr;
    int m_codecId = 0;
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
    // Where the scaler writes; its buffer is let go after each conversion.
    AVFrame *m_scaled = nullptr;
    std::unique_ptr<uint8_t[]> m_buffer;
    uint32_t m_capacity = 0;
    uint32_t m_lastSize = 0;
};
