/*
 * Plays a generated clip and its encrypted stream through the Vidora4 calls and checks pictures,
 * frame numbers, pacing, error codes and what happens as playback ends. The clip and the stream
 * are made once for the suite, while the port is new for each test. A test opens a source on the
 * port, hands over callbacks with a local recorder as their user pointer, plays, and polls the
 * recorder until enough has arrived. The recorders are written while the test runs on, so their
 * counters are atomic and their lists sit behind a mutex. Playback is stopped or closed before the
 * lists are compared.
 */
#include "StreamHeader.h"
#include "TestMedia.h"
#include "VideoStreamMaker.h"
#include "Vidora4.h"
#include "PollWait.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
// Sixteen characters, which openAndFeed passes on as 16 * 8 = 128 bits. The callback test writes
// that 128 out, so a key of another length has to be changed there too.
const std::string kKey = "0123456789abcdef";
// The most bytes given to one Vidora4_InputData call; what is left at the end of the stream goes
// in a shorter one.
constexpr unsigned long kChunk = 204800;
// Open-play-stop cycles of the callback test. Each starts decoder threads,
// which the thread sanitizer makes many times slower; a hundred and
// fifty still give it every hand-over to look at.
#if defined(__SANITIZE_THREAD__)
constexpr int kCallbackCycles = 150;
// Rounds of the test that seeks around the end of the file. They take four offsets in turn, so 60
// rounds try each offset 15 times.
constexpr int kReplayRounds = 60;
#else
// Every fourth cycle plays the file and the others the stream: 250 and 750 of these.
constexpr int kCallbackCycles = 1000;
constexpr int kReplayRounds = 250;
#endif

// What the callbacks of one port saw. A callback that runs while `closed` is
// set ran after the call that should have ended it.
struct Seen
{
    // Guards decoded, firstPicture, user and shownStamps. The atomics can be polled without it.
    std::mutex mutex;
    std::vector<VidoraFrameInfo> decoded;
    // Copied while decoded is still empty, so it stays the first picture however many follow.
    std::vector<uint8_t> firstPicture;
    std::atomic<int> shown{0};
    // Callbacks that began while closed was set; any value but 0 is a failure of the callback
    // test.
    std::atomic<int> late{0};
    std::atomic<bool> closed{false};
    void *user = nullptr;
    std::vector<long> shownStamps;

    // The closed flag is read before the lock is asked for, so a callback that began in time and
    // then waited for the mutex does not count as late.
    static void decode(long, char *buf, long size, const VidoraFrameInfo *info, void *user, void *)
    {
        auto *self = static_cast<Seen *>(user);
        if (self->closed.load())
            ++self->late;
        std::lock_guard<std::mutex> lock(self->mutex);
        if (self->decoded.empty())
            self->firstPicture.assign(buf, buf + size);
        self->decoded.push_back(*info);
    }
    // Here the user pointer comes inside the info structure, not as an argument. The count goes up
    // after the stamp is stored, so a test that reads 50 shown frames finds 50 stamps.
    static void display(const VidoraDisplayInfo *info)
    {
        auto *self = static_cast<Seen *>(info->user);
        if (self->closed.load())
            ++self->late;
        std::lock_guard<std::mutex> lock(self->mutex);
        self->user = info->user;
        self->shownStamps.push_back(info->stamp);
        ++self->shown;
    }
    // Takes the mutex itself, which is not recursive: a caller that already holds it would lock
    // up.
    int decodedCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<int>(decoded.size());
    }
};

// Holds one port number from construction to destruction. The ASSERT macros return from the
// function they stand in and cannot be used in a constructor, so the result of Vidora4_GetPort is
// checked later, by SetUp, through the number.
class Port
{
public:
    Port() { Vidora4_GetPort(&m_port); }
    ~Port()
    {
        if (m_port >= 0)
            Vidora4_FreePort(m_port);
    }
    long id() const { return m_port; }

private:
    // A negative number means no port, and nothing is freed for it.
    long m_port = -1;
};

