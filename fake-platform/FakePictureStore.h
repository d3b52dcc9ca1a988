#pragma once

#include "FakeContent.h"

#include <string>

class FakePlatform;
class FakeObjectStorage;

// Pictures of fake data sets kept as the platform keeps them: the Base64 of
// the AES-ECB cipher (PKCS#7 padding, the file's own key, whose 16, 24 or 32
// characters choose AES-128, -192 or -256) of a data URL that holds the
// picture's bytes in Base64.
class FakePictureStore
{
public:
    // The stored text for `bytes` under `key` (16, 24 or 32 characters);
    // empty for a key of another length.
    static std::string encipher(const std::string& bytes, const std::string& key,
                                const std::string& mimeType = "image/jpeg");

    // The picture bytes of a stored text (the reverse of encipher); empty
    // when it is not one.
    static std::string decipher(const std::string& stored, const std::string& key);

    // Width and height from a JPEG's frame header or a PNG's header chunk,
    // and the picture's MIME type; false for anything else.
    static bool pictureSize(const std::string& bytes, int& width, int& height, std::string& mimeType);

    // The size of a stored picture file: the picture itself, or its stored
    // text under `key`. False when the file holds neither.
    static bool storedPictureSize(const std::string& path, const std::string& key, int& width, int& height);

    // Stores `content` as the object `file.objectKey` (a key of
    // "pictures/<file id>" when empty) and appends `file` to the data set's
    // files. The content goes as it is: encipher it first for a real picture.
    static bool add(FakePlatform& fake, FakeObjectStorage& storage, int dataSetId, FakeFile file,
                    const std::string& content);
};
