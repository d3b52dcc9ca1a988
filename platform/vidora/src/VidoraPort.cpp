#include "VidoraPort.h"

#include "FrameConverter.h"
#include "MediaInput.h"
#include "PictureEncoder.h"
#include "StreamCipher.h"
#include "StreamHeader.h"
#include "StreamSource.h"

#include <algorithm>
#include <cmath>
#include <ctime>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

std::atomic<VidoraWindowSink> g_windowSink{nullptr};

// A frame this far from its due time means a jump in the time stamps (or a
// stall of the input): the clock starts again from that frame.
constexpr auto kMaxEarly = std::chrono::seconds(2);
constexpr auto kMaxLate = std::chrono::milliseconds(500);
// A frame this few frames ahead of the one the decoder holds is reached by
// decoding on rather than by seeking back to a key frame.
constexpr long kDecodeOnLimit = 50;
constexpr long kMaxSpeed = 4;

// Cuts left, top, right, bottom to a picture; false when nothing is left.
bool cutToPicture(const int32_t *rect, int width, int height, int cut[4])
{
    cut[0] = std::max(0, rect[0]);
    cut[1] = std::max(0, rect[1]);
    cut[2] = std::min(width, rect[2]);
    cut[3] = std::min(height, rect[3]);
    return cut[2] > cut[0] && cut[3] > cut[1];
}

} // namespace

void VidoraPort::setWindowSink(VidoraWindowSink sink)
{
    g_windowSink.store(sink);
}

VidoraPort::VidoraPort(long id)
    : m_id(id)
    , m_converter(std::make_unique<FrameConverter>())
    , m_captured(av_frame_alloc())
    , m_captureConverter(std::make_unique<FrameConverter>())
{
}

VidoraPort::~VidoraPort()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        stopThread(lock);
    }
    av_frame_free(&m_captured);
}

bool VidoraPort::fail(unsigned error)
{
    m_lastError.store(error);
    return false;
}

// Ends the decode thread. Called with m_mutex held; releases it while joining
// so that callbacks running on the thread can still call into the port.
void VidoraPort::stopThread(std::unique_lock<std::mutex> &lock)
{
    m_stop.store(true);
    m_playAgain = false;
    if (m_stream)
        m_stream->abort();
    {
        std::lock_guard<std::mutex> clock(m_clockMutex);
    }
    m_clockChanged.notify_all();
    if (m_threadId == std::this_thread::get_id())
        return;  // asked from a callback: the thread ends after it returns
    if (m_thread.joinable())
        joinThread(lock);
    else  // another caller is joining it: the thread is gone once that returns
        m_threadGone.wait(lock, [this] { return !m_joining; });
}

// Joins the decode thread with m_mutex released. Until it is joined, m_joining
// tells every other caller that a thread still exists.
void VidoraPort::joinThread(std::unique_lock<std::mutex> &lock)
{
    std::thread thread = std::move(m_thread);
    m_joining = true;
    lock.unlock();
    thread.join();
    lock.lock();
    m_joining = false;
    m_threadId = std::thread::id();
    m_threadGone.notify_all();
}

bool VidoraPort::openFile(const char *path)
{
    if (!path || !*path)
        return fail(VIDORA4_PARA_OVER);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stream)
        return fail(VIDORA4_ORDER_ERROR);
    stopThread(lock);
    m_file.reset();
    m_stop.store(false);
    auto input = std::make_unique<MediaInput>(&m_stop);
    const unsigned error = input->openFile(path);
    if (error != VIDORA4_NOERROR)
        return fail(error);
    m_recordedStartMs.store(input->recordedStartMs());
    m_file = std::move(input);
    m_path = path;
    m_shownFrame.store(0);
    m_decodedFrame = -1;
    m_played = false;
    keepForCapture(nullptr);
    {
        std::lock_guard<std::mutex> clock(m_clockMutex);
        m_paused = false;
        m_rebase = true;
        m_seekTo = -1;
        m_seekFrame = -1;
        m_stepBase = -1;
        m_reverse = false;
    }
    lock.unlock();
    std::lock_guard<std::recursive_mutex> callbacks(m_callbackMutex);
    if (m_callbacks.fileRef)
        m_callbacks.fileRef(m_id, m_callbacks.fileRefUser);
    return true;
}