// The clip and the stream are shared by the whole suite, so a test must leave them unchanged; the
// port belongs to one test and is freed with it.
class VidoraTest : public ::testing::Test
{
protected:
    // Makes 50 frames of 352x288 at 25 a second, two seconds in all. Many tests below rest on
    // these numbers: the 50 frames, the middle at frame 25 and the playing time.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        s_clip = s_dir->filePath("clip.mp4").toStdString();
        QString error = VideoStreamMaker::makeClip(QString::fromStdString(s_clip), 352, 288, 25, 50);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        error = VideoStreamMaker::makeStream(QString::fromStdString(s_clip), kKey, s_stream);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The stream test starts at keyOffsets[1], so there must be a second key frame.
        ASSERT_GE(s_stream.keyOffsets.size(), 2u);
    }
    // Destroying the object deletes the directory with the clips in it, now and not when the
    // program's static objects go.
    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override { ASSERT_GE(m_port.id(), 0); }

    // Opens the stored stream on the port and feeds it from `offset` on in
    // the worker's chunk size; false when a chunk is refused.
    bool openAndFeed(long port, uint32_t offset, const std::string &key)
    {
        // The header handed to Vidora4_OpenStream is the start of the stored bytes whatever the
        // offset, so a feed from a later key frame still opens with the right one.
        auto *bytes = reinterpret_cast<unsigned char *>(s_stream.bytes.data());
        // The mode and the key are set before the stream is opened, and the key's length is given
        // in bits. Play comes before the data, so the buffer is drained while the loop below fills
        // it.
        if (!Vidora4_SetStreamOpenMode(port, VIDORA4_STREAM_REALTIME)
            || !Vidora4_SetSecretKey(port, 1, key.c_str(), static_cast<long>(key.size() * 8))
            || !Vidora4_OpenStream(port, bytes, StreamHeader::kSize, 8388608) || !Vidora4_Play(port, 0))
            return false;
        for (unsigned long first = offset; first < static_cast<unsigned long>(s_stream.bytes.size()); first += kChunk) {
            // A stream of 500000 bytes, for instance, would go in as 204800, 204800 and 90400.
            const unsigned long size = std::min<unsigned long>(kChunk, s_stream.bytes.size() - first);
            if (!Vidora4_InputData(port, bytes + first, size))
                return false;
        }
        return true;
    }
    // Empties the buffer, stops and closes, in this order. The checks are EXPECT, so a failing
    // step is reported and the later ones still run, leaving the port closed for the next use.
    static void closeStream(long port)
    {
        EXPECT_TRUE(Vidora4_ResetSourceBuffer(port));
        EXPECT_TRUE(Vidora4_Stop(port));
        EXPECT_TRUE(Vidora4_CloseStream(port));
    }

    // A pointer, so that the directory is made when the suite starts and not when the program
    // loads.
    static std::unique_ptr<QTemporaryDir> s_dir;
    static std::string s_clip;
    // The header followed by the data. The key offsets count from the first byte of the header, so
    // they index bytes directly.
    static VideoStreamMaker::Stream s_stream;
    Port m_port;
};

std::unique_ptr<QTemporaryDir> VidoraTest::s_dir;
std::string VidoraTest::s_clip;
VideoStreamMaker::Stream VidoraTest::s_stream;

// The failed open comes first on purpose: the same port must then open the real clip. Nothing is
// played here, so the size, rate and length have to be known from opening alone.
TEST_F(VidoraTest, AFileTellsItsPictureAndLengthOnceOpenAndAFailedOpenLeavesThePortUsable)
{
    const long port = m_port.id();
    EXPECT_FALSE(Vidora4_OpenFile(port, (s_dir->path() + "/missing.mp4").toUtf8().constData()));
    EXPECT_EQ(Vidora4_GetLastError(port), VIDORA4_OPEN_FILE_ERROR);
    long width = 0, height = 0;
    // With no file open there is no size to tell, so the call fails.
    EXPECT_FALSE(Vidora4_GetPictureSize(port, &width, &height));

    ASSERT_TRUE(Vidora4_OpenFile(port, s_clip.c_str()));
    ASSERT_TRUE(Vidora4_GetPictureSize(port, &width, &height));
    EXPECT_EQ(width, 352);
    EXPECT_EQ(height, 288);
    EXPECT_EQ(Vidora4_GetCurrentFrameRate(port), 25u);
    EXPECT_EQ(Vidora4_GetFileTotalFrames(port), 50u);
    // In whole seconds: 50 frames at 25 a second.
    EXPECT_EQ(Vidora4_GetFileTime(port), 2u);
    EXPECT_TRUE(Vidora4_CloseFile(port));
    // The file is closed already, so a second close is a call out of order and not a harmless
    // repeat.
    EXPECT_FALSE(Vidora4_CloseFile(port));
    EXPECT_EQ(Vidora4_GetLastError(port), VIDORA4_ORDER_ERROR);
    EXPECT_FALSE(Vidora4_Play(12345, 0));
}

TEST_F(VidoraTest, DecodesEveryFrameOnceAsTightYv12WithVBeforeU)
{
    // Red at an odd size: V is high and U low, chroma planes 33 x 25.
    const QString odd = s_dir->filePath("red.mkv");
    // The source is made at 66x50 and scaled to the odd 65x49. The ffv1 coder is lossless, so the
    // colours checked below are not blurred by compression.
    const QString error = TestMedia::make({"color=c=red:size=66x50:rate=25"},
                                          {"-frames:v", "7", "-vf", "scale=65:49", "-c:v", "ffv1", "-pix_fmt", "yuv420p"},
                                          odd);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const long port = m_port.id();
    Seen seen;
    ASSERT_TRUE(Vidora4_OpenFile(port, odd.toUtf8().constData()));
    ASSERT_TRUE(Vidora4_SetDecCallBackMend(port, &Seen::decode, &seen));
    ASSERT_TRUE(Vidora4_Play(port, 0));
    ASSERT_TRUE(waitUntil([&] { return seen.decodedCount() == 7; }));
    // Seven frames have come; the extra wait gives an unwanted eighth the time to arrive and fail
    // the count below.
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(Vidora4_CloseFile(port));

    std::lock_guard<std::mutex> lock(seen.mutex);
    ASSERT_EQ(seen.decoded.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(seen.decoded[i].frameNum, i);
        EXPECT_EQ(seen.decoded[i].type, VIDORA4_T_YV12);
        EXPECT_EQ(seen.decoded[i].width, 65);
        EXPECT_EQ(seen.decoded[i].height, 49);
    }
    // Odd sizes round up for chroma: (65 + 1) / 2 = 33 and (49 + 1) / 2 = 25. The buffer is then
    // 3185 bytes of Y and twice 825 of chroma, 4835 in all, with no padding between rows.
    ASSERT_EQ(seen.firstPicture.size(), 65u * 49u + 2u * 33u * 25u);
    // V starts at byte 3185 and U at 4010.
    const uint8_t *v = seen.firstPicture.data() + 65 * 49;
    const uint8_t *u = v + 33 * 25;
    // The last sample of each plane is looked at, since padded rows or planes of a wrong size
    // would move it. Swapped planes would exchange the high and the low value.
    EXPECT_NEAR(v[33 * 25 - 1], 240, 6);
    EXPECT_NEAR(u[33 * 25 - 1], 90, 6);
}

