#pragma once

#include "TalveroCoreExport.h"

#include <cstddef>
#include <string>

// The checks a local file passes before it is queued for upload: what the
// platform accepts of pictures (type, size, decodable, no alpha, 32 to 4096
// pixels a side) and of videos (".mp4", present). Each gives an
// UploadFailReason and a short English text for the log when the file is
// refused. Self-contained and thread-safe: every call works on its own path.
class TALVEROCORE_EXPORT CUploadFileCheck
{
public:
    // `reason` is set to 0 on entry. `width` and `height` are written once the
    // picture is decoded without alpha, also when its size then fails.
    // `reasonText` is written only on failure.
    static bool judgePicLegal(const std::string& picPath, int& width, int& height, int& reason,
                              std::string& reasonText);
    static bool judgeVideoLegal(const std::string& videoPath, int& reason, std::string& reasonText);

    // The same picture rules over bytes already in memory (no type, path or
    // existence test).
    static bool judgePicBytes(const char* data, std::size_t size, int& width, int& height, int& reason,
                              std::string& reasonText);

    static const long long kMaxPictureBytes = 4LL * 1024 * 1024;
    static const int kMinPictureSide = 32;
    static const int kMaxPictureSide = 4096;
};
