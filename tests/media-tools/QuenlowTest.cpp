/*
 * Drives two C interfaces from outside: a streaming job that turns a clip or pushed bytes into
 * packets for a callback, and a frame decoder and picture converter tried on small pictures. A job
 * is created, given its settings and callback, started, polled to 100 percent, stopped and
 * released; Job owns the handle, and Delivery gathers under a mutex what the job's thread hands
 * over. The suite's tests share one generated clip. The program also replaces pthread_create, so
 * that a test can hold the thread that starts a job until the first delivery has been answered.
 */
#include "NarrowPictures.h"
#include "Quenlow.h"
#include "StreamCipher.h"
#include "StreamHeader.h"
#include "TestMedia.h"
#include "Ulvorn.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <pthread.h>

namespace {

// A thread start that returns to its caller only once the new thread says
// so (or after a long while): the order a loaded machine may give the two
// threads, made certain. Armed for the next start only.
struct HeldStart
{
    // Atomic because pthread_create below reads it on every start without taking the mutex.
    std::atomic<bool> armed{false};
    std::mutex mutex;
    std::condition_variable released;
    // Guarded by the mutex. It remembers a release that comes before the wait begins, which a bare
    // notification would lose.
    bool free = false;

    void arm()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Cleared before arming, so that a release left over from an earlier delivery cannot let
        // the next hold pass at once.
        free = false;
        armed.store(true);
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        free = true;
        released.notify_all();
    }
    void waitForRelease()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // After 20 seconds the start returns anyway, so a job that never delivers does not hang
        // the test here.
        released.wait_for(lock, std::chrono::seconds(20), [this] { return free; });
    }
};

HeldStart s_heldStart;

// A sanitizer's runtime starts threads itself: there, threads start in
// whatever order the machine gives.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
const bool kStartsCanBeHeld = false;
#else
const bool kStartsCanBeHeld = true;
#endif

} // namespace

#if !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
// Every thread of this program starts here (std::thread included): passed
// on to the C library, then held when a test armed s_heldStart.
extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attributes, void *(*run)(void *),
                              void *argument)
{
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    // RTLD_NEXT looks past this definition to the next one in search order; calling pthread_create
    // by name here would recurse. Being a local static, it is looked up once.
    static const Create create = reinterpret_cast<Create>(::dlsym(RTLD_NEXT, "pthread_create"));
    const int result = create(thread, attributes, run, argument);
    // The result is tested first, so a failed start, which has no thread to release it, neither
    // waits nor uses up the arming. The exchange lets exactly one start take the hold even when
    // several happen at once.
    if (result == 0 && s_heldStart.armed.exchange(false))
        s_heldStart.waitForRelease();
    return result;
}
#endif

namespace {

const char kJobKey[] = "0123456789abcdef";

QUENLOW_CREATE_PARAM streamParam(uint32_t maxPacketLen = 0)
{
    QUENLOW_CREATE_PARAM param;
    std::memset(&param, 0, sizeof(param));
    param.nTargetType = QUENLOW_TARGET_STREAM;
    param.nMaxPacketLen = maxPacketLen;
    return param;
}

// Everything the job hands to the callback.
struct Delivery
{
    std::mutex mutex;
    // Copies of the structs as they came. Their pData pointers are not followed after the
    // callback; the contents are kept in bytes.
    std::vector<QUENLOW_DETAIL_DATA> records;
    QByteArray bytes;
    std::atomic<int> calls{0};

    static void callback(QUENLOW_DETAIL_DATA *data, void *user)
    {
        auto *self = static_cast<Delivery *>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->records.push_back(*data);
        self->bytes.append(reinterpret_cast<const char *>(data->pData), int(data->nDataLen));
        // Counted last, so that a thread that sees a count also finds at least that many
        // deliveries stored.
        ++self->calls;
    }
};

// Releases the job on every way out of a test.
class Job
{
public:
    explicit Job(const QUENLOW_CREATE_PARAM &param) { m_created = QUENLOW_Create(&m_handle, &param); }
    ~Job()
    {
        // Zero after forget() or when creation gave no handle; then there is nothing to release.
        if (m_handle)
            QUENLOW_Release(m_handle);
    }
    int created() const { return m_created; }
    uint64_t handle() const { return m_handle; }
    void forget() { m_handle = 0; }