namespace {

// Runs ffmpeg to its end and returns an empty string on success, otherwise a text that tells what
// went wrong. What it wrote to standard output is handed over only on success and only if asked
// for.
QString runFfmpeg(const QStringList &args, QByteArray *output = nullptr)
{
    QProcess ffmpeg;
    // With -y an existing output file is replaced; without it ffmpeg could stop at a question.
    ffmpeg.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} + args);
    // This is also false when the program could not be started, so a machine without ffmpeg gets
    // the same text as one where it takes over a minute.
    if (!ffmpeg.waitForFinished(60000)) {
        ffmpeg.kill();
        // Waits for the killed process, so that the QProcess is not destroyed while it still runs.
        ffmpeg.waitForFinished();
        return "ffmpeg did not finish";
    }
    if (ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QString::fromLocal8Bit(ffmpeg.readAllStandardError());
    if (output)
        *output = ffmpeg.readAllStandardOutput();
    return {};
}

// The MD5 of each picture (planes Y, U, V) that ffmpeg's own decoding of
// the file's video gives, in showing order.
QStringList ffmpegPictureSums(const QString &path)
{
    QByteArray listing;
    // The passthrough mode keeps ffmpeg from repeating or dropping pictures to hold a steady rate,
    // which would change the list.
    const QString error = runFfmpeg({"-i", path, "-map", "0:v:0", "-fps_mode", "passthrough", "-pix_fmt", "yuv420p",
                                     "-f", "framemd5", "-"},
                                    &listing);
    // An ASSERT needs a function that returns nothing. After a failure the list stays short, and
    // the caller's check of its length ends the test.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    QStringList sums;
    // Lines that start with # are the listing's heading; in the others the sum is the last field
    // between commas.
    for (const QByteArray &line : listing.split('\n')) {
        if (!line.isEmpty() && !line.startsWith('#'))
            sums << QString::fromLatin1(line.split(',').last().trimmed());
    }
    return sums;
}

// Keeps the MD5 of each decoded picture, made to equal the one ffmpeg lists for it, so whole
// pictures are compared without storing them.
struct PictureSums
{
    std::mutex mutex;
    QStringList sums;
    std::vector<int> numbers;
    std::atomic<bool> ended{false};

    static void decode(long, char *buf, long size, const VidoraFrameInfo *info, void *user, void *)
    {
        auto *self = static_cast<PictureSums *>(user);
        // For 320x180 this is 57600 of luma and twice 14400 of chroma, 86400 bytes. A picture of
        // another size leaves no sum, so the list comes out short and the comparison fails.
        const int luma = info->width * info->height;
        const int chroma = ((info->width + 1) / 2) * ((info->height + 1) / 2);
        if (size != luma + 2 * chroma)
            return;
        // The sum is taken over Y, U, V, the order of a yuv420p picture, and before the lock,
        // which then covers just the two lists.
        QCryptographicHash md5(QCryptographicHash::Md5);
        md5.addData(buf, luma);
        md5.addData(buf + luma + chroma, chroma);  // U follows V in the buffer
        md5.addData(buf + luma, chroma);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->sums << QString::fromLatin1(md5.result().toHex());
        self->numbers.push_back(info->frameNum);
    }
    static void fileEnd(long, void *user) { static_cast<PictureSums *>(user)->ended.store(true); }
};

} // namespace

