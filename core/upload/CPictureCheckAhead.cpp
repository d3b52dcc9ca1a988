/*
 * Worker threads check a list of pictures in parallel while one consumer collects the results in
 * list order. Workers claim indexes from a shared counter and store each result in a ring of
 * slots, and take() waits for the slot of the next picture, then frees it, which lets the workers
 * advance. One mutex and one condition variable guard this state. start(), take() and finish()
 * belong on one thread, since m_threads is touched without the lock.
 */
#include "CPictureCheckAhead.h"

#include "CUploadFileCheck.h"
#include "common/CBackgroundPriority.h"

#include <algorithm>

#include <pthread.h>
#include <sched.h>

namespace {

// Checks queued ahead of the parser per thread: enough to keep every thread
// busy while the parser works through the results, few enough that the
// pictures read meanwhile stay a few megabytes each.
const std::size_t kAheadPerThread = 4;

} // namespace

int CPictureCheckAhead::usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    const unsigned reported = std::thread::hardware_concurrency();
    return reported > 0 ? int(reported) : 1;
}

// The window is computed from m_threadCount, so that member must stay declared before it; 4
// threads give a window of 16.
CPictureCheckAhead::CPictureCheckAhead(int threads)
    : m_threadCount(threads < 0 ? 0 : std::max(1, threads > 0 ? threads : usableCores()))
    , m_window(std::size_t(m_threadCount) * kAheadPerThread)
{
}

CPictureCheckAhead::~CPictureCheckAhead()
{
    finish();
}

void CPictureCheckAhead::start(std::vector<std::string> paths)
{
    finish();
    // Without threads nothing is listed: take() then leaves every picture
    // to its caller.
    if (m_threadCount == 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paths = std::move(paths);
    m_count = m_paths.size();
    startLocked();
}

void CPictureCheckAhead::start(const QStringList& walk)
{
    finish();
    if (m_threadCount == 0)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_walk = walk;
    m_count = std::size_t(walk.size() / 2);
    startLocked();
}

void CPictureCheckAhead::startLocked()
{
    // With a window of 16 and 3 pictures, 3 slots suffice. Claimed but untaken indexes never span
    // more than the slot count, so no two share a slot.
    m_slots.assign(std::min(m_window, m_count), Slot{});
    m_nextToCheck = 0;
    m_nextToTake = 0;
    m_ending = false;
    const std::size_t threads = std::min(std::size_t(m_threadCount), m_count);
    for (std::size_t i = 0; i < threads; ++i)
        m_threads.emplace_back(&CPictureCheckAhead::work, this);
}

std::string CPictureCheckAhead::pathAt(std::size_t index) const
{
    // A folder walk leaves m_paths empty, so index 2 joins entries 5 (folder) and 4 (name).
    if (index < m_paths.size())
        return m_paths[index];
    return (m_walk.at(int(2 * index + 1)) + m_walk.at(int(2 * index))).toStdString();
}

void CPictureCheckAhead::work()
{
    CBackgroundPriority::lowerCurrentThread();
    pthread_setname_np(pthread_self(), "PictureCheck");
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] {
            return m_ending || m_nextToCheck >= m_count || m_nextToCheck < m_nextToTake + m_window;
        });
        if (m_ending || m_nextToCheck >= m_count)
            return;
        const std::size_t index = m_nextToCheck++;
        // The path is copied under the lock, so the slow check can run without it.
        const std::string path = pathAt(index);
        lock.unlock();
        Result result;
        result.legal =
            CUploadFileCheck::judgePicLegal(path, result.width, result.height, result.reason, result.reasonText);
        lock.lock();
        Slot& slot = m_slots[index % m_slots.size()];
        slot.result = std::move(result);
        slot.done = true;
        m_changed.notify_all();
    }
}

bool CPictureCheckAhead::take(const std::string& path, Result& result)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_ending || m_nextToTake >= m_count || pathAt(m_nextToTake) != path)
        return false;
    Slot& slot = m_slots[m_nextToTake % m_slots.size()];
    m_changed.wait(lock, [&slot] { return slot.done; });
    result = std::move(slot.result);
    // The slot must be cleared before a later index reuses it, or its old done flag would pass for
    // a new result.
    slot = Slot{};
    ++m_nextToTake;
    // The window moved on: a thread may check the next picture.
    m_changed.notify_all();
    return true;
}

void CPictureCheckAhead::finish()
{
    {
        // Set under the lock, so that a worker about to wait cannot miss the wake-up.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_ending = true;
    }
    m_changed.notify_all();
    // Joined without the lock, which a running worker needs to store its result.
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paths.clear();
    m_walk.clear();
    m_count = 0;
    m_slots.clear();
    m_nextToCheck = 0;
    m_nextToTake = 0;
}
