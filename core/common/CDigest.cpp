/*
 * Hashes bytes with Crypto++ and spells the digest as hexadecimal text, upper-case into the
 * caller's buffer for SHA-256 and lower-case in a returned string for MD5.
 */
#include "CDigest.h"

// Must precede md5.h: it makes the names in CryptoPP::Weak available.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <crypto++/md5.h>
#include <crypto++/sha.h>

#include <cstdio>
#include <cstring>
#include <limits>

char* CDigest::sha256ToHex(const char* data, int64_t length, char* out)
{
    // A null `data` is accepted only together with length 0.
    if (!out || length < 0 || (length > 0 && !data)
        || static_cast<uint64_t>(length) > std::numeric_limits<size_t>::max()) {
        return nullptr;
    }
    CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
    CryptoPP::SHA256 hash;
    hash.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(data), static_cast<size_t>(length));
    static const char kDigits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < sizeof(digest); ++i) {
        // The high half comes first: byte 0x3A becomes '3', then 'A'.
        out[2 * i] = kDigits[digest[i] >> 4];
        out[2 * i + 1] = kDigits[digest[i] & 0x0F];
    }
    out[64] = '\0';
    return out;
}

std::string CDigest::md5ToHex(std::string text)
{
    // Stops at the first NUL, so a text of "ab", NUL, "cd" hashes two bytes.
    const size_t length = std::strlen(text.c_str());
    CryptoPP::byte digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    CryptoPP::Weak::MD5 hash;
    hash.CalculateDigest(digest, reinterpret_cast<const CryptoPP::byte*>(text.data()), length);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex(2 * sizeof(digest), '0');
    for (size_t i = 0; i < sizeof(digest); ++i) {
        hex[2 * i] = kDigits[digest[i] >> 4];
        hex[2 * i + 1] = kDigits[digest[i] & 0x0F];
    }
    return hex;
}