// A file's first picture is shown before the rest of it is decoded; it must
// still be the picture that comes first, shown once, followed by every other
// in order, whatever the file holds back for reordering or starts with.
TEST_F(VidoraTest, PlaysThePicturesFfmpegDecodesFromTheFirstInShowingOrder)
{
    // At most 20 pictures from one key frame to the next, so the 40 pictures hold more than one
    // group. Each clip adds how far its pictures are reordered.
    const QStringList x264{"-frames:v", "40", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-g",
                           "20"};
    // In an open group, pictures shown before a key frame may be stored after it and need the
    // group before. Cutting this clip at such a key frame gives a file that starts with pictures
    // it cannot fully decode.
    const QString openGop = s_dir->filePath("opengop.mp4");
    ASSERT_TRUE(TestMedia::make({"testsrc2=size=320x180:rate=25"},
                                x264 + QStringList{"-bf", "3", "-x264-params", "open-gop=1:b-adapt=0"}, openGop)
                    .isEmpty());
    struct Clip
    {
        const char *name;
        QStringList output;  // made from the test source, else:
        QStringList cut;     // copied from 0.9 s of the open-GOP clip on
    };
    const Clip clips[] = {
        {"bframes.mp4", x264 + QStringList{"-bf", "3", "-x264-params", "b-pyramid=normal:b-adapt=0"}, {}},
        {"noreorder.mp4", x264 + QStringList{"-bf", "0"}, {}},
        {"bframes.ts", x264 + QStringList{"-bf", "2", "-x264-params", "b-adapt=0"}, {}},
        // Starts on a key frame that pictures decoded after it come before.
        {"leading.mp4", {}, {"-use_editlist", "0"}},
        // The same, the pictures before the cut marked to be dropped.
        {"trimmed.mp4", {}, {"-use_editlist", "1"}},
    };
    for (const Clip &clip : clips) {
        SCOPED_TRACE(clip.name);
        const QString path = s_dir->filePath(clip.name);
        // An empty output list marks a clip to be cut. The cut copies the coded pictures as they
        // are, so it has to begin at a key frame and not at the exact time given.
        const QString error = clip.output.isEmpty()
                                  ? runFfmpeg(QStringList{"-ss", "0.9", "-i", openGop, "-c", "copy"} + clip.cut
                                              + QStringList{path})
                                  : TestMedia::make({"testsrc2=size=320x180:rate=25"}, clip.output, path);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const QStringList expected = ffmpegPictureSums(path);
        // Without this an empty reference would equal an empty result and the test would pass
        // having compared nothing.
        ASSERT_GE(expected.size(), 10);

        const long port = m_port.id();
        PictureSums seen;
        ASSERT_TRUE(Vidora4_OpenFile(port, path.toUtf8().constData()));
        long width = 0, height = 0;
        ASSERT_TRUE(Vidora4_GetPictureSize(port, &width, &height));
        EXPECT_EQ(width, 320);
        EXPECT_EQ(height, 180);
        ASSERT_TRUE(Vidora4_SetDecCallBackMend(port, &PictureSums::decode, &seen));
        ASSERT_TRUE(Vidora4_SetFileEndCallback(port, &PictureSums::fileEnd, &seen));
        ASSERT_TRUE(Vidora4_Play(port, 0));
        // Waits for the end of the file and not for a number of pictures, so pictures shown twice
        // end up in the list as well.
        ASSERT_TRUE(waitUntil([&] { return seen.ended.load(); }));
        ASSERT_TRUE(Vidora4_Stop(port));
        ASSERT_TRUE(Vidora4_CloseFile(port));

        std::lock_guard<std::mutex> lock(seen.mutex);
        EXPECT_EQ(seen.sums, expected);
        // The frame numbers count the pictures given out, from 0 and without gaps, even where the
        // file starts with pictures that are dropped.
        for (std::size_t i = 0; i < seen.numbers.size(); ++i)
            EXPECT_EQ(seen.numbers[i], static_cast<int>(i));
    }
}

// The five-argument decode callback sees the same frames as the six-argument
// one, and the setters a background decoder calls before playing are taken
// (null callbacks too) on a known port and refused on an unknown one.
TEST_F(VidoraTest, TheFiveArgumentDecodeCallbackAndTheAcceptedSettersOfABackgroundDecoder)
{
    // Like Seen, but for the callback without the sixth argument. The user pointer is kept to
    // check that it comes through unchanged.
    struct SeenEx
    {
        std::mutex mutex;
        std::vector<VidoraFrameInfo> decoded;
        void *user = nullptr;
        static void decode(long, char *, long, const VidoraFrameInfo *info, void *user)
        {
            auto *self = static_cast<SeenEx *>(user);
            std::lock_guard<std::mutex> lock(self->mutex);
            self->user = user;
            self->decoded.push_back(*info);
        }
    };
    const long port = m_port.id();
    Seen seen;
    SeenEx seenEx;
    ASSERT_TRUE(Vidora4_SetStreamOpenMode(port, VIDORA4_STREAM_FILE));
    ASSERT_TRUE(Vidora4_OpenFile(port, s_clip.c_str()));
    EXPECT_TRUE(Vidora4_SkipErrorData(port, 0));
    EXPECT_TRUE(Vidora4_SetDecodeEngineEx(port, 0));
    EXPECT_TRUE(Vidora4_SetRunTimeInfoCallBackEx(port, 0, nullptr, nullptr));
    // Of the numbers tried as second argument, 0 and 1 are taken and 2 is refused, even on a known
    // port.
    EXPECT_TRUE(Vidora4_RegisterDrawFunEx(port, 0, nullptr, nullptr));
    EXPECT_TRUE(Vidora4_RegisterDrawFunEx(port, 1, nullptr, nullptr));
    EXPECT_FALSE(Vidora4_RegisterDrawFunEx(port, 2, nullptr, nullptr));
    EXPECT_TRUE(Vidora4_SetCheckWatermarkCallBack(port, nullptr, nullptr));
    EXPECT_TRUE(Vidora4_SetEncTypeChangeCallBack(port, nullptr, nullptr));
    // Both callbacks are set on the one port, and each must get all 50 frames: setting the second
    // may not replace the first.
    ASSERT_TRUE(Vidora4_SetDecCallBackMend(port, &Seen::decode, &seen));
    ASSERT_TRUE(Vidora4_SetDecCallBackExMend(port, &SeenEx::decode, 0, 0, &seenEx));
    ASSERT_TRUE(Vidora4_Play(port, 0));
    // Holds seenEx's mutex while decodedCount takes the other. Neither callback takes more than
    // its own, so the two cannot block each other.
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard<std::mutex> lock(seenEx.mutex);
        return seenEx.decoded.size() == 50u && seen.decodedCount() == 50;
    }));
    ASSERT_TRUE(Vidora4_Stop(port));
    ASSERT_TRUE(Vidora4_CloseFile(port));
    std::lock_guard<std::mutex> lock(seenEx.mutex);
    EXPECT_EQ(seenEx.user, &seenEx);
    // Numbered from 0, so the fiftieth frame is 49.
    EXPECT_EQ(seenEx.decoded.back().frameNum, 49);
    EXPECT_EQ(seenEx.decoded.front().width, 352);

    // The calls taken above, now on a negative number and on one that belongs to no port.
    for (const long unknown : {-1L, 12345L}) {
        EXPECT_FALSE(Vidora4_SkipErrorData(unknown, 0));
        EXPECT_FALSE(Vidora4_SetDecodeEngineEx(unknown, 0));
        EXPECT_FALSE(Vidora4_SetRunTimeInfoCallBackEx(unknown, 0, nullptr, nullptr));
        EXPECT_FALSE(Vidora4_RegisterDrawFunEx(unknown, 0, nullptr, nullptr));
        EXPECT_FALSE(Vidora4_SetCheckWatermarkCallBack(unknown, nullptr, nullptr));
        EXPECT_FALSE(Vidora4_SetEncTypeChangeCallBack(unknown, nullptr, nullptr));
        EXPECT_FALSE(Vidora4_SetDecCallBackExMend(unknown, &SeenEx::decode, 0, 0, nullptr));
    }
}

