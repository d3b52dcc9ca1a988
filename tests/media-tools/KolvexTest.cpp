/*
 * Checks the repackaging of a video into an encrypted packet stream with its index, totals and
 * cover, from the whole program down to single parts. The program tests start the binary on a
 * generated clip and judge it by the files it leaves, because the exit code is 0 for failed jobs
 * too; readStream then decodes the output to count its frames. The stall test runs the job inside
 * this process so that it can shorten the time limits. The other tests feed the packet callback,
 * output buffer, progress watch, cipher and header by hand, with byte counts and times worked out
 * beforehand.
 */
#include "KolvexJob.h"
#include "OnDetailData.h"
#include "ProgressWatch.h"
#include "RepackState.h"
#include "StreamCipher.h"
#include "StreamHeader.h"
#include "StreamTestReader.h"
#include "TestMedia.h"
#include "Ulvorn.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// TALVERO_BIN_DIR has to be a string literal supplied by the build, since it is joined to the rest
// of the path at compile time.
const QString kKolvex = QStringLiteral(TALVERO_BIN_DIR "/Kolvex/Kolvex");
// Sixteen characters, hence 128 bits: the cipher refuses the other key lengths tried below, and a
// job given a shorter key writes nothing.
const QByteArray kStreamKey = "0123456789abcdef";
// How long a run of the program may take before the test calls it hung: only
// a guard, under the test run's time-out of a case, since a loaded machine or
// a sanitizer build makes a run many times slower.
constexpr int kHangGuardMs = 100000;

QByteArray readAll(const QString &path)
{
    return TestMedia::readFile(path);
}

// One line of the "-index.txt" side file: the key frame's number, the byte offset in the output
// where its packets begin (the 40-byte header counts), and its time in milliseconds since the
// first frame.
struct IndexLine
{
    quint32 frame;
    quint32 offset;
    quint32 timeMs;
};

// Returns an empty list as soon as one line does not have exactly three fields, so a malformed
// index fails the callers' size checks instead of passing in part.
QList<IndexLine> parseIndex(const QByteArray &text)
{
    QList<IndexLine> lines;
    for (const QByteArray &line : text.split('\n')) {
        // The newline that ends the last line leaves an empty piece after the split: "0 40 0\n"
        // gives "0 40 0" and "".
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() != 3)
            return {};
        lines.append({parts[0].toUInt(), parts[1].toUInt(), parts[2].toUInt()});
    }
    return lines;
}

// Test videos are made once with the ffmpeg program: two seconds of 640×360
// H.264 at 25 frames per second with a key frame every second, plus AAC sound.
class KolvexProgramTest : public ::testing::Test
{
protected:
    // The clip is made once and read by every test of the suite, so no test may change or remove
    // it. The space in its name, like the one in dest(), shows that paths reach the program as
    // single arguments.
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        s_source = s_dir->filePath("source video.mp4");
        const QString error = TestMedia::makeStandardClip(s_source);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }

    static void TearDownTestSuite() { s_dir.reset(); }

    void SetUp() override
    {
        ASSERT_FALSE(s_source.isEmpty());
        ASSERT_TRUE(m_out.isValid());
    }

    // Runs the program to its end and returns its exit code, or -1 after a crash. It also expects
    // silence on both output channels, and that holds for failing jobs as well. A return of 0 does
    // not mean that the job succeeded; callers must look at the files.
    int runKolvex(const QStringList &args)
    {
        QProcess kolvex;
        kolvex.start(kKolvex, args);
        EXPECT_TRUE(kolvex.waitForFinished(kHangGuardMs));
        EXPECT_TRUE(kolvex.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(kolvex.readAllStandardError().isEmpty());
        return kolvex.exitStatus() == QProcess::NormalExit ? kolvex.exitCode() : -1;
    }

    QString dest() const { return m_out.filePath("out put.mp4"); }

    static std::unique_ptr<QTemporaryDir> s_dir;
    static QString s_source;
    // A new folder for each test, since the fixture is built anew each time; this is why tests can
    // compare the complete file list.
    QTemporaryDir m_out;
};

std::unique_ptr<QTemporaryDir> KolvexProgramTest::s_dir;
QString KolvexProgramTest::s_source;

