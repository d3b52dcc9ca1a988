// YV12 to RGB: the BT.601 vectors, the bytes read and written, odd sizes.
#include "YuvToRGB.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

struct Vector
{
    int y, u, v;
    int r, g, b;
};

// A 2 x 2 picture of one colour: 4 luma bytes, then one V and one U.
std::array<int, 3> convertOne(int y, int u, int v)
{
    const unsigned char source[6] = {static_cast<unsigned char>(y), static_cast<unsigned char>(y),
                                     static_cast<unsigned char>(y), static_cast<unsigned char>(y),
                                     static_cast<unsigned char>(v), static_cast<unsigned char>(u)};
    unsigned char out[12] = {};
    EXPECT_TRUE(YuvToRGB::Convert(source, out, 2, 2, YuvToRGB::kFormatYV12, sizeof source));
    for (int i = 3; i < 12; ++i)
        EXPECT_EQ(out[i % 3], out[i]) << "pixel " << i / 3 << " differs";
    return {out[0], out[1], out[2]};
}

} // namespace

TEST(YuvToRGB, GivesTheBT601ColoursOfLimitedRange)
{
    const Vector vectors[] = {
        {16, 128, 128, 0, 0, 0},       {235, 128, 128, 254, 254, 254}, {128, 128, 128, 130, 130, 130},
        {0, 0, 0, 0, 135, 0},          {255, 255, 255, 255, 125, 255}, {81, 90, 240, 254, 0, 0},
        {145, 54, 34, 0, 255, 0},      {41, 240, 110, 0, 0, 255},
    };
    for (const Vector &v : vectors) {
        SCOPED_TRACE(testing::Message() << "YUV " << v.y << "," << v.u << "," << v.v);
        EXPECT_EQ((std::array<int, 3>{v.r, v.g, v.b}), convertOne(v.y, v.u, v.v));
    }
}

TEST(YuvToRGB, AFourByTwoPictureReadsTwelveBytesAndWritesTwentyFour)
{
    // Luma rows 16.., chroma of the two blocks told apart by V.
    const std::vector<unsigned char> source = {16, 16, 235, 235, 16, 16, 235, 235, 128, 240, 128, 90};
    std::vector<unsigned char> out(24 + 8, 0xAB);
    ASSERT_TRUE(YuvToRGB::Convert(source.data(), out.data(), 4, 2, YuvToRGB::kFormatYV12, source.size()));
    for (int i = 24; i < 32; ++i)
        EXPECT_EQ(0xAB, out[i]) << "byte " << i << " written";
    EXPECT_EQ((std::vector<unsigned char>{0, 0, 0}), std::vector<unsigned char>(out.begin(), out.begin() + 3));
    // Second block: Y 235 with U 90, V 240.
    EXPECT_EQ(255, out[6]);
    // Row 1 starts right after the 12 bytes of row 0.
    EXPECT_EQ((std::vector<unsigned char>(out.begin(), out.begin() + 12)),
              (std::vector<unsigned char>(out.begin() + 12, out.begin() + 24)));

    std::vector<unsigned char> untouched(24, 0xCD);
    EXPECT_FALSE(YuvToRGB::Convert(source.data(), untouched.data(), 4, 2, YuvToRGB::kFormatYV12, 11));
    EXPECT_EQ(std::vector<unsigned char>(24, 0xCD), untouched);
    EXPECT_FALSE(YuvToRGB::Convert(source.data(), untouched.data(), 4, 2, 1, source.size()));
}

TEST(YuvToRGB, OddSizesStayInsideThePlanesAndThePicture)
{
    // 3 x 3: 9 luma bytes, then V and U of 2 x 2 samples each (17 bytes).
    ASSERT_EQ(17u, YuvToRGB::YV12Size(3, 3));
    std::vector<unsigned char> source(17, 128);
    for (int i = 0; i < 9; ++i)
        source[i] = 235;
    source[9 + 3] = 240;  // V of the bottom-right block: the corner pixel only
    source[13 + 3] = 90;  // its U
    std::vector<unsigned char> out(27 + 6, 0xAB);
    ASSERT_TRUE(YuvToRGB::Convert(source.data(), out.data(), 3, 3, YuvToRGB::kFormatYV12, source.size()));
    for (int i = 27; i < 33; ++i)
        EXPECT_EQ(0xAB, out[i]);
    EXPECT_EQ(254, out[0]);          // grey block
    EXPECT_EQ(254, out[3 * 7 + 1]);  // bottom row, middle pixel: still the grey block
    EXPECT_EQ(255, out[3 * 8]);      // corner pixel: its own red block
    EXPECT_EQ(178, out[3 * 8 + 1]);
    EXPECT_FALSE(YuvToRGB::Convert(source.data(), out.data(), 3, 3, YuvToRGB::kFormatYV12, 16));
    EXPECT_TRUE(YuvToRGB::Convert(nullptr, nullptr, 0, 3, YuvToRGB::kFormatYV12, 0));
}

// Wide rows go 16 columns at a time: each pixel must still be the colour its
// 2 x 2 block gives alone, for every pair of chroma samples, with the tail
// columns, a single last row and the bytes past the picture left alone.
TEST(YuvToRGB, WidePicturesGiveEachBlockItsOwnColour)
{
    struct Size
    {
        int width, height;
    };
    const Size sizes[] = {{2 * 65536, 2}, {16, 1}, {17, 3}, {50, 5}};
    for (const Size &size : sizes) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        const int chromaWidth = (size.width + 1) / 2;
        const int chromaHeight = (size.height + 1) / 2;
        std::vector<unsigned char> source(YuvToRGB::YV12Size(size.width, size.height));
        for (std::size_t i = 0; i < std::size_t(size.width) * size.height; ++i)
            source[i] = static_cast<unsigned char>(i * 37 + i / 256);
        unsigned char *planeV = source.data() + size.width * size.height;
        unsigned char *planeU = planeV + chromaWidth * chromaHeight;
        for (int i = 0; i < chromaWidth * chromaHeight; ++i) {
            planeV[i] = static_cast<unsigned char>(i);
            planeU[i] = static_cast<unsigned char>(i >> 8);
        }
        const std::size_t pictureBytes = std::size_t(3) * size.width * size.height;
        std::vector<unsigned char> out(pictureBytes + 48, 0xAB);
        ASSERT_TRUE(
            YuvToRGB::Convert(source.data(), out.data(), size.width, size.height, YuvToRGB::kFormatYV12, source.size()));
        for (std::size_t i = pictureBytes; i < out.size(); ++i)
            ASSERT_EQ(0xAB, out[i]) << "byte " << i << " written";

        int mismatches = 0;
        for (int row = 0; row < size.height && mismatches < 5; ++row) {
            for (int col = 0; col < size.width && mismatches < 5; ++col) {
                const int block = (row / 2) * chromaWidth + col / 2;
                const unsigned char y = source[std::size_t(row) * size.width + col];
                const unsigned char alone[6] = {y, y, y, y, planeV[block], planeU[block]};
                unsigned char expected[12] = {};
                ASSERT_TRUE(YuvToRGB::Convert(alone, expected, 2, 2, YuvToRGB::kFormatYV12, sizeof alone));
                const unsigned char *got = out.data() + 3 * (std::size_t(row) * size.width + col);
                if (got[0] != expected[0] || got[1] != expected[1] || got[2] != expected[2]) {
                    ++mismatches;
                    ADD_FAILURE() << "pixel " << col << "," << row;
                }
            }
        }
    }
}
