#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// Pictures narrow enough that swscale's whole-block reads and writes pass
// the end of their rows, as plain YUV4MPEG2 files (no codec between the
// samples written and the samples decoded), and memory that ends where an
// inaccessible page begins, so that a read or a write past it stops the
// program at once.
namespace NarrowPictures {

struct Size
{
    int width;
    int height;
};

// Every size from 1x1 to 16x16, then a few wider ones.
std::vector<Size> sizes();

enum class Sampling { Yuv420, Yuv444, Yuv422, Yuv411, Gray };
const char *name(Sampling sampling);

// The colour of every pixel of a picture (a gray picture has only `y`).
struct Colour
{
    uint8_t y;
    uint8_t u;
    uint8_t v;
};
constexpr Colour kRed{81, 90, 240};

// Writes `frames` frames of `colour`; false when the file cannot be written.
bool writeY4m(const QString &path, Sampling sampling, Size size, int frames, Colour colour);

} // namespace NarrowPictures

// `size` bytes whose last one is followed by an inaccessible page.
class GuardedBuffer
{
public:
    explicit GuardedBuffer(std::size_t size);
    ~GuardedBuffer();
    GuardedBuffer(const GuardedBuffer &) = delete;
    GuardedBuffer &operator=(const GuardedBuffer &) = delete;

    uint8_t *data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    void *m_mapping = nullptr;
    std::size_t m_mappingSize = 0;
    uint8_t *m_data = nullptr;
    std::size_t m_size = 0;
};
