/*
 * Encrypts and decrypts packets in place with AES-128 in ECB mode through OpenSSL. setKey prepares
 * one context for each direction, and both public calls end in run, which leaves a clear head in
 * each packet and puts the bytes after it through the chosen context. No cipher state carries over
 * between packets, so a buffer may be handed over in pieces as long as they split on packet
 * boundaries.
 */
#include "StreamCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

struct StreamCipher::Contexts
{
    EVP_CIPHER_CTX *encrypt = nullptr;
    EVP_CIPHER_CTX *decrypt = nullptr;

    ~Contexts()
    {
        EVP_CIPHER_CTX_free(encrypt);
        EVP_CIPHER_CTX_free(decrypt);
    }
};

StreamCipher::StreamCipher() = default;
StreamCipher::~StreamCipher() = default;

bool StreamCipher::setKey(const uint8_t *key, std::size_t keyBytes)
{
    // The old key goes first, so after a failed setKey there is none: hasKey is false and run
    // returns 0.
    m_contexts.reset();
    if (!key || keyBytes != kKeyBytes)
        return false;
    auto contexts = std::make_unique<Contexts>();
    contexts->encrypt = EVP_CIPHER_CTX_new();
    contexts->decrypt = EVP_CIPHER_CTX_new();
    if (!contexts->encrypt || !contexts->decrypt)
        return false;
    if (EVP_EncryptInit_ex(contexts->encrypt, EVP_aes_128_ecb(), nullptr, key, nullptr) != 1
        || EVP_DecryptInit_ex(contexts->decrypt, EVP_aes_128_ecb(), nullptr, key, nullptr) != 1)
        return false;
    // Whole blocks only: the cipher must never add or hold back bytes.
    EVP_CIPHER_CTX_set_padding(contexts->encrypt, 0);
    EVP_CIPHER_CTX_set_padding(contexts->decrypt, 0);
    m_contexts = std::move(contexts);
    return true;
}

bool StreamCipher::hasKey() const
{
    return m_contexts != nullptr;
}

std::size_t StreamCipher::encryptPackets(uint8_t *data, std::size_t size)
{
    return run(true, data, size);
}

std::size_t StreamCipher::decryptPackets(uint8_t *data, std::size_t size)
{
    return run(false, data, size);
}

// Returns how many leading bytes were processed. A partial packet at the end stays untouched and
// uncounted, and a cipher failure returns the offset of the packet it happened in.
std::size_t StreamCipher::run(bool encrypt, uint8_t *data, std::size_t size)
{
    if (!m_contexts || !data)
        return 0;
    EVP_CIPHER_CTX *ctx = encrypt ? m_contexts->encrypt : m_contexts->decrypt;
    const std::size_t whole = size - size % kPacketSize;
    for (std::size_t pos = 0; pos < whole; pos += kPacketSize) {
        uint8_t *block = data + pos + kClearHead;
        int outLen = 0;
        // ECB on whole blocks without padding works in place and keeps no state.
        if (EVP_CipherUpdate(ctx, block, &outLen, block, int(kCipherBytes)) != 1
            || outLen != int(kCipherBytes))
            return pos;
    }
    return whole;
}
