// OpenCV's picture codecs behind one C entry point. The core loads this
// module on its first picture decode, so that programs which never decode a
// picture do not pay for loading OpenCV and everything it links at start.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <climits>
#include <cstddef>

extern "C" __attribute__((visibility("default"))) int talveroDecodePicture(const char* data, std::size_t size,
                                                                           int* width, int* height, int* channels)
{
    if (data == nullptr || size == 0 || size > std::size_t(INT_MAX) || !width || !height || !channels)
        return 0;
    try {
        const cv::Mat buffer(1, static_cast<int>(size), CV_8UC1, const_cast<char*>(data));
        const cv::Mat picture = cv::imdecode(buffer, cv::IMREAD_UNCHANGED);
        if (picture.empty())
            return 0;
        *width = picture.cols;
        *height = picture.rows;
        *channels = picture.channels();
        return 1;
    } catch (const cv::Exception&) {
        return 0;
    }
}

// The same for a JPEG decoded at an eighth of its size: every coded unit is
// still read and entropy-decoded, so a damaged picture fails as in a full
// decode, but the pixels are reconstructed at 1/64 of the cost. The size
// reported is the reduced one; the picture's own size is in its header.
extern "C" __attribute__((visibility("default"))) int talveroDecodeReducedJpeg(const char* data, std::size_t size,
                                                                               int* width, int* height,
                                                                               int* channels)
{
    if (data == nullptr || size == 0 || size > std::size_t(INT_MAX) || !width || !height || !channels)
        return 0;
    try {
        const cv::Mat buffer(1, static_cast<int>(size), CV_8UC1, const_cast<char*>(data));
        const cv::Mat picture =
            cv::imdecode(buffer, cv::IMREAD_REDUCED_COLOR_8 | cv::IMREAD_IGNORE_ORIENTATION);
        if (picture.empty())
            return 0;
        *width = picture.cols;
        *height = picture.rows;
        *channels = picture.channels();
        return 1;
    } catch (const cv::Exception&) {
        return 0;
    }
}