bool VidoraPort::closeFile()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_file)
        return fail(VIDORA4_ORDER_ERROR);
    stopThread(lock);
    if (m_thread.joinable())  // closing from the port's own callback
        return fail(VIDORA4_ORDER_ERROR);
    m_file.reset();
    m_refValue.clear();
    m_played = false;
    return true;
}

bool VidoraPort::setStreamOpenMode(unsigned long mode)
{
    if (mode != VIDORA4_STREAM_REALTIME && mode != VIDORA4_STREAM_FILE)
        return fail(VIDORA4_PARA_OVER);
    return true;
}

bool VidoraPort::setSecretKey(long keyType, const char *key, long keyBits)
{
    if (keyType != 1 || !key || keyBits < 128 || keyBits % 8 != 0)
        return fail(VIDORA4_KEY_ERROR);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_key.assign(key, StreamCipher::kKeyBytes);
    return true;
}

bool VidoraPort::openStream(const unsigned char *header, unsigned long headerSize, unsigned long bufferSize)
{
    StreamHeader parsed;
    if (!header || !StreamHeader::parse(header, headerSize, parsed))
        return fail(VIDORA4_HEADER_ERROR);
    if (bufferSize < 64 * 1024 || bufferSize > 256ul * 1024 * 1024)
        return fail(VIDORA4_PARA_OVER);
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_file || m_stream)
        return fail(VIDORA4_ORDER_ERROR);
    stopThread(lock);
    if (m_thread.joinable())
        return fail(VIDORA4_ORDER_ERROR);
    const bool encrypted = parsed.encryption == StreamHeader::EncryptionAes128TsPacket;
    auto stream = std::make_shared<StreamSource>(bufferSize, encrypted);
    if (encrypted && !m_key.empty()
        && !stream->setKey(reinterpret_cast<const uint8_t *>(m_key.data()), m_key.size()))
        return fail(VIDORA4_KEY_ERROR);
    m_stream = std::move(stream);
    m_streamWidth = parsed.width;
    m_streamHeight = parsed.height;
    m_streamRate = parsed.frameRateMilli / 1000.0;
    m_streamDurationMs = parsed.durationMs;
    m_shownFrame.store(0);
    m_recordedStartMs.store(INT64_MIN);
    m_played = false;
    keepForCapture(nullptr);
    std::lock_guard<std::mutex> clock(m_clockMutex);
    m_paused = false;
    m_rebase = true;
    m_seekFrame = -1;
    m_stepBase = -1;
    m_reverse = false;
    return true;
}

bool VidoraPort::inputData(const unsigned char *data, unsigned long size)
{
    if (!data && size > 0)
        return fail(VIDORA4_PARA_OVER);
    std::shared_ptr<StreamSource> stream;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        stream = m_stream;
    }
    if (!stream)
        return fail(VIDORA4_ORDER_ERROR);
    if (!stream->push(data, size))
        return fail(VIDORA4_BUF_OVER);
    return true;
}

bool VidoraPort::resetSourceBuffer()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_stream)
        return fail(VIDORA4_ORDER_ERROR);
    m_stream->reset();
    return true;
}

bool VidoraPort::closeStream()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_stream)
        return fail(VIDORA4_ORDER_ERROR);
    stopThread(lock);
    if (m_thread.joinable())
        return fail(VIDORA4_ORDER_ERROR);
    m_stream.reset();
    m_played = false;
    return true;
}

bool VidoraPort::setDisplayCallBack(VidoraDisplayCallBack callback)
{
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    m_callbacks.display = callback;
    return true;
}

bool VidoraPort::setDisplayCallBackEx(VidoraDisplayCallBackEx callback, void *user)
{
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    m_callbacks.displayEx = callback;
    m_callbacks.displayUser = callback ? user : nullptr;
    return true;
}

bool VidoraPort::setDecCallBack(VidoraDecCallBack callback, void *user)
{
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    m_callbacks.decode = callback;
    m_callbacks.decodeUser = callback ? user : nullptr;
    return true;
}

bool VidoraPort::setDecCallBackEx(VidoraDecCallBackEx callback, void *user)
{
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    m_callbacks.decodeEx = callback;
    m_callbacks.decodeExUser = callback ? user : nullptr;
    return true;
}