// Counts shown frames against the clock: none may come during the pause, and none may be lost or
// repeated by it.
TEST_F(VidoraTest, ShowsEachFrameOnceAtItsTimeAndHoldsThemWhilePaused)
{
    const long port = m_port.id();
    Seen seen;
    ASSERT_TRUE(Vidora4_OpenFile(port, s_clip.c_str()));
    ASSERT_TRUE(Vidora4_SetDisplayCallBackEx(port, &Seen::display, &seen));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(Vidora4_Play(port, 0));
    ASSERT_TRUE(waitUntil([&] { return seen.shown.load() >= 10; }));
    ASSERT_TRUE(Vidora4_Pause(port, 1));
    // A frame already on its way when the pause is asked for may still be shown, so the count is
    // taken a little later. The 400 ms after it would be ten frames if playing went on.
    std::this_thread::sleep_for(100ms);
    const int held = seen.shown.load();
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(seen.shown.load(), held);
    ASSERT_TRUE(Vidora4_Pause(port, 0));
    ASSERT_TRUE(waitUntil([&] { return seen.shown.load() == 50; }));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    // Time for a frame too many to show itself before the count is checked again.
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(Vidora4_CloseFile(port));

    EXPECT_EQ(seen.shown.load(), 50);
    EXPECT_EQ(seen.user, &seen);
    // From the first frame to the fiftieth there are 49 steps of 40 ms, 1.96 s, and the pause adds
    // 0.5 s. The limit of 2.2 s leaves room for jitter but not for frames shown without waiting.
    EXPECT_GE(elapsed, 2200ms);  // 2 s of video plus the pause
    EXPECT_TRUE(std::is_sorted(seen.shownStamps.begin(), seen.shownStamps.end()));
    // Still told after the file is closed, and a count of frames: 50, not the last number 49.
    EXPECT_EQ(Vidora4_GetCurrentFrameNum(port), 50u);
}

