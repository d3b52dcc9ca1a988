/*
 * Converts pictures to and from the enciphered form that clients upload, and finds their
 * dimensions. That form is base64 text around AES-ECB output, which in turn holds a data URL with
 * the picture in base64; encipher() builds these layers and decipher() peels them off.
 * pictureSize() reads only PNG or JPEG headers, and storedPictureSize() applies it to a file that
 * may be plain or enciphered. add() puts a picture into the storage and then into a data set's
 * file list. Failures come back as false or an empty string, without a reason.
 */
#include "FakePictureStore.h"

#include "FakeObjectStorage.h"
#include "FakePlatform.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <memory>
#include <mutex>

namespace {

std::string base64(const std::string& bytes)
{
    // The extra byte is for the terminating NUL that EVP_EncodeBlock writes but does not count: 10
    // bytes need 16 characters plus 1, and the resize below drops it.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

// The platform's keys choose the AES key size by their length.
const EVP_CIPHER* aesEcbFor(const std::string& key)
{
    // Counted in bytes; any other length gives null, which makes encipher() and decipher() return
    // an empty string.
    switch (key.size()) {
    case 16:
        return EVP_aes_128_ecb();
    case 24:
        return EVP_aes_192_ecb();
    case 32:
        return EVP_aes_256_ecb();
    default:
        return nullptr;
    }
}

// Line breaks, which the client's encryptor puts in its output, are skipped.
std::string unbase64(const std::string& wrapped)
{
    std::string text;
    text.reserve(wrapped.size());
    for (char c : wrapped)
        if (!std::isspace(static_cast<unsigned char>(c)))
            text += c;
    // EVP_DecodeBlock writes three bytes for every four characters and fails on a length that is
    // not a multiple of four, hence the whitespace is removed first.
    std::string bytes(3 * (text.size() / 4) + 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&bytes[0]),
                                       reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0)
        return std::string();
    // "TQ==" is reported as 3 bytes; its two padding signs bring that down to 1, the letter M.
    size_t size = static_cast<size_t>(length);
    // The block decoder counts the padding as bytes.
    for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && size > 0; --i)
        --size;
    bytes.resize(size);
    return bytes;
}

} // namespace

std::string FakePictureStore::decipher(const std::string& stored, const std::string& key)
{
    const std::string cipher = unbase64(stored);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
    const EVP_CIPHER* const aes = aesEcbFor(key);
    if (cipher.empty() || !context || !aes)
        return std::string();
    // Decryption may need up to one block more than its input while it runs; 32 spare bytes cover
    // that.
    std::string plain(cipher.size() + 32, '\0');
    int written = 0;
    int last = 0;
    auto* out = reinterpret_cast<unsigned char*>(&plain[0]);
    // ECB takes no IV, hence the null. The final call checks the padding, so a wrong key mostly
    // fails there, and otherwise at the "data:" test below.
    if (EVP_DecryptInit_ex(context.get(), aes, nullptr,
                           reinterpret_cast<const unsigned char*>(key.data()), nullptr) != 1
        || EVP_DecryptUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(cipher.data()),
                             static_cast<int>(cipher.size())) != 1
        || EVP_DecryptFinal_ex(context.get(), out + written, &last) != 1)
        return std::string();
    plain.resize(static_cast<size_t>(written + last));
    // Index of the semicolon; the 8 added below is the length of the marker. In
    // "data:image/png;base64,..." it is 14, so the payload starts at 22.
    const size_t comma = plain.find(";base64,");
    if (plain.compare(0, 5, "data:") != 0 || comma == std::string::npos)
        return std::string();
    return unbase64(plain.substr(comma + 8));
}