TEST_F(KolvexProgramTest, WrongArgumentCountTouchesNoFile)
{
    // Five arguments are the right number; these rows have four and six.
    const QList<QStringList> rows = {
        {"3", kStreamKey, "2", s_source},
        {"3", kStreamKey, "2", s_source, dest(), "extra"},
    };
    for (const QStringList &args : rows) {
        SCOPED_TRACE(args.size());
        EXPECT_EQ(runKolvex(args), 0);
        EXPECT_TRUE(QDir(m_out.path()).entryList(QDir::Files).isEmpty());
    }
}

TEST_F(KolvexProgramTest, ModeThreeWritesStreamAndSideFiles)
{
    // Mode 3 writes the stream and, beside it, the index, the totals and the cover, named by
    // adding a suffix to the full destination name.
    ASSERT_EQ(runKolvex({"3", kStreamKey, "2", s_source, dest()}), 0);
    const QByteArray stream = readAll(dest());
    ASSERT_GT(stream.size(), 40);

    StreamHeader header;
    ASSERT_TRUE(StreamHeader::parse(reinterpret_cast<const uint8_t *>(stream.constData()), std::size_t(stream.size()), header));
    EXPECT_EQ(header.encryption, StreamHeader::EncryptionAes128TsPacket);
    EXPECT_EQ(header.videoCodec, 0x100);
    EXPECT_EQ(header.audioCodec, 0x2001);
    EXPECT_EQ(header.width, 640);
    EXPECT_EQ(header.height, 360);
    // After the 40-byte header the file holds nothing but whole transport stream packets of 188
    // bytes.
    EXPECT_EQ((stream.size() - 40) % 188, 0);

    // One line per key frame; offsets are file offsets of packet starts.
    const QList<IndexLine> index = parseIndex(readAll(dest() + "-index.txt"));
    // Two seconds with a key frame each second give two lines, for frames 0 and 25; at 25 frames
    // per second, frame 25 lies at 1000 ms.
    ASSERT_EQ(index.size(), 2);
    EXPECT_EQ(index[0].frame, 0u);
    EXPECT_EQ(index[0].offset, 40u);
    EXPECT_EQ(index[0].timeMs, 0u);
    EXPECT_EQ(index[1].frame, 25u);
    EXPECT_EQ(index[1].timeMs, 1000u);
    for (const IndexLine &line : index) {
        ASSERT_LT(line.offset, quint32(stream.size()));
        EXPECT_EQ((line.offset - 40) % 188, 0u);
        // 0x47 is the sync byte that opens a transport stream packet. It can be read without the
        // key because the cipher leaves the first four bytes of each packet clear.
        EXPECT_EQ(uint8_t(stream[int(line.offset)]), 0x47);
    }
    EXPECT_LT(index[0].offset, index[1].offset);

    const QByteArray totals = readAll(dest() + "-total.txt");
    // Last frame number, its time, stream size, width, height and frame rate. The 50 frames are
    // counted from 0, so the last is 49, at 49 × 40 ms = 1960 ms.
    EXPECT_EQ(totals, QByteArray("49 1960 ") + QByteArray::number(stream.size()) + " 640 360 25\n");

    // The cover is a JPEG of the first frame at the video's size.
    void *decoder = nullptr;
    // The QZV_STD calls report success with a nonzero value, the opposite of the program's exit
    // code.
    ASSERT_NE(QZV_STD_CreateHandleByFilePath(0x200000, QFile::encodeName(dest() + "-jpeg.jpeg").constData(), &decoder), 0);
    QZV_STD_FRAME_INFO frame;
    std::memset(&frame, 0, sizeof(frame));
    // Not an ASSERT, so that the decoder handle is still destroyed below when decoding fails.
    EXPECT_NE(QZV_STD_GetOneFrame(decoder, &frame), 0);
    EXPECT_EQ(frame.nWidth, 640u);
    EXPECT_EQ(frame.nHeight, 360u);
    EXPECT_NE(QZV_STD_DestroyHandle(decoder), 0);
}