    // Polls until 100 percent or a failure; the failure code, or 0.
    int waitDone(int timeoutMs = 20000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        int percent = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (const int rc = QUENLOW_GetTransPercent(m_handle, &percent))
                return rc;
            if (percent == 100)
                return 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return -1;
    }

private:
    uint64_t m_handle = 0;
    int m_created = -1;
};

class QuenlowTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_dir->isValid());
        s_source = s_dir->filePath("clip.mp4");
        const QString error = TestMedia::makeStandardClip(s_source);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    // Static because gtest builds a new fixture object for each test, while the clip is made once.
    static std::unique_ptr<QTemporaryDir> s_dir;
    static QString s_source;
};

std::unique_ptr<QTemporaryDir> QuenlowTest::s_dir;
QString QuenlowTest::s_source;

TEST(QuenlowApiTest, RefusesUnknownHandlesAndBadParameters)
{
    for (uint64_t handle : {uint64_t(0), uint64_t(0xDEADBEEF)}) {
        SCOPED_TRACE(handle);
        int percent = 0;
        EXPECT_EQ(QUENLOW_RegisterDetailDataCallBack(handle, &Delivery::callback, nullptr), QUENLOW_E_HANDLE);
        EXPECT_EQ(QUENLOW_SetEncryptKey(handle, 3, kJobKey, 128), QUENLOW_E_HANDLE);
        EXPECT_EQ(QUENLOW_ModifyMediaField(handle, QUENLOW_FIELD_FRAME_RATE, 0.0), QUENLOW_E_HANDLE);
        EXPECT_EQ(QUENLOW_Start(handle, "x.mp4", nullptr), QUENLOW_E_HANDLE);
        EXPECT_EQ(QUENLOW_GetTransPercent(handle, &percent), QUENLOW_E_HANDLE);
        EXPECT_EQ(QUENLOW_Stop(handle), QUENLOW_E_HANDLE);
        EXPECT_EQ(QUENLOW_Release(handle), QUENLOW_E_HANDLE);
    }

    uint64_t handle = 0;
    QUENLOW_CREATE_PARAM param = streamParam();
    EXPECT_EQ(QUENLOW_Create(&handle, nullptr), QUENLOW_E_PARAM);
    param.nTargetType = 7;
    EXPECT_EQ(QUENLOW_Create(&handle, &param), QUENLOW_E_PARAM);
    // Built afresh so that the next refusal comes from the header length alone and not from the
    // target type left at 7.
    param = streamParam();
    param.nHeaderLen = 20;
    EXPECT_EQ(QUENLOW_Create(&handle, &param), QUENLOW_E_PARAM);

    Job job(streamParam());
    ASSERT_EQ(job.created(), QUENLOW_OK);
    // Three bad keys in turn: 64 bits, five characters declared as 128 bits, and null. The good
    // key after them shows that a refused one does not spoil the job.
    EXPECT_EQ(QUENLOW_SetEncryptKey(job.handle(), 3, kJobKey, 64), QUENLOW_E_KEY);
    EXPECT_EQ(QUENLOW_SetEncryptKey(job.handle(), 3, "short", 128), QUENLOW_E_KEY);
    EXPECT_EQ(QUENLOW_SetEncryptKey(job.handle(), 3, nullptr, 128), QUENLOW_E_KEY);
    EXPECT_EQ(QUENLOW_SetEncryptKey(job.handle(), 3, kJobKey, 128), QUENLOW_OK);
    EXPECT_EQ(QUENLOW_ModifyMediaField(job.handle(), 2, 0.0), QUENLOW_E_PARAM);
    EXPECT_EQ(QUENLOW_Start(job.handle(), "", nullptr), QUENLOW_E_PARAM);
    const QUENLOW_GLOBAL_TIME lateHour{{2026, 12, 15, 24, 0, 0, 0}, 0};
    EXPECT_EQ(QUENLOW_SetGlobalTime(job.handle(), &lateHour), QUENLOW_E_PARAM);
    const QUENLOW_INIT_PARAM badFlag{2, 0, 0, 0, 2000};
    EXPECT_EQ(QUENLOW_SetInitParam(job.handle(), &badFlag), QUENLOW_E_PARAM);
    // Nothing is pushed into a job that has not started.
    const uint8_t byte = 0;
    EXPECT_EQ(QUENLOW_InputData(job.handle(), 0, &byte, 1), QUENLOW_E_STATE);

    EXPECT_EQ(QUENLOW_Release(job.handle()), QUENLOW_OK);
    EXPECT_EQ(QUENLOW_Release(job.handle()), QUENLOW_E_HANDLE);
    job.forget();
}

