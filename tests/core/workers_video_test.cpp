// Platform video playback and frame extraction against the fake storage:
// an encrypted stream in the player's format, fetched in byte ranges.

#include "WorkersFixture.h"

#include "QtWait.h"
#include "VideoStreamMaker.h"
#include "workers/CVideoManager.h"
#include "workers/DownloadVideoStream.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

// Plays an encrypted stream and cuts pictures from it through the core and CVideoManager, then
// checks the frames shown, the files written and the byte ranges asked of the storage. The clip is
// made and encrypted once for the suite; before each test its bytes are stored again and described
// in m_video. Playback signals are recorded on the player's thread into vectors behind m_mutex,
// while captured frames reach m_frames as the test's thread runs events. The manager is one
// instance shared by the tests, so each test has to end with it stopped and its connections cut.
const std::string kKey = "0123456789abcdef";

class WorkersVideo : public WorkersFixture
{
protected:
    // The clip has 250 frames at 25 a second, thus ten seconds. SetUp repeats its size, rate and
    // length by hand in m_video, so a change here has to be made there too.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        s_clip = s_dir->filePath("clip.mp4");
        // Lossless: about a megabyte, so a jump still has several chunks ahead.
        QString error = VideoStreamMaker::makeClip(s_clip, 352, 288, 25, 250, {"-qp", "0"});
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        error = VideoStreamMaker::makeStream(s_clip, kKey, s_stream);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The jump test starts at keyOffsets[1] and needs data behind it, so a clip with a single
        // key frame would not do.
        ASSERT_GE(s_stream.keyOffsets.size(), 3u);
    }
    // Destroying the QTemporaryDir removes the folder with the clip, here after the last test
    // rather than at program exit.
    static void TearDownTestSuite() { s_dir.reset(); }

    // The fixture's own SetUp goes first because m_storage and m_core are used below. The object
    // name has to match the end of cloudUrl, and 250 frames at 25 a second give the duration of
    // 10000 ms.
    void SetUp() override
    {
        WorkersFixture::SetUp();
        ASSERT_TRUE(m_storage->putObject("videos/v1.mp4", s_stream.bytes.toStdString()));
        m_video.id = "v1";
        m_video.key = kKey;
        m_video.cloudUrl = m_storage->objectUrl() + "/videos/v1.mp4";
        m_video.frameCount = 250;
        m_video.duration = 10000;
        m_video.fileSize = s_stream.bytes.size();
        m_video.frameWidth = 352;
        m_video.frameHeight = 288;
        m_video.frameRate = 25;
        m_start.offset = 0;
        CVideoManager *manager = CVideoManager::getInstance();
        // Direct: the frame count as the callback saw it, on the player's thread.
        m_connections << QObject::connect(manager, &CVideoManager::VideoTimeAddOneSecond, manager, [this, manager] {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_seconds.push_back(manager->getShownFrameCount() - 1);
        }, Qt::DirectConnection);
        m_connections << QObject::connect(manager, &CVideoManager::signalVideoOver, manager, [this, manager] {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_over.push_back(manager->getShownFrameCount() - 1);
        }, Qt::DirectConnection);
        // m_frames has no lock because the frames come through the event queue of the test's
        // thread: it grows while a test waits with events running, not during a plain msleep.
        QObject::connect(m_core.get(), &TalveroCore::PraseVideoFrame,
                         [this](VedioFrameInfo frame) { m_frames.push_back(frame); });
    }
    // The player is stopped before its signals are disconnected, and both come before the fixture
    // is taken down. The manager outlives the test, so a connection left behind would call a
    // lambda whose "this" is gone.
    void TearDown() override
    {
        CVideoManager::getInstance()->stopAll();
        for (const QMetaObject::Connection &connection : m_connections)
            QObject::disconnect(connection);
        WorkersFixture::TearDown();
    }

    // Returns a copy made under the lock, so a test can go through the entries while the player's
    // thread adds more.
    std::vector<int> seconds()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_seconds;
    }
    std::vector<int> over()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_over;
    }

    static std::unique_ptr<QTemporaryDir> s_dir;
    static QString s_clip;
    static VideoStreamMaker::Stream s_stream;
    _VideoInfo_ m_video;
    _PlayVideoLocation_ m_start;
    _DataSetVerInfo_ m_dataSet;
    QList<QMetaObject::Connection> m_connections;
    std::mutex m_mutex;
    std::vector<int> m_seconds;
    std::vector<int> m_over;
    std::vector<VedioFrameInfo> m_frames;
};

std::unique_ptr<QTemporaryDir> WorkersVideo::s_dir;
QString WorkersVideo::s_clip;
VideoStreamMaker::Stream WorkersVideo::s_stream;

