#include "PollWait.h"
#include "TestMedia.h"
#include "Ulvorn.h"
#include "Zentrav.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The last frame of a video as packed I420, with its size; empty when none
// could be decoded.
struct LastFrame
{
    std::vector<uint8_t> i420;
    uint32_t width = 0;
    uint32_t height = 0;
    int frames = 0;
};

LastFrame lastFrameOf(const QString &path)
{
    LastFrame last;
    void *handle = nullptr;
    if (!QZV_STD_CreateHandleByFilePath(0x200000, QFile::encodeName(path).constData(), &handle))
        return last;
    QZV_STD_FRAME_INFO frame;
    std::memset(&frame, 0, sizeof(frame));
    while (QZV_STD_GetOneFrame(handle, &frame)) {
        last.i420.assign(frame.pData, frame.pData + frame.nDataLen);
        last.width = frame.nWidth;
        last.height = frame.nHeight;
        ++last.frames;
        std::memset(&frame, 0, sizeof(frame));
    }
    QZV_STD_DestroyHandle(handle);
    return last;
}

// Whether all `count` samples from `at` lie within `slack` of `value`.
bool near(const uint8_t *at, std::size_t count, int value, int slack)
{
    for (std::size_t i = 0; i < count; ++i)
        if (std::abs(int(at[i]) - value) > slack)
            return false;
    return true;
}

} // namespace

// A stream whose pictures shrink on the way (blue 64x48, then red 16x16, as
// joined transport streams give) is converted at the first picture's size;
// every frame is scaled from its own size, so the last frame of the target is
// the red picture over the whole 64x48, not the blue one partly overwritten
// by a 16x16 frame read as if it were 64x48.
TEST(ZentravConversion, AStreamWhosePicturesShrinkIsScaledFrameByFrame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = dir.filePath("first.ts");
    const QString second = dir.filePath("second.ts");
    QString error = TestMedia::make({"color=c=blue:size=64x48:rate=25:d=0.4"},
                                    {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}, first);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    error = TestMedia::make({"color=c=red:size=16x16:rate=25:d=0.4"},
                            {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-output_ts_offset",
                             "0.4"},
                            second);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const QString joined = dir.filePath("joined.ts");
    {
        QFile out(joined);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(TestMedia::readFile(first));
        out.write(TestMedia::readFile(second));
    }

    ZENTRAV_HANDLE handle = ZENTRAV_CreateHandle();
    ASSERT_NE(handle, nullptr);
    ZENTRAV_MEDIA_INFO target;
    std::memset(&target, 0, sizeof(target));
    target.nSystemFormat = ZENTRAV_FORMAT_MP4;
    target.nVideoCodec = ZENTRAV_CODEC_V_H264;
    ASSERT_EQ(ZENTRAV_SetTargetMediaInfo(handle, &target), int(ZENTRAV_OK));
    const QString converted = dir.filePath("converted.mp4");
    ASSERT_EQ(ZENTRAV_Start(handle, QFile::encodeName(joined).constData(), QFile::encodeName(converted).constData()),
              int(ZENTRAV_OK));
    float progress = 0;
    int state = int(ZENTRAV_OK);
    EXPECT_TRUE(waitUntil([&] {
        state = ZENTRAV_GetProgress(handle, &progress);
        return state != int(ZENTRAV_OK) || progress >= 1.0f;
    }));
    EXPECT_EQ(state, int(ZENTRAV_OK));
    EXPECT_EQ(ZENTRAV_Stop(handle), int(ZENTRAV_OK));
    ZENTRAV_DestroyHandle(handle);

    const LastFrame last = lastFrameOf(converted);
    EXPECT_GT(last.frames, 10) << "frames of the second picture too";
    ASSERT_EQ(last.width, 64u);
    ASSERT_EQ(last.height, 48u);
    ASSERT_EQ(last.i420.size(), 64u * 48u * 3u / 2u);
    // Red in the video range: Y 81, U 90, V 240, within what two lossy
    // encodings give.
    EXPECT_TRUE(near(last.i420.data(), 64 * 48, 81, 10));
    EXPECT_TRUE(near(last.i420.data() + 64 * 48, 32 * 24, 90, 10));
    EXPECT_TRUE(near(last.i420.data() + 64 * 48 + 32 * 24, 32 * 24, 240, 10));
}