TEST_F(QuenlowTest, DeliversHeaderThenWholeEncryptedPacketsAndWritesTheSameToTheTarget)
{
    // Declared before the job, so destroyed after it: the job is released while the callback's
    // target still exists, even when an ASSERT leaves early. The other tests with a callback keep
    // the same order.
    Delivery delivery;
    // The limit leaves room for 7 packets of 188 bytes, 1316 in all; an eighth would make 1504.
    Job job(streamParam(1500));
    ASSERT_EQ(job.created(), QUENLOW_OK);
    ASSERT_EQ(QUENLOW_RegisterDetailDataCallBack(job.handle(), &Delivery::callback, &delivery), QUENLOW_OK);
    ASSERT_EQ(QUENLOW_SetEncryptKey(job.handle(), 3, kJobKey, 128), QUENLOW_OK);
    const QString target = s_dir->filePath("target.ts");
    ASSERT_EQ(QUENLOW_Start(job.handle(), s_source.toLocal8Bit().constData(), target.toLocal8Bit().constData()),
              QUENLOW_OK);
    // A job starts once: the second call is refused whether or not the first reading has already
    // ended.
    EXPECT_EQ(QUENLOW_Start(job.handle(), s_source.toLocal8Bit().constData(), nullptr), QUENLOW_E_STATE);
    ASSERT_EQ(job.waitDone(), 0);
    ASSERT_EQ(QUENLOW_Stop(job.handle()), QUENLOW_OK);

    std::lock_guard<std::mutex> lock(delivery.mutex);
    ASSERT_GE(delivery.records.size(), 2u);
    EXPECT_EQ(delivery.records[0].nDataType, QUENLOW_DATA_HEADER);
    EXPECT_EQ(delivery.records[0].nDataLen, StreamHeader::kSize);
    // A set, because a limited packet size can split a large frame over several records that carry
    // the same number.
    std::set<uint32_t> keyFrames;
    for (std::size_t i = 1; i < delivery.records.size(); ++i) {
        const QUENLOW_DETAIL_DATA &record = delivery.records[i];
        EXPECT_EQ(record.nDataType, QUENLOW_DATA_STREAM);
        EXPECT_EQ(record.nDataLen % 188, 0u);
        EXPECT_LE(record.nDataLen, 1316u);  // 1500 cut down to whole packets
        if (record.nFrameType == QUENLOW_FRAME_VIDEO_KEY)
            keyFrames.insert(record.nFrameNum);
    }
    // The clip's 50 frames are numbered 0 to 49, with a key frame every 25.
    EXPECT_EQ(keyFrames, (std::set<uint32_t>{0, 25}));
    EXPECT_EQ(delivery.records.back().nFrameNum, 49u);
    EXPECT_EQ(TestMedia::readFile(target), delivery.bytes);

    // The body is encrypted: no clear PAT payload (table id 0 after the pointer field).
    const auto *body = reinterpret_cast<const uint8_t *>(delivery.bytes.constData()) + StreamHeader::kSize;
    EXPECT_EQ(body[0], 0x47);
    // In a clear first packet these bytes, behind the 4-byte packet header, would be pointer
    // field, table id and the section's flags with the top of its length.
    EXPECT_FALSE(body[4] == 0x00 && body[5] == 0x00 && body[6] == 0xB0);
}