TEST_F(VidoraTest, PlaysAnEncryptedStreamFromItsStartOrFromAKeyFrame)
{
    // The offset is where feeding starts, and atLeast is how many frames must then come. The first
    // case asks for 45 of the 50; the second starts halfway, with 25 left, and asks for 20.
    struct Case
    {
        const char *name;
        uint32_t offset;
        int atLeast;
    };
    const Case cases[] = {{"from byte 0, header included", 0, 45},
                          {"from the second key frame", s_stream.keyOffsets[1], 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Behind the header the data comes in units of 188 bytes. Feeding must start on the edge
        // of one, or the test would try something other than a clean start.
        EXPECT_EQ((c.offset == 0 ? 0 : c.offset - StreamHeader::kSize) % 188, 0u);
        const long port = m_port.id();
        // Lives for one case while the port goes on to the next, so the callback is set anew each
        // time and cleared before this object is gone.
        Seen seen;
        ASSERT_TRUE(Vidora4_SetDecCallBackMend(port, &Seen::decode, &seen));
        ASSERT_TRUE(openAndFeed(port, c.offset, kKey));
        long width = 0, height = 0;
        // Asked right after feeding, without waiting for a decoded frame: the size must be known
        // by then.
        ASSERT_TRUE(Vidora4_GetPictureSize(port, &width, &height));
        EXPECT_EQ(width, 352);
        EXPECT_EQ(height, 288);
        EXPECT_TRUE(waitUntil([&] { return seen.decodedCount() >= c.atLeast; }));
        closeStream(port);
        // Cleared before the test takes the lock its callback takes: a
        // setter waits for a running callback.
        Vidora4_SetDecCallBackMend(port, nullptr, nullptr);
        std::lock_guard<std::mutex> lock(seen.mutex);
        ASSERT_FALSE(seen.decoded.empty());
        EXPECT_EQ(seen.decoded.front().width, 352);
        EXPECT_EQ(seen.decoded.front().frameRate, 25);
    }
}

// The wrong key is as long as the right one, so opening and feeding succeed and no call reports
// it. What tells is that no picture comes, and that the three closing calls still work.
TEST_F(VidoraTest, AWrongKeyGivesNoFramesAndStopsCleanly)
{
    const long port = m_port.id();
    Seen seen;
    ASSERT_TRUE(Vidora4_SetDecCallBackMend(port, &Seen::decode, &seen));
    ASSERT_TRUE(openAndFeed(port, 0, "fedcba9876543210"));
    // There is no event to wait for when nothing is expected, so the decoder simply gets time in
    // which it could have delivered a picture.
    std::this_thread::sleep_for(500ms);
    closeStream(port);
    EXPECT_EQ(seen.decodedCount(), 0);
}

TEST_F(VidoraTest, InputDataNeverBlocksAndReportsAFullBufferAsError11)
{
    const long port = m_port.id();
    std::vector<unsigned char> chunk(40 * 1024, 0x47);
    // Refused because no stream is open. The error must differ from that of a full buffer, which a
    // caller would answer by trying again later.
    EXPECT_FALSE(Vidora4_InputData(port, chunk.data(), chunk.size()));
    EXPECT_NE(Vidora4_GetLastError(port), static_cast<unsigned>(VIDORA4_BUF_OVER));

    auto *header = reinterpret_cast<unsigned char *>(s_stream.bytes.data());
    // A copy is damaged, since the stream itself is shared with the other tests.
    unsigned char badHeader[40];
    std::memcpy(badHeader, header, sizeof(badHeader));
    badHeader[0] = 'X';
    EXPECT_FALSE(Vidora4_OpenStream(port, badHeader, 40, 64 * 1024));
    EXPECT_EQ(Vidora4_GetLastError(port), VIDORA4_HEADER_ERROR);

    ASSERT_TRUE(Vidora4_OpenStream(port, header, 40, 64 * 1024));  // not playing: nothing drains
    // The buffer takes 64 KiB. The first 40 KiB fit, the second do not, and 64 - 40 = 24 KiB
    // remain. That these still fit below shows that a refused chunk is left out whole and not
    // stored in part.
    EXPECT_TRUE(Vidora4_InputData(port, chunk.data(), chunk.size()));
    EXPECT_FALSE(Vidora4_InputData(port, chunk.data(), chunk.size()));
    EXPECT_EQ(Vidora4_GetLastError(port), static_cast<unsigned>(VIDORA4_BUF_OVER));
    EXPECT_TRUE(Vidora4_InputData(port, chunk.data(), 24 * 1024));  // exactly the room left
    // After the reset the full 40 KiB fit again, so the buffer was really emptied.
    ASSERT_TRUE(Vidora4_ResetSourceBuffer(port));
    EXPECT_TRUE(Vidora4_InputData(port, chunk.data(), chunk.size()));
    EXPECT_TRUE(Vidora4_CloseStream(port));
}

TEST_F(VidoraTest, NoCallbackRunsOnceStopOrCloseHasReturnedOverAThousandCycles)
{
    const long port = m_port.id();
    auto *bytes = reinterpret_cast<unsigned char *>(s_stream.bytes.data());
    Seen seen;
    // The callbacks and the key are set once, before anything is open, and serve all the cycles.
    ASSERT_TRUE(Vidora4_SetDecCallBackMend(port, &Seen::decode, &seen));
    ASSERT_TRUE(Vidora4_SetDisplayCallBackEx(port, &Seen::display, &seen));
    ASSERT_TRUE(Vidora4_SetSecretKey(port, 1, kKey.c_str(), 128));
    // Failed calls are added up, not asserted, so one failure does not end the run and the total
    // shows how common it is.
    int failures = 0;
    for (int cycle = 0; cycle < kCallbackCycles; ++cycle) {
        seen.closed.store(false);
        if (cycle % 4 == 3) {
            failures += !Vidora4_OpenFile(port, s_clip.c_str());
            failures += !Vidora4_Play(port, 0);
            // One file cycle in ten lets playing get under way first; the others close straight
            // after Play, while the threads are still starting. The stream cycles do the same
            // below.
            if (cycle % 40 == 3)
                std::this_thread::sleep_for(2ms);
            // No Vidora4_Stop before it: closing the file has to end the callbacks by itself.
            failures += !Vidora4_CloseFile(port);
        } else {
            failures += !Vidora4_OpenStream(port, bytes, StreamHeader::kSize, 8388608);
            failures += !Vidora4_Play(port, 0);
            failures += !Vidora4_InputData(port, bytes, std::min<unsigned long>(kChunk, s_stream.bytes.size()));
            if (cycle % 40 == 0)
                std::this_thread::sleep_for(2ms);
            failures += !Vidora4_ResetSourceBuffer(port);
            failures += !Vidora4_Stop(port);
            // Set between the two calls, so a callback that starts during Vidora4_CloseStream
            // counts as late: Stop alone must have ended them.
            seen.closed.store(true);
            failures += !Vidora4_CloseStream(port);
        }
        seen.closed.store(true);
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(seen.late.load(), 0);
}

TEST_F(VidoraTest, ConvertsACallbackPictureToAJpegFile)
{
    const long port = m_port.id();
    Seen seen;
    ASSERT_TRUE(Vidora4_OpenFile(port, s_clip.c_str()));
    ASSERT_TRUE(Vidora4_SetDecCallBackMend(port, &Seen::decode, &seen));
    ASSERT_TRUE(Vidora4_Play(port, 0));
    ASSERT_TRUE(waitUntil([&] { return seen.decodedCount() > 0; }));
    ASSERT_TRUE(Vidora4_CloseFile(port));

    // The conversion takes char data and the recorder holds uint8_t. It is read without the mutex
    // because the file is closed and no callback writes any more.
    std::vector<char> picture(seen.firstPicture.begin(), seen.firstPicture.end());
    std::string path = s_dir->filePath("frame.jpeg").toStdString();
    ASSERT_TRUE(Vidora4_ConvertToJpegFile(picture.data(), static_cast<long>(picture.size()), 352, 288,
                                          VIDORA4_T_YV12, path.data()));
    const QByteArray jpeg = TestMedia::readFile(QString::fromStdString(path));
    ASSERT_GT(jpeg.size(), 100);
    // FF D8 is the marker that begins a JPEG.
    EXPECT_EQ(static_cast<uint8_t>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(jpeg[1]), 0xD8);
    // A buffer too small for the size, or another type, writes nothing.
    std::string other = s_dir->filePath("other.jpeg").toStdString();
    // A picture of 352x288 needs 352 * 288 * 3 / 2 = 152064 bytes, so a stated size of 1000 must
    // be refused before anything is read or written.
    EXPECT_FALSE(Vidora4_ConvertToJpegFile(picture.data(), 1000, 352, 288, VIDORA4_T_YV12, other.data()));
    EXPECT_FALSE(Vidora4_ConvertToJpegFile(picture.data(), static_cast<long>(picture.size()), 352, 288, 1, other.data()));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(other)));
}

} // namespace

