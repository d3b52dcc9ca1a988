/*
 * Builds test inputs whose layout is known to the byte: one-colour video files assembled whole in
 * memory and written in one call, and buffers pushed up against a protected page. The file
 * functions keep no state between calls. A buffer owns its mapping from constructor to destructor.
 */
#include "NarrowPictures.h"

#include <QFile>

#include <sys/mman.h>
#include <unistd.h>

std::vector<NarrowPictures::Size> NarrowPictures::sizes()
{
    std::vector<Size> all;
    for (int width = 1; width <= 16; ++width)
        for (int height = 1; height <= 16; ++height)
            all.push_back({width, height});
    for (const Size wider : {Size{17, 9}, Size{31, 5}, Size{33, 17}, Size{47, 3}, Size{64, 7}, Size{100, 2}})
        all.push_back(wider);
    return all;
}

const char *NarrowPictures::name(Sampling sampling)
{
    switch (sampling) {
    case Sampling::Yuv420: return "4:2:0";
    case Sampling::Yuv444: return "4:4:4";
    case Sampling::Yuv422: return "4:2:2";
    case Sampling::Yuv411: return "4:1:1";
    case Sampling::Gray: return "gray";
    }
    return "";
}

bool NarrowPictures::writeY4m(const QString &path, Sampling sampling, Size size, int frames, Colour colour)
{
    const char *tag = "";
    int chromaWidth = 0;
    // Only 4:2:0 also halves the rows; the other samplings keep the full height.
    int chromaHeight = size.height;
    switch (sampling) {
    case Sampling::Yuv420:
        tag = "420jpeg";
        // Odd sizes round up so the last column and row keep a chroma sample: 17x9 gets 9x5
        // planes.
        chromaWidth = (size.width + 1) / 2;
        chromaHeight = (size.height + 1) / 2;
        break;
    case Sampling::Yuv444: tag = "444"; chromaWidth = size.width; break;
    case Sampling::Yuv422: tag = "422"; chromaWidth = (size.width + 1) / 2; break;
    case Sampling::Yuv411: tag = "411"; chromaWidth = (size.width + 3) / 4; break;
    // The chroma width stays 0, so both chroma appends below add nothing.
    case Sampling::Gray: tag = "mono"; break;
    }
    QByteArray picture(size.width * size.height, char(colour.y));
    picture.append(QByteArray(chromaWidth * chromaHeight, char(colour.u)));
    picture.append(QByteArray(chromaWidth * chromaHeight, char(colour.v)));
    QByteArray file = QByteArray("YUV4MPEG2 W") + QByteArray::number(size.width) + " H"
                      + QByteArray::number(size.height) + " F25:1 Ip A1:1 C" + tag + " XCOLORRANGE=LIMITED\n";
    for (int i = 0; i < frames; ++i)
        file += "FRAME\n" + picture;
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

GuardedBuffer::GuardedBuffer(std::size_t size) : m_size(size)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t pages = (size + page - 1) / page;
    // One page more than the data needs, for the guard: 100 bytes with 4096-byte pages map 8192.
    m_mappingSize = (pages + 1) * page;
    m_mapping = ::mmap(nullptr, m_mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // On failure data() stays null although size() still reports the requested size.
    if (m_mapping == MAP_FAILED) {
        m_mapping = nullptr;
        return;
    }
    uint8_t *guard = static_cast<uint8_t *>(m_mapping) + pages * page;
    ::mprotect(guard, page, PROT_NONE);
    // Counted back from the guard, so the slack lies before the data: 100 bytes start at offset
    // 3996, which need not be aligned.
    m_data = guard - size;
}

GuardedBuffer::~GuardedBuffer()
{
    if (m_mapping)
        ::munmap(m_mapping, m_mappingSize);
}