TEST_F(KolvexProgramTest, ReaderDecodesFromStartAndKeyFrameOnlyWithTheRightKey)
{
    ASSERT_EQ(runKolvex({"3", kStreamKey, "2", s_source, dest()}), 0);
    const QByteArray stream = readAll(dest());
    const QList<IndexLine> index = parseIndex(readAll(dest() + "-index.txt"));
    ASSERT_EQ(index.size(), 2);

    struct Row
    {
        const char *name;
        qint64 offset;
        QByteArray key;
        int frames;
    };
    // The whole clip has 50 frames; starting at the second key frame, number 25, leaves 25. The
    // last wrong key differs from the right one in its final character only, and that must already
    // be enough to yield no frame.
    const Row rows[] = {
        {"from the start", 40, kStreamKey, 50},
        {"from the second key frame", index[1].offset, kStreamKey, 25},
        {"wrong key", 40, "fedcba9876543210", 0},
        {"wrong key at a key frame", index[1].offset, "0123456789abcdeg", 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const StreamReadResult result = readStream(stream, row.offset, row.key);
        // Expected for the wrong keys too: the 40-byte header is not encrypted, so only the
        // pictures depend on the key.
        EXPECT_TRUE(result.headerValid);
        EXPECT_EQ(result.videoFrames, row.frames);
        if (row.frames > 0) {
            EXPECT_EQ(result.width, 640);
            EXPECT_EQ(result.height, 360);
        }
    }
}

TEST_F(KolvexProgramTest, ModeOneWritesOnlyTheStream)
{
    ASSERT_EQ(runKolvex({"1", kStreamKey, "2", s_source, dest()}), 0);
    // The exact list shows that mode 1 leaves out the index, totals and cover, not just that the
    // stream exists.
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files), QStringList{"out put.mp4"});
    EXPECT_EQ(readStream(readAll(dest()), 40, kStreamKey).videoFrames, 50);
}

// A failed job leaves nothing behind: the callers take an existing output
// for a finished one and would upload it.
TEST_F(KolvexProgramTest, FailedJobLeavesNoFiles)
{
    const QString notAVideo = m_out.filePath("notes.txt");
    {
        // The inner block closes the file, and so flushes its text to disk, before the program
        // reads it.
        QFile file(notAVideo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a video at all");
    }
    struct Row
    {
        const char *name;
        QStringList args;
    };
    const Row rows[] = {
        {"missing source", {"3", kStreamKey, "2", m_out.filePath("missing.mp4"), dest()}},
        {"source without video", {"3", kStreamKey, "2", notAVideo, dest()}},
        {"key of the wrong length", {"3", "short", "2", s_source, dest()}},
        {"unknown target type", {"3", kStreamKey, "7", s_source, dest()}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(runKolvex(row.args), 0);
        // Only the input made above may remain. The exit code is 0 in every row, so the file list
        // is what tells a failed job from a finished one.
        EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files), QStringList{"notes.txt"});
    }
}

TEST_F(KolvexProgramTest, SideFileNamesBeyond512CharactersAreSkipped)
{
    // A destination of 503 characters: its side-file names take 513.
    QString folder = m_out.path();
    // Nested folders carry most of the length, because common file systems limit a single name to
    // 255 bytes.
    while (folder.size() < 480)
        folder += "/" + QString(40, QChar('d'));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString destination = folder + "/";
    // Fills up to exactly 503 characters, with 4 of them kept for ".mp4". Each suffix, such as
    // "-index.txt", has 10 characters, which gives 513.
    destination += QString(503 - destination.size() - 4, QChar('v')) + ".mp4";
    ASSERT_EQ(destination.size(), 503);

    ASSERT_EQ(runKolvex({"3", kStreamKey, "2", s_source, destination}), 0);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(destination).fileName()});
    EXPECT_EQ(readStream(readAll(destination), 40, kStreamKey).videoFrames, 50);
}

