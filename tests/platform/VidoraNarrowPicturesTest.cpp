#include "NarrowPictures.h"
#include "PollWait.h"
#include "Vidora4.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace {

using NarrowPictures::Sampling;

// The first decoded picture (tight YV12) and how many frames were shown.
struct NarrowSeen
{
    std::mutex mutex;
    std::vector<uint8_t> yv12;
    VidoraFrameInfo info{};
    std::atomic<int> decoded{0};
    std::atomic<int> shown{0};

    static void decode(long, char *buf, long size, const VidoraFrameInfo *info, void *user, void *)
    {
        auto *self = static_cast<NarrowSeen *>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        if (self->decoded++ == 0) {
            self->yv12.assign(buf, buf + size);
            self->info = *info;
        }
    }
    static void display(long, char *, long, const VidoraFrameInfoEx *, const int32_t *, void *user)
    {
        ++static_cast<NarrowSeen *>(user)->shown;
    }
};

bool samplesAre(const uint8_t *at, std::size_t count, uint8_t value)
{
    return std::all_of(at, at + count, [value](uint8_t sample) { return sample == value; });
}

uint32_t bmpField(const std::vector<unsigned char> &bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Widths 1 to 16 at a few heights each, and the wider sizes.
std::vector<NarrowPictures::Size> playedSizes()
{
    std::vector<NarrowPictures::Size> sizes;
    for (const NarrowPictures::Size size : NarrowPictures::sizes())
        if (size.width > 16 || size.height == 1 || size.height == 2 || size.height == 3 || size.height == 7
            || size.height == 16)
            sizes.push_back(size);
    return sizes;
}

// What a port gave for one video: the first decoded picture (tight YV12)
// and the BMP and JPEG captures of the frame shown.
struct Played
{
    VidoraFrameInfo info{};
    std::vector<uint8_t> yv12;
    std::vector<unsigned char> bmp;
    std::vector<unsigned char> jpeg;
};

void play(long port, const QString &path, Played &played)
{
    NarrowSeen seen;
    ASSERT_TRUE(Vidora4_OpenFile(port, QFile::encodeName(path).constData()));
    ASSERT_TRUE(Vidora4_SetDecCallBackMend(port, &NarrowSeen::decode, &seen));
    ASSERT_TRUE(Vidora4_RegisterDisCallBack(port, &NarrowSeen::display, &seen));
    ASSERT_TRUE(Vidora4_Play(port, 0));
    ASSERT_TRUE(Vidora4_Pause(port, 1));
    ASSERT_TRUE(Vidora4_SetCurrentFrameNum(port, 0));
    ASSERT_TRUE(waitUntil([&] { return seen.decoded.load() > 0 && seen.shown.load() > 0; }));
    std::vector<unsigned char> picture(64 * 1024);
    unsigned long length = 0;
    ASSERT_TRUE(Vidora4_GetBMP(port, picture.data(), picture.size(), &length));
    played.bmp.assign(picture.begin(), picture.begin() + std::ptrdiff_t(length));
    ASSERT_TRUE(Vidora4_GetJPEG(port, picture.data(), picture.size(), &length));
    played.jpeg.assign(picture.begin(), picture.begin() + std::ptrdiff_t(length));
    EXPECT_TRUE(Vidora4_Stop(port));
    EXPECT_TRUE(Vidora4_CloseFile(port));
    std::lock_guard<std::mutex> lock(seen.mutex);
    played.info = seen.info;
    played.yv12 = seen.yv12;
}

// The samples of a picture of one colour: Y, V and U, and the first pixel
// of its BMP (blue, green, red).
struct Samples
{
    uint8_t y, v, u;
    uint8_t blue, green, red;
};

// Whether `played` is the picture of `size` whose every sample is `wide`'s.
bool sameAsWide(const Played &played, NarrowPictures::Size size, const Samples &wide)
{
    const std::size_t luma = std::size_t(size.width) * std::size_t(size.height);
    const std::size_t chroma = std::size_t((size.width + 1) / 2) * std::size_t((size.height + 1) / 2);
    if (played.info.width != size.width || played.info.height != size.height
        || played.yv12.size() != luma + 2 * chroma)
        return false;
    const uint8_t *v = played.yv12.data() + luma;
    if (!samplesAre(played.yv12.data(), luma, wide.y) || !samplesAre(v, chroma, wide.v)
        || !samplesAre(v + chroma, chroma, wide.u))
        return false;
    // Rows padded to four bytes; the conversion to RGB rounds alike but for
    // a step at most.
    const std::size_t rowBytes = (std::size_t(size.width) * 3 + 3) & ~std::size_t(3);
    if (played.bmp.size() != 54 + rowBytes * std::size_t(size.height) || bmpField(played.bmp, 18) != uint32_t(size.width)
        || bmpField(played.bmp, 22) != uint32_t(size.height))
        return false;
    for (int row = 0; row < size.height; ++row) {
        for (int x = 0; x < size.width; ++x) {
            const unsigned char *pixel = played.bmp.data() + 54 + rowBytes * std::size_t(row) + 3 * std::size_t(x);
            if (std::abs(pixel[0] - wide.blue) > 1 || std::abs(pixel[1] - wide.green) > 1
                || std::abs(pixel[2] - wide.red) > 1)
                return false;
        }
    }
    return played.jpeg.size() > 4 && played.jpeg[0] == 0xFF && played.jpeg[1] == 0xD8
           && played.jpeg.back() == 0xD9;
}

} // namespace

