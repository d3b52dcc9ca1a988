/*
 * Decodes one frame of the source and encodes it as a JPEG file named after the destination. The
 * picture file is opened first, then the decoder, and the first step that fails ends the function
 * with false. Both are held by owning objects, so every return path releases them.
 */
#include "SaveFirstFrameJpeg.h"

#include "Ulvorn.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

// How many bytes the decoder may read to find the streams of the source.
constexpr uint32_t kProbeBytes = 0x200000;

struct FileCloser
{
    // unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
    void operator()(std::FILE *f) const { std::fclose(f); }
};

class DecoderHandle
{
public:
    ~DecoderHandle()
    {
        if (m_handle)
            QZV_STD_DestroyHandle(m_handle);
    }
    // Lets the create call store the handle in the object that destroys it.
    void **address() { return &m_handle; }
    void *get() const { return m_handle; }

private:
    void *m_handle = nullptr;
};

} // namespace

bool SaveFirstFrameJpeg(const std::string &sourcePath, const std::string &destinationPath)
{
    const std::string picturePath = destinationPath + "-jpeg.jpeg";
    if (picturePath.size() > kKolvexMaxPath)
        return false;
    std::unique_ptr<std::FILE, FileCloser> picture(std::fopen(picturePath.c_str(), "wb+"));
    if (!picture)
        return false;

    DecoderHandle decoder;
    if (!QZV_STD_CreateHandleByFilePath(kProbeBytes, sourcePath.c_str(), decoder.address()))
        return false;
    QZV_STD_FRAME_INFO frame;
    std::memset(&frame, 0, sizeof(frame));
    if (!QZV_STD_GetOneFrame(decoder.get(), &frame))
        return false;

    QZV_STD_CONVERT_INFO convert;
    std::memset(&convert, 0, sizeof(convert));
    convert.nFormat = QZV_STD_FORMAT_I420;
    // Shares the frame's pixels without copying, so they must stay valid until the conversion is
    // done.
    convert.pData = frame.pData;
    convert.nColorRange = frame.nColorRange;
    convert.nWidth = frame.nWidth;
    convert.nHeight = frame.nHeight;

    // A 4:2:0 frame's size is room enough for its JPEG picture.
    const uint32_t capacity = frame.nWidth * 3u * frame.nHeight / 2u;
    // 1920 x 1080 gives 3110400 bytes; a zero width or height stops here.
    if (capacity == 0)
        return false;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[capacity]);
    if (!buffer)
        return false;
    uint32_t length = 0;
    if (!QZV_STD_ConvertToPicture(&convert, QZV_STD_PICTURE_JPEG, frame.nWidth, frame.nHeight, buffer.get(), capacity,
                                  &length))
        return false;
    return std::fwrite(buffer.get(), 1, length, picture.get()) == length;
}
