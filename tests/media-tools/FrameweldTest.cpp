#include "Frameweld.h"

#include "TestMedia.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {


FWELD_PIC_DATA input(const QByteArray &bytes)
{
    return FWELD_PIC_DATA{reinterpret_cast<uint8_t *>(const_cast<char *>(bytes.constData())), uint32_t(bytes.size())};
}

QByteArray pngChunk(const char *type, const QByteArray &data)
{
    QByteArray chunk;
    const uint32_t length = uint32_t(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.append(char(length >> shift));
    chunk.append(type, 4);
    chunk.append(data);
    chunk.append(4, '\0');  // CRC: not part of the structure check
    return chunk;
}

// A PNG head made by hand, with the chunks in the given order before IDAT.
QByteArray handMadePng(const QList<QByteArray> &chunksBeforeData)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    header[3] = 16;  // width 16
    header[7] = 8;   // height 8
    header[8] = 8;
    header[9] = 3;   // palette colour
    png += pngChunk("IHDR", header);
    for (const QByteArray &name : chunksBeforeData)
        png += pngChunk(name.constData(), name == "PLTE" ? QByteArray(3, '\0') : QByteArray(1, '\0'));
    png += pngChunk("IDAT", QByteArray(8, '\0'));
    png += pngChunk("IEND", QByteArray());
    return png;
}

void putBigEndian16(QByteArray &bytes, int at, uint32_t value)
{
    bytes[at] = char(value >> 8);
    bytes[at + 1] = char(value);
}

void putLittleEndian(QByteArray &bytes, int at, uint32_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + i] = char(value >> (8 * i));
}

uint32_t littleEndian(const QByteArray &bytes, int at, int width)
{
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[at + i]);
    return value;
}

// A 35-byte GIF whose screen and image announce width x height, with a
// two-colour table and broken picture data behind.
QByteArray gifAnnouncing(uint32_t width, uint32_t height)
{
    QByteArray gif("GIF89a", 6);
    gif.append(7, '\0');
    putLittleEndian(gif, 6, width, 2);
    putLittleEndian(gif, 8, height, 2);
    gif[10] = char(0x80);                    // a colour table of two entries
    gif.append("\xFF\x00\x00\x00\x00\xFF", 6);
    gif.append(',');
    gif.append(9, '\0');  // image at 0,0, no table of its own
    putLittleEndian(gif, 24, width, 2);
    putLittleEndian(gif, 26, height, 2);
    gif.append('\x02');                // code size
    gif.append("\x02\xFF\xFF", 3);  // one broken sub-block
    gif.append('\0');
    gif.append(';');
    return gif;
}

// The picture as it is, its header announcing width x height instead (the
// picture data then no longer matches it).
QByteArray announcing(const QByteArray &picture, uint32_t type, uint32_t width, uint32_t height)
{
    QByteArray bytes = picture;
    switch (type) {
    case FWELD_PIC_JPEG: {
        const int frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
        if (frame < 0)
            return {};
        putBigEndian16(bytes, frame + 5, height);
        putBigEndian16(bytes, frame + 7, width);
        return bytes;
    }
    case FWELD_PIC_BMP:
        putLittleEndian(bytes, 18, width, 4);
        putLittleEndian(bytes, 22, height, 4);
        return bytes;
    case FWELD_PIC_PNG:
        for (int i = 0; i < 4; ++i) {
            bytes[16 + i] = char(width >> (24 - 8 * i));
            bytes[20 + i] = char(height >> (24 - 8 * i));
        }
        return bytes;
    case FWELD_PIC_TIFF: {
        // Little-endian, as ffmpeg writes it: the width and height entries
        // of the first directory.
        if (!bytes.startsWith("II"))
            return {};
        const int directory = int(littleEndian(bytes, 4, 4));
        const int entries = int(littleEndian(bytes, directory, 2));
        for (int e = 0; e < entries; ++e) {
            const int entry = directory + 2 + 12 * e;
            const uint32_t tag = littleEndian(bytes, entry, 2);
            const int valueWidth = littleEndian(bytes, entry + 2, 2) == 3 ? 2 : 4;
            if (tag == 256)
                putLittleEndian(bytes, entry + 8, width, valueWidth);
            else if (tag == 257)
                putLittleEndian(bytes, entry + 8, height, valueWidth);
        }
        return bytes;
    }
    default:
        return {};
    }
}

