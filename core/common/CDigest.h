#pragma once

#include "TalveroCoreExport.h"

#include <cstdint>
#include <string>

// The two digests of the logins; the one home that every caller uses.
class TALVEROCORE_EXPORT CDigest
{
public:
    // SHA-256 (FIPS 180-4) of exactly `length` bytes, written into `out` as 64
    // upper-case hexadecimal digits and a terminating NUL (65 characters, no
    // more). Returns `out`, or a null pointer (and `out` untouched) when the
    // input cannot be hashed.
    static char* sha256ToHex(const char* data, int64_t length, char* out);

    // MD5 (RFC 1321) of the bytes before the first NUL of `text`, as 32
    // lower-case hexadecimal digits.
    static std::string md5ToHex(std::string text);
};