bool FakePictureStore::pictureSize(const std::string& bytes, int& width, int& height, std::string& mimeType)
{
    // char may be signed, and a raw 0xFF would then compare as -1 and spoil the shifts.
    const auto byte = [&bytes](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Eight signature bytes, a four-byte length and the IHDR tag come before the big-endian width
    // at 16 and height at 20. Bytes 00 00 02 80 mean 640.
    if (bytes.size() > 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        width = (byte(16) << 24) | (byte(17) << 16) | (byte(18) << 8) | byte(19);
        height = (byte(20) << 24) | (byte(21) << 16) | (byte(22) << 8) | byte(23);
        mimeType = "image/png";
        return width > 0 && height > 0;
    }
    if (bytes.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return false;
    mimeType = "image/jpeg";
    size_t at = 2;
    // The bound covers the furthest read below, at + 8, so a cut-off file ends the loop and
    // returns false.
    while (at + 9 < bytes.size()) {
        if (byte(at) != 0xFF) {
            ++at;
            continue;
        }
        const unsigned char marker = byte(at + 1);
        // A repeated 0xFF is fill, so only one byte is skipped; the other markers here stand alone
        // without a length field and take two.
        if (marker == 0xFF || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += marker == 0xFF ? 1 : 2;
            continue;
        }
        const size_t length = (size_t(byte(at + 2)) << 8) | byte(at + 3);
        // C4, C8 and CC lie within the range of frame markers but carry no picture size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Marker, length and a precision byte take five bytes; height comes before width.
            height = (byte(at + 5) << 8) | byte(at + 6);
            width = (byte(at + 7) << 8) | byte(at + 8);
            return width > 0 && height > 0;
        }
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
        // followed by one at 20.
        at += 2 + length;
    }
    return false;
}

bool FakePictureStore::storedPictureSize(const std::string& path, const std::string& key, int& width, int& height)
{
    constexpr long kMaxBytes = 64L * 1024 * 1024;
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return false;
    std::string bytes;
    char block[65536];
    size_t got = 0;
    while (bytes.size() < size_t(kMaxBytes) && (got = std::fread(block, 1, sizeof block, in)) > 0)
        bytes.append(block, got);
    std::fclose(in);
    std::string mimeType;
    // Plain is tried first. Base64 text cannot start with the first byte of either picture format,
    // so an enciphered file is not mistaken for a plain one.
    return pictureSize(bytes, width, height, mimeType) || pictureSize(decipher(bytes, key), width, height, mimeType);
}

std::string FakePictureStore::encipher(const std::string& bytes, const std::string& key, const std::string& mimeType)
{
    const std::string plain = "data:" + mimeType + ";base64," + base64(bytes);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
    const EVP_CIPHER* const aes = aesEcbFor(key);
    if (!context || !aes)
        return std::string();
    // Padding always adds 1 to 16 bytes, so 32 bytes of text become 48; the spare 32 are enough.
    std::string cipher(plain.size() + 32, '\0');
    int written = 0;
    int last = 0;
    auto* out = reinterpret_cast<unsigned char*>(&cipher[0]);
    if (EVP_EncryptInit_ex(context.get(), aes, nullptr,
                           reinterpret_cast<const unsigned char*>(key.data()), nullptr) != 1
        || EVP_EncryptUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(plain.data()),
                             static_cast<int>(plain.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), out + written, &last) != 1)
        return std::string();
    cipher.resize(static_cast<size_t>(written + last));
    return base64(cipher);
}

// Stores `content` as given, so a caller who wants it enciphered does that first. The storage must
// have been started, or putObject() fails.
bool FakePictureStore::add(FakePlatform& fake, FakeObjectStorage& storage, int dataSetId, FakeFile file,
                           const std::string& content)
{
    if (file.objectKey.empty())
        file.objectKey = "pictures/" + file.id;
    // Called before the lock below, because putObject() locks the mutex of its own fake's state,
    // and a std::mutex cannot be locked twice by one thread.
    if (!storage.putObject(file.objectKey, content))
        return false;
    std::lock_guard<std::mutex> lock(fake.state().mutex);
    FakeDataSet* dataSet = fake.state().records.findDataSet(dataSetId);
    if (!dataSet)
        return false;
    FakeContent::of(fake.state()).dataSets[dataSetId].files.push_back(file);
    return true;
}