// By the time the nearing end is reported at 223, the seconds 1, 26, 51 and so on up to 201 have
// passed, which makes the nine entries asked for; the next would be 226. The end has to be
// reported exactly once.
TEST_F(WorkersVideo, PlaybackReportsEachSecondAndTheNearingEnd)
{
    ASSERT_TRUE(m_core->playVideo(m_dataSet, m_video, 0, m_start));
    TALVERO_WAIT_TRUE(!seconds().empty(), 20000);
    TALVERO_WAIT_TRUE(!over().empty(), 20000);
    const std::vector<int> shown = seconds();
    ASSERT_GE(shown.size(), 9u);
    EXPECT_EQ(shown[0], 1);
    EXPECT_EQ(shown[1], 26);
    EXPECT_EQ(shown[2], 51);
    EXPECT_EQ(over(), std::vector<int>{223});
    m_core->stopPlay();
    EXPECT_FALSE(CVideoManager::getInstance()->isPlaying());
}

TEST_F(WorkersVideo, ExtractionWritesEveryFifthFrameAsAJpegFile)
{
    ASSERT_TRUE(m_core->getVideoCapture(m_dataSet, m_video, m_start));
    // Every fifth of 250 frames would give 50 pictures, numbered 1 to 246; 40 are enough here, so
    // the test does not hang on the last ones.
    TALVERO_WAIT_TRUE(m_frames.size() >= 40, 20000);
    EXPECT_EQ(m_frames[0].picPath, "VideoFramePic/1.jpeg");
    EXPECT_EQ(m_frames[1].picPath, "VideoFramePic/6.jpeg");
    EXPECT_EQ(m_frames[2].picPath, "VideoFramePic/11.jpeg");
    EXPECT_EQ(m_frames[2].frameNo, 11);
    for (const VedioFrameInfo &frame : m_frames)
        EXPECT_TRUE(QFile::exists(QString::fromStdString(programFile(frame.picPath)))) << frame.picPath;
    // The frames between two reported ones must not be written to disk either.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(programFile("VideoFramePic/2.jpeg"))));
}

// The frames a capture reported are still queued for the GUI thread when the
// user switches to another video: none of them may arrive after the next
// capture started, or the marking page takes them for the new video's. Both
// captures name their frames alike, so the frames arriving must be one run
// from frame 1 on.
TEST_F(WorkersVideo, FramesOfACaptureLeftNeverArriveAfterTheNextCaptureStarted)
{
    CVideoManager *manager = CVideoManager::getInstance();
    // This thread runs no events until the end: every frame stays in flight.
    const auto decodeWithoutEvents = [manager] {
        for (int waited = 0; manager->getDecodedFrameCount() < 7 && waited < 20000; waited += 20)
            QThread::msleep(20);
        return manager->getDecodedFrameCount();
    };
    ASSERT_TRUE(m_core->getVideoCapture(m_dataSet, m_video, m_start));
    // Seven decoded frames take in frames 1 and 6, so two reports are already under way when the
    // capture is replaced.
    ASSERT_GE(decodeWithoutEvents(), 7);
    ASSERT_TRUE(m_frames.empty());

    ASSERT_TRUE(m_core->getVideoCapture(m_dataSet, m_video, m_start));
    ASSERT_GE(decodeWithoutEvents(), 7);
    TALVERO_WAIT_TRUE(m_frames.size() >= 2, 20000);
    // Frames left over from the first capture would give 1, 6, 1, 6: the third entry would be 1
    // where 5 * 2 + 1 = 11 is expected.
    for (size_t i = 0; i < m_frames.size(); ++i)
        EXPECT_EQ(m_frames[i].frameNo, static_cast<int>(5 * i + 1)) << "frame reported " << i + 1;
}

TEST_F(WorkersVideo, AJumpPlaysFromTheKeyFrameAndPausesAfterThreeChunks)
{
    ASSERT_TRUE(m_core->playVideo(m_dataSet, m_video, 0, m_start));
    TALVERO_WAIT_TRUE(!seconds().empty(), 20000);
    // With more than four chunks behind the jump, a halt after three comes from the pause and not
    // from the end of the data.
    ASSERT_GT(s_stream.bytes.size() - int(s_stream.keyOffsets[1]), 4 * DownloadVideoStream::kChunkBytes);
    _PlayVideoLocation_ jump;
    jump.offset = static_cast<int>(s_stream.keyOffsets[1]);
    m_core->jumpFramePlay(jump);
    const int first = jump.offset;
    const std::vector<std::string> expected{
        "bytes=0-39", "bytes=" + std::to_string(first) + "-" + std::to_string(first + 204799)};
    // Fetches the list of ranges anew at each call, so it can be polled while the feed is still
    // asking.
    auto asked = [this](const std::string &range) {
        const std::vector<std::string> ranges = m_storage->getRanges();
        return std::find(ranges.begin(), ranges.end(), range) != ranges.end();
    };
    TALVERO_WAIT_TRUE(asked(expected[1]), 20000);
    std::vector<std::string> ranges = m_storage->getRanges();
    const auto jumped = std::find(ranges.begin(), ranges.end(), expected[1]);
    ASSERT_NE(jumped, ranges.end());
    // The first 40 bytes of the stream have to be asked for directly before the chunk at the jump,
    // with no other range in between.
    EXPECT_EQ(*(jumped - 1), expected[0]);

    // Paused after the third chunk: the shown count comes to stand still
    // (however slowly the frames of the three chunks are shown) short of
    // what a fourth chunk would add.
    int held = -1;
    // Two equal readings 600 ms apart count as standing still; at 25 frames a second a running
    // player would have moved on by about 15. Starting from -1 keeps the first reading from
    // matching.
    for (int waited = 0; waited < 20000; waited += 600) {
        const int shown = CVideoManager::getInstance()->getShownFrameCount();
        if (shown == held)
            break;
        held = shown;
        QThread::msleep(600);
    }
    EXPECT_EQ(CVideoManager::getInstance()->getShownFrameCount(), held);
    EXPECT_LT(held, 60);
    m_core->pausePlay(false);
    // Lifting the pause has to bring new frames, which shows that the player was held and had not
    // ended.
    TALVERO_WAIT_TRUE(CVideoManager::getInstance()->getShownFrameCount() > held + 5, 20000);
}

