#pragma once

#include "UploadDefine.h"

#include <string>
#include <vector>

// Files the upload tests build below a temporary folder: pictures written
// with OpenCV, and a compact text of a job for golden comparisons.
namespace uploadfixtures {

// A picture of `width` × `height` with 3 channels (4 with alpha), in the
// format of the path's extension, or of `format` (".png", ".jpg", ".bmp")
// when given. Creates the folders on the way.
void writePicture(const std::string& path, int width, int height, bool alpha = false,
                  const std::string& format = std::string());
// Any bytes; creates the folders on the way.
void writeBytes(const std::string& path, const std::string& bytes);

// A zip of one deflated entry `name` holding `bytes` whose directory and
// local header declare `declaredSize` unpacked bytes (a zip64 size), as a
// package that lies about its content does. Its check sums are not filled:
// it is listed, never unpacked.
void writeZipDeclaring(const std::string& path, const std::string& name, const std::string& bytes,
                       unsigned long long declaredSize);

// "name illegal/reason kind WxH" plus the marks of every kind.
std::string describe(const _UploadPicInfo_& job);
// Takes every queued job of the upload manager.
std::vector<_UploadPicInfo_> drainJobs();
std::vector<std::string> describeAll(const std::vector<_UploadPicInfo_>& jobs);

} // namespace uploadfixtures
