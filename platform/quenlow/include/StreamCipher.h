#pragma once

#include "QuenlowExport.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// AES-128-ECB over bytes 4..179 of each 188-byte transport packet: the sync
// byte and the packet header stay readable, so a reader can find packet
// boundaries before it decrypts. The key is the 16 bytes of the key text.
class QUENLOW_EXPORT StreamCipher
{
public:
    static constexpr std::size_t kPacketSize = 188;
    static constexpr std::size_t kClearHead = 4;
    static constexpr std::size_t kCipherBytes = 176;  // 11 AES blocks
    static constexpr std::size_t kKeyBytes = 16;

    StreamCipher();
    ~StreamCipher();
    StreamCipher(const StreamCipher &) = delete;
    StreamCipher &operator=(const StreamCipher &) = delete;

    // Takes a 16-byte key; false for any other length or when the cipher
    // cannot be set up. The key is copied into the cipher context only.
    bool setKey(const uint8_t *key, std::size_t keyBytes);
    bool hasKey() const;

    // Work in place on a whole number of packets; a trailing partial packet
    // is left untouched and the number of bytes processed is returned.
    std::size_t encryptPackets(uint8_t *data, std::size_t size);
    std::size_t decryptPackets(uint8_t *data, std::size_t size);

private:
    struct Contexts;
    std::size_t run(bool encrypt, uint8_t *data, std::size_t size);
    std::unique_ptr<Contexts> m_contexts;
};