// Videos of narrow pictures in the samplings a decoder gives: the decode
// callback's tight YV12 holds exactly the picture's planes, and the shown
// frame is captured as a BMP of its pixels and as a JPEG, all with the
// samples of a 64 pixels wide picture of the same colour. The conversions
// write and read whole blocks past the rows of narrow pictures: into and
// from memory of their own, never the next plane or past the last.
TEST(VidoraNarrowPictures, DecodesAndCapturesEverySizeAsAWidePicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    long port = -1;
    ASSERT_TRUE(Vidora4_GetPort(&port));
    const QString path = dir.filePath("narrow.y4m");
    std::vector<std::string> wrong;
    for (const Sampling sampling : {Sampling::Yuv420, Sampling::Yuv444, Sampling::Gray}) {
        SCOPED_TRACE(NarrowPictures::name(sampling));
        const NarrowPictures::Size wideSize{64, 16};
        ASSERT_TRUE(NarrowPictures::writeY4m(path, sampling, wideSize, 3, NarrowPictures::kRed));
        Played widePlayed;
        ASSERT_NO_FATAL_FAILURE(play(port, path, widePlayed));
        ASSERT_GT(widePlayed.bmp.size(), 57u);
        const std::size_t luma = 64 * 16;
        const Samples wide{widePlayed.yv12.at(0), widePlayed.yv12.at(luma), widePlayed.yv12.at(luma + 32 * 8),
                           widePlayed.bmp[54], widePlayed.bmp[55], widePlayed.bmp[56]};
        ASSERT_TRUE(sameAsWide(widePlayed, wideSize, wide));
        for (const NarrowPictures::Size size : playedSizes()) {
            const std::string name = std::string(NarrowPictures::name(sampling)) + " "
                                     + std::to_string(size.width) + "x" + std::to_string(size.height);
            SCOPED_TRACE(name);
            ASSERT_TRUE(NarrowPictures::writeY4m(path, sampling, size, 3, NarrowPictures::kRed));
            Played played;
            ASSERT_NO_FATAL_FAILURE(play(port, path, played));
            if (!sameAsWide(played, size, wide))
                wrong.push_back(name);
        }
    }
    EXPECT_TRUE(Vidora4_FreePort(port));
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " pictures decoded or captured unlike the wide one, the first "
                               << wrong.front();
}