TEST_F(KolvexProgramTest, UncreatableDestinationWritesNothing)
{
    // The listing below includes folders, so it also shows that the program does not create the
    // missing path.
    EXPECT_EQ(runKolvex({"3", kStreamKey, "2", s_source, m_out.filePath("no/such/folder/out.mp4")}), 0);
    EXPECT_TRUE(QDir(m_out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// A source that stops delivering: the job gives up once the percentage has
// stood still for the limit, and removes its output. The fifo stays silent
// well past the limit and then delivers a whole, valid video; a job that
// waited on instead of giving up would repackage it.
TEST_F(KolvexProgramTest, StalledJobGivesUpAndLeavesNoFiles)
{
    // A transport stream can be read from front to back without seeking, which a fifo requires.
    const QString clip = m_out.filePath("clip.ts");
    const QString made = TestMedia::make({"testsrc=size=320x240:rate=25"},
                                         {"-t", "1", "-c:v", "mpeg2video", "-g", "5", "-f", "mpegts"}, clip);
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    const QByteArray clipBytes = readAll(clip);
    ASSERT_TRUE(QFile::remove(clip));
    const std::string fifo = QFile::encodeName(m_out.filePath("source.ts")).toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    // The job stops reading once it gives up; writing on must not kill us.
    const auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
    // Opening a fifo for writing blocks until a reader has opened it, so the silence is counted
    // from the moment the job starts to read. The 1500 ms are five times the stall limit set
    // below.
    std::thread writer([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        if (fd < 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        for (int done = 0; done < clipBytes.size();) {
            const ssize_t n = ::write(fd, clipBytes.constData() + done, std::size_t(clipBytes.size() - done));
            // With SIGPIPE ignored, writing after the reader has gone returns -1, and the thread
            // ends here instead of the process.
            if (n <= 0)
                break;
            done += int(n);
        }
        ::close(fd);
    });

    // The job runs in this process because the limits are set through its options: a check every
    // 10 ms, and giving up after 300 ms without progress.
    KolvexJob::Options options;
    options.pollInterval = std::chrono::milliseconds(10);
    options.stallLimit = std::chrono::milliseconds(300);
    KolvexJob job(options);
    const std::string destination = QFile::encodeName(dest()).toStdString();
    EXPECT_EQ(job.run({"1", kStreamKey.toStdString(), "2", fifo, destination}), 0);
    // The signal setting applies to the whole process, so it may be restored only after the writer
    // has made its last write.
    writer.join();
    std::signal(SIGPIPE, oldHandler);

    EXPECT_FALSE(QFileInfo::exists(dest()));
    // A fifo is not a regular file; QDir lists it only when QDir::System is asked for. The job
    // must leave its source in place.
    EXPECT_EQ(QDir(m_out.path()).entryList(QDir::Files | QDir::System), QStringList{"source.ts"});
}

// Other kinds of source: every index offset is a place where a reader can
// start and decode the rest of the video.
struct SourceKind
{
    // Becomes part of the source file's name and, with its dashes replaced, of the test's name, so
    // it must be unique among the kinds.
    const char *name;
    QStringList encoder;
    // Frames the encoder is given: 0.4 seconds at 50 per second make 20.
    int frames;
};

class KolvexSourceKindTest : public ::testing::TestWithParam<SourceKind>
{
};

TEST_P(KolvexSourceKindTest, EveryIndexOffsetStartsADecodableStream)
{
    const SourceKind &kind = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString source = dir.filePath(QString("source-%1.mkv").arg(kind.name));
    const QString error = TestMedia::make({"testsrc=size=352x288:rate=50"}, QStringList{"-t", "0.4"} + kind.encoder, source);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    const QString destination = dir.filePath("out.mp4");
    QProcess kolvex;
    kolvex.start(kKolvex, {"3", kStreamKey, "2", source, destination});
    ASSERT_TRUE(kolvex.waitForFinished(kHangGuardMs));
    const QByteArray stream = readAll(destination);
    const QList<IndexLine> index = parseIndex(readAll(destination + "-index.txt"));
    ASSERT_FALSE(index.isEmpty());
    // The totals begin with the last frame's number, which is one less than the count: 19 for 20
    // frames. A missing file reads as 0 and fails here.
    EXPECT_EQ(readAll(destination + "-total.txt").split(' ').value(0).toInt(), kind.frames - 1);
    for (const IndexLine &line : index) {
        SCOPED_TRACE(line.frame);
        // Starting at frame n must yield all the frames from n on: an index line for frame 10 of
        // 20 has to decode 10 frames.
        EXPECT_EQ(readStream(stream, line.offset, kStreamKey).videoFrames, kind.frames - int(line.frame));
    }
}

// The ultrafast preset of libx264 turns B-frames off, so "-bf 2" has to ask for them again; they
// make the decoding order differ from the display order. With "-g 1" every frame is a key frame.
INSTANTIATE_TEST_SUITE_P(
    Sources, KolvexSourceKindTest,
    ::testing::Values(SourceKind{"h264-bframes", {"-c:v", "libx264", "-preset", "ultrafast", "-g", "10", "-bf", "2"}, 20},
                      SourceKind{"mpeg4", {"-c:v", "mpeg4", "-g", "10"}, 20},
                      SourceKind{"mpeg2", {"-c:v", "mpeg2video", "-g", "10"}, 20},
                      SourceKind{"key-frames-only", {"-c:v", "mpeg2video", "-g", "1"}, 20}),
    [](const ::testing::TestParamInfo<SourceKind> &info) {
        QString name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in parameter names, so
        // "h264-bframes" becomes "h264_bframes".
        return name.replace('-', '_').toStdString();
    });

// The packet callback's bookkeeping, fed by hand.
class OnDetailDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_state.output = std::fopen(QFile::encodeName(m_dir.filePath("out")).constData(), "wb+");
        m_state.index = std::fopen(QFile::encodeName(m_dir.filePath("index")).constData(), "wb+");
        ASSERT_TRUE(m_state.output && m_state.index);
        // The index and the counters are kept in mode 3; the test of the other modes overrides
        // this.
        m_state.mode = 3;
    }

    // Closes both files before m_dir, a member, is destroyed and removes the folder.
    void TearDown() override
    {
        std::fclose(m_state.output);
        std::fclose(m_state.index);
    }

    // Hands the callback one piece of the stream, as the repackaging would. Only the kind, frame
    // number, time stamp in milliseconds and length vary; the picture values stay fixed. The
    // content is filler, since these tests look at sizes and counts alone.
    void feed(uint16_t kind, uint32_t frame, uint32_t stamp, uint32_t length)
    {
        m_bytes.assign(length, 0x47);
        QUENLOW_DETAIL_DATA data{};
        data.pData = m_bytes.data();
        data.nDataLen = length;
        data.nDataType = QUENLOW_DATA_STREAM;
        data.nFrameType = kind;
        data.nFrameNum = frame;
        data.nTimeStamp = stamp;
        data.nWidth = 640;
        data.nHeight = 360;
        data.nFrameRate = 25;
        OnDetailData(&data, &m_state);
    }

    QByteArray indexText()
    {
        // The callback writes through a buffered FILE, while readAll opens the path separately and
        // would miss whatever is still in the buffer.
        std::fflush(m_state.index);
        return readAll(m_dir.filePath("index"));
    }

    QTemporaryDir m_dir;
    RepackState m_state;
    std::vector<uint8_t> m_bytes;
};

TEST_F(OnDetailDataTest, IndexesTheFirstKeyPacketOfEachNewFrame)
{
    feed(QUENLOW_FRAME_NONE, 0, 0, 40);         // header
    feed(QUENLOW_FRAME_VIDEO_KEY, 0, 5000, 376); // frame 0, two pieces
    feed(QUENLOW_FRAME_VIDEO_KEY, 0, 5000, 188);
    feed(QUENLOW_FRAME_AUDIO, 0, 5010, 188);
    feed(QUENLOW_FRAME_VIDEO, 1, 5040, 188);
    feed(QUENLOW_FRAME_VIDEO_KEY, 1, 5040, 188); // same frame as the last: no line
    feed(QUENLOW_FRAME_VIDEO_KEY, 2, 5080, 188);
    // An offset is the byte count before the piece is added. Frame 0 starts behind the 40-byte
    // header; 40 + 376 + 188 + 188 + 188 + 188 = 1168 is where frame 2 starts, and its own 188
    // bytes bring the total to 1356. Times count from the first video stamp: 5080 - 5000 = 80.
    EXPECT_EQ(indexText(), QByteArray("0 40 0\n2 1168 80\n"));
    EXPECT_EQ(m_state.byteCount, 1356u);
    EXPECT_EQ(m_state.lastFrameNumber, 2u);
    EXPECT_EQ(m_state.timeOffset, 80u);
    EXPECT_EQ(m_state.streamValues[0], 640u);
    EXPECT_EQ(m_state.streamValues[2], 25u);
    std::fflush(m_state.output);
    EXPECT_EQ(QFileInfo(m_dir.filePath("out")).size(), 1356);
}

TEST_F(OnDetailDataTest, TimeStampBelowTheFirstWrapsAroundThe33BitClock)
{
    feed(QUENLOW_FRAME_VIDEO_KEY, 0, 95443000u, 188);
    feed(QUENLOW_FRAME_VIDEO, 1, 200u, 188);
    // A 33-bit clock at 90 kHz wraps after 2^33 / 90 = 95443717 whole milliseconds. From 95443000
    // that leaves 717 ms to the wrap, plus 200 after it: 917.
    EXPECT_EQ(m_state.timeOffset, 200u + 95443717u - 95443000u);
}

TEST_F(OnDetailDataTest, ByteCountWrapsModulo32Bits)
{
    m_state.byteCount = 0xFFFFFF00u;
    feed(QUENLOW_FRAME_AUDIO, 0, 0, 0x200);
    // 0xFFFFFF00 + 0x200 = 0x100000100, of which the low 32 bits remain.
    EXPECT_EQ(m_state.byteCount, 0x100u);
}

TEST_F(OnDetailDataTest, OtherModesOnlyWriteTheStream)
{
    m_state.mode = 1;
    feed(QUENLOW_FRAME_VIDEO_KEY, 0, 100, 188);
    EXPECT_TRUE(indexText().isEmpty());
    EXPECT_EQ(m_state.byteCount, 0u);
    // The state's starting value, meaning that no frame has been seen yet. It differs from 0 so
    // that frame 0 counts as new in mode 3.
    EXPECT_EQ(m_state.lastFrameNumber, 0xFFFFFFFFu);
    std::fflush(m_state.output);
    EXPECT_EQ(QFileInfo(m_dir.filePath("out")).size(), 188);
}

// The stream arrives in pieces of at most 1500 bytes; each write call on the
// file costs more than the piece's repackaging, so the pieces gather in the
// buffer asked for and reach the file in writes of its size.
TEST(StreamOutputTest, PiecesGatherUntilTheBufferIsFull)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = QFile::encodeName(dir.filePath("out")).toStdString();
    constexpr std::size_t kBufferBytes = 256 * 1024;
    // Declared outside the call so that it outlives the file, which is closed before the end of
    // the test.
    std::unique_ptr<char[]> buffer;
    std::FILE *file = openStreamOutput(path, buffer, kBufferBytes);
    ASSERT_NE(file, nullptr);

    const std::vector<char> piece(1500, 'x');
    std::size_t written = 0;
    // Stops before the piece that would not fit: 174 pieces make 261000 of 262144 bytes, and the
    // next one would make 262500.
    while (written + piece.size() <= kBufferBytes) {
        ASSERT_EQ(std::fwrite(piece.data(), 1, piece.size(), file), piece.size());
        written += piece.size();
    }
    EXPECT_EQ(QFileInfo(dir.filePath("out")).size(), 0) << "pieces reached the file before the buffer was full";
    ASSERT_EQ(std::fwrite(piece.data(), 1, piece.size(), file), piece.size());
    written += piece.size();
    // The C library may write out just the 261000 gathered bytes or first fill the buffer to
    // 262144. The bound of 260644 accepts both, yet fails if only a small part was written.
    EXPECT_GE(QFileInfo(dir.filePath("out")).size(), qint64(kBufferBytes) - qint64(piece.size()));
    ASSERT_EQ(std::fclose(file), 0);
    EXPECT_EQ(QFileInfo(dir.filePath("out")).size(), qint64(written));
}

TEST(ProgressWatchTest, StallsOnlyWhenThePercentageStandsStillForTheLimit)
{
    using namespace std::chrono;
    struct Row
    {
        int percent;
        int atMs;
        bool stalled;
    };
    // The rows share one watch and build on each other. The change to 5 at 30000 ms restarts the
    // wait, so 59999 is still in time and 60000 is exactly the limit. A later change ends the
    // stall again.
    const Row rows[] = {
        {0, 0, false},     {0, 29999, false}, {5, 30000, false}, // moved just in time
        {5, 59999, false}, {5, 60000, true},                     // 30 s without change
        {6, 60100, false},
    };
    // Times are passed in rather than read from the clock, so 30 seconds are tested without
    // waiting.
    const auto start = ProgressWatch::Clock::time_point{};
    ProgressWatch watch(milliseconds(30000), start);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.atMs);
        EXPECT_EQ(watch.stalled(row.percent, start + milliseconds(row.atMs)), row.stalled);
    }
}