namespace {

// A caller that, when the file first ends, seeks to its middle and plays
// again: from the end callback itself, or from another thread while that
// callback runs; the seek first or the Play first.
struct Replay
{
    enum class From { EndCallback, OtherThread };

    // Has a mutex of its own, apart from the one below that serves the hand-over between the
    // threads.
    PictureSums pictures;
    long port = -1;
    From from = From::EndCallback;
    bool playFirst = false;
    // Raised as the end callback returns, so a count of 1 means that the first end has been
    // answered.
    std::atomic<int> ends{0};
    std::atomic<bool> seekTaken{false};
    std::atomic<bool> playTaken{false};
    // Stays -1 if the file never ends.
    int picturesAtFirstEnd = -1;

    // From another thread: the end callback holds until that thread's calls
    // have returned.
    std::mutex mutex;
    std::condition_variable changed;
    // Set by the end callback to let the test's thread begin its calls; answered, set by the
    // test's thread, lets the callback return.
    bool ending = false;
    bool answered = false;

    // Stores the results and asserts nothing, since it may run inside the player's callback; the
    // test looks at them after closing. A position of 0.5 in 50 frames is frame 25.
    void seekAndPlay()
    {
        if (playFirst)
            playTaken.store(Vidora4_Play(port, 0) != 0);
        seekTaken.store(Vidora4_SetPlayPos(port, 0.5f) != 0);
        if (!playFirst)
            playTaken.store(Vidora4_Play(port, 0) != 0);
    }
    void answer()
    {
        std::lock_guard<std::mutex> lock(mutex);
        answered = true;
        changed.notify_all();
    }

    // Only the first end is answered. Doing so at the second would seek and play again without
    // end.
    static void fileEnd(long, void *user)
    {
        auto *self = static_cast<Replay *>(user);
        if (self->ends.load() == 0) {
            {
                // Held just for the count. The decode callback takes this same mutex, so it must
                // be free again before the seek and the Play, which may set decoding going.
                std::lock_guard<std::mutex> lock(self->pictures.mutex);
                self->picturesAtFirstEnd = self->pictures.sums.size();
            }
            if (self->from == From::EndCallback) {
                self->seekAndPlay();
            } else {
                std::unique_lock<std::mutex> lock(self->mutex);
                self->ending = true;
                self->changed.notify_all();
                // Waiting releases the mutex, so that answer() can take it. The condition is
                // checked first, so an answer given early is not missed.
                self->changed.wait(lock, [self] { return self->answered; });
            }
        }
        ++self->ends;
    }
};

} // namespace