bool VidoraPort::setDisCallBack(VidoraDisCallBack callback, void *user)
{
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    m_callbacks.dis = callback;
    m_callbacks.disUser = callback ? user : nullptr;
    return true;
}

bool VidoraPort::setFileRefCallBack(VidoraFileRefCallBack callback, void *user)
{
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    m_callbacks.fileRef = callback;
    m_callbacks.fileRefUser = callback ? user : nullptr;
    return true;
}

bool VidoraPort::setFileEndCallBack(VidoraFileEndCallBack callback, void *user)
{
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    m_callbacks.fileEnd = callback;
    m_callbacks.fileEndUser = callback ? user : nullptr;
    return true;
}

bool VidoraPort::play(VidoraWindow window)
{
    return start(&window, Direction::Forward, true);
}

bool VidoraPort::reversePlay()
{
    return start(nullptr, Direction::Backward, true);
}

// Starts the decode thread unless it runs. `resume` ends a pause;
// `window` (null: the last one) is where a new thread shows its frames.
bool VidoraPort::start(const VidoraWindow *window, Direction direction, bool resume)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_file && !m_stream)
        return fail(VIDORA4_ORDER_ERROR);
    if (direction == Direction::Backward && !m_file)
        return fail(VIDORA4_ORDER_ERROR);
    {
        std::lock_guard<std::mutex> clock(m_clockMutex);
        if (resume) {
            if (m_paused)
                m_rebase = true;
            m_paused = false;
            m_stepBase = -1;
        }
        if (direction != Direction::Keep) {
            const bool reverse = direction == Direction::Backward;
            if (reverse != m_reverse)
                m_rebase = true;
            m_reverse = reverse;
        }
    }
    m_clockChanged.notify_all();
    if (!resume && !m_played)
        return true;  // shown once Play is called
    if (window)
        m_window = *window;
    m_played = true;
    if (m_running.load() && !m_stop.load())
        return true;
    return playOn(lock);
}

// Has a thread play the input from where it stands: the one leaving its loop
// plays on, or a new one starts once the finished one is joined. Called with
// m_mutex held and no thread playing.
bool VidoraPort::playOn(std::unique_lock<std::mutex> &lock)
{
    if (m_threadId == std::this_thread::get_id()) {
        // Asked from a callback of a thread that is leaving its loop: unless
        // a stop elsewhere waits for it to end, it plays on once the
        // callback returns.
        if (m_joining)
            return fail(VIDORA4_ORDER_ERROR);
        m_playAgain = true;
        return true;
    }
    m_threadGone.wait(lock, [this] { return !m_joining; });
    if (!m_file && !m_stream)
        return fail(VIDORA4_ORDER_ERROR);
    if (m_running.load() && !m_stop.load())
        return true;
    if (m_thread.joinable() && !m_threadDone) {
        // The thread has left its loop and is in its last callbacks; it
        // plays on when they return instead of ending.
        m_playAgain = true;
        return true;
    }
    if (m_thread.joinable())
        joinThread(lock);  // it has let go of everything and only returns
    if (m_thread.joinable() || m_joining || (!m_file && !m_stream))
        return fail(VIDORA4_ORDER_ERROR);
    armThread();
    m_threadDone = false;
    m_thread = std::thread(&VidoraPort::run, this);
    m_threadId = m_thread.get_id();
    return true;
}

// What a thread that starts playing needs. Called with m_mutex held.
void VidoraPort::armThread()
{
    m_stop.store(false);
    m_playAgain = false;
    if (m_stream)
        m_stream->rearm();
    {
        std::lock_guard<std::mutex> clock(m_clockMutex);
        m_rebase = true;
    }
    m_showing.store(-1);
    m_running.store(true);
}

bool VidoraPort::stop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    stopThread(lock);
    m_played = false;
    return true;
}

bool VidoraPort::playingForSound()
{
    if (!m_running.load() || m_stop.load())
        return false;
    std::lock_guard<std::mutex> clock(m_clockMutex);
    return !m_paused;
}

std::string VidoraPort::filePath()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_file ? m_path : std::string();
}

bool VidoraPort::pause(bool paused)
{
    {
        std::lock_guard<std::mutex> clock(m_clockMutex);
        if (m_paused != paused)
            m_rebase = true;
        m_paused = paused;
    }
    m_clockChanged.notify_all();
    return true;
}

