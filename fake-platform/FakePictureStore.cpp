#include "FakePictureStore.h"

#include "FakeObjectStorage.h"
#include "FakePlatform.h"

#include <openssl/evp.h>

#include <memory>
#include <mutex>

namespace {

std::string base64(const std::string& bytes)
{
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

} // namespace

std::string FakePictureStore::encipher(const std::string& bytes, const std::string& key, const std::string& mimeType)
{
    const std::string plain = "data:" + mimeType + ";base64," + base64(bytes);
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
    if (!context || key.size() < 16)
        return std::string();
    std::string cipher(plain.size() + 32, '\0');
    int written = 0;
    int last = 0;
    auto* out = reinterpret_cast<unsigned char*>(&cipher[0]);
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr,
                           reinterpret_cast<const unsigned char*>(key.data()), nullptr) != 1
        || EVP_EncryptUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char*>(plain.data()),
                             static_cast<int>(plain.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), out + written, &last) != 1)
        return std::string();
    cipher.resize(static_cast<size_t>(written + last));
    return base64(cipher);
}

bool FakePictureStore::add(FakePlatform& fake, FakeObjectStorage& storage, int dataSetId, FakeFile file,
                           const std::string& content)
{
    if (file.objectKey.empty())
        file.objectKey = "pictures/" + file.id;
    if (!storage.putObject(file.objectKey, content))
        return false;
    std::lock_guard<std::mutex> lock(fake.state().mutex);
    FakeDataSet* dataSet = fake.state().records.findDataSet(dataSetId);
    if (!dataSet)
        return false;
    FakeContent::of(fake.state()).dataSets[dataSetId].files.push_back(file);
    ++dataSet->fileNum;
    return true;
}
