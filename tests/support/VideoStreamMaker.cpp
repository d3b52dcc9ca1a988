/*
 * Makes test video in two steps. A clip is encoded from ffmpeg's synthetic test source through
 * TestMedia, and a clip can then be run through a Quenlow job whose callback gathers the output in
 * the caller's Stream, noting where key frames begin. Both steps report through a QString that
 * stays empty on success.
 */
#include "VideoStreamMaker.h"

#include "Quenlow.h"
#include "TestMedia.h"

#include <chrono>
#include <cstring>
#include <thread>

QString VideoStreamMaker::makeClip(const QString &clipPath, int width, int height, int fps, int frames,
                                   const QStringList &encoderArgs)
{
    const QString source = QString("testsrc=size=%1x%2:rate=%3").arg(width).arg(height).arg(fps);
    // With -g equal to fps, key frames lie one second apart: 100 frames at 25 fps have them at
    // frames 0, 25, 50 and 75.
    QStringList output{"-frames:v", QString::number(frames), "-c:v", "libx264", "-preset", "ultrafast", "-g",
                       QString::number(fps), "-bf", "0", "-pix_fmt", "yuv420p"};
    // Appended after the fixed options because ffmpeg takes the last value of a repeated option,
    // so a caller can override them.
    output << encoderArgs;
    return TestMedia::make({source}, output, clipPath);
}

namespace {

void collect(QUENLOW_DETAIL_DATA *data, void *user)
{
    auto *stream = static_cast<VideoStreamMaker::Stream *>(user);
    // Noted before the append, while the size still equals the start of this piece: after 1000
    // stored bytes the offset is 1000.
    if (data->nFrameType == QUENLOW_FRAME_VIDEO_KEY)
        stream->keyOffsets.push_back(static_cast<uint32_t>(stream->bytes.size()));
    stream->bytes.append(reinterpret_cast<const char *>(data->pData), static_cast<int>(data->nDataLen));
}

} // namespace

QString VideoStreamMaker::makeStream(const QString &clipPath, const std::string &key, Stream &stream)
{
    // Clears the result of an earlier call, since collect() only appends.
    stream = Stream();
    QUENLOW_CREATE_PARAM param;
    std::memset(&param, 0, sizeof(param));
    param.nTargetType = QUENLOW_TARGET_STREAM;
    uint64_t handle = 0;
    if (QUENLOW_Create(&handle, &param) != QUENLOW_OK)
        return "cannot create the repackaging job";
    QString error;
    int percent = 0;
    // The callback and the key are set before the start. A failure in this chain fills `error`,
    // which skips the polling loop but still reaches the release below.
    if (QUENLOW_RegisterDetailDataCallBack(handle, &collect, &stream) != QUENLOW_OK)
        error = "cannot register the callback";
    else if (!key.empty()
             && QUENLOW_SetEncryptKey(handle, 1, key.c_str(), static_cast<int>(key.size() * 8)) != QUENLOW_OK)
        error = "key refused";
    else if (QUENLOW_Start(handle, clipPath.toUtf8().constData(), nullptr) != QUENLOW_OK)
        error = "cannot start the repackaging";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (error.isEmpty() && percent < 100) {
        if (QUENLOW_GetTransPercent(handle, &percent) != QUENLOW_OK)
            error = "repackaging failed";
        else if (std::chrono::steady_clock::now() > end)
            error = "repackaging did not finish";
        else if (percent < 100)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Reached on each path once the job exists, so a failed or timed-out run gives its handle back
    // too.
    QUENLOW_Release(handle);
    return error;
}
