#include "CPictureDecoder.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <fstream>
#include <iterator>

bool CPictureDecoder::decode(const std::string& bytes, Info* info)
{
    if (bytes.empty())
        return false;
    try {
        const cv::Mat input(1, static_cast<int>(bytes.size()), CV_8UC1, const_cast<char*>(bytes.data()));
        const cv::Mat picture = cv::imdecode(input, cv::IMREAD_UNCHANGED);
        if (picture.empty())
            return false;
        if (info) {
            info->width = picture.cols;
            info->height = picture.rows;
            info->hasAlpha = picture.channels() == 4;
        }
        return true;
    } catch (const cv::Exception&) {
        return false;
    }
}

bool CPictureDecoder::decodeFile(const std::string& path, Info* info)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decode(bytes, info);
}