bool VidoraPort::setPlayPos(float position)
{
    if (!(position >= 0.0f && position <= 1.0f))
        return fail(VIDORA4_PARA_OVER);
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_file)
            return fail(VIDORA4_ORDER_ERROR);
        if (!m_running.load()) {
            // No thread plays the input (a finishing one has let go of it):
            // the seek goes to the input, and replaces a frame or position
            // asked for before that no thread has taken.
            if (!m_file->seek(position))
                return fail(VIDORA4_ORDER_ERROR);
            m_decodedFrame = kUnknownFrame;
            m_shownFrame.store(static_cast<unsigned long>(std::lround(position * m_file->totalFrames())));
            {
                std::lock_guard<std::mutex> clock(m_clockMutex);
                m_seekTo = -1;
                m_seekFrame = -1;
                m_stepBase = -1;
            }
            // A file that played to its end (never stopped) plays on from
            // the new position, as it does when the seek comes during play.
            if (m_played && !m_stop.load())
                return playOn(lock);
            return true;
        }
        std::lock_guard<std::mutex> clock(m_clockMutex);
        m_seekTo = position;
        m_seekToFrame = static_cast<unsigned long>(std::lround(position * m_file->totalFrames()));
        m_rebase = true;
    }
    m_clockChanged.notify_all();
    return true;
}

bool VidoraPort::setCurrentFrameNum(unsigned long frame)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_file)
            return fail(VIDORA4_ORDER_ERROR);
        if (m_file->totalFrames() > 0 && static_cast<int64_t>(frame) >= m_file->totalFrames())
            return fail(VIDORA4_PARA_OVER);
    }
    {
        std::lock_guard<std::mutex> clock(m_clockMutex);
        m_seekFrame = static_cast<long>(frame);
        m_stepBase = m_seekFrame;
        m_seekTo = -1;
        m_rebase = true;
    }
    m_clockChanged.notify_all();
    // A thread that ended at the end of the file comes back to show it.
    return start(nullptr, Direction::Keep, false);
}

bool VidoraPort::setPlayedTime(unsigned long ms)
{
    double rate = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_file)
            return fail(VIDORA4_ORDER_ERROR);
        rate = m_file->frameRate();
    }
    return setCurrentFrameNum(static_cast<unsigned long>(std::floor(ms * (rate > 0 ? rate : 25.0) / 1000.0)));
}

bool VidoraPort::stepFrames(long delta)
{
    int64_t total = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_file)
            return fail(VIDORA4_ORDER_ERROR);
        total = m_file->totalFrames();
    }
    {
        std::lock_guard<std::mutex> clock(m_clockMutex);
        const long base = m_stepBase >= 0 ? m_stepBase : static_cast<long>(m_shownFrame.load()) - 1;
        const long target = base + delta;
        if (target < 0 || (total > 0 && target >= total))
            return fail(VIDORA4_PARA_OVER);
        m_paused = true;
        m_seekFrame = target;
        m_stepBase = target;
        m_seekTo = -1;
        m_rebase = true;
    }
    m_clockChanged.notify_all();
    return start(nullptr, Direction::Keep, false);
}

unsigned long VidoraPort::currentFrameNum()
{
    std::lock_guard<std::mutex> clock(m_clockMutex);
    if (m_seekTo >= 0)
        return m_seekToFrame;
    return m_stepBase >= 0 ? static_cast<unsigned long>(m_stepBase) + 1 : m_shownFrame.load();
}

bool VidoraPort::setPlaySpeed(long speed)
{
    if (speed < -kMaxSpeed || speed > kMaxSpeed)
        return fail(VIDORA4_PARA_OVER);
    {
        std::lock_guard<std::mutex> clock(m_clockMutex);
        m_speed = static_cast<int>(speed);
        m_rebase = true;
    }
    m_clockChanged.notify_all();
    return true;
}

bool VidoraPort::setThrowStep(long mode, long step, bool enable)
{
    if (mode != 1 || step < 0)
        return fail(VIDORA4_PARA_OVER);
    m_throwStep.store(enable ? step : 0);
    return true;
}

bool VidoraPort::setVolume(unsigned short volume)
{
    m_volume.store(volume);
    return true;
}

