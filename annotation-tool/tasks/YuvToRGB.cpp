/*
 * Turns planar YV12 pictures into packed RGB with integer arithmetic. Convert walks the picture
 * one chroma row at a time, each serving two luma rows, and lets the vector code take the runs of
 * 16 columns where the processor allows it. The table code then does the remaining column pairs
 * and an odd last column. Both ways must give identical bytes, so a change of a factor, offset or
 * rounding in one has to be made in the other too. ToImage puts a QImage around this, using a
 * buffer the caller keeps between frames.
 */
#include "YuvToRGB.h"

#include <cstdint>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Set for x86 builds only. The vector functions carry their own target attribute, so the rest of
// the file is built without AVX2 and haveAvx2 decides at run time.
#define YUVTORGB_HAVE_AVX2 1
#endif

namespace {

// Products of every sample value with its factor, scaled by 65536, so a pixel needs only
// additions, a shift and a clip lookup. The clip pointer aims into the object's own array; a copy
// of the object would still point at the first one's, so it is handed out by reference.
struct ConversionTables
{
    std::int32_t luma[256];
    std::int32_t redFromV[256];
    std::int32_t greenFromV[256];
    std::int32_t greenFromU[256];
    std::int32_t blueFromU[256];
    std::uint8_t clipStore[1024];
    const std::uint8_t *clip; // indexable from -384 to 639