// The percentage follows the reading of a file, so that a caller can tell a
// long job that moves from one that stands still; 100 only comes at the end.
TEST_F(QuenlowTest, PercentageGrowsWithTheReadingAndReaches100OnlyAtTheEnd)
{
    struct Seen
    {
        uint64_t handle = 0;
        // Needs no mutex: the job's thread alone writes it, and the test reads it only after Stop.
        std::vector<int> percents;
        static void callback(QUENLOW_DETAIL_DATA *, void *user)
        {
            auto *self = static_cast<Seen *>(user);
            int percent = -1;
            // A failed query adds nothing, so -1 never gets into the list.
            if (QUENLOW_GetTransPercent(self->handle, &percent) == QUENLOW_OK)
                self->percents.push_back(percent);
        }
    } seen;
    Job job(streamParam(188));
    ASSERT_EQ(job.created(), QUENLOW_OK);
    seen.handle = job.handle();
    ASSERT_EQ(QUENLOW_RegisterDetailDataCallBack(job.handle(), &Seen::callback, &seen), QUENLOW_OK);
    ASSERT_EQ(QUENLOW_Start(job.handle(), s_source.toLocal8Bit().constData(), nullptr), QUENLOW_OK);
    ASSERT_EQ(job.waitDone(), 0);
    ASSERT_EQ(QUENLOW_Stop(job.handle()), QUENLOW_OK);

    ASSERT_FALSE(seen.percents.empty());
    EXPECT_TRUE(std::is_sorted(seen.percents.begin(), seen.percents.end()));
    EXPECT_EQ(seen.percents.front(), 0);
    // Each sample is taken inside a delivery, so the job is not finished yet and 100 must not be
    // seen.
    EXPECT_LE(seen.percents.back(), 99);
    const std::set<int> distinct(seen.percents.begin(), seen.percents.end());
    EXPECT_GE(distinct.size(), 10u) << "the percentage hardly moved while the file was read";
}

// A job's callback may ask how far the job is from its very first
// delivery, however late the starting thread gets back from starting the
// job's thread: here it gets back only after that delivery.
TEST_F(QuenlowTest, TheFirstDeliveryCanAlreadyAskHowFarTheJobIs)
{
    struct First
    {
        uint64_t handle = 0;
        std::atomic<int> calls{0};
        int answer = -1;
        int percent = -1;
        static void callback(QUENLOW_DETAIL_DATA *, void *user)
        {
            auto *self = static_cast<First *>(user);
            // The old count decides: the first call sees 0 and goes on, later ones return, so the
            // kept answer is that of the first delivery.
            if (self->calls++ > 0)
                return;
            // Asked before the release, while the starting thread is still held inside
            // pthread_create. Anything that Start would only set up after that call returned is
            // not there yet, and the answer has to be OK all the same.
            self->answer = QUENLOW_GetTransPercent(self->handle, &self->percent);
            s_heldStart.release();
        }
    } first;
    Job job(streamParam(188));
    ASSERT_EQ(job.created(), QUENLOW_OK);
    first.handle = job.handle();
    ASSERT_EQ(QUENLOW_RegisterDetailDataCallBack(job.handle(), &First::callback, &first), QUENLOW_OK);
    // Armed right before Start, so that the next thread start is the job's own.
    if (kStartsCanBeHeld)
        s_heldStart.arm();
    ASSERT_EQ(QUENLOW_Start(job.handle(), s_source.toLocal8Bit().constData(), nullptr), QUENLOW_OK);
    ASSERT_EQ(job.waitDone(), 0);
    ASSERT_EQ(QUENLOW_Stop(job.handle()), QUENLOW_OK);
    ASSERT_GT(first.calls.load(), 0);
    EXPECT_EQ(first.answer, QUENLOW_OK);
    EXPECT_GE(first.percent, 0);
    EXPECT_LE(first.percent, 99);
}