bool VidoraPort::setRefValue(const unsigned char *data, unsigned long length)
{
    if (!data || length == 0)
        return fail(VIDORA4_PARA_OVER);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refValue.assign(data, data + length);
    return true;
}

void VidoraPort::wallTime(int64_t stampMs, int32_t *time) const
{
    std::fill(time, time + 7, 0);
    const int64_t start = m_recordedStartMs.load();
    if (start == INT64_MIN)
        return;
    const int64_t ms = start + std::max<int64_t>(0, stampMs);
    const time_t seconds = static_cast<time_t>(ms / 1000);
    std::tm fields{};
    if (!localtime_r(&seconds, &fields))
        return;
    time[0] = fields.tm_year + 1900;
    time[1] = fields.tm_mon + 1;
    time[2] = fields.tm_mday;
    time[3] = fields.tm_hour;
    time[4] = fields.tm_min;
    time[5] = fields.tm_sec;
    time[6] = static_cast<int32_t>(ms % 1000);
}

bool VidoraPort::systemTime(int32_t *time)
{
    if (!time)
        return fail(VIDORA4_PARA_OVER);
    wallTime(static_cast<int64_t>(m_playedMs.load()), time);
    return m_recordedStartMs.load() != INT64_MIN || fail(VIDORA4_ORDER_ERROR);
}

// Keeps a reference to the frame shown (null forgets it).
void VidoraPort::keepForCapture(const AVFrame *frame)
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    av_frame_unref(m_captured);
    if (frame)
        av_frame_ref(m_captured, frame);
}

bool VidoraPort::capture(PictureType type, const int32_t *rect, std::vector<uint8_t> &picture, int *width,
                         int *height)
{
    std::lock_guard<std::mutex> lock(m_captureMutex);
    if (!m_captured->data[0])
        return fail(VIDORA4_ORDER_ERROR);
    std::vector<uint8_t> bgra;
    if (!m_captureConverter->toBgra(m_captured, bgra))
        return fail(VIDORA4_DEC_ERROR);
    const int full[4] = {0, 0, m_captured->width, m_captured->height};
    int cut[4];
    if (!cutToPicture(rect ? rect : full, m_captured->width, m_captured->height, cut))
        return fail(VIDORA4_PARA_OVER);
    const int w = cut[2] - cut[0];
    const int h = cut[3] - cut[1];
    const int stride = m_captured->width * 4;
    const uint8_t *first = bgra.data() + static_cast<std::ptrdiff_t>(cut[1]) * stride + cut[0] * 4;
    const bool made = type == PictureType::Jpeg ? PictureEncoder::bgraToJpeg(first, w, h, stride, picture)
                                                : PictureEncoder::bgraToBmp(first, w, h, stride, picture);
    if (!made)
        return fail(VIDORA4_JPEG_ERROR);
    *width = w;
    *height = h;
    return true;
}

bool VidoraPort::setDisplayRegion(long region, const int32_t *rect, VidoraWindow window, bool enable)
{
    if (region < 0 || region >= kRegionCount || (enable && (!rect || window == 0)))
        return fail(VIDORA4_PARA_OVER);
    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    Region &kept = m_regions[static_cast<std::size_t>(region)];
    kept.enabled = enable;
    if (enable) {
        std::copy(rect, rect + 4, kept.rect);
        kept.window = window;
    }
    return true;
}

// Called with m_callbackMutex held.
void VidoraPort::showRegions(const uint8_t *bgra, int width, int height)
{
    const VidoraWindowSink sink = g_windowSink.load();
    for (const Region &region : m_regions) {
        int cut[4];
        if (!sink || !region.enabled || !cutToPicture(region.rect, width, height, cut))
            continue;
        sink(region.window, bgra + (static_cast<std::ptrdiff_t>(cut[1]) * width + cut[0]) * 4, cut[2] - cut[0],
             cut[3] - cut[1], width * 4);
    }
}

bool VidoraPort::pictureSize(long *width, long *height)
{
    if (!width || !height)
        return fail(VIDORA4_PARA_OVER);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file) {
        *width = m_file->width();
        *height = m_file->height();
    } else if (m_stream) {
        *width = m_streamWidth;
        *height = m_streamHeight;
    } else {
        return fail(VIDORA4_ORDER_ERROR);
    }
    return true;
}

