// Feeds arbitrary bytes to the picture header reader and the picture
// checks of the upload: whatever a picture file holds, its size must be read
// or refused without reading past the bytes or sizing anything by it.

#include "common/CPictureSize.h"
#include "upload/CUploadFileCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader must not look past `size`: hand it a copy of exactly that length.
    std::string bytes(reinterpret_cast<const char*>(data), size);
    bytes.shrink_to_fit();
    int width = 0;
    int height = 0;
    CPictureSize::fromBytes(bytes.data(), bytes.size(), width, height);

    int reason = 0;
    std::string reasonText;
    CUploadFileCheck::judgePicBytes(bytes.data(), bytes.size(), width, height, reason, reasonText);
    return 0;
}
