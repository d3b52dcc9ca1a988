// Format conversion: decoding a stream file into raw frames, other
// recorders' files through their player library (a stand-in built for the
// tests), and how failures reach the run-time callback.

#include "CThirdCommTransform.h"
#include "SdkCanvas.h"
#include "SdkTestHelpers.h"
#include "StreamHeader.h"
#include "TestMedia.h"
#include "WaveTestFiles.h"

#include <gtest/gtest.h>

#include <QDir>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace {

// Runs format conversions through an SDK handle and, in the last test, through CThirdCommTransform
// directly. An accepted conversion goes on after the call returns, so a test starts it, polls its
// progress up to 1.0 and only then reads the target file. Failures show in two ways: a request
// refused at once gives an error code and no report, while one that fails after being accepted
// arrives through the run-time callback. The callback stores its reports under a lock, which the
// test reading their details takes too.
struct Reports
{
    std::mutex lock;
    int count = 0;
    MRK_RUNTIME_INFO last{};
    std::string path;
};

void OnConvertReport(MRK_RUNTIME_INFO* info, void* user)
{
    Reports* reports = static_cast<Reports*>(user);
    std::lock_guard<std::mutex> held(reports->lock);
    ++reports->count;
    reports->last = *info;
    // Copying the structure copies only its path pointer, so the text is kept in a string of its
    // own; a null path becomes an empty one.
    reports->path = info->path ? info->path : "";
}

class SdkTransFormatTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(sdk.handle, nullptr);
        ASSERT_EQ(MRK_Syst_SetRunTimeInfoCB(sdk.handle, &OnConvertReport, &reports), 0);
    }

    // Polls the conversion to its end (at most 30 s).
    float WaitForConversion()
    {
        float percent = 0.0f;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // Polling stops at 1.0, at the first error code or at the deadline. The last value read is
        // returned, so a timeout or an early error shows up as less than 1.0 in the caller's
        // check.
        while (MRK_Edit_GetPercent(sdk.handle, 1, &percent) == 0 && percent < 1.0f
               && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return percent;
    }

    std::string Stream(const char* name, int seconds)
    {
        const QString ts = QString::fromStdString(folder.Path("body.ts"));
        // EXPECT is used because ASSERT returns without a value and does not compile in a function
        // that returns a string. A failed encode is recorded and the test carries on.
        EXPECT_EQ(TestMedia::make({"testsrc=size=160x120:rate=25"},
                                  {"-t", QString::number(seconds), "-c:v", "libx264", "-preset", "ultrafast", "-g",
                                   "25", "-bf", "0", "-f", "mpegts"},
                                  ts),
                  QString());
        StreamHeader header;
        header.systemFormat = StreamHeader::SystemProgramStream;
        header.videoCodec = 0x100;
        const auto bytes = header.serialize();
        // The serialized header goes directly in front of the encoded body, giving one file that
        // describes its own content.
        return folder.Write(name, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size())
                                      + TestMedia::readFile(ts).toStdString());
    }

    ScopedHandle sdk;
    WaveTestFolder folder;
    Reports reports;
};

} // namespace

TEST_F(SdkTransFormatTest, DecodingWritesEveryFrameAndEndsAtExactlyOne)
{
    // Two seconds at 25 pictures a second give 50 pictures. Each takes 160 * 120 * 3 / 2 = 28800
    // bytes, so the target must hold 1440000 bytes.
    const std::string source = Stream("a.ps", 2);
    const std::string target = folder.Path("frames.yuv");
    MRK_TRANS_SOURCE request{source.c_str(), nullptr};
    MRK_EDIT_PARAM edit = NoOptions();
    ASSERT_EQ(MRK_Edit_TransFormat(sdk.handle, &request, &edit, 2, target.c_str()), 0);
    // The request without information now points at what the handle found.
    ASSERT_NE(request.mediaInfo, nullptr);
    EXPECT_EQ(request.mediaInfo->mediaKind, 1);
    // This second request comes before any polling, while the first conversion is expected to be
    // still running on the same handle.
    EXPECT_EQ(MRK_Edit_TransFormat(sdk.handle, &request, &edit, 2, target.c_str()), MRK_ERR_BUSY);
    // The polling loop would also end on a value above 1.0, so exact equality is what catches an
    // overshoot.
    EXPECT_EQ(WaitForConversion(), 1.0f);
    // 50 pictures of 160x120 in I420.
    EXPECT_EQ(WaveTestFolder::Read(target).size(), 50u * 160u * 120u * 3u / 2u);
    EXPECT_EQ(reports.count, 0);
}