unsigned long VidoraPort::fileTimeSeconds()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t ms = m_file ? m_file->durationMs() : (m_stream ? m_streamDurationMs : 0);
    return static_cast<unsigned long>(ms / 1000);
}

unsigned long VidoraPort::frameRate()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const double rate = m_file ? m_file->frameRate() : (m_stream ? m_streamRate : 0);
    return static_cast<unsigned long>(std::lround(rate));
}

unsigned long VidoraPort::totalFrames()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file)
        return static_cast<unsigned long>(m_file->totalFrames());
    return static_cast<unsigned long>(std::llround(m_streamDurationMs * m_streamRate / 1000.0));
}

// The decode thread. It plays until its loop ends, then, at the end of the
// input, reports it; a Play given from then on (the end callback included)
// makes it play again from where the input now stands.
void VidoraPort::run()
{
    for (;;) {
        VidoraWindow window = 0;
        std::shared_ptr<StreamSource> stream;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            window = m_window;
            stream = m_stream;
        }
        if (playThrough(window, stream)) {
            std::lock_guard<std::recursive_mutex> callbacks(m_callbackMutex);
            if (m_callbacks.fileEnd && !m_stop.load())
                m_callbacks.fileEnd(m_id, m_callbacks.fileEndUser);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_playAgain) {
            m_threadDone = true;
            return;
        }
        armThread();
    }
}

// Plays the input until it ends, fails or the port stops; true at the end of
// the input. A file's demuxer belongs to the port (it is opened by openFile);
// a stream's is opened here, since it needs the first data. The port's input
// is the thread's only while m_running is set. It is cleared here, under
// m_mutex, where the loop ends for good: a seek given before that is taken by
// the loop, one given after it goes to the input itself.
bool VidoraPort::playThrough(VidoraWindow window, const std::shared_ptr<StreamSource> &stream)
{
    std::unique_ptr<MediaInput> own;
    MediaInput *input = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        input = m_file.get();
    }
    if (stream) {
        double rate = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            rate = m_streamRate;
        }
        own = std::make_unique<MediaInput>(&m_stop);
        const unsigned error = own->openStream(stream.get(), rate);
        if (error != VIDORA4_NOERROR) {
            if (!m_stop.load())
                m_lastError.store(error);
            own.reset();
            input = nullptr;
        } else {
            input = own.get();
        }
    }

    bool atEnd = false;
    for (;;) {
        while (input && !m_stop.load()) {
            if (!waitWhilePaused())
                break;
            double seekTo = -1;
            long seekFrame = -1;
            {
                std::lock_guard<std::mutex> clock(m_clockMutex);
                std::swap(seekTo, m_seekTo);
                std::swap(seekFrame, m_seekFrame);
            }
            if (seekFrame >= 0) {
                if (!showFrame(*input, window, seekFrame))
                    break;
                continue;
            }
            if (seekTo >= 0 && input->seek(seekTo)) {
                m_shownFrame.store(static_cast<unsigned long>(std::lround(seekTo * input->totalFrames())));
                m_decodedFrame = kUnknownFrame;
            }
            bool reverse = false;
            {
                std::lock_guard<std::mutex> clock(m_clockMutex);
                reverse = m_reverse;
            }
            if (reverse) {
                // Backwards: each frame is decoded from the key frame before it.
                const long current = static_cast<long>(m_shownFrame.load()) - 1;
                const long step = std::max(1L, m_throwStep.load());
                if (current <= 0 ? !holdAtStart() : !showFrame(*input, window, std::max(0L, current - step), true))
                    break;
                continue;
            }

            const MediaInput::Step step = input->next();
            if (step == MediaInput::Step::Failed) {
                m_lastError.store(VIDORA4_DEC_ERROR);
                m_decodedFrame = kUnknownFrame;
                break;
            }
            if (step == MediaInput::Step::End) {
                atEnd = !m_stop.load();
                m_decodedFrame = kUnknownFrame;
                break;
            }
            const long number = static_cast<long>(m_shownFrame.load());
            m_decodedFrame = number;
            const long throwStep = m_throwStep.load();
            if (throwStep > 1 && number % throwStep != 0) {
                m_shownFrame.fetch_add(1);
                continue;
            }
            if (!deliver(*input, input->frame(), window, number))
                break;
            m_shownFrame.fetch_add(1);
        }
        {
            // A seek given while the loop ran, after it last looked, is still
            // this thread's to take.
            std::lock_guard<std::mutex> lock(m_mutex);
            bool asked = false;
            {
                std::lock_guard<std::mutex> clock(m_clockMutex);
                asked = m_seekTo >= 0 || m_seekFrame >= 0;
            }
            if (!input || m_stop.load() || !asked) {
                m_running.store(false);
                break;
            }
        }
        atEnd = false;
    }
    return atEnd;
}