TEST(ProgressWatchTest, AJobStuckAtZeroFromTheStartStalls)
{
    using namespace std::chrono;
    const auto start = ProgressWatch::Clock::time_point{};
    // The wait begins at the start time given here, not at the first call or the first change of
    // the percentage.
    ProgressWatch watch(milliseconds(30000), start);
    EXPECT_FALSE(watch.stalled(0, start + milliseconds(100)));
    EXPECT_TRUE(watch.stalled(0, start + milliseconds(30000)));
}

TEST(StreamCipherTest, EncryptsPacketBodiesInPlaceAndKeepsHeadsAndTailsClear)
{
    // Three whole packets and 20 bytes of a fourth.
    std::vector<uint8_t> data(188 * 3 + 20);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7);
    const std::vector<uint8_t> original = data;

    StreamCipher cipher;
    ASSERT_TRUE(cipher.setKey(reinterpret_cast<const uint8_t *>(kStreamKey.constData()), 16));
    // The result counts only the bytes of whole packets: 564 of the 584 given.
    EXPECT_EQ(cipher.encryptPackets(data.data(), data.size()), 188u * 3);
    for (std::size_t packet = 0; packet < 3; ++packet) {
        const std::size_t base = packet * 188;
        EXPECT_TRUE(std::equal(data.begin() + base, data.begin() + base + 4, original.begin() + base));
        // Bytes 4 to 179 are encrypted: 176 bytes, or 11 AES blocks of 16. The 8 bytes behind them
        // stay clear.
        EXPECT_FALSE(std::equal(data.begin() + base + 4, data.begin() + base + 180, original.begin() + base + 4));
        EXPECT_TRUE(std::equal(data.begin() + base + 180, data.begin() + base + 188, original.begin() + base + 180));
    }
    EXPECT_TRUE(std::equal(data.end() - 20, data.end(), original.end() - 20));  // partial packet untouched
    EXPECT_EQ(cipher.decryptPackets(data.data(), data.size()), 188u * 3);
    EXPECT_EQ(data, original);
}

