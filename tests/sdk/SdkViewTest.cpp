// Pictures in window 0, media information and the view calls that need a
// player.

#include "SdkCanvas.h"
#include "SdkTestHelpers.h"
#include "StreamHeader.h"
#include "TestMedia.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstring>
#include <string>

namespace {

// Makes no media up front; each test writes the files it needs through the helpers into a folder
// of its own.
class SdkViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(sdk.handle, nullptr);
        ASSERT_TRUE(folder.isValid());
        canvas.handle = sdk.handle;
    }

    std::string Path(const char* name) const { return (folder.path() + QLatin1Char('/') + name).toStdString(); }

    // The format argument, not the name, decides the encoding, so a PNG can be stored as
    // photo.jpg. The single colour lets a test check one pixel for the whole picture.
    std::string Picture(const char* name, const char* format, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(10, 200, 30));
        const std::string path = Path(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path), format));
        return path;
    }

    // Writes the bytes as they are; an empty array gives an empty file. The QFile closes when the
    // function is left, so the data is flushed before the caller uses the path.
    std::string File(const char* name, const QByteArray& bytes)
    {
        const std::string path = Path(name);
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    ScopedHandle sdk;
    QTemporaryDir folder;
    SdkCanvas canvas{QSize(400, 300)};
};

} // namespace

TEST_F(SdkViewTest, APictureIsShownInWindowZeroWithoutAPlayer)
{
    const std::string png = Picture("shown.png", "PNG", QSize(200, 150));
    QWidget* widgets[] = {&canvas};
    ASSERT_EQ(MRK_Draw_Set_Widget(sdk.handle, 1, widgets), 0);
    ASSERT_EQ(MRK_View_Play(sdk.handle, png.c_str(), nullptr), 0);
    const QImage shot = canvas.grab().toImage();
    // The 200x150 picture has the proportions of the 400x300 canvas, and the point checked is the
    // canvas centre, away from any edge. PNG keeps colours exactly, so the comparison needs no
    // tolerance.
    EXPECT_EQ(QColor(shot.pixel(200, 150)), QColor(10, 200, 30));
    // Nothing plays, so editing stays allowed and the player calls have no player.
    EXPECT_EQ(MRK_Draw_Delete(sdk.handle, 0), 0);
    EXPECT_EQ(MRK_View_Pause(sdk.handle, 1), MRK_ERR_ORDER);
    MRK_PLAY_POSITION position{};
    EXPECT_EQ(MRK_View_GetPlayPosition(sdk.handle, &position), MRK_ERR_ORDER);
    // Stop is accepted even with no player, unlike Pause and the position query.
    EXPECT_EQ(MRK_View_Stop(sdk.handle), 0);
}

TEST_F(SdkViewTest, MediaInformationOfFiles)
{
    struct Case
    {
        const char* what;
        std::string path;
        int result;
        int systemFormat;
    };
    // The content decides, not the name: the PNG called photo.jpg must give 0x2003 and not the
    // 0x2001 of the JPEG. Text and an empty file are refused.
    const Case cases[] = {
        {"PNG named .jpg", Picture("photo.jpg", "PNG", QSize(64, 48)), 0, 0x2003},
        {"BMP", Picture("a.bmp", "BMP", QSize(64, 48)), 0, 0x2002},
        {"JPEG", Picture("b.jpeg", "JPEG", QSize(64, 48)), 0, 0x2001},
        {"text", File("notes.txt", "not a picture"), MRK_ERR_RESOURCE, 0},
        {"empty", File("empty.png", QByteArray()), MRK_ERR_RESOURCE, 0},
    };
    for (const Case& c : cases) {
        InfoSeen seen;
        MRK_MEDIA_INFO_REQ request{c.path.c_str(), 1, 0, &CollectInfo, reinterpret_cast<unsigned long long>(&seen)};
        EXPECT_EQ(MRK_Edit_GetSourceMediaInfor(sdk.handle, &request), c.result) << c.what;
        // The callback has run before the call returned, or not at all.
        EXPECT_EQ(seen.calls, c.result == 0 ? 1 : 0) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(seen.info.systemFormat, c.systemFormat) << c.what;
            EXPECT_EQ(seen.info.videoCount, 1u) << c.what;
            EXPECT_EQ(seen.info.video[0].codec, 4) << c.what;
            EXPECT_EQ(seen.info.video[0].width, 64) << c.what;
            EXPECT_EQ(seen.info.video[0].height, 48) << c.what;
        }
    }
    EXPECT_EQ(MRK_Edit_GetSourceMediaInfor(sdk.handle, nullptr), MRK_ERR_PARAM);
    float progress = 0.0f;
    // Kind 4 answers 1.0 once the inquiries are done, and as progress starts at 0 the value must
    // come from the call. Kind 5 is refused.
    EXPECT_EQ(MRK_Edit_GetPercent(sdk.handle, 4, &progress), 0);
    EXPECT_EQ(progress, 1.0f);
    EXPECT_EQ(MRK_Edit_GetPercent(sdk.handle, 5, &progress), MRK_ERR_PARAM);
    EXPECT_EQ(MRK_Edit_GetPercent(sdk.handle, 4, nullptr), MRK_ERR_PARAM);
}

