#include "CCryptoText.h"

#include <crypto++/aes.h>
#include <crypto++/base64.h>
#include <crypto++/filters.h>
#include <crypto++/modes.h>

std::string CCryptoText::base64Encode(const std::string& bytes, bool lineBreaks)
{
    std::string encoded;
    CryptoPP::StringSource source(bytes, true,
                                  new CryptoPP::Base64Encoder(new CryptoPP::StringSink(encoded), lineBreaks, 72));
    return encoded;
}

std::string CCryptoText::base64Decode(const std::string& text)
{
    std::string decoded;
    CryptoPP::StringSource source(text, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(decoded)));
    return decoded;
}

bool CCryptoText::aesEcbEncrypt(const std::string& key, const std::string& plain, std::string& cipher,
                                std::string& error)
{
    cipher.clear();
    if (key.size() != CryptoPP::AES::DEFAULT_KEYLENGTH) {
        error = "AES key must be 16 bytes";
        return false;
    }
    try {
        CryptoPP::ECB_Mode<CryptoPP::AES>::Encryption encryption(
            reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size());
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
    if (key.size() != CryptoPP::AES::DEFAULT_KEYLENGTH) {
        error = "AES key must be 16 bytes";
        return false;
    }
    if (cipher.empty() || cipher.size() % CryptoPP::AES::BLOCKSIZE != 0) {
        error = "ciphertext length is not a multiple of the block size";
        return false;
    }
    try {
        CryptoPP::ECB_Mode<CryptoPP::AES>::Decryption decryption(
            reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size());
        CryptoPP::StringSource source(
            cipher, true,
            new CryptoPP::StreamTransformationFilter(decryption, new CryptoPP::StringSink(plain),
                                                     CryptoPP::StreamTransformationFilter::PKCS_PADDING));
        return true;
    } catch (const CryptoPP::Exception& e) {
        plain.clear();
        error = e.what();
        return false;
    }
}