TEST_F(QuenlowTest, NoCallbackRunsOnceStopHasReturned)
{
    Delivery delivery;
    Job job(streamParam(188));  // many small packets keep the job busy
    ASSERT_EQ(job.created(), QUENLOW_OK);
    ASSERT_EQ(QUENLOW_RegisterDetailDataCallBack(job.handle(), &Delivery::callback, &delivery), QUENLOW_OK);
    ASSERT_EQ(QUENLOW_Start(job.handle(), s_source.toLocal8Bit().constData(), nullptr), QUENLOW_OK);
    while (delivery.calls.load() < 3)
        std::this_thread::yield();
    ASSERT_EQ(QUENLOW_Stop(job.handle()), QUENLOW_OK);
    const int atStop = delivery.calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(delivery.calls.load(), atStop);
    int percent = 0;
    const int rc = QUENLOW_GetTransPercent(job.handle(), &percent);
    // Both endings are right: Stop cut the job short, or the job had read the whole clip before
    // Stop came.
    EXPECT_TRUE(rc == QUENLOW_E_STOPPED || (rc == QUENLOW_OK && percent == 100)) << rc;
}

TEST_F(QuenlowTest, ASourceThatCannotBeReadFailsTheJob)
{
    const QString notVideo = s_dir->filePath("notes.txt");
    {
        // The inner block closes the file, which writes out its text before the job opens it.
        QFile file(notVideo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plain text");
    }
    for (const QString &source : {s_dir->filePath("missing.mp4"), notVideo}) {
        SCOPED_TRACE(source.toStdString());
        Delivery delivery;
        Job job(streamParam());
        ASSERT_EQ(job.created(), QUENLOW_OK);
        ASSERT_EQ(QUENLOW_RegisterDetailDataCallBack(job.handle(), &Delivery::callback, &delivery), QUENLOW_OK);
        // Start still says OK: the source's failure shows only in the polling.
        ASSERT_EQ(QUENLOW_Start(job.handle(), source.toLocal8Bit().constData(), nullptr), QUENLOW_OK);
        EXPECT_EQ(job.waitDone(), QUENLOW_E_SOURCE);
        EXPECT_EQ(delivery.calls.load(), 0);
    }
}

} // namespace

// Bytes pushed into a job without a source come back as packets, with the
// wall time of the global time plus the time played; a stream file's media
// header is skipped whatever its system format.
TEST_F(QuenlowTest, PushedBytesComeBackWithTheirWallTimes)
{
    const QString streamPath = s_dir->filePath("pushed-source.ps");
    {
        // Makes the input for the pushes below from the clip. No callback is registered, since a
        // target file is enough, and the block releases the job before the file is read.
        Job writer(streamParam());
        ASSERT_EQ(QUENLOW_Start(writer.handle(), s_source.toLocal8Bit().constData(),
                                streamPath.toLocal8Bit().constData()),
                  QUENLOW_OK);
        ASSERT_EQ(writer.waitDone(), 0);
    }
    const QByteArray file = TestMedia::readFile(streamPath);
    ASSERT_GT(file.size(), 40);

    for (const uint8_t systemFormat : {uint8_t(3), uint8_t(2)}) {
        SCOPED_TRACE(int(systemFormat));
        // A copy that gets its own memory at the write below, so file keeps its original header
        // for the next round.
        QByteArray bytes = file;
        bytes[8] = char(systemFormat);
        Delivery delivery;
        Job job(streamParam());
        ASSERT_EQ(job.created(), QUENLOW_OK);
        // One second before 11:00:00, so that the second key frame makes seconds, minutes and
        // hours all carry over.
        const QUENLOW_GLOBAL_TIME time{{2026, 12, 15, 10, 59, 59, 0}, 0};
        ASSERT_EQ(QUENLOW_SetGlobalTime(job.handle(), &time), QUENLOW_OK);
        const QUENLOW_INIT_PARAM init{1, 0, 1, 0, 2000};
        ASSERT_EQ(QUENLOW_SetInitParam(job.handle(), &init), QUENLOW_OK);
        ASSERT_EQ(QUENLOW_RegisterDetailDataCallBack(job.handle(), &Delivery::callback, &delivery), QUENLOW_OK);
        ASSERT_EQ(QUENLOW_Start(job.handle(), nullptr, nullptr), QUENLOW_OK);

        // A piece larger than the whole queue is refused at once, not waited on.
        const std::vector<uint8_t> huge(9u * 1024 * 1024, 0x47);
        // Waiting could not help here, unlike in the loop below, where the same code means trying
        // again.
        EXPECT_EQ(QUENLOW_InputData(job.handle(), 0, huge.data(), uint32_t(huge.size())), QUENLOW_E_FULL);

        const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
        for (int at = 0; at < bytes.size();) {
            const uint32_t piece = uint32_t(std::min(64 * 1024, bytes.size() - at));
            const int rc = QUENLOW_InputData(job.handle(), 0, data + at, piece);
            // The queue empties as the job works. The position has not moved, so the same piece is
            // offered again whole.
            if (rc == QUENLOW_E_FULL) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            ASSERT_EQ(rc, QUENLOW_OK);
            at += int(piece);
        }
        // Null with length 0 marks the end of the input. Without it the job could not tell a pause
        // from the end; after it, more data is refused.
        ASSERT_EQ(QUENLOW_InputData(job.handle(), 0, nullptr, 0), QUENLOW_OK);
        EXPECT_EQ(QUENLOW_InputData(job.handle(), 0, data, 1), QUENLOW_E_STATE);
        ASSERT_EQ(job.waitDone(), 0);

        std::lock_guard<std::mutex> lock(delivery.mutex);
        ASSERT_FALSE(delivery.records.empty());
        EXPECT_EQ(delivery.records.front().nDataType, QUENLOW_DATA_HEADER);
        std::vector<QUENLOW_DETAIL_DATA> keys;
        // No packet limit is set, so each video frame comes as one record and counting records
        // counts frames.
        int frames = 0;
        for (const QUENLOW_DETAIL_DATA &record : delivery.records) {
            if (record.nFrameType == QUENLOW_FRAME_VIDEO || record.nFrameType == QUENLOW_FRAME_VIDEO_KEY)
                ++frames;
            if (record.nFrameType == QUENLOW_FRAME_VIDEO_KEY)
                keys.push_back(record);
        }
        EXPECT_EQ(frames, 50);
        ASSERT_EQ(keys.size(), 2u);
        // Key frames one second apart, across the hour.
        EXPECT_EQ(keys[0].nWallHour, 10u);
        EXPECT_EQ(keys[0].nWallMinute, 59u);
        EXPECT_EQ(keys[0].nWallSecond, 59u);
        // Frame 25 plays one second after frame 0, and 10:59:59 plus one second is 11:00:00.
        EXPECT_EQ(keys[1].nWallHour, 11u);
        EXPECT_EQ(keys[1].nWallMinute, 0u);
        EXPECT_EQ(keys[1].nWallSecond, 0u);
    }
}

