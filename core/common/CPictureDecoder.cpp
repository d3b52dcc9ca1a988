#include "CPictureDecoder.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <climits>

namespace {

// Nothing the platform accepts comes near this; callers that fear a
// decompression bomb read the header size first (CPictureSize).
const double kMaxPixels = 64.0 * 1024 * 1024;

} // namespace

bool CPictureDecoder::decode(const char* data, std::size_t size, Info& info)
{
    if (data == nullptr || size == 0 || size > std::size_t(INT_MAX))
        return false;
    try {
        const cv::Mat buffer(1, static_cast<int>(size), CV_8UC1, const_cast<char*>(data));
        const cv::Mat picture = cv::imdecode(buffer, cv::IMREAD_UNCHANGED);
        if (picture.empty())
            return false;
        if (double(picture.cols) * double(picture.rows) > kMaxPixels)
            return false;
        info.width = picture.cols;
        info.height = picture.rows;
        info.hasAlpha = picture.channels() == 2 || picture.channels() == 4;
        return true;
    } catch (const cv::Exception&) {
        return false;
    }
}
