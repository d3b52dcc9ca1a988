// aes <source> <destination> <key>
//
// Enciphers a picture into the platform's stored form: the data URL
// "data:image/<type>;base64,<Base64 of the bytes>" enciphered with
// AES-128-ECB (PKCS#7) under the 16-byte key, written as Base64 in lines of
// 72 characters. The destination appears only complete (written beside it,
// then renamed), so its existence means success. Exit code 0 on success.
#include "common/CCryptoText.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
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

    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::cerr << "aes: cannot read the source file\n";
        return 1;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string plain =
        "data:image/" + mediaType(source) + ";base64," + CCryptoText::base64Encode(bytes, false);
    std::string cipher;
    std::string error;
    if (!CCryptoText::aesEcbEncrypt(key, plain, cipher, error)) {
        std::cerr << "aes: " << error << "\n";
        return 1;
    }
    const std::string partial = destination + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        const std::string text = CCryptoText::base64Encode(cipher, true);
        out.write(text.data(), std::streamsize(text.size()));
        if (!out.flush()) {
            std::remove(partial.c_str());
            std::cerr << "aes: cannot write the destination\n";
            return 1;
        }
    }
    if (std::rename(partial.c_str(), destination.c_str()) != 0) {
        std::remove(partial.c_str());
        std::cerr << "aes: cannot write the destination\n";
        return 1;
    }
    return 0;
}