TEST_F(SdkViewTest, StreamInputAndEncodingChecks)
{
    const char bytes[4] = {1, 2, 3, 4};
    EXPECT_EQ(MRK_View_InputData(sdk.handle, bytes, 4, 0), MRK_ERR_NOT_SUPPORTED);
    // Type 0 is refused just above, so MRK_ERR_PARAM here shows that the null pointer is found
    // before the type is judged.
    EXPECT_EQ(MRK_View_InputData(sdk.handle, nullptr, 4, 0), MRK_ERR_PARAM);

    MRK_SOURCE_ENCODE_INFO encode{};
    encode.encoding = 0x7000;
    encode.bitsPerSample = 16;
    encode.sampleRate = 16000;
    // The encoding settles the answer first: 0x7000 is not supported at all, while 0x7001 is known
    // and then fails with two channels and passes with one.
    EXPECT_EQ(MRK_View_SetSourceEncodeInfor(sdk.handle, encode), MRK_ERR_NOT_SUPPORTED);
    encode.encoding = 0x7001;
    encode.channels = 2;
    EXPECT_EQ(MRK_View_SetSourceEncodeInfor(sdk.handle, encode), MRK_ERR_PARAM);
    encode.channels = 1;
    EXPECT_EQ(MRK_View_SetSourceEncodeInfor(sdk.handle, encode), 0);

    EXPECT_EQ(MRK_View_SetDataCallBack(sdk.handle, 3, nullptr, nullptr), MRK_ERR_PARAM);
    EXPECT_EQ(MRK_View_SetDataCallBack(sdk.handle, 2, nullptr, nullptr), 0);
    // A decoded-data callback excludes the drawing windows.
    const auto callback = [](const MRK_FRAME_DATA*, void*) {};
    EXPECT_EQ(MRK_View_SetDataCallBack(sdk.handle, 2, callback, nullptr), 0);
    QWidget* widgets[] = {&canvas};
    EXPECT_EQ(MRK_Draw_Set_Widget(sdk.handle, 1, widgets), MRK_ERR_ORDER);
    // Setting type 1 replaces the type 2 callback, and with it goes the ban on drawing windows, so
    // the same call now succeeds.
    EXPECT_EQ(MRK_View_SetDataCallBack(sdk.handle, 1, callback, nullptr), 0);
    EXPECT_EQ(MRK_Draw_Set_Widget(sdk.handle, 1, widgets), 0);
}

TEST_F(SdkViewTest, EditJobsAreRefusedAfterTheirArgumentChecks)
{
    MRK_CLIP_PARAM clip{};
    MRK_EDIT_PARAM edit{};
    EXPECT_EQ(MRK_Edit_Clip(sdk.handle, &clip, &edit, "out"), MRK_ERR_PARAM);
    clip.srcPath = "in.ps";
    // Only srcPath has changed since the call above, so the arguments are checked before the job
    // itself is refused. The test makes no in.ps for this.
    EXPECT_EQ(MRK_Edit_Clip(sdk.handle, &clip, &edit, "out"), MRK_ERR_NOT_SUPPORTED);
    MRK_MERGE_LIST list{};
    EXPECT_EQ(MRK_Edit_Merger(sdk.handle, &list, nullptr, "out"), MRK_ERR_PARAM);
    // With edit given the call still fails, so the empty list alone is enough for the refusal.
    EXPECT_EQ(MRK_Edit_Merger(sdk.handle, &list, &edit, "out"), MRK_ERR_PARAM);
    MRK_SLICE_CLIP_PARAM slice{};
    EXPECT_EQ(MRK_Edit_FastClipSlice(sdk.handle, "in.ps", "out", &slice), MRK_ERR_NOT_SUPPORTED);
    MRK_TRANS_SOURCE source{"in.ps", nullptr};
    EXPECT_EQ(MRK_Edit_TransFormat(sdk.handle, &source, &edit, 0, "out"), MRK_ERR_NOT_SUPPORTED);
}

