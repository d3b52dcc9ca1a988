/*
 * Scans a block of bytes for the first position where a JPEG, BMP, PNG, GIF or TIFF picture begins
 * and reports its type, size and offset. detect compares signatures at one position after another
 * and passes the bytes from there to the end to the matching structure check, which walks the
 * headers and fills in width and height. A failed check rejects only that position, and the scan
 * moves on by one byte. No state is kept between calls, and no pixel data is decoded.
 */
#include "PictureDetector.h"

#include "Frameweld.h"

#include <cstring>

namespace {

uint16_t be16(const uint8_t *p) { return uint16_t((p[0] << 8) | p[1]); }
// Each byte is widened before its shift, because a byte of 0x80 or more shifted left by 24 does
// not fit a signed int.
uint32_t be32(const uint8_t *p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint16_t le16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t *p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

bool validBitsPerPixel(uint16_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Leaves out FF 00 (a stuffed data byte), FF D0 to FF D7 (restart markers) and FF FF (fill), so
// the marker search steps over them.
bool isMarkerCode(uint8_t code)
{
    return (code >= 0xC0 && code <= 0xCF) || (code >= 0xD8 && code <= 0xFE);
}

const uint8_t kPngSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

} // namespace

uint32_t PictureDetector::detect(const uint8_t *data, std::size_t size, Result &result)
{
    if (!data || size < 8)
        return FWELD_E_NO_PICTURE;
    // At least 9 bytes remain at each position tried, which keeps the 8-byte signature compare
    // inside the data. The subtraction cannot wrap, since size is at least 8 on entry and pos
    // stops growing once fewer than 9 bytes are left.
    for (std::size_t pos = 0; size - pos >= 9; ++pos) {
        const uint8_t *p = data + pos;
        const std::size_t n = size - pos;
        // Cleared for each position, because a check may store a size and still fail later. result
        // is written only on success.
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t type = 0;
        if (p[0] == 0xFF && p[1] == 0xD8 && checkJpeg(p, n, width, height))
            type = FWELD_PIC_JPEG;
        else if (p[0] == 'B' && p[1] == 'M' && checkBmp(p, n, width, height))
            type = FWELD_PIC_BMP;
        else if (std::memcmp(p, kPngSignature, 8) == 0 && checkPng(p, n, width, height))
            type = FWELD_PIC_PNG;
        else if ((std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0) && checkGif(p, n, width, height))
            type = FWELD_PIC_GIF;
        else if (((p[0] == 'M' && p[1] == 'M') || (p[0] == 'I' && p[1] == 'I')) && checkTiff(p, n, width, height))
            type = FWELD_PIC_TIFF;
        if (type != 0) {
            result.type = type;
            result.width = width;
            result.height = height;
            result.offset = pos;
            return FWELD_OK;
        }
    }
    return FWELD_E_NO_PICTURE;
}

// Walks the marker segments up to the start of scan (DA) and accepts only if a start marker, a
// supported frame header, a Huffman table and a quantisation table came before it. i never passes
// n, so n - i cannot wrap.
bool PictureDetector::checkJpeg(const uint8_t *p, std::size_t n, uint32_t &width, uint32_t &height)
{
    bool startSeen = false, frameSeen = false, huffmanSeen = false, quantSeen = false;
    std::size_t i = 0;
    for (;;) {
        if (n - i < 3)
            return false;
        // Next marker: FF followed by a code in C0-CF or D8-FE.
        std::size_t j = i;
        while (j + 1 < n && !(p[j] == 0xFF && isMarkerCode(p[j + 1])))
            ++j;
        if (j + 1 >= n)
            return false;
        const uint8_t code = p[j + 1];
        i = j + 2;  // the segment (if any) starts with its length here
        // D8 and D9 stand alone with no length field, so the search resumes right behind them.
        if (code == 0xD8) {
            startSeen = true;
            continue;
        }
        if (code == 0xD9)
            continue;
        if (code == 0xC3)
            return false;  // lossless frames are not decoded
        if (code == 0xDA)
            return startSeen && frameSeen && huffmanSeen && quantSeen;
        if (n - i < 2)
            return false;
        const std::size_t length = be16(p + i);
        if (code == 0xC0 || code == 0xC1 || code == 0xC2 || code == 0xC9 || code == 0xCA) {
            // The component count sits at offset 7 of the segment.
            if (!startSeen || n - i < 8)
                return false;
            const unsigned components = p[i + 7];
            // The length counts its own 2 bytes, 6 fixed bytes and 3 per component: a
            // three-component frame must give 8 + 9 = 17.
            if (components < 1 || components > 4 || length != 8 + 3 * components)
                return false;
            height = be16(p + i + 3);
            width = be16(p + i + 5);
            frameSeen = true;
        } else if (code == 0xC4) {
            huffmanSeen = true;
        } else if (code == 0xDB) {
            quantSeen = true;
        }
        if (length > n - i)
            return false;
        // As the length includes its own two bytes, this lands just behind the segment. Markers
        // inside a payload, such as those of an embedded thumbnail, are therefore not seen.
        i += length;
    }
}

bool PictureDetector::checkBmp(const uint8_t *p, std::size_t n, uint32_t &width, uint32_t &height)
{
    // 14 bytes of file header plus a 40-byte info header. It also keeps n - 14 below from wrapping
    // and covers each field read here.
    if (n < 54)
        return false;
    const uint64_t dataOffset = le32(p + 10);
    const uint64_t headerSize = le32(p + 14);
    if (dataOffset > n || headerSize > n - 14)
        return false;
    uint16_t planes = 0;
    uint16_t bits = 0;
    // The 12-byte header holds 16-bit sizes, which moves planes and bits to other offsets than in
    // the longer headers.
    if (headerSize == 12) {
        width = le16(p + 18);
        height = le16(p + 20);
        planes = le16(p + 22);
        bits = le16(p + 24);
    } else if (headerSize >= 40 && headerSize <= 108) {
        const int32_t w = int32_t(le32(p + 18));
        const int32_t h = int32_t(le32(p + 22));
        if (w <= 0 || h == 0)
            return false;
        width = uint32_t(w);
        // Negating in 64 bits keeps the lowest int32 value defined; a stored height of -480 gives
        // 480.
        height = h < 0 ? uint32_t(-int64_t(h)) : uint32_t(h);  // negative: rows top-down
        planes = le16(p + 26);
        bits = le16(p + 28);
    } else {
        return false;
    }
    return planes == 1 && validBitsPerPixel(bits);
}

// Steps from chunk to chunk behind the 8-byte signature and accepts at the first IDAT, provided
// IHDR came earlier. Chunk types not named here are skipped by their length.
bool PictureDetector::checkPng(const uint8_t *p, std::size_t n, uint32_t &width, uint32_t &height)
{
    bool headerSeen = false;
    bool paletteSeen = false;
    uint64_t pos = 8;
    for (;;) {
        // Requires more than the 12 bytes of length, type and CRC, so the type can be read. pos is
        // 64-bit and may point far beyond the data after a huge length, hence the test before the
        // subtraction.
        if (pos > n || n - pos <= 12)
            return false;
        const uint32_t length = be32(p + pos);
        const uint8_t *type = p + pos + 4;
        const uint64_t dataPos = pos + 8;
        auto is = [type](const char *name) { return std::memcmp(type, name, 4) == 0; };
        if (is("IHDR")) {
            if (length != 13 || n - dataPos < 8)
                return false;
            width = be32(p + dataPos);
            height = be32(p + dataPos + 4);
            headerSeen = true;
        } else if (is("IDAT")) {
            return headerSeen;
        } else if (is("PLTE")) {
            if (!headerSeen)
                return false;
            paletteSeen = true;
        } else if (is("cHRM") || is("iCCP") || is("sBIT") || is("sRGB")) {
            // These colour chunks must stand between IHDR and PLTE.
            if (paletteSeen || !headerSeen)
                return false;
        } else if (is("gAMA")) {
            if (length != 4 || !headerSeen || paletteSeen)
                return false;
        } else if (is("IEND")) {
            if (!headerSeen)
                return false;
        }
        // For an IHDR at 8, dataPos is 16 and the next chunk starts at 16 + 13 + 4 = 33.
        pos = dataPos + uint64_t(length) + 4;  // data and CRC
    }
}

// Skips the global palette and any extensions, then takes the size from the first image
// descriptor, not from the logical screen.
bool PictureDetector::checkGif(const uint8_t *p, std::size_t n, uint32_t &width, uint32_t &height)
{
    if (n < 13)
        return false;
    const uint32_t screenWidth = le16(p + 6);
    const uint32_t screenHeight = le16(p + 8);
    const uint8_t flags = p[10];
    uint64_t pos = 13;
    if (flags & 0x80)
        pos += 3u * (1u << ((flags & 7) + 1));
    if (pos > n)
        return false;
    while (n - pos > 2) {
        if (p[pos] == '!') {
            // Label, first sub-block, then sub-blocks up to a zero size byte.
            pos += 3 + uint64_t(p[pos + 2]);
            for (;;) {
                // The jump over the first sub-block is unchecked, so pos may already be past the
                // end here.
                if (pos >= n)
                    return false;
                const uint8_t blockSize = p[pos++];
                if (blockSize == 0)
                    break;
                pos += blockSize;
                if (pos > n)
                    return false;
            }
        } else if (p[pos] == ',') {
            if (n - pos < 10)
                return false;
            const uint32_t left = le16(p + pos + 1);
            const uint32_t top = le16(p + pos + 3);
            const uint32_t w = le16(p + pos + 5);
            const uint32_t h = le16(p + pos + 7);
            // The image must lie within the screen. The 16-bit values are added in 32 bits, so the
            // sums cannot wrap.
            if (left + w > screenWidth || top + h > screenHeight)
                return false;
            width = w;
            height = h;
            return true;
        } else {
            return false;
        }
    }
    return false;
}

// Checks the first image directory entry by entry and takes the size from tags 256 and 257. A
// first byte other than 'M' means little-endian.
bool PictureDetector::checkTiff(const uint8_t *p, std::size_t n, uint32_t &width, uint32_t &height)
{
    if (n < 12)
        return false;
    const bool bigEndian = p[0] == 'M';
    auto rd16 = [bigEndian](const uint8_t *q) { return bigEndian ? be16(q) : le16(q); };
    auto rd32 = [bigEndian](const uint8_t *q) { return bigEndian ? be32(q) : le32(q); };
    static const uint8_t typeSizes[14] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};

    // Held in 64 bits so that adding to an offset near the 32-bit limit cannot wrap past the
    // bounds tests.
    const uint64_t directory = rd32(p + 4);
    if (directory + 2 > n)
        return false;
    const uint32_t count = rd16(p + directory);
    // Turns away an impossible count early; the test inside the loop is the exact one for each
    // entry.
    if (directory + 12ull * count > n)
        return false;
    width = 0;
    height = 0;
    uint32_t previousTag = 0;
    for (uint32_t k = 0; k < count; ++k) {
        const uint64_t entry = directory + 2 + 12ull * k;
        if (entry + 12 > n)
            return false;
        const uint8_t *e = p + entry;
        const uint32_t tag = rd16(e);
        const uint32_t type = rd16(e + 2);
        const uint64_t valueCount = rd32(e + 4);
        // Tags must not descend; equal neighbours pass.
        if (tag < previousTag)
            return false;
        previousTag = tag;
        if (tag == 256 || tag == 257) {
            // Must come before the lookup, as typeSizes ends at index 13.
            if (type > 13)
                return false;
            const uint64_t bytes = valueCount * typeSizes[type];
            uint32_t value = 0;
            // Values of up to 4 bytes sit in the entry itself, at offset 8. One value of type 3
            // takes 2 bytes and one of type 4 takes 4; other totals are refused.
            if (bytes == 2)
                value = rd16(e + 8);
            else if (bytes == 4)
                value = rd32(e + 8);
            else
                return false;
            (tag == 256 ? width : height) = value;
        } else if (tag == 259) {
            if (type != 3)
                return false;
        } else if (tag == 282 || tag == 283) {
            if (type != 5)
                return false;
        } else if (type > 13) {
            return false;
        }
    }
    return true;
}