// Playing backwards has reached frame 0: waits for another direction or a
// frame asked for.
bool VidoraPort::holdAtStart()
{
    std::unique_lock<std::mutex> clock(m_clockMutex);
    m_clockChanged.wait(clock, [this] { return m_stop.load() || !m_reverse || m_seekFrame >= 0; });
    return !m_stop.load();
}

bool VidoraPort::showDecoded(MediaInput &input, VidoraWindow window, long target, bool paced)
{
    m_decodedFrame = target;
    if (!deliver(input, input.frame(), window, target, paced))
        return false;
    m_shownFrame.store(static_cast<unsigned long>(target) + 1);
    return true;
}

// Decodes up to frame `target` and shows it, at once (paused or not) or at
// its time when `paced`. A frame a little ahead of the decoder's is decoded
// on to; any other from the key frame before it (numbered by time stamp).
bool VidoraPort::showFrame(MediaInput &input, VidoraWindow window, long target, bool paced)
{
    if (m_decodedFrame >= 0 && target >= m_decodedFrame && target - m_decodedFrame <= kDecodeOnLimit) {
        while (m_decodedFrame < target) {
            const MediaInput::Step step = m_stop.load() ? MediaInput::Step::End : input.next();
            if (step != MediaInput::Step::Frame) {
                m_decodedFrame = kUnknownFrame;
                return step == MediaInput::Step::End && !m_stop.load();
            }
            ++m_decodedFrame;
        }
        return showDecoded(input, window, target, paced);
    }
    m_decodedFrame = kUnknownFrame;
    const double rate = input.frameRate() > 0 ? input.frameRate() : 25.0;
    const int64_t total = input.totalFrames();
    bool fromStart = total <= 0 || target == 0;
    if (!input.seek(fromStart ? 0.0 : static_cast<double>(target) / static_cast<double>(total)))
        return true;
    long counted = 0;
    for (bool first = true; !m_stop.load(); first = false) {
        const MediaInput::Step step = input.next();
        if (step != MediaInput::Step::Frame)
            return step == MediaInput::Step::End && !m_stop.load();
        const int64_t stamp = input.frameStampMs();
        long number = stamp >= 0 ? static_cast<long>(std::llround(stamp * rate / 1000.0)) : counted;
        ++counted;
        if (first && number > target && !fromStart) {
            // The key frame found lies past the target: count from the start.
            fromStart = true;
            counted = 0;
            if (!input.seek(0.0))
                return true;
            first = true;
            continue;
        }
        if (number < target)
            continue;
        return showDecoded(input, window, target, paced);
    }
    return false;
}