// Pictures are made once with the ffmpeg program: solid red, so that the
// converted planes can be checked against the BT.601 values of red.
class FrameweldTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        const struct
        {
            const char *name;
            const char *size;
            const char *pixelFormat;
        } pictures[] = {
            {"red.jpg", "64x48", "yuvj420p"}, {"red.bmp", "64x48", "bgr24"}, {"red.png", "64x48", "rgb24"},
            {"red.gif", "64x48", "pal8"},     {"red.tif", "64x48", "rgb24"},
            // Wide, but far inside the pixels a picture may have.
            {"wide.png", "16000x600", "rgb24"},
            // Red with a blue last row, which only a scaler given every source row sees.
            {"odd.png", "641x481,format=rgb24,drawbox=x=0:y=480:w=641:h=1:color=blue:t=fill", "rgb24"},
        };
        for (const auto &picture : pictures) {
            const QString error = TestMedia::make({QString("color=red:s=%1").arg(picture.size)},
                                                  {"-frames:v", "1", "-pix_fmt", picture.pixelFormat},
                                                  s_dir->filePath(picture.name));
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        }
        // A second picture of each kind, of the red one's size and layout,
        // with something in every part of it.
        for (const auto &picture : pictures) {
            const QString name = QString::fromLatin1(picture.name);
            if (!name.startsWith("red."))
                continue;
            const QString error = TestMedia::make({QString("testsrc2=s=%1").arg(picture.size)},
                                                  {"-frames:v", "1", "-pix_fmt", picture.pixelFormat},
                                                  s_dir->filePath("pattern." + name.mid(4)));
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        }
    }

    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_dir);
        m_handle = FWELD_CreateHandle();
        ASSERT_NE(m_handle, nullptr);
    }

    void TearDown() override { EXPECT_EQ(FWELD_DestroyHandle(m_handle), FWELD_OK); }

    static QByteArray picture(const char *name) { return TestMedia::readFile(s_dir->filePath(name)); }

    static std::unique_ptr<QTemporaryDir> s_dir;
    FWELD_HANDLE m_handle = nullptr;
};

std::unique_ptr<QTemporaryDir> FrameweldTest::s_dir;

TEST_F(FrameweldTest, DetectsAndConvertsEachPictureTypeToBothLayouts)
{
    struct Row
    {
        const char *name;
        uint32_t type;
        int tolerance;  // JPEG is lossy
    };
    const Row rows[] = {
        {"red.jpg", FWELD_PIC_JPEG, 4}, {"red.bmp", FWELD_PIC_BMP, 2}, {"red.png", FWELD_PIC_PNG, 2},
        {"red.gif", FWELD_PIC_GIF, 2},  {"red.tif", FWELD_PIC_TIFF, 2},
    };
    // Red in BT.601 video range.
    const int expectY = 82, expectU = 90, expectV = 240;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray bytes = picture(row.name);
        ASSERT_FALSE(bytes.isEmpty());
        const FWELD_PIC_DATA in = input(bytes);
        uint32_t type = 0;
        ASSERT_EQ(FWELD_Inspect(m_handle, &in, &type), FWELD_OK);
        EXPECT_EQ(type, row.type);

        for (uint32_t format : {uint32_t(FWELD_OUT_I420), uint32_t(FWELD_OUT_NV12)}) {
            SCOPED_TRACE(format);
            FWELD_PIC_DATA out{};
            FWELD_PIC_INFO info{};
            ASSERT_EQ(FWELD_ConvertOnePicture(m_handle, FWELD_PIC_DETECT, &in, format, &out, &info), FWELD_OK);
            EXPECT_EQ(info.nFormat, format);
            EXPECT_EQ(info.nWidth, 64u);
            EXPECT_EQ(info.nHeight, 48u);
            ASSERT_EQ(out.nSize, 64u * 48u * 3 / 2);
            const uint8_t *y = out.pData;
            const uint8_t *chroma = out.pData + 64 * 48;
            const int u = chroma[100];
            const int v = format == FWELD_OUT_NV12 ? chroma[101] : chroma[32 * 24 + 100];
            EXPECT_NEAR(y[64 * 20 + 30], expectY, row.tolerance);
            EXPECT_NEAR(u, expectU, row.tolerance);
            EXPECT_NEAR(v, expectV, row.tolerance);
        }
    }
}

