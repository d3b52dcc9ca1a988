// aes <source> <destination> <key>
//
// Enciphers a picture into the platform's stored form: the data URL
// "data:image/<type>;base64,<Base64 of the bytes>" enciphered with
// AES-128-ECB (PKCS#7) under the 16-byte key, written as Base64 in lines of
// 72 characters. The destination appears only complete (written beside it,
// then renamed), so its existence means success. Exit code 0 on success.
//
// The upload threads start this program once per picture, so it links only
// the cipher library (a start costs a few milliseconds, not the loading of
// the whole core) and streams the file through small buffers instead of
// holding four growing copies of it.
#include <crypto++/aes.h>
#include <crypto++/base64.h>
#include <crypto++/files.h>
#include <crypto++/filters.h>
#include <crypto++/modes.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

namespace {

std::string lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// "jpg" and "jpeg" are both "jpeg" in a data URL; no extension is a JPEG.
std::string mediaType(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "jpeg";
    const std::string extension = lowered(path.substr(dot + 1));
    return extension == "jpg" || extension.empty() ? std::string("jpeg") : extension;
}

int failed(const std::string& partial, const std::string& why)
{
    std::remove(partial.c_str());
    std::cerr << "aes: " << why << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: aes <source> <destination> <key>\n";
        return 2;
    }
    const std::string source = argv[1];
    const std::string destination = argv[2];
    const std::string key = argv[3];
    if (key.size() != CryptoPP::AES::DEFAULT_KEYLENGTH) {
        std::cerr << "aes: the key must be 16 bytes\n";
        return 1;
    }
    if (!std::ifstream(source, std::ios::binary)) {
        std::cerr << "aes: cannot read the source file\n";
        return 1;
    }

    const std::string partial = destination + ".part";
    try {
        CryptoPP::ECB_Mode<CryptoPP::AES>::Encryption encryption(
            reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size());
        // Bytes -> Base64 -> (after the data URL's head) cipher -> Base64 lines -> file.
        CryptoPP::StreamTransformationFilter cipher(
            encryption, new CryptoPP::Base64Encoder(new CryptoPP::FileSink(partial.c_str(), true), true, 72),
            CryptoPP::StreamTransformationFilter::PKCS_PADDING);
        const std::string head = "data:image/" + mediaType(source) + ";base64,";
        cipher.Put(reinterpret_cast<const CryptoPP::byte*>(head.data()), head.size());
        // The source's end must not end the cipher's message: that is
        // ended once, below, so the padding comes exactly once.
        CryptoPP::FileSource(source.c_str(), true,
                             new CryptoPP::Base64Encoder(
                                 new CryptoPP::Redirector(cipher, CryptoPP::Redirector::DATA_ONLY), false));
        cipher.MessageEnd();
    } catch (const CryptoPP::Exception& e) {
        return failed(partial, e.what());
    }
    if (std::rename(partial.c_str(), destination.c_str()) != 0)
        return failed(partial, "cannot write the destination");
    return 0;
}