TEST(StreamCipherTest, RefusesKeysOtherThan128Bits)
{
    StreamCipher cipher;
    const uint8_t key[32] = {};
    for (std::size_t length : {0u, 8u, 15u, 17u, 32u}) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(cipher.setKey(key, length));
        EXPECT_FALSE(cipher.hasKey());
    }
    // The length is right here, so it is the null pointer alone that must be refused.
    EXPECT_FALSE(cipher.setKey(nullptr, 16));
}

TEST(StreamHeaderTest, RoundTripsAndRejectsForeignData)
{
    StreamHeader header;
    header.videoCodec = 0x100;
    header.audioCodec = 0x2001;
    header.audioSampleRate = 32000;
    header.encryption = StreamHeader::EncryptionAes128TsPacket;
    header.width = 1280;
    header.height = 720;
    header.frameRateMilli = 25000;
    header.durationMs = 60000;
    auto bytes = header.serialize();
    EXPECT_EQ(std::memcmp(bytes.data(), "QVZM\x01\x01", 6), 0);

    StreamHeader back;
    ASSERT_TRUE(StreamHeader::parse(bytes.data(), bytes.size(), back));
    // Comparing the serialized bytes covers every field that is written, without naming each one.
    EXPECT_EQ(back.serialize(), bytes);

    // One byte short of the 40-byte header.
    EXPECT_FALSE(StreamHeader::parse(bytes.data(), 39, back));
    // Breaks the opening signature while the length stays right, so the refusal comes from the
    // content.
    bytes[0] = 'X';
    EXPECT_FALSE(StreamHeader::parse(bytes.data(), bytes.size(), back));
}

} // namespace
