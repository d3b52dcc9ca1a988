#include "VidoraPort.h"

#include "FrameConverter.h"
#include "MediaInput.h"
#include "StreamCipher.h"
#include "StreamHeader.h"
#include "StreamSource.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavutil/frame.h>
}

namespace {

std::atomic<VidoraWindowSink> g_windowSink{nullptr};

// A frame this far from its due time means a jump in the time stamps (or a
// stall of the input): the clock starts again from that frame.
constexpr auto kMaxEarly = std::chrono::seconds(2);
constexpr auto kMaxLate = std::chrono::milliseconds(500);

} // namespace

void VidoraPort::setWindowSink(VidoraWindowSink sink)
{
    g_windowSink.store(sink);
}

VidoraPort::VidoraPort(long id)
    : m_id(id)
    , m_converter(std::make_unique<FrameConverter>())
{
}

VidoraPort::~VidoraPort()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    stopThread(lock);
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
    if (m_stream)
        m_stream->abort();
    {
        std::lock_guard<std::mutex> clock(m_clockMutex);
    }
    m_clockChanged.notify_all();
    if (!m_thread.joinable())
        return;
    if (m_thread.get_id() == std::this_thread::get_id())
        return;  // asked from a callback: the thread ends after it returns
    std::thread thread = std::move(m_thread);
    lock.unlock();
    thread.join();
    lock.lock();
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
    m_file = std::move(input);
    m_shownFrame.store(0);
    {
        std::lock_guard<std::mutex> clock(m_clockMutex);
        m_paused = false;
        m_rebase = true;
        m_seekTo = -1;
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
    std::lock_guard<std::mutex> clock(m_clockMutex);
    m_paused = false;
    m_rebase = true;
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
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_file && !m_stream)
        return fail(VIDORA4_ORDER_ERROR);
    if (m_running.load() && !m_stop.load()) {
        pause(false);
        return true;
    }
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            return fail(VIDORA4_ORDER_ERROR);
        std::thread finished = std::move(m_thread);
        lock.unlock();
        finished.join();
        lock.lock();
        if (m_thread.joinable() || (!m_file && !m_stream))
            return fail(VIDORA4_ORDER_ERROR);
    }
    m_stop.store(false);
    if (m_stream)
        m_stream->rearm();
    {
        std::lock_guard<std::mutex> clock(m_clockMutex);
        m_paused = false;
        m_rebase = true;
    }
    m_running.store(true);
    m_thread = std::thread(&VidoraPort::run, this, window, m_stream);
    return true;
}

bool VidoraPort::stop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    stopThread(lock);
    return true;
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
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_file)
            return fail(VIDORA4_ORDER_ERROR);
        if (!m_running.load()) {
            if (!m_file->seek(position))
                return fail(VIDORA4_ORDER_ERROR);
            m_shownFrame.store(static_cast<unsigned long>(std::lround(position * m_file->totalFrames())));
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
        m_seekTo = -1;
        m_rebase = true;
    }
    m_clockChanged.notify_all();
    return true;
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

unsigned long VidoraPort::currentFrameNum()
{
    std::lock_guard<std::mutex> clock(m_clockMutex);
    return m_seekTo >= 0 ? m_seekToFrame : m_shownFrame.load();
}

unsigned long VidoraPort::totalFrames()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file)
        return static_cast<unsigned long>(m_file->totalFrames());
    return static_cast<unsigned long>(std::llround(m_streamDurationMs * m_streamRate / 1000.0));
}