// The caller's answer to the end of the file comes while the player's thread
// is still finishing: the seek and the Play must both be taken, and the file
// plays on from the position asked for (the clip's second key frame, frame
// 25) to its end again.
TEST_F(VidoraTest, ASeekAndPlayGivenAsTheFileEndsPlayOnFromThatPosition)
{
    struct Row
    {
        const char *what;
        Replay::From from;
        bool playFirst;
    };
    const Row rows[] = {
        {"from the end callback, seek then Play", Replay::From::EndCallback, false},
        {"from the end callback, Play then seek", Replay::From::EndCallback, true},
        {"from another thread during the end callback, seek then Play", Replay::From::OtherThread, false},
        {"from another thread during the end callback, Play then seek", Replay::From::OtherThread, true},
    };
    const long port = m_port.id();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        Replay replay;
        replay.port = port;
        replay.from = row.from;
        replay.playFirst = row.playFirst;
        ASSERT_TRUE(Vidora4_OpenFile(port, s_clip.c_str()));
        ASSERT_TRUE(Vidora4_SetDecCallBackMend(port, &PictureSums::decode, &replay.pictures));
        ASSERT_TRUE(Vidora4_SetFileEndCallback(port, &Replay::fileEnd, &replay));
        ASSERT_TRUE(Vidora4_Play(port, 0));
        if (row.from == Replay::From::OtherThread) {
            // The test's thread learns here that the callback has begun and is being held.
            const bool ending = waitUntil([&] {
                std::lock_guard<std::mutex> lock(replay.mutex);
                return replay.ending;
            });
            if (ending)
                replay.seekAndPlay();
            // Given even if no end was seen, and before the assertion: a callback that came later
            // would otherwise wait for ever, and the player with it.
            replay.answer();
            ASSERT_TRUE(ending);
        }
        EXPECT_TRUE(waitUntil([&] { return replay.ends.load() >= 2; }));
        ASSERT_TRUE(Vidora4_Stop(port));
        ASSERT_TRUE(Vidora4_CloseFile(port));

        EXPECT_TRUE(replay.seekTaken.load());
        EXPECT_TRUE(replay.playTaken.load());
        std::lock_guard<std::mutex> lock(replay.pictures.mutex);
        ASSERT_EQ(replay.picturesAtFirstEnd, 50);
        // The whole clip and then its second half, 50 + 25.
        ASSERT_EQ(replay.pictures.sums.size(), 75);
        // The pictures after the seek, from index 50 on, must be the ones that stood at 25 to 49
        // the first time through, so the seek lands on the exact frame.
        EXPECT_EQ(replay.pictures.sums.mid(50), replay.pictures.sums.mid(25, 25));
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(replay.pictures.numbers[50 + i], 25 + i);
    }
}

namespace {

// Frames decoded and ends reached by a port that plays the clip.
struct FrameCount
{
    // Two counters and no lists, so atomics are enough and no mutex is needed.
    std::atomic<int> decoded{0};
    std::atomic<int> ends{0};
    static void decode(long, char *, long, const VidoraFrameInfo *, void *user, void *)
    {
        ++static_cast<FrameCount *>(user)->decoded;
    }
    static void fileEnd(long, void *user) { ++static_cast<FrameCount *>(user)->ends; }

    // Opens the clip on `port`, counting into this, and plays it.
    bool play(long port, const std::string &clip)
    {
        // Stops at the first call that fails. The callbacks are in place before Play, so the very
        // first frame is counted.
        return Vidora4_OpenFile(port, clip.c_str()) && Vidora4_SetDecCallBackMend(port, &decode, this)
               && Vidora4_SetFileEndCallback(port, &fileEnd, this) && Vidora4_Play(port, 0);
    }
};

} // namespace

// What the video panel does when the user lets go of its slider after the
// file ended: a seek alone, no Play. A file that played to its end plays on
// from there (the clip's second half, 25 frames, and another end), whether
// the player's thread is still finishing or has ended by then.
TEST_F(VidoraTest, ASeekAloneAfterTheEndPlaysOnFromThatPosition)
{
    const long port = m_port.id();
    FrameCount frames;
    ASSERT_TRUE(frames.play(port, s_clip));
    int seen = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // Only the first round really waits here. In later ones the end was seen at the bottom of
        // the round before, so the seek follows it at once, while the player's thread may still be
        // finishing.
        ASSERT_TRUE(waitUntil([&] { return frames.ends.load() > seen; }));
        seen = frames.ends.load();
        const int at = frames.decoded.load();
        ASSERT_TRUE(Vidora4_SetPlayPos(port, 0.5f));
        ASSERT_TRUE(waitUntil([&] { return frames.ends.load() > seen; })) << "no end after the seek";
        // All frames of a pass come before its end callback, so the difference is exact.
        EXPECT_EQ(frames.decoded.load() - at, 25);
    }
    ASSERT_TRUE(Vidora4_Stop(port));
    ASSERT_TRUE(Vidora4_CloseFile(port));
}

// A seek and a Play given from another thread as the file's last frames go
// by, a little before the end, at it or just after it, meet the player's
// thread anywhere on its way out of its loop; each time the file must play
// on from the position asked for (25 more frames).
TEST_F(VidoraTest, ASeekAndPlayGivenAroundTheEndAreNeverLost)
{
    const long port = m_port.id();
    FrameCount frames;
    ASSERT_TRUE(frames.play(port, s_clip));
    // The number of decoded frames at which the present pass should end.
    int end = 50;
    for (int round = 0; round < kReplayRounds; ++round) {
        SCOPED_TRACE(round);
        const int early = round % 4;  // frames before the end
        // With end at 50 the four offsets wait for 50, 49, 48 and 47 frames, so the calls come at
        // the end or up to three frames before it.
        ASSERT_TRUE(waitUntil([&] { return frames.decoded.load() >= end - early; }));
        const int at = frames.decoded.load();
        ASSERT_TRUE(Vidora4_SetPlayPos(port, 0.5f));
        ASSERT_TRUE(Vidora4_Play(port, 0));
        // Asks for 20 of the 25 frames, enough to show that playing went on, without running the
        // pass to its end, which the next round needs to meet.
        ASSERT_TRUE(waitUntil([&] { return frames.decoded.load() >= at + 20; }))
            << "no frames after the seek: " << frames.decoded.load() - at;
        // Counted from the frames seen just before the seek: 48 then gives an end at 73. A frame
        // decoded between that reading and the seek makes the real end slightly later, so the next
        // round only comes a little earlier.
        end = at + 25;
    }
    ASSERT_TRUE(Vidora4_Stop(port));
    ASSERT_TRUE(Vidora4_CloseFile(port));
}