    ConversionTables()
    {
        for (int i = 0; i < 256; ++i) {
            // Luma 16 gives 0. Luma 235 gives 76309 x 219 = 16711671, which shifted by 16 is 254,
            // because the shift rounds down.
            luma[i] = 76309 * (i - 16);
            redFromV[i] = 104597 * (i - 128);
            greenFromV[i] = 53279 * (i - 128);
            greenFromU[i] = 25675 * (i - 128);
            blueFromU[i] = 132201 * (i - 128);
        }
        // The shifted sums reach from -277 to 534, so every index putPixel forms falls inside the
        // 1024 entries, for corrupt pictures too.
        for (int i = -384; i < 640; ++i)
            clipStore[i + 384] = static_cast<std::uint8_t>(i < 0 ? 0 : (i > 255 ? 255 : i));
        clip = clipStore + 384;
    }
};

const ConversionTables &tables()
{
    static const ConversionTables instance; // built once, safely across threads
    return instance;
}

// One pixel from its luma sample and the block's chroma terms.
inline void putPixel(const ConversionTables &t, std::uint8_t y, std::int32_t r, std::int32_t g, std::int32_t b,
                     unsigned char *out)
{
    // The green term is subtracted, the other two are added. For Y 81, U 90, V 240 the red sum is
    // 4960085 + 11714864, shifted 254; green and blue both shift to -1 and clip to 0, giving (254,
    // 0, 0).
    const std::int32_t luma = t.luma[y];
    out[0] = t.clip[(luma + r) >> 16];
    out[1] = t.clip[(luma - g) >> 16];
    out[2] = t.clip[(luma + b) >> 16];
}

#ifdef YUVTORGB_HAVE_AVX2

// The same products as the tables (each entry is its factor times the sample
// less its offset) and the same arithmetic shift, 16 pixels of a row pair at
// a time; the saturating packs are the clip table's saturation, since every
// shifted sum lies between -277 and 534. Bit for bit the scalar result.
//
// Each 128-bit lane takes 8 pixels: lane 0 columns 0 to 7, lane 1 columns 8
// to 15, so that the packs, which work lane by lane, keep the columns in
// order.
__attribute__((target("avx2"))) inline __m256i channelOfSixteen(__m256i lumaA, __m256i lumaB, __m256i termA,
                                                                 __m256i termB, bool subtract)
{
    const __m256i a = subtract ? _mm256_sub_epi32(lumaA, termA) : _mm256_add_epi32(lumaA, termA);
    const __m256i b = subtract ? _mm256_sub_epi32(lumaB, termB) : _mm256_add_epi32(lumaB, termB);
    // Nothing is cut here, as the shifted sums fit into 16 signed bits; the limit to 0..255 comes
    // with the unsigned pack in the caller.
    return _mm256_packs_epi32(_mm256_srai_epi32(a, 16), _mm256_srai_epi32(b, 16));
}

// Converts the first 16 x blocks columns of one or two rows that share a chroma row. It reads 16
// luma and 8 samples of each chroma plane per block and writes 48 bytes per row. A null y1 means
// there is no second row, and out1 is then not touched. No alignment is needed, since the loads
// and stores are the unaligned kind.
__attribute__((target("avx2"))) void convertPairBlocks(const unsigned char *y0, const unsigned char *y1,
                                                       const unsigned char *v, const unsigned char *u,
                                                       unsigned char *out0, unsigned char *out1, std::size_t blocks)
{
    const __m256i zero = _mm256_setzero_si256();
    // The luma table's offset, 76309 x 16, goes into the chroma terms.
    const __m256i lumaOffset = _mm256_set1_epi32(76309 * 16);
    const __m256i chromaOffset = _mm256_set1_epi32(128);
    const __m256i lumaFactor = _mm256_set1_epi32(76309);
    const __m256i redFactor = _mm256_set1_epi32(104597);
    const __m256i greenVFactor = _mm256_set1_epi32(53279);
    const __m256i greenUFactor = _mm256_set1_epi32(25675);
    const __m256i blueFactor = _mm256_set1_epi32(132201);
    // Luma columns 0-3, 8-11 (the A halves of both lanes), then 4-7, 12-15.
    const __m128i lumaOrder = _mm_setr_epi8(0, 1, 2, 3, 8, 9, 10, 11, 4, 5, 6, 7, 12, 13, 14, 15);
    // The chroma sample of each column of the A and the B halves.
    const __m256i chromaA = _mm256_setr_epi32(0, 0, 1, 1, 4, 4, 5, 5);
    const __m256i chromaB = _mm256_setr_epi32(2, 2, 3, 3, 6, 6, 7, 7);
    // Per lane, [R0..R7 G0..G7] and [B0..B7 0..] to 24 bytes of packed RGB.
    const __m256i redGreenFirst = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5));
    // An index of -1 yields a zero byte, so the red-green and the blue shuffle leave gaps for each
    // other and can be joined with OR. The first 16 bytes end with R5; the last 8 go on with G5,
    // B5 and R6.
    const __m256i blueFirst = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1));
    const __m256i redGreenLast = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1));
    const __m256i blueLast = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1));

    for (std::size_t block = 0; block < blocks; ++block) {
        // Eight chroma pairs serve 16 columns.
        const __m256i v32 = _mm256_sub_epi32(
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(v + 8 * block))), chromaOffset);
        const __m256i u32 = _mm256_sub_epi32(
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(u + 8 * block))), chromaOffset);
        const __m256i r = _mm256_sub_epi32(_mm256_mullo_epi32(v32, redFactor), lumaOffset);
        // Green is subtracted from the luma later, so the offset is added here and not taken off:
        // 76309 x Y - (g + 76309 x 16) equals the luma table's entry less g.
        const __m256i g = _mm256_add_epi32(
            _mm256_add_epi32(_mm256_mullo_epi32(v32, greenVFactor), _mm256_mullo_epi32(u32, greenUFactor)),
            lumaOffset);
        const __m256i b = _mm256_sub_epi32(_mm256_mullo_epi32(u32, blueFactor), lumaOffset);
        // Each chroma term is doubled for its two columns: columns 2 and 3 take sample 1, columns
        // 12 and 13 take sample 6. This is done once, as both rows use the same terms.
        const __m256i rA = _mm256_permutevar8x32_epi32(r, chromaA);
        const __m256i rB = _mm256_permutevar8x32_epi32(r, chromaB);
        const __m256i gA = _mm256_permutevar8x32_epi32(g, chromaA);
        const __m256i gB = _mm256_permutevar8x32_epi32(g, chromaB);
        const __m256i bA = _mm256_permutevar8x32_epi32(b, chromaA);
        const __m256i bB = _mm256_permutevar8x32_epi32(b, chromaB);
        for (int row = 0; row < 2; ++row) {
            const unsigned char *lumaRow = row == 0 ? y0 : y1;
            if (!lumaRow)
                break;
            unsigned char *out = (row == 0 ? out0 : out1) + 48 * block;
            const __m128i y8 = _mm_shuffle_epi8(
                _mm_loadu_si128(reinterpret_cast<const __m128i *>(lumaRow + 16 * block)), lumaOrder);
            const __m256i lumaA = _mm256_mullo_epi32(_mm256_cvtepu8_epi32(y8), lumaFactor);
            // The upper eight bytes, columns 4 to 7 and 12 to 15 after the reordering, are moved
            // down so they can be widened like the first half.
            const __m256i lumaB = _mm256_mullo_epi32(_mm256_cvtepu8_epi32(_mm_unpackhi_epi64(y8, y8)), lumaFactor);
            const __m256i red = channelOfSixteen(lumaA, lumaB, rA, rB, false);
            const __m256i green = channelOfSixteen(lumaA, lumaB, gA, gB, true);
            const __m256i blue = channelOfSixteen(lumaA, lumaB, bA, bB, false);
            // This unsigned pack does the clipping: a sum of -277 becomes 0 and one of 534 becomes
            // 255.
            const __m256i redGreen = _mm256_packus_epi16(red, green);
            const __m256i blue8 = _mm256_packus_epi16(blue, zero);
            const __m256i first =
                _mm256_or_si256(_mm256_shuffle_epi8(redGreen, redGreenFirst), _mm256_shuffle_epi8(blue8, blueFirst));
            const __m256i last =
                _mm256_or_si256(_mm256_shuffle_epi8(redGreen, redGreenLast), _mm256_shuffle_epi8(blue8, blueLast));
            // The four stores write 16 + 8 + 16 + 8 = 48 bytes exactly, so nothing behind the
            // block is overwritten, even at the end of the picture.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm256_castsi256_si128(first));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 16), _mm256_castsi256_si128(last));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 24), _mm256_extracti128_si256(first, 1));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out + 40), _mm256_extracti128_si256(last, 1));
        }
    }
}

bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

#endif

} // namespace

std::size_t YuvToRGB::YV12Size(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Rounded up so that an odd last column or row has its chroma sample: 5 x 3 has planes of 3 x
    // 2 and takes 15 + 6 + 6 = 27 bytes. Widening before the arithmetic keeps large sizes from
    // overflowing an int.
    const std::size_t chromaWidth = (static_cast<std::size_t>(width) + 1) / 2;
    const std::size_t chromaHeight = (static_cast<std::size_t>(height) + 1) / 2;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 2 * chromaWidth * chromaHeight;
}

bool YuvToRGB::Convert(const unsigned char *source, unsigned char *destination, int width, int height, int format,
                       std::size_t sourceSize)
{
    const ConversionTables &t = tables();
    // The order of the checks matters to callers: another format is refused even for an empty
    // size, while an empty size succeeds even with null buffers.
    if (format != kFormatYV12)
        return false;
    if (width <= 0 || height <= 0)
        return true;
    if (!source || !destination || sourceSize < YV12Size(width, height))
        return false;

    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    const std::size_t chromaWidth = (w + 1) / 2;
    const std::size_t chromaHeight = (h + 1) / 2;
    const unsigned char *planeY = source;
    // V comes before U in YV12; swapping them would exchange the red and blue differences. At 5 x
    // 3, V starts at byte 15 and U at 21.
    const unsigned char *planeV = planeY + w * h;
    const unsigned char *planeU = planeV + chromaWidth * chromaHeight;
    const std::size_t rowBytes = 3 * w;

    for (std::size_t k = 0; k < chromaHeight; ++k) {
        const std::size_t row0 = 2 * k;
        // False only for the last row of an odd height. The second row's pointers must then not be
        // read or written through.
        const bool secondRow = row0 + 1 < h;
        const unsigned char *y0 = planeY + row0 * w;
        const unsigned char *y1 = secondRow ? y0 + w : y0;
        const unsigned char *v = planeV + k * chromaWidth;
        const unsigned char *u = planeU + k * chromaWidth;
        unsigned char *out0 = destination + row0 * rowBytes;
        unsigned char *out1 = out0 + rowBytes;
        const std::size_t pairs = w / 2;
        std::size_t first = 0;
#ifdef YUVTORGB_HAVE_AVX2
        if (haveAvx2()) {
            // Whole blocks only, and `first` counts column pairs, not columns. With a width of 37,
            // 2 blocks cover columns 0 to 31, the pair loop does pairs 16 and 17 (columns 32 to
            // 35), and column 36 is the odd one.
            const std::size_t blocks = w / 16;
            convertPairBlocks(y0, secondRow ? y1 : nullptr, v, u, out0, secondRow ? out1 : nullptr, blocks);
            first = 8 * blocks;
        }
#endif
        for (std::size_t j = first; j < pairs; ++j) {
            const std::int32_t r = t.redFromV[v[j]];
            const std::int32_t g = t.greenFromV[v[j]] + t.greenFromU[u[j]];
            const std::int32_t b = t.blueFromU[u[j]];
            const std::size_t x = 2 * j;
            putPixel(t, y0[x], r, g, b, out0 + 3 * x);
            putPixel(t, y0[x + 1], r, g, b, out0 + 3 * x + 3);
            if (secondRow) {
                putPixel(t, y1[x], r, g, b, out1 + 3 * x);
                putPixel(t, y1[x + 1], r, g, b, out1 + 3 * x + 3);
            }
        }
        if (w % 2) {
            // The last column of an odd width has a block of its own.
            const std::size_t j = pairs;
            const std::int32_t r = t.redFromV[v[j]];
            const std::int32_t g = t.greenFromV[v[j]] + t.greenFromU[u[j]];
            const std::int32_t b = t.blueFromU[u[j]];
            putPixel(t, y0[w - 1], r, g, b, out0 + 3 * (w - 1));
            if (secondRow)
                putPixel(t, y1[w - 1], r, g, b, out1 + 3 * (w - 1));
        }
    }
    return true;
}

QImage YuvToRGB::ToImage(const unsigned char *source, std::size_t sourceSize, int width, int height,
                         QByteArray &buffer)
{
    if (!source || width <= 0 || height <= 0)
        return QImage();
    const int rowBytes = 3 * width;
    const qsizetype needed = static_cast<qsizetype>(rowBytes) * height;
    if (buffer.size() < needed)
        buffer.resize(needed);
    buffer.fill(0);
    if (!Convert(source, reinterpret_cast<unsigned char *>(buffer.data()), width, height, kFormatYV12, sourceSize))
        return QImage();
    // The wrapping image does not own the bytes, so the deep copy is what lets the caller reuse
    // the buffer for the next frame while this picture is still in use.
    return QImage(reinterpret_cast<const uchar *>(buffer.constData()), width, height, rowBytes,
                  QImage::Format_RGB888)
        .copy();
}