// The decode thread. A file's demuxer belongs to the port (it is opened by
// openFile); a stream's is opened here, since it needs the first data.
void VidoraPort::run(VidoraWindow window, std::shared_ptr<StreamSource> stream)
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
            m_running.store(false);
            return;
        }
        input = own.get();
    }

    bool atEnd = false;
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
        if (seekTo >= 0 && input->seek(seekTo))
            m_shownFrame.store(static_cast<unsigned long>(std::lround(seekTo * input->totalFrames())));

        const MediaInput::Step step = input->next();
        if (step == MediaInput::Step::Failed) {
            m_lastError.store(VIDORA4_DEC_ERROR);
            break;
        }
        if (step == MediaInput::Step::End) {
            atEnd = !m_stop.load();
            break;
        }
        if (!deliver(*input, input->frame(), window, static_cast<long>(m_shownFrame.load())))
            break;
        m_shownFrame.fetch_add(1);
    }
    if (atEnd) {
        std::lock_guard<std::recursive_mutex> callbacks(m_callbackMutex);
        if (m_callbacks.fileEnd && !m_stop.load())
            m_callbacks.fileEnd(m_id, m_callbacks.fileEndUser);
    }
    m_running.store(false);
}

// Decodes up to frame `target` (numbered by time stamp from the key frame
// before it) and shows it at once, paused or not.
bool VidoraPort::showFrame(MediaInput &input, VidoraWindow window, long target)
{
    const double rate = input.frameRate() > 0 ? input.frameRate() : 25.0;
    const int64_t total = input.totalFrames();
    bool fromStart = total <= 0 || target == 0;
    if (!input.seek(fromStart ? 0.0 : static_cast<double>(target) / static_cast<double>(total)))
        return true;
    long counted = 0;
    for (bool first = true; !m_stop.load(); first = false) {
        const MediaInput::Step step = input.next();
        if (step != MediaInput::Step::Frame)
            return step == MediaInput::Step::End;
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
        if (!deliver(input, input.frame(), window, target, false))
            return false;
        m_shownFrame.store(static_cast<unsigned long>(target) + 1);
        return true;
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
        if (cb.decode) {
            haveYv12 = m_converter->toYv12(frame, m_yv12);
            if (haveYv12) {
                const VidoraFrameInfo info{frame->width, frame->height, static_cast<int32_t>(stampMs),
                                           static_cast<int32_t>(VIDORA4_T_YV12), static_cast<int32_t>(rate),
                                           static_cast<int32_t>(frameNum)};
                cb.decode(m_id, reinterpret_cast<char *>(m_yv12.data()), static_cast<long>(m_yv12.size()), &info,
                          cb.decodeUser, nullptr);
            }
        }
    }
    if (!showing)
        return true;
    const int64_t showMs = stampMs >= 0 ? stampMs : (rate > 0 ? frameNum * 1000 / rate : frameNum * 40);
    if (paced) {
        if (!waitForShowTime(showMs))
            return false;
        std::lock_guard<std::mutex> clock(m_clockMutex);
        if (m_seekFrame >= 0)
            return true;
    }
    m_playedMs.store(static_cast<unsigned long>(std::max<int64_t>(0, showMs)));

    std::lock_guard<std::recursive_mutex> lock(m_callbackMutex);
    if (m_stop.load())
        return false;
    const Callbacks &cb = m_callbacks;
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
    const bool haveBgra = (cb.dis || (window != 0 && sink)) && m_converter->toBgra(frame, m_bgra);
    if (cb.dis && haveBgra) {
        const VidoraFrameInfoEx info{frame->width, frame->height, static_cast<int32_t>(stampMs),
                                     static_cast<int32_t>(VIDORA4_T_YV12), 0, static_cast<int32_t>(frameNum),
                                     m_bgra.data(), 0, 0};
        const int32_t frameTime[7] = {};
        cb.dis(m_id, reinterpret_cast<char *>(m_bgra.data()), static_cast<long>(m_bgra.size()), &info, frameTime,
               cb.disUser);
    }
    if (window != 0 && sink && haveBgra)
        sink(window, m_bgra.data(), frame->width, frame->height, frame->width * 4);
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
            m_base = now - std::chrono::milliseconds(stampMs);
            m_rebase = false;
        }
        const Clock::time_point due = m_base + std::chrono::milliseconds(stampMs);
        if (due > now + kMaxEarly || due + kMaxLate < now) {
            m_rebase = true;
            continue;
        }
        if (due <= now)
            return true;
        m_clockChanged.wait_until(clock, due);
    }
}