TEST_F(FrameweldTest, OddSizesAreRoundedDownWithoutLosingRows)
{
    const QByteArray bytes = picture("odd.png");
    const FWELD_PIC_DATA in = input(bytes);
    for (uint32_t format : {uint32_t(FWELD_OUT_I420), uint32_t(FWELD_OUT_NV12)}) {
        SCOPED_TRACE(format);
        FWELD_PIC_DATA out{};
        FWELD_PIC_INFO info{};
        ASSERT_EQ(FWELD_ConvertOnePicture(m_handle, FWELD_PIC_PNG, &in, format, &out, &info), FWELD_OK);
        EXPECT_EQ(info.nWidth, 640u);
        EXPECT_EQ(info.nHeight, 480u);
        EXPECT_EQ(out.nSize, 640u * 480u * 3 / 2);
        // Red above, and blue (Y 41) blended into the last row.
        EXPECT_NEAR(out.pData[640 * 240 + 320], 82, 2);
        EXPECT_LT(out.pData[640 * 479 + 320], 70);
    }
}

TEST_F(FrameweldTest, ReportsBadInputWithItsCode)
{
    const QByteArray png = picture("red.png");
    const QByteArray jpeg = picture("red.jpg");
    QByteArray lossless = jpeg;
    lossless.replace(QByteArray("\xFF\xC0", 2), QByteArray("\xFF\xC3", 2));
    QByteArray noQuantTable = jpeg;
    noQuantTable.replace(QByteArray("\xFF\xDB", 2), QByteArray("\xFF\xE1", 2));
    const QByteArray junkThenPng = QByteArray("some junk first") + png;

    struct Row
    {
        const char *name;
        QByteArray data;
        uint32_t type;
        uint32_t format;
        uint32_t inspect;  // expected FWELD_Inspect result
        uint32_t convert;  // expected FWELD_ConvertOnePicture result
    };
    const Row rows[] = {
        {"eight bytes", QByteArray(8, 'x'), 0, FWELD_OUT_I420, FWELD_E_NO_PICTURE, FWELD_E_NO_PICTURE},
        {"lossless JPEG", lossless, 0, FWELD_OUT_I420, FWELD_E_NO_PICTURE, FWELD_E_NO_PICTURE},
        {"JPEG without quantisation table", noQuantTable, 0, FWELD_OUT_I420, FWELD_E_NO_PICTURE, FWELD_E_NO_PICTURE},
        {"sRGB after PLTE", handMadePng({"PLTE", "sRGB"}), 0, FWELD_OUT_I420, FWELD_E_NO_PICTURE, FWELD_E_NO_PICTURE},
        {"sRGB before PLTE", handMadePng({"sRGB", "PLTE"}), 0, FWELD_OUT_I420, FWELD_OK, FWELD_E_NO_PICTURE},
        // Found after the junk, but the decoder is given the data from its first byte.
        {"junk before a PNG", junkThenPng, 0, FWELD_OUT_I420, FWELD_OK, FWELD_E_NO_PICTURE},
        {"type given, not checked", png, FWELD_PIC_JPEG, FWELD_OUT_I420, FWELD_OK, FWELD_E_NO_PICTURE},
        {"output format 18", png, 0, 18, FWELD_OK, FWELD_E_UNSUPPORTED},
        {"picture type 6", png, 6, FWELD_OUT_I420, FWELD_OK, FWELD_E_UNSUPPORTED},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const FWELD_PIC_DATA in = input(row.data);
        uint32_t type = 0;
        EXPECT_EQ(FWELD_Inspect(m_handle, &in, &type), row.inspect);
        FWELD_PIC_DATA out{};
        FWELD_PIC_INFO info{};
        EXPECT_EQ(FWELD_ConvertOnePicture(m_handle, row.type, &in, row.format, &out, &info), row.convert);
    }

    uint32_t type = 0;
    const FWELD_PIC_DATA junkIn = input(junkThenPng);
    EXPECT_EQ(FWELD_Inspect(m_handle, &junkIn, &type), FWELD_OK);
    EXPECT_EQ(type, uint32_t(FWELD_PIC_PNG));
    const FWELD_PIC_DATA in = input(png);
    FWELD_PIC_DATA out{};
    FWELD_PIC_INFO info{};
    EXPECT_EQ(FWELD_Inspect(m_handle, nullptr, &type), FWELD_E_PARAM);
    EXPECT_EQ(FWELD_Inspect(m_handle, &in, nullptr), FWELD_E_PARAM);
    EXPECT_EQ(FWELD_ConvertOnePicture(m_handle, 0, nullptr, FWELD_OUT_I420, &out, &info), FWELD_E_PARAM);
    EXPECT_EQ(FWELD_ConvertOnePicture(m_handle, 0, &in, FWELD_OUT_I420, nullptr, &info), FWELD_E_PARAM);
}

