#pragma once

#include "TalveroCoreExport.h"

#include <cstddef>
#include <string>

// AES-ECB with PKCS#7 padding and Base64, the building blocks of the saved
// password, of enciphered mark files and of the platform's pictures. The
// key's length chooses the AES key size (16, 24 or 32 bytes: AES-128, -192
// or -256); where a format fixes AES-128, its caller passes a 16-byte key.
class TALVEROCORE_EXPORT CCryptoText
{
public:
    // Standard alphabet with "=" padding. With line breaks, a line feed after
    // every 72 output characters and one at the end (the empty input gives a
    // single line feed), as the stored formats expect.
    static std::string base64Encode(const std::string& bytes, bool lineBreaks = true);
    // Characters outside the Base64 alphabet (line feeds included) are skipped.
    static std::string base64Decode(const std::string& text);
    static std::string base64Decode(const char* text, size_t size);

    // Whether a key of `bytes` bytes is one AES takes: 16, 24 or 32.
    static bool isAesKeyLength(size_t bytes);

    // `key` must be 16, 24 or 32 bytes. On failure the result is false and
    // `error` says why.
    static bool aesEcbEncrypt(const std::string& key, const std::string& plain, std::string& cipher,
                              std::string& error);
    // Fails on a length that is not a multiple of 16 (the empty input
    // included), on a wrong key length and on bad padding.
    static bool aesEcbDecrypt(const std::string& key, const std::string& cipher, std::string& plain,
                              std::string& error);
};