bool VidoraPort::deliver(MediaInput &input, const AVFrame *frame, VidoraWindow window, long frameNum, bool paced)
{
    const int64_t stampMs = input.frameStampMs();
    const long rate = static_cast<long>(std::lround(input.frameRate()));
    bool showing = false;
    bool haveYv12 = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
        if (m_stop.load())
            return false;
        const Callbacks &cb = m_callbacks;
        showing = window != 0 || cb.display || cb.displayEx || cb.dis;
        m_showing.store(showing ? 1 : 0);
        if (cb.decode || cb.decodeEx) {
            haveYv12 = m_converter->toYv12(frame, m_yv12);
            if (haveYv12) {
                const VidoraFrameInfo info{frame->width, frame->height, static_cast<int32_t>(stampMs),
                                           static_cast<int32_t>(VIDORA4_T_YV12), static_cast<int32_t>(rate),
                                           static_cast<int32_t>(frameNum)};
                char *const data = reinterpret_cast<char *>(m_yv12.data());
                const long size = static_cast<long>(m_yv12.size());
                if (cb.decode)
                    cb.decode(m_id, data, size, &info, cb.decodeUser, nullptr);
                if (cb.decodeEx)
                    cb.decodeEx(m_id, data, size, &info, cb.decodeExUser);
            }
        }
    }
    if (!showing) {
        keepForCapture(frame);
        return true;
    }
    const int64_t showMs = stampMs >= 0 ? stampMs : (rate > 0 ? frameNum * 1000 / rate : frameNum * 40);
    if (paced) {
        if (!waitForShowTime(showMs))
            return false;
        std::lock_guard<std::mutex> clock(m_clockMutex);
        if (m_seekFrame >= 0)
            return true;
        m_stepBase = -1;
    }
    m_playedMs.store(static_cast<unsigned long>(std::max<int64_t>(0, showMs)));

    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    if (m_stop.load())
        return false;
    const Callbacks &cb = m_callbacks;
    keepForCapture(frame);
    if ((cb.display || cb.displayEx) && !haveYv12)
        haveYv12 = m_converter->toYv12(frame, m_yv12);
    if (cb.display && haveYv12)
        cb.display(m_id, reinterpret_cast<char *>(m_yv12.data()), static_cast<long>(m_yv12.size()), frame->width,
                   frame->height, static_cast<long>(stampMs), VIDORA4_T_YV12, 0);
    if (cb.displayEx && haveYv12) {
        const VidoraDisplayInfo info{m_id, reinterpret_cast<char *>(m_yv12.data()), static_cast<long>(m_yv12.size()),
                                     frame->width, frame->height, static_cast<long>(stampMs), VIDORA4_T_YV12,
                                     cb.displayUser, frameNum};
        cb.displayEx(&info);
    }
    const VidoraWindowSink sink = g_windowSink.load();
    const bool regions = sink && std::any_of(m_regions.begin(), m_regions.end(), [](const Region &r) { return r.enabled; });
    const bool haveBgra = (cb.dis || (sink && (window != 0 || regions))) && m_converter->toBgra(frame, m_bgra);
    if (cb.dis && haveBgra) {
        const VidoraFrameInfoEx info{frame->width, frame->height, static_cast<int32_t>(stampMs),
                                     static_cast<int32_t>(VIDORA4_T_YV12), 0, static_cast<int32_t>(frameNum),
                                     m_bgra.data(), 0, 0};
        int32_t frameTime[7];
        wallTime(stampMs, frameTime);
        cb.dis(m_id, reinterpret_cast<char *>(m_bgra.data()), static_cast<long>(m_bgra.size()), &info, frameTime,
               cb.disUser);
    }
    if (window != 0 && sink && haveBgra)
        sink(window, m_bgra.data(), frame->width, frame->height, frame->width * 4);
    if (regions && haveBgra)
        showRegions(m_bgra.data(), frame->width, frame->height);
    return true;
}

bool VidoraPort::waitWhilePaused()
{
    std::unique_lock<std::mutex> clock(m_clockMutex);
    m_clockChanged.wait(clock, [this] { return m_stop.load() || !m_paused || m_seekFrame >= 0; });
    return !m_stop.load();
}

// Waits until the frame's time has come on the port's clock; false when the
// port is stopped meanwhile. A pause holds the frame and moves the clock on.
bool VidoraPort::waitForShowTime(int64_t stampMs)
{
    std::unique_lock<std::mutex> clock(m_clockMutex);
    for (;;) {
        if (m_stop.load())
            return false;
        if (m_seekFrame >= 0)
            return true;  // the frame asked for replaces this one
        if (m_paused) {
            m_clockChanged.wait(clock);
            continue;
        }
        const Clock::time_point now = Clock::now();
        if (m_rebase) {
            m_base = now;
            m_baseStamp = stampMs;
            m_rebase = false;
        }
        // Speed n runs the clock 2^n times as fast; backwards it counts down.
        const int64_t played = m_reverse ? m_baseStamp - stampMs : stampMs - m_baseStamp;
        const auto elapsed = std::chrono::microseconds(static_cast<int64_t>(std::ldexp(played * 1000.0, -m_speed)));
        const Clock::time_point due = m_base + std::chrono::duration_cast<Clock::duration>(elapsed);
        if (due > now + kMaxEarly || due + kMaxLate < now) {
            m_rebase = true;
            continue;
        }
        if (due <= now)
            return true;
        m_clockChanged.wait_until(clock, due);
    }
}