// A header is a few bytes that any file can fill in, and decoders size their
// frames from it: a picture announcing more pixels than the bound is refused
// as undecodable, whatever its kind, and nothing is handed back for it.
TEST_F(FrameweldTest, APictureAnnouncingMorePixelsThanTheBoundIsRefused)
{
    struct Row
    {
        const char *name;
        QByteArray data;
    };
    const uint32_t huge = 16000;
    // 8193 x 8193 is just above 64 megapixels.
    const Row rows[] = {
        {"35-byte GIF of 16000 x 16000", gifAnnouncing(huge, huge)},
        {"GIF of 8193 x 8193", gifAnnouncing(8193, 8193)},
        {"JPEG of 16000 x 16000", announcing(picture("red.jpg"), FWELD_PIC_JPEG, huge, huge)},
        {"BMP of 16000 x 16000", announcing(picture("red.bmp"), FWELD_PIC_BMP, huge, huge)},
        {"PNG of 16000 x 16000", announcing(picture("red.png"), FWELD_PIC_PNG, huge, huge)},
        {"PNG of 8193 x 8193", announcing(picture("red.png"), FWELD_PIC_PNG, 8193, 8193)},
        {"TIFF of 16000 x 16000", announcing(picture("red.tif"), FWELD_PIC_TIFF, huge, huge)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.data.isEmpty());
        const FWELD_PIC_DATA in = input(row.data);
        for (uint32_t format : {uint32_t(FWELD_OUT_I420), uint32_t(FWELD_OUT_NV12)}) {
            FWELD_PIC_DATA out{};
            FWELD_PIC_INFO info{};
            EXPECT_EQ(FWELD_ConvertOnePicture(m_handle, FWELD_PIC_DETECT, &in, format, &out, &info),
                      FWELD_E_NO_PICTURE);
            EXPECT_EQ(out.pData, nullptr);
            EXPECT_EQ(out.nSize, 0u);
        }
    }

    // A picture with a side as long, but far fewer pixels, converts, and so
    // does a small one on the same handle afterwards.
    const QByteArray wide = picture("wide.png");
    const FWELD_PIC_DATA in = input(wide);
    FWELD_PIC_DATA out{};
    FWELD_PIC_INFO info{};
    ASSERT_EQ(FWELD_ConvertOnePicture(m_handle, FWELD_PIC_DETECT, &in, FWELD_OUT_I420, &out, &info), FWELD_OK);
    EXPECT_EQ(info.nWidth, 16000u);
    EXPECT_EQ(info.nHeight, 600u);
    EXPECT_EQ(out.nSize, 16000u * 600u * 3 / 2);
    EXPECT_NEAR(out.pData[16000 * 300 + 8000], 82, 2);
    const QByteArray red = picture("red.png");
    const FWELD_PIC_DATA small = input(red);
    EXPECT_EQ(FWELD_ConvertOnePicture(m_handle, FWELD_PIC_PNG, &small, FWELD_OUT_I420, &out, &info), FWELD_OK);
    EXPECT_EQ(info.nWidth, 64u);
}

TEST_F(FrameweldTest, SurvivesMutatedPictures)
{
    // Headers with random bytes changed must never make the checks read
    // outside the data; the results themselves do not matter here.
    std::mt19937 random(20240611);
    for (const char *name : {"red.jpg", "red.bmp", "red.png", "red.gif", "red.tif"}) {
        const QByteArray original = picture(name);
        for (int round = 0; round < 300; ++round) {
            QByteArray mutated = original.left(int(random() % uint32_t(original.size())) + 1);
            for (int k = 0; k < 4; ++k)
                mutated[int(random() % uint32_t(mutated.size()))] = char(random());
            const FWELD_PIC_DATA in = input(mutated);
            uint32_t type = 0;
            FWELD_Inspect(m_handle, &in, &type);
        }
    }
}

