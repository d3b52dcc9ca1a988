#include "CUploadFileCheck.h"

#include "UploadDefine.h"
#include "common/CPictureDecoder.h"
#include "common/CPictureSize.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace {

const char kTextType[] = "pic type error";
const char kTextMissing[] = "is not exist";
const char kTextCharacter[] = "file name contain $ or % or &";
const char kTextRead[] = "read failed";
const char kTextTooLarge[] = "size is over 4M";
const char kTextResolution[] = "px is over not between 32*32 and 4096*4096";
const char kTextAlpha[] = "image.load failed: the picture has an alpha channel";

// Only the extension test ignores case: the file system here does not, so
// existence and opening use the path as given.
bool endsWithIgnoringCase(const std::string& text, const char* suffix)
{
    const std::string tail(suffix);
    if (text.size() < tail.size())
        return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = text[text.size() - tail.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != tail[i])
            return false;
    }
    return true;
}

bool hasReservedCharacter(const std::string& path)
{
    return path.find('$') != std::string::npos || path.find('%') != std::string::npos
           || path.find('&') != std::string::npos;
}

bool fail(int& reason, std::string& reasonText, int code, const char* text)
{
    reason = code;
    reasonText = text;
    return false;
}

bool existsAsFile(const QString& path)
{
    return QFileInfo::exists(path);
}

} // namespace

bool CUploadFileCheck::judgePicLegal(const std::string& picPath, int& width, int& height, int& reason,
                                     std::string& reasonText)
{
    reason = UPLOAD_FAIL_NONE;
    if (!endsWithIgnoringCase(picPath, ".jpg") && !endsWithIgnoringCase(picPath, ".jpeg")
        && !endsWithIgnoringCase(picPath, ".png") && !endsWithIgnoringCase(picPath, ".bmp"))
        return fail(reason, reasonText, UPLOAD_FAIL_PIC_TYPE, kTextType);
    const QString path = QString::fromStdString(picPath);
    if (!existsAsFile(path))
        return fail(reason, reasonText, UPLOAD_FAIL_PIC_NOT_EXIST, kTextMissing);
    if (hasReservedCharacter(picPath))
        return fail(reason, reasonText, UPLOAD_FAIL_PATH_CHARACTER, kTextCharacter);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(reason, reasonText, UPLOAD_FAIL_PIC_READ, kTextRead);
    const qint64 seenSize = file.size();
    if (seenSize > kMaxPictureBytes)
        return fail(reason, reasonText, UPLOAD_FAIL_PIC_TOO_LARGE, kTextTooLarge);
    // Read what the size test saw plus one byte, so that a small picture does
    // not cost a buffer of the whole limit; a file that grew since the test is
    // read on, at most one byte beyond the limit, and refused the same way.
    QByteArray bytes = file.read(seenSize + 1);
    if (bytes.size() > seenSize && bytes.size() <= kMaxPictureBytes)
        bytes += file.read(kMaxPictureBytes + 1 - bytes.size());
    file.close();
    if (bytes.size() > kMaxPictureBytes)
        return fail(reason, reasonText, UPLOAD_FAIL_PIC_TOO_LARGE, kTextTooLarge);
    return judgePicBytes(bytes.constData(), std::size_t(bytes.size()), width, height, reason, reasonText);
}

bool CUploadFileCheck::judgePicBytes(const char* data, std::size_t size, int& width, int& height, int& reason,
                                     std::string& reasonText)
{
    reason = UPLOAD_FAIL_NONE;
    if (size > std::size_t(kMaxPictureBytes))
        return fail(reason, reasonText, UPLOAD_FAIL_PIC_TOO_LARGE, kTextTooLarge);
    // A few kilobytes can declare an enormous picture; refuse it by its
    // header before decoding a single pixel.
    int declaredWidth = 0;
    int declaredHeight = 0;
    if (CPictureSize::fromBytes(data, size, declaredWidth, declaredHeight)
        && (declaredWidth > 4 * kMaxPictureSide || declaredHeight > 4 * kMaxPictureSide))
        return fail(reason, reasonText, UPLOAD_FAIL_PIC_RESOLUTION, kTextResolution);
    CPictureDecoder::Info info;
    if (!CPictureDecoder::check(data, size, info)) {
        // More pixels than the decoder takes means a side far over the
        // limit: a size fault, not an unreadable picture.
        if (info.overPixelLimit) {
            width = info.width;
            height = info.height;
            return fail(reason, reasonText, UPLOAD_FAIL_PIC_RESOLUTION, kTextResolution);
        }
        return fail(reason, reasonText, UPLOAD_FAIL_PIC_READ, kTextRead);
    }
    if (info.hasAlpha)
        return fail(reason, reasonText, UPLOAD_FAIL_PIC_ALPHA, kTextAlpha);
    width = info.width;
    height = info.height;
    if (width < kMinPictureSide || width > kMaxPictureSide || height < kMinPictureSide || height > kMaxPictureSide)
        return fail(reason, reasonText, UPLOAD_FAIL_PIC_RESOLUTION, kTextResolution);
    return true;
}

bool CUploadFileCheck::judgeVideoLegal(const std::string& videoPath, int& reason, std::string& reasonText)
{
    reason = UPLOAD_FAIL_NONE;
    if (!endsWithIgnoringCase(videoPath, ".mp4"))
        return fail(reason, reasonText, UPLOAD_FAIL_VIDEO_TYPE, kTextType);
    if (!existsAsFile(QString::fromStdString(videoPath)))
        return fail(reason, reasonText, UPLOAD_FAIL_VIDEO_NOT_EXIST, kTextMissing);
    if (hasReservedCharacter(videoPath))
        return fail(reason, reasonText, UPLOAD_FAIL_PATH_CHARACTER, kTextCharacter);
    return true;
}
