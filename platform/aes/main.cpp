// aes <source> <destination> <key>
//
// Enciphers a picture into the platform's stored form: the data URL
// "data:image/<type>;base64,<Base64 of the bytes>" enciphered with
// AES-128-ECB (PKCS#7) under the 16-byte key, written as Base64 in lines of
// 72 characters, each ended by a line feed. The destination appears only
// complete (written beside it, then renamed), so its existence means
// success. Exit code 0 on success.
//
// The upload threads start this program once per picture, so it links only
// the cipher and streams the picture through fixed buffers: no copy of the
// whole file, and Base64 in whole blocks rather than byte by byte.
#include <crypto++/aes.h>
#include <crypto++/modes.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const std::size_t kBlock = CryptoPP::AES::BLOCKSIZE;
// Input bytes of one 72-character output line.
const std::size_t kLineBytes = 54;
// Source bytes read at a time: a multiple of 3, so only the last read's
// Base64 carries padding.
const std::size_t kReadBytes = 3 * 21846;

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

// Appends the Base64 of `size` bytes ("=" padded) to `out`.
void appendBase64(const unsigned char* data, std::size_t size, std::string& out)
{
    const std::size_t start = out.size();
    out.resize(start + (size + 2) / 3 * 4);
    char* to = &out[start];
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const unsigned value = unsigned(data[i]) << 16 | unsigned(data[i + 1]) << 8 | data[i + 2];
        *to++ = kAlphabet[value >> 18];
        *to++ = kAlphabet[value >> 12 & 63];
        *to++ = kAlphabet[value >> 6 & 63];
        *to++ = kAlphabet[value & 63];
    }
    if (i < size) {
        const unsigned value = unsigned(data[i]) << 16 | (i + 1 < size ? unsigned(data[i + 1]) << 8 : 0u);
        *to++ = kAlphabet[value >> 18];
        *to++ = kAlphabet[value >> 12 & 63];
        *to++ = i + 1 < size ? kAlphabet[value >> 6 & 63] : '=';
        *to++ = '=';
    }
}

// Plain text in, enciphered Base64 lines out to a file.
class Encipherer
{
public:
    Encipherer(const std::string& key, std::FILE* out)
        : m_encryption(reinterpret_cast<const CryptoPP::byte*>(key.data()), key.size()), m_out(out)
    {
    }

    // Enciphers whole blocks of the plain text given so far.
    bool add(const std::string& plain)
    {
        m_plain += plain;
        const std::size_t whole = m_plain.size() / kBlock * kBlock;
        encipher(whole);
        return writeLines(false);
    }

    // Pads the rest (PKCS#7: 1 to 16 bytes, each the pad's length) and
    // writes the last line.
    bool finish()
    {
        const std::size_t pad = kBlock - m_plain.size() % kBlock;
        m_plain.append(pad, char(pad));
        encipher(m_plain.size());
        return writeLines(true);
    }

private:
    void encipher(std::size_t size)
    {
        const std::size_t start = m_cipher.size();
        m_cipher.resize(start + size);
        m_encryption.ProcessData(reinterpret_cast<CryptoPP::byte*>(&m_cipher[start]),
                                 reinterpret_cast<const CryptoPP::byte*>(m_plain.data()), size);
        m_plain.erase(0, size);
    }

    bool writeLines(bool last)
    {
        const std::size_t size = last ? m_cipher.size() : m_cipher.size() / kLineBytes * kLineBytes;
        m_text.clear();
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(m_cipher.data());
        for (std::size_t at = 0; at < size; at += kLineBytes) {
            const std::size_t line = size - at < kLineBytes ? size - at : kLineBytes;
            appendBase64(bytes + at, line, m_text);
            m_text += '\n';
        }
        m_cipher.erase(0, size);
        return std::fwrite(m_text.data(), 1, m_text.size(), m_out) == m_text.size();
    }

    CryptoPP::ECB_Mode<CryptoPP::AES>::Encryption m_encryption;
    std::FILE* m_out;
    std::string m_plain;
    std::string m_cipher;
    std::string m_text;
};

bool encipherFile(std::FILE* in, std::FILE* out, const std::string& head, const std::string& key)
{
    Encipherer encipherer(key, out);
    if (!encipherer.add(head))
        return false;
    std::string buffer(kReadBytes, '\0');
    std::string text;
    for (;;) {
        const std::size_t got = std::fread(&buffer[0], 1, buffer.size(), in);
        if (got < buffer.size() && std::ferror(in))
            return false;
        text.clear();
        appendBase64(reinterpret_cast<const unsigned char*>(buffer.data()), got, text);
        if (!encipherer.add(text))
            return false;
        if (got < buffer.size())
            return encipherer.finish();
    }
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
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in) {
        std::cerr << "aes: cannot read the source file\n";
        return 1;
    }
    const std::string partial = destination + ".part";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        std::cerr << "aes: cannot write the destination\n";
        return 1;
    }
    const bool written = encipherFile(in, out, "data:image/" + mediaType(source) + ";base64,", key);
    std::fclose(in);
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed || std::rename(partial.c_str(), destination.c_str()) != 0) {
        std::remove(partial.c_str());
        std::cerr << "aes: cannot read the source or write the destination\n";
        return 1;
    }
    return 0;
}