TEST_F(WorkersVideo, StopPlayAndFinitEndTheFeedAndLeaveNoThread)
{
    for (bool finit : {false, true}) {
        SCOPED_TRACE(finit ? "Finit" : "stopPlay");
        m_storage->setGetStallMs(300);  // a slow host: the feed is still running when stopped
        ASSERT_TRUE(m_core->playVideo(m_dataSet, m_video, 0, m_start));
        TALVERO_WAIT_TRUE(m_storage->getRanges().size() >= 2, 20000);
        if (finit)
            m_core->Finit();
        else
            m_core->stopPlay();
        EXPECT_FALSE(CVideoManager::getInstance()->isPlaying());
        const size_t asked = m_storage->getRanges().size();
        // 800 ms is more than twice the stall of 300 ms, so a feed that survived the stop would
        // have time to ask for another range.
        QThread::msleep(800);
        EXPECT_EQ(m_storage->getRanges().size(), asked) << "ranges asked after the stop";
        m_storage->setGetStallMs(0);
    }
}

TEST_F(WorkersVideo, RangesAreFetchedInChunksAndMustComeWhole)
{
    // 204,801 bytes: one whole chunk and one byte.
    const std::string cut = s_stream.bytes.left(204801).toStdString();
    ASSERT_TRUE(m_storage->putObject("videos/cut.mp4", cut));
    m_video.cloudUrl = m_storage->objectUrl() + "/videos/cut.mp4";
    m_video.fileSize = 204801;
    ASSERT_TRUE(m_core->getVideoCapture(m_dataSet, m_video, m_start));
    TALVERO_WAIT_TRUE(m_storage->getRanges().size() >= 3, 20000);
    // Leaves time for a fourth request, which the exact comparison below would then show.
    QThread::msleep(200);
    EXPECT_EQ(m_storage->getRanges(),
              (std::vector<std::string>{"bytes=0-39", "bytes=0-204799", "bytes=204800-204800"}));

    struct Case
    {
        const char *name;
        int first;
        int last;
        bool ok;
    };
    // Both ends of a range are included: 100 to 299 is 200 bytes. Of 204700 to 204900, 201 bytes,
    // the object holds 101, as its last byte is number 204800; such a partial answer counts as a
    // failure.
    const Case cases[] = {{"a whole range", 100, 299, true},
                          {"past the end: fewer bytes than asked", 204700, 204900, false},
                          {"wholly past the end", 300000, 300100, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand to show that a failed download empties the target instead of leaving
        // old bytes in it.
        std::string bytes = "old";
        EXPECT_EQ(DownloadVideoStream::downloadVideoStreamAPI(m_video.cloudUrl, c.first, c.last, bytes), c.ok);
        EXPECT_EQ(bytes, c.ok ? cut.substr(c.first, c.last - c.first + 1) : std::string());
    }
    // The object does hold bytes 0 to 39, so with this switch on the download has to fail because
    // of the reply and not because of the range.
    m_storage->setNotFoundPage(true);
    std::string page;
    EXPECT_FALSE(DownloadVideoStream::downloadVideoStreamAPI(m_video.cloudUrl, 0, 39, page));
    m_storage->setNotFoundPage(false);
}

TEST_F(WorkersVideo, TheProbeReadsThePictureSizeAndCanWriteTheFirstFrame)
{
    CVideoManager *manager = CVideoManager::getInstance();
    // Of the six values the test looks at two: index 3 is the width and index 4 the height.
    int values[6] = {};
    EXPECT_FALSE(manager->getVideoPrama(programFile("missing.mp4"), std::string(), values, false));
    const std::string picture = programFile("first.jpeg");
    ASSERT_TRUE(manager->getVideoPrama(s_clip.toStdString(), picture, values, true));
    EXPECT_EQ(values[3], 352);
    EXPECT_EQ(values[4], 288);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(picture)));
    // Without the flag an old picture is removed and none is written.
    ASSERT_TRUE(manager->getVideoPrama(s_clip.toStdString(), picture, values, false));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(picture)));
}

}  // namespace
