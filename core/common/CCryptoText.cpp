/*
 * Converts bytes to and from Base64 and encrypts or decrypts strings with AES in ECB mode, using
 * Crypto++ for everything but the hand-written Base64 decoder. Both AES methods clear their output
 * before reading the input, so the output must be a different string from the key and the input.
 * On a false result the output is empty and error holds the reason; on success error keeps its old
 * content. Ciphertext is raw bytes, so a caller that needs text has to encode it separately.
 */
#include "CCryptoText.h"

#include <crypto++/aes.h>
#include <crypto++/base64.h>
#include <crypto++/filters.h>
#include <crypto++/modes.h>

namespace {

const char kKeyLengthError[] = "AES key must be 16, 24 or 32 bytes";

} // namespace

bool CCryptoText::isAesKeyLength(size_t bytes)
{
    return bytes == 16 || bytes == 24 || bytes == 32;
}

std::string CCryptoText::base64Encode(const std::string& bytes, bool lineBreaks)
{
    std::string encoded;
    // Passing true pumps the whole input inside the constructor, so encoded is complete after this
    // statement. Each filter owns the one attached to it, which is why nothing is deleted here.
    // The 72 is the line length and matters only with lineBreaks.
    CryptoPP::StringSource source(bytes, true,
                                  new CryptoPP::Base64Encoder(new CryptoPP::StringSink(encoded), lineBreaks, 72));
    return encoded;
}

namespace {

// The value of each Base64 character, or -1 for a character that is skipped.
struct Base64Values
{
    // One entry for each byte value, so a lookup by unsigned char needs no range check. Explicitly
    // signed, because plain char may be unsigned and could not hold -1.
    signed char of[256];
    Base64Values()
    {
        for (signed char& value : of)
            value = -1;
        const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i)
            of[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    }
};

} // namespace

std::string CCryptoText::base64Decode(const std::string& text)
{
    return base64Decode(text.data(), text.size());
}

std::string CCryptoText::base64Decode(const char* text, size_t size)
{
    // Pictures of several megabytes pass through here: a table and one
    // output buffer, where a filter chain costs several times as much. As
    // before, every character outside the alphabet ("=" too) is skipped and
    // the bits of an unfinished last byte are dropped.
    static const Base64Values values;
    // An upper bound, trimmed at the end: 7 characters reserve 6 bytes and decode to at most 5.
    // The extra 3 also keep the buffer non-empty for empty input.
    std::string decoded(size / 4 * 3 + 3, '\0');
    char* out = &decoded[0];
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = in + size;
    // Whole groups of four alphabet characters, the common case.
    while (end - in >= 4) {
        const int a = values.of[in[0]], b = values.of[in[1]], c = values.of[in[2]], d = values.of[in[3]];
        // The OR is negative as soon as one value is -1. The break comes before in advances, so
        // the loop below reads this group again and handles all the remaining text.
        if ((a | b | c | d) < 0)
            break;
        // "TWFu" has the values 19, 22, 5 and 46, which join to 0x4D616E, the bytes of "Man".
        const unsigned bits = unsigned(a) << 18 | unsigned(b) << 12 | unsigned(c) << 6 | unsigned(d);
        out[0] = static_cast<char>(bits >> 16);
        out[1] = static_cast<char>(bits >> 8);
        out[2] = static_cast<char>(bits);
        out += 3;
        in += 4;
    }
    // The rest, one character at a time, skipping what is not Base64.
    unsigned bits = 0;
    int count = 0;
    for (; in < end; ++in) {
        const int value = values.of[*in];
        if (value < 0)
            continue;
        bits = bits << 6 | unsigned(value);
        if (++count == 4) {
            out[0] = static_cast<char>(bits >> 16);
            out[1] = static_cast<char>(bits >> 8);
            out[2] = static_cast<char>(bits);
            out += 3;
            bits = 0;
            count = 0;
        }
    }
    // Two leftover characters hold 12 bits, so the shift is 4; three hold 18, so it is 10, and the
    // next step adds the second byte. "TWE=" gives "Ma" this way. A single leftover character has
    // only 6 bits and yields nothing.
    if (count >= 2)
        *out++ = static_cast<char>(bits >> (count * 6 - 8));
    if (count == 3)
        *out++ = static_cast<char>(bits >> 2);
    decoded.resize(size_t(out - decoded.data()));
    return decoded;
}

bool CCryptoText::aesEcbEncrypt(const std::string& key, const std::string& plain, std::string& cipher,
                                std::string& error)
{
    cipher.clear();
    if (!isAesKeyLength(key.size())) {
        error = kKeyLengthError;
        return false;
    }
    try {
        CryptoPP::ECB_Mode<CryptoPP::AES>::Encryption encryption(
            reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size());
        // Padding adds 1 to 16 bytes, so an empty plain text gives 16 bytes and one of 16 bytes
        // gives 32.
        CryptoPP::StringSource source(
            plain, true,
            new CryptoPP::StreamTransformationFilter(encryption, new CryptoPP::StringSink(cipher),
                                                     CryptoPP::StreamTransformationFilter::PKCS_PADDING));
        return true;
    } catch (const CryptoPP::Exception& e) {
        cipher.clear();
        error = e.what();
        return false;
    }
}

bool CCryptoText::aesEcbDecrypt(const std::string& key, const std::string& cipher, std::string& plain,
                                std::string& error)
{
    plain.clear();
    if (!isAesKeyLength(key.size())) {
        error = kKeyLengthError;
        return false;
    }
    // Padded ciphertext has at least one whole block, so empty input is refused along with lengths
    // such as 15 or 17.
    if (cipher.empty() || cipher.size() % CryptoPP::AES::BLOCKSIZE != 0) {
        error = "ciphertext length is not a multiple of the block size";
        return false;
    }
    try {
        CryptoPP::ECB_Mode<CryptoPP::AES>::Decryption decryption(
            reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size());
        // Malformed padding throws and ends in the handler below. A true result shows that the
        // padding was well formed, not that the key was the right one.
        CryptoPP::StringSource source(
            cipher, true,
            new CryptoPP::StreamTransformationFilter(decryption, new CryptoPP::StringSink(plain),
                                                     CryptoPP::StreamTransformationFilter::PKCS_PADDING));
        return true;
    } catch (const CryptoPP::Exception& e) {
        // Blocks decrypted before the exception may already be in plain, so it is emptied again.
        plain.clear();
        error = e.what();
        return false;
    }
}