namespace {

using NarrowPictures::Sampling;

std::string sizeText(NarrowPictures::Size size)
{
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Whether all `count` samples from `at` are `value`.
bool allAre(const uint8_t *at, std::size_t count, uint8_t value)
{
    return std::all_of(at, at + count, [value](uint8_t sample) { return sample == value; });
}

// The size a baseline JPEG's frame header gives, or 0x0.
NarrowPictures::Size jpegSize(const std::vector<uint8_t> &jpeg)
{
    // Starts behind the two-byte start marker and takes the first FF C0 found. The bound keeps at
    // + 8, the last byte read, inside the data. Behind the marker come two length bytes and the
    // precision, then height and width, high byte first: 00 10 gives 16.
    for (std::size_t at = 2; at + 8 < jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0)
            return {jpeg[at + 7] << 8 | jpeg[at + 8], jpeg[at + 5] << 8 | jpeg[at + 6]};
    return {0, 0};
}

} // namespace

// Frames of every size from 1x1 up, in each sampling the decoder gives,
// come out as their own packed I420 planes: the conversion writes whole
// blocks past the rows of narrow pictures, which must land in memory of its
// own, never in the next plane (or past the last one).
TEST(UlvornNarrowPictures, EveryFrameComesOutAsItsOwnPlanesAtEverySize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const NarrowPictures::Colour colour = NarrowPictures::kRed;
    std::vector<std::string> wrong;
    for (const Sampling sampling : {Sampling::Yuv444, Sampling::Yuv422, Sampling::Yuv411, Sampling::Gray}) {
        // Gray pictures carry no colour, so their chroma planes must hold the neutral 128.
        const bool gray = sampling == Sampling::Gray;
        for (const NarrowPictures::Size size : NarrowPictures::sizes()) {
            const std::string name = std::string(NarrowPictures::name(sampling)) + " " + sizeText(size);
            // Named by size alone, so each sampling writes over the last one's file; the handle is
            // destroyed before that happens.
            const QString path = dir.filePath(QString::fromStdString(sizeText(size)) + ".y4m");
            ASSERT_TRUE(NarrowPictures::writeY4m(path, sampling, size, 1, colour));
            void *handle = nullptr;
            // These calls return nonzero for success, the opposite of the QUENLOW calls.
            ASSERT_NE(QZV_STD_CreateHandleByFilePath(0x200000, QFile::encodeName(path).constData(), &handle), 0)
                << name;
            QZV_STD_FRAME_INFO frame;
            std::memset(&frame, 0, sizeof(frame));
            const bool decoded = QZV_STD_GetOneFrame(handle, &frame) != 0;
            const std::size_t luma = std::size_t(size.width) * std::size_t(size.height);
            // Chroma halves round up: 3x3 has 9 luma samples and 2 x 2 = 4 in each chroma plane,
            // 17 bytes in all; 1x1 has 3.
            const std::size_t chroma = std::size_t((size.width + 1) / 2) * std::size_t((size.height + 1) / 2);
            // The order matters: allAre reads the planes only once decoding, size and length have
            // proved right, so it does not run past the frame's data.
            if (!decoded || frame.nWidth != uint32_t(size.width) || frame.nHeight != uint32_t(size.height)
                || frame.nDataLen != luma + 2 * chroma || !allAre(frame.pData, luma, colour.y)
                || !allAre(frame.pData + luma, chroma, gray ? 128 : colour.u)
                || !allAre(frame.pData + luma + chroma, chroma, gray ? 128 : colour.v))
                wrong.push_back(name);
            EXPECT_NE(QZV_STD_DestroyHandle(handle), 0);
        }
    }
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " frames with wrong planes, the first " << wrong.front();
}

// The caller's I420 frame ends at its last byte (here: where an unreadable
// page begins); the picture is made from it at every size, in either range,
// without reading past it.
TEST(UlvornNarrowPictures, APictureIsMadeFromAFrameThatEndsAtItsLastByte)
{
    const NarrowPictures::Colour colour = NarrowPictures::kRed;
    for (const uint32_t range : {1u, 2u}) {
        for (const NarrowPictures::Size size : NarrowPictures::sizes()) {
            SCOPED_TRACE(sizeText(size) + (range == 2 ? " full range" : " video range"));
            const std::size_t luma = std::size_t(size.width) * std::size_t(size.height);
            const std::size_t chroma = std::size_t((size.width + 1) / 2) * std::size_t((size.height + 1) / 2);
            // Exactly as long as the three planes, with no room to spare, so that one byte read
            // too far is caught.
            GuardedBuffer i420(luma + 2 * chroma);
            ASSERT_NE(i420.data(), nullptr);
            std::memset(i420.data(), colour.y, luma);
            std::memset(i420.data() + luma, colour.u, chroma);
            std::memset(i420.data() + luma + chroma, colour.v, chroma);
            QZV_STD_CONVERT_INFO info;
            std::memset(&info, 0, sizeof(info));
            info.nFormat = QZV_STD_FORMAT_I420;
            info.pData = i420.data();
            info.nColorRange = range;
            info.nWidth = uint32_t(size.width);
            info.nHeight = uint32_t(size.height);
            std::vector<uint8_t> jpeg(64 * 1024);
            uint32_t length = 0;
            ASSERT_NE(QZV_STD_ConvertToPicture(&info, QZV_STD_PICTURE_JPEG, info.nWidth, info.nHeight, jpeg.data(),
                                               uint32_t(jpeg.size()), &length),
                      0);
            // Cut to the real length, so that the end marker can be looked for at the back.
            jpeg.resize(length);
            ASSERT_GT(jpeg.size(), 4u);
            EXPECT_EQ(jpeg[0], 0xFF);
            EXPECT_EQ(jpeg[1], 0xD8);
            EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
            EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
            const NarrowPictures::Size made = jpegSize(jpeg);
            EXPECT_EQ(made.width, size.width);
            EXPECT_EQ(made.height, size.height);
        }
    }
}