TEST_F(SdkViewTest, MediaFilesAreInspectedBeforeModeOneReturns)
{
    const QString mp4 = QString::fromStdString(Path("clip.mp4"));
    ASSERT_EQ(TestMedia::makeStandardClip(mp4), QString());
    const QString wav = QString::fromStdString(Path("tone.wav"));
    ASSERT_EQ(TestMedia::make({"sine=frequency=440:sample_rate=16000"}, {"-t", "1", "-c:a", "pcm_s16le"}, wav),
              QString());
    // A clear stream of the repackager: its header, then a transport stream.
    const QString ts = QString::fromStdString(Path("body.ts"));
    ASSERT_EQ(TestMedia::make({"testsrc=size=320x240:rate=25"},
                              {"-t", "2", "-c:v", "libx264", "-preset", "ultrafast", "-g", "25", "-bf", "0", "-f",
                               "mpegts"},
                              ts),
              QString());
    StreamHeader header;
    header.videoCodec = 0x100;
    header.width = 320;
    header.height = 240;
    const auto headerBytes = header.serialize();
    // The name ends in .mp4 although the bytes are a header and a transport stream. The row below
    // expects another mediaKind and systemFormat than for the MP4, so the content must be what
    // counts.
    const std::string stream = File("stream.mp4", QByteArray(reinterpret_cast<const char*>(headerBytes.data()),
                                                             int(headerBytes.size()))
                                                      + TestMedia::readFile(ts));

    struct Case
    {
        const char* what;
        std::string path;
        int mediaKind;
        int systemFormat;
        unsigned videoCount;
        int frameCount;
        int width;
        unsigned indexEntries;
    };
    // Both videos hold 50 frames with a key frame every 25, which makes two index entries. The
    // sound file has neither frames nor index and takes the audio branch below.
    const Case cases[] = {
        {"MP4", mp4.toStdString(), 0, 0x3001, 1, 50, 640, 2},
        {"WAV", wav.toStdString(), 0, 0x1001, 0, 0, 0, 0},
        {"clear stream", stream, 1, 2, 1, 50, 320, 2},
    };
    for (const Case& c : cases) {
        InfoSeen seen;
        MRK_MEDIA_INFO_REQ request{c.path.c_str(), 1, 0, &CollectInfo, reinterpret_cast<unsigned long long>(&seen)};
        ASSERT_EQ(MRK_Edit_GetSourceMediaInfor(sdk.handle, &request), 0) << c.what;
        ASSERT_EQ(seen.calls, 1) << c.what;
        const MRK_MEDIA_INFO& info = seen.info;
        EXPECT_EQ(info.mediaKind, c.mediaKind) << c.what;
        EXPECT_EQ(info.systemFormat, c.systemFormat) << c.what;
        EXPECT_EQ(info.videoCount, c.videoCount) << c.what;
        EXPECT_EQ(info.frameCount, c.frameCount) << c.what;
        // An index entry takes 48 bytes, so two entries make 96 and none makes 0.
        EXPECT_EQ(info.indexLength, c.indexEntries * 48) << c.what;
        if (c.videoCount) {
            EXPECT_EQ(info.video[0].codec, 0x100) << c.what;
            EXPECT_EQ(info.video[0].width, c.width) << c.what;
            EXPECT_NEAR(info.video[0].frameRate, 25.0f, 0.01f) << c.what;
            EXPECT_EQ(info.fileTime, 2) << c.what;
            // Asserted, not just expected, since the lines below read through the pointer.
            ASSERT_NE(info.indexTable, nullptr) << c.what;
            // Key frames every 25 frames, the first at frame 0.
            const unsigned char* entries = static_cast<const unsigned char*>(info.indexTable);
            unsigned int frameNo = 0;
            // Skips the first entry of 48 bytes and reads the frame number 12 bytes into the
            // second, at byte 60. memcpy works whatever the alignment of the table.
            std::memcpy(&frameNo, entries + 48 + 12, 4);
            EXPECT_EQ(frameNo, 25u) << c.what;
        } else {
            EXPECT_EQ(info.audioCount, 1u) << c.what;
            EXPECT_EQ(info.audio[0].sampleRate, 16000) << c.what;
        }
    }
    float progress = 0.0f;
    EXPECT_EQ(MRK_Edit_GetPercent(sdk.handle, 4, &progress), 0);
    EXPECT_EQ(progress, 1.0f);
}