TEST_F(SdkTransFormatTest, ConversionsWithoutAConverterAreRefusedAtOnce)
{
    const std::string source = folder.Write("a.bin", "not played");
    MRK_MEDIA_INFO soundOnly{};
    soundOnly.mediaKind = 1;
    soundOnly.systemFormat = 2;
    soundOnly.audioCount = 1;
    MRK_MEDIA_INFO video{};
    video.mediaKind = 1;
    video.systemFormat = 2;
    video.videoCount = 1;
    MRK_MEDIA_INFO nothing{};
    nothing.mediaKind = 1;
    MRK_EDIT_PARAM edit = NoOptions();
    struct Case
    {
        const char* what;
        MRK_MEDIA_INFO* info;
        int mode;
        int expected;
    };
    // The first two requests are well formed but have no converter, which gives MRK_ERR_RESOURCE.
    // The last two are invalid in themselves and give MRK_ERR_PARAM; mode 3 uses the same video
    // information as the case before it, so the mode alone causes that refusal.
    const Case cases[] = {
        {"sound alone", &soundOnly, 2, MRK_ERR_RESOURCE},
        {"a video into another container", &video, 0, MRK_ERR_RESOURCE},
        {"mode 3", &video, 3, MRK_ERR_PARAM},
        {"no stream at all", &nothing, 2, MRK_ERR_PARAM},
    };
    for (const Case& c : cases) {
        MRK_TRANS_SOURCE request{source.c_str(), c.info};
        EXPECT_EQ(MRK_Edit_TransFormat(sdk.handle, &request, &edit, c.mode, "/tmp/never"), c.expected) << c.what;
    }
    // A refusal given as the return value must not be reported through the callback as well.
    EXPECT_EQ(reports.count, 0);
}

TEST_F(SdkTransFormatTest, AForeignFileWithoutThePlayerLibraryIsReportedOnce)
{
    const std::string source = folder.Write("other.fgn", "FGNP");
    MRK_MEDIA_INFO foreign{};
    foreign.mediaKind = 2;
    MRK_TRANS_SOURCE request{source.c_str(), &foreign};
    MRK_EDIT_PARAM edit = NoOptions();
    // The request is accepted although the player library is absent; that failure comes later, as
    // a report.
    ASSERT_EQ(MRK_Edit_TransFormat(sdk.handle, &request, &edit, 2, folder.Path("out.ps").c_str()), 0);
    // Progress reaches 1.0 for a failed conversion too, so a caller that only polls cannot tell
    // failure from success.
    EXPECT_EQ(WaitForConversion(), 1.0f);
    std::lock_guard<std::mutex> held(reports.lock);
    EXPECT_EQ(reports.count, 1);
    EXPECT_EQ(reports.last.kind, 1);
    EXPECT_EQ(reports.last.code, MRK_ERR_RUN);
    // The report names the source file, not the target.
    EXPECT_EQ(reports.path, source);
}

TEST(ThirdCommTransformTest, AForeignFileIsDemultiplexedIntoAStreamFile)
{
    WaveTestFolder folder;
    // The player library sits below the program folder only.
    const QString program = QString::fromStdString(folder.Path("program"));
    ASSERT_TRUE(QDir().mkpath(program + "/ThirdCommp/Foreign"));
    ASSERT_TRUE(QFile::copy(MRK_FAKE_FGNPLAY, program + "/ThirdCommp/Foreign/libfgnplay.so"));

    // A bare H.264 stream with a delimiter before every frame, cut into the
    // library's records.
    const QString h264 = QString::fromStdString(folder.Path("raw.h264"));
    ASSERT_EQ(TestMedia::make({"testsrc=size=160x120:rate=25"},
                              {"-t", "1", "-c:v", "libx264", "-preset", "ultrafast", "-bf", "0", "-x264-params",
                               "aud=1", "-f", "h264"},
                              h264),
              QString());
    const std::string raw = TestMedia::readFile(h264).toStdString();
    // The length is given because the bytes start with nulls; without it the string would end up
    // empty.
    const std::string delimiter("\0\0\0\1\x09", 5);
    std::string records = "FGNP";
    int frames = 0;
    // Each frame runs from one delimiter to the next. Searching from at + 1 steps past the current
    // delimiter, and the last frame, with none after it, takes the rest of the stream.
    for (std::size_t at = raw.find(delimiter); at != std::string::npos;) {
        const std::size_t next = raw.find(delimiter, at + 1);
        const std::string frame = raw.substr(at, next == std::string::npos ? std::string::npos : next - at);
        // A record is two Le32 words, the constant 4 and the frame's length, followed by the
        // frame's bytes.
        records += Le32(4) + Le32(std::uint32_t(frame.size())) + frame;
        ++frames;
        at = next;
    }
    // One second at 25 pictures a second with one delimiter each must give 25 records; any other
    // count means the stream was cut wrongly.
    ASSERT_EQ(frames, 25);
    const std::string source = folder.Write("recorder.fgn", records);
    const std::string target = folder.Path("converted.ps");

    MRK_MEDIA_INFO info{};
    info.mediaKind = 2;
    MRK_EDIT_PARAM edit = NoOptions();
    const std::string work = folder.Path("");
    {
        // The inner block destroys the transform before the target file is read.
        CThirdCommTransform transform(work.c_str(), program.toStdString());
        ASSERT_EQ(transform.Convert(&info, source.c_str(), &edit, 2, target.c_str()), 0);
        float progress = 0.0f;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (transform.GetProgress(&progress) == 0 && progress < 1.0f
               && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(progress, 1.0f);
    }
    const std::string written = WaveTestFolder::Read(target);
    EXPECT_GT(written.size(), 40u);
    EXPECT_EQ(written.substr(0, 4), "QVZM");

    // Without the library below the program folder nothing is loaded.
    CThirdCommTransform elsewhere(work.c_str(), folder.Path("empty-program"));
    // Used directly, Convert returns the missing library as its own error code, whereas the handle
    // accepts the request and reports the failure later.
    EXPECT_EQ(elsewhere.Convert(&info, source.c_str(), &edit, 2, folder.Path("none.ps").c_str()), MRK_ERR_RESOURCE);
}