namespace {

// What one conversion handed back, copied out of the handle's buffer.
struct Converted
{
    uint32_t result = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    QByteArray bytes;
};

Converted convert(FWELD_HANDLE handle, const QByteArray &picture, uint32_t format)
{
    const FWELD_PIC_DATA in = input(picture);
    FWELD_PIC_DATA out{};
    FWELD_PIC_INFO info{};
    Converted converted;
    converted.result = FWELD_ConvertOnePicture(handle, FWELD_PIC_DETECT, &in, format, &out, &info);
    if (converted.result == FWELD_OK) {
        converted.width = info.nWidth;
        converted.height = info.nHeight;
        converted.bytes = QByteArray(reinterpret_cast<const char *>(out.pData), int(out.nSize));
    }
    return converted;
}

int differingBytes(const QByteArray &a, const QByteArray &b)
{
    int differing = std::abs(a.size() - b.size());
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        differing += a[i] != b[i] ? 1 : 0;
    return differing;
}

} // namespace

// A handle keeps its decoder from picture to picture; what it hands back must
// still be what a fresh handle gives for that picture, whatever it converted
// before: the same picture again, another of the same kind and size, or a
// picture of another kind.
TEST_F(FrameweldTest, EachPictureConvertsAsOnAFreshHandleWhateverTheHandleConvertedBefore)
{
    const char *names[] = {"red.jpg", "pattern.jpg", "red.bmp", "pattern.bmp", "red.png",
                           "pattern.png", "red.gif", "pattern.gif", "red.tif", "pattern.tif"};
    for (uint32_t format : {uint32_t(FWELD_OUT_I420), uint32_t(FWELD_OUT_NV12)}) {
        std::vector<Converted> fresh;
        for (const char *name : names) {
            FWELD_HANDLE handle = FWELD_CreateHandle();
            ASSERT_NE(handle, nullptr);
            fresh.push_back(convert(handle, picture(name), format));
            EXPECT_EQ(FWELD_DestroyHandle(handle), FWELD_OK);
            ASSERT_EQ(fresh.back().result, FWELD_OK) << name;
        }
        for (const char *before : names) {
            for (std::size_t i = 0; i < std::size(names); ++i) {
                SCOPED_TRACE(std::string(before) + " then " + names[i] + ", format " + std::to_string(format));
                FWELD_HANDLE handle = FWELD_CreateHandle();
                ASSERT_NE(handle, nullptr);
                ASSERT_EQ(convert(handle, picture(before), format).result, FWELD_OK);
                // Twice: what the handle carries over must not add up either.
                for (int round = 0; round < 2; ++round) {
                    const Converted again = convert(handle, picture(names[i]), format);
                    ASSERT_EQ(again.result, FWELD_OK);
                    EXPECT_EQ(again.width, fresh[i].width);
                    EXPECT_EQ(again.height, fresh[i].height);
                    EXPECT_EQ(differingBytes(again.bytes, fresh[i].bytes), 0) << "round " << round;
                }
                EXPECT_EQ(FWELD_DestroyHandle(handle), FWELD_OK);
            }
        }
    }
}

TEST(FrameweldHandleTest, HandsOutAtMost4096HandlesAndRejectsStaleOrForgedOnes)
{
    std::vector<FWELD_HANDLE> handles;
    for (int i = 0; i < 4096; ++i) {
        FWELD_HANDLE handle = FWELD_CreateHandle();
        ASSERT_NE(handle, nullptr) << i;
        handles.push_back(handle);
    }
    EXPECT_EQ(FWELD_CreateHandle(), nullptr);

    // A freed slot is handed out again when it is the lowest free one.
    FWELD_HANDLE freed = handles[10];
    EXPECT_EQ(FWELD_DestroyHandle(freed), FWELD_OK);
    EXPECT_EQ(FWELD_DestroyHandle(freed), FWELD_E_HANDLE);
    uint32_t type = 0;
    const FWELD_PIC_DATA none{};
    EXPECT_EQ(FWELD_Inspect(freed, &none, &type), FWELD_E_HANDLE);
    EXPECT_EQ(FWELD_CreateHandle(), freed);

    auto *bytes = static_cast<char *>(handles[0]);
    EXPECT_EQ(FWELD_DestroyHandle(bytes + 1), FWELD_E_HANDLE);
    EXPECT_EQ(FWELD_DestroyHandle(nullptr), FWELD_E_HANDLE);
    int local = 0;
    EXPECT_EQ(FWELD_DestroyHandle(&local), FWELD_E_HANDLE);

    for (FWELD_HANDLE handle : handles)
        EXPECT_EQ(FWELD_DestroyHandle(handle), FWELD_OK);
}

} // namespace
