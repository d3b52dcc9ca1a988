#include "TarnetWriter.h"

#include "SecretMask.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <new>
#include <thread>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarnet {
namespace {

// Past this many bytes waiting, callers wait for the writer: memory is not
// spent without bound when the disk does not keep up at all.
const size_t kMaxPendingBytes = size_t(64) << 20;
// The writer rechecks its queue this often even when nobody woke it, and
// gives back the memory of a burst once idle.
const int kIdleRecheckMs = 500;
// How long a crash flush waits for the writer, in steps of 1 ms.
const int kCrashWaitSteps = 3000;
const int kBatchLines = 4096;

// Records are carved one after the other out of chunks: a caller thread
// owns one chunk at a time and takes the next from a list of free chunks
// (or from the system, its pages faulted in at once) when a record no
// longer fits, so a line costs its caller neither a heap call nor a page
// fault, and eight threads logging at once do not contend on the heap.
// A chunk counts its records not yet written: its owner adds a large bias
// when it takes the chunk and takes back what it did not carve when it
// moves on (it touches the shared count once a chunk, not once a line),
// the writer takes one off per record written, and whoever brings the
// count to zero frees the chunk.
const size_t kChunkBytes = size_t(64) << 10;
const size_t kChunkHeader = 64;
// Larger records get a heap block of their own.
const size_t kLargeRecord = kChunkBytes / 8;
const long kChunkBias = long(1) << 40;
// Free chunks are kept up to the bound of what may wait (the next burst of
// lines needs them again) and go back to the system once the writer has
// been idle a while, but for a few.
const size_t kMaxFreeChunkBytes = kMaxPendingBytes;
const size_t kIdleFreeChunkBytes = size_t(1) << 20;

size_t recordBytes(size_t length, size_t moduleLength)
{
    return (sizeof(PendingLine) + length + 1 + moduleLength + 1 + 15) & ~size_t(15);
}

} // namespace

struct Chunk
{
    std::atomic<long> live{0};
    Chunk* next = nullptr;
};

namespace {

static_assert(sizeof(Chunk) <= kChunkHeader, "a chunk's header fits before its first record");
static_assert(alignof(PendingLine) <= 16, "records are carved at 16-byte steps");

// The free chunks. A child made by fork() starts a list of its own: its
// parent's lock may have been held by a thread the child does not have.
struct ChunkList
{
    std::mutex mutex;
    Chunk* first = nullptr;
    size_t count = 0;
};

std::atomic<ChunkList*> g_chunks{nullptr};

ChunkList& chunkList()
{
    ChunkList* current = g_chunks.load(std::memory_order_acquire);
    if (current)
        return *current;
    // Never destroyed: threads may still log while the process exits.
    auto* made = new ChunkList;
    ChunkList* expected = nullptr;
    if (!g_chunks.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
        delete made;
        return *expected;
    }
    return *made;
}

Chunk* takeChunk()
{
    ChunkList& list = chunkList();
    {
        std::lock_guard<std::mutex> lock(list.mutex);
        if (Chunk* chunk = list.first) {
            list.first = chunk->next;
            --list.count;
            return chunk;
        }
    }
    void* memory = ::mmap(nullptr, kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE,
                          -1, 0);
    return memory == MAP_FAILED ? nullptr : new (memory) Chunk;
}

// Every record of `chunk` is written: it serves again.
void recycle(Chunk* chunk)
{
    ChunkList& list = chunkList();
    {
        std::lock_guard<std::mutex> lock(list.mutex);
        if ((list.count + 1) * kChunkBytes <= kMaxFreeChunkBytes) {
            chunk->next = list.first;
            list.first = chunk;
            ++list.count;
            return;
        }
    }
    ::munmap(chunk, kChunkBytes);
}

// Gives the free chunks beyond `keep` bytes back to the system.
void trimFreeChunks(size_t keep)
{
    ChunkList& list = chunkList();
    Chunk* extra = nullptr;
    {
        std::lock_guard<std::mutex> lock(list.mutex);
        Chunk** link = &list.first;
        for (size_t kept = 0; *link && (kept + 1) * kChunkBytes <= keep; ++kept)
            link = &(*link)->next;
        extra = *link;
        *link = nullptr;
        list.count = std::min(list.count, keep / kChunkBytes);
    }
    while (extra) {
        Chunk* next = extra->next;
        ::munmap(extra, kChunkBytes);
        extra = next;
    }
}

// The chunk a thread carves its records from.
struct OwnChunk
{
    Chunk* chunk = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    long carved = 0;
    bool ended = false;  // the thread's storage is going: records come from the heap

    ~OwnChunk()
    {
        retire();
        ended = true;
    }

    void retire()
    {
        Chunk* done = chunk;
        if (!done)
            return;
        const long unused = kChunkBias - carved;
        chunk = nullptr;
        next = nullptr;
        end = nullptr;
        carved = 0;
        if (done->live.fetch_sub(unused, std::memory_order_acq_rel) == unused)
            recycle(done);
    }

    // Room for `bytes` from the thread's chunk, or null.
    void* carve(size_t bytes, Chunk*& from)
    {
        if (ended || bytes > kLargeRecord)
            return nullptr;
        if (static_cast<size_t>(end - next) < bytes) {
            retire();
            Chunk* fresh = takeChunk();
            if (!fresh)
                return nullptr;
            fresh->live.store(kChunkBias, std::memory_order_relaxed);
            chunk = fresh;
            next = reinterpret_cast<char*>(fresh) + kChunkHeader;
            end = reinterpret_cast<char*>(fresh) + kChunkBytes;
        }
        void* record = next;
        next += bytes;
        ++carved;
        from = chunk;
        return record;
    }
};

thread_local OwnChunk t_chunk;

// The record is done with: its chunk may serve again.
void release(PendingLine* line)
{
    Chunk* chunk = line->chunk;
    line->~PendingLine();
    if (!chunk) {
        ::operator delete(line);
        return;
    }
    if (chunk->live.fetch_sub(1, std::memory_order_acq_rel) == 1)
        recycle(chunk);
}

const char* levelName(int level)
{
    switch (level) {
    case 1: return "DEBUG";
    case 2: return "TRACE";
    case 3: return "INFO";
    case 4: return "WARN";
    case 5: return "ERROR";
    default: return "LOG";
    }
}

void makeFolders(const std::string& folder)
{
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        partial = folder.substr(0, pos);
        if (!partial.empty())
            ::mkdir(partial.c_str(), 0755);
    }
}

// The open log files, by name, and the local time stamp of the last second
// seen: a file stays open while lines go to it, and a new day's name opens
// the next file.
class FileSet
{
public:
    size_t write(const PendingLine& line)
    {
        if (line.time.tv_sec != m_second || m_day[0] == '\0') {
            m_second = line.time.tv_sec;
            struct tm local;
            ::localtime_r(&m_second, &local);
            std::strftime(m_day, sizeof(m_day), "%Y%m%d", &local);
            std::strftime(m_stamp, sizeof(m_stamp), "%Y-%m-%d %H:%M:%S", &local);
        }
        m_name.assign(*line.folder)
            .append("/")
            .append(line.module(), line.moduleLength)
            .append("_")
            .append(m_day)
            .append(".log");
        FILE* file = open(*line.folder);
        if (file) {
            std::fprintf(file, "%s.%03d [%s] [%s] ", m_stamp, static_cast<int>(line.time.tv_usec / 1000),
                         levelName(line.level), line.module());
            if (line.masked) {
                std::fwrite(line.text(), 1, line.length, file);
            } else {
                const std::string masked = maskSecrets(std::string(line.text(), line.length));
                std::fwrite(masked.data(), 1, masked.size(), file);
            }
            std::fputc('\n', file);
        }
        return line.length + 1;
    }

    void flush()
    {
        for (auto& entry : m_files) {
            if (entry.second)
                std::fflush(entry.second);
        }
    }

private:
    FILE* open(const std::string& folder)
    {
        const auto found = m_files.find(m_name);
        if (found != m_files.end())
            return found->second;
        // Files of past days and folders no longer written go when a few
        // have gathered.
        if (m_files.size() >= 16) {
            flush();
            for (auto& entry : m_files) {
                if (entry.second)
                    std::fclose(entry.second);
            }
            m_files.clear();
        }
        makeFolders(folder);
        FILE* file = std::fopen(m_name.c_str(), "ae");
        if (file)
            std::setvbuf(file, nullptr, _IOFBF, 64 * 1024);
        // A file that cannot be opened is tried again at its next batch.
        if (file)
            m_files.emplace(m_name, file);
        return file;
    }

    std::map<std::string, FILE*> m_files;
    std::string m_name;
    time_t m_second = 0;
    char m_day[16] = "";
    char m_stamp[32] = "";
};

enum State
{
    Idle,      // no line yet: no thread
    Running,   // the writer thread takes the lines
    Stopping,  // the process exits: the thread writes what is queued and ends
    Stopped,   // callers write their lines themselves
};

// The queue is an intrusive multi-producer, single-consumer list: a caller
// links its line in with one exchange and never waits for another caller.
struct Writer
{
    // Written by every caller: a line of its own, so that the callers'
    // traffic does not take the writer's fields away from it.
    alignas(64) std::atomic<PendingLine*> head{&stub};
    std::atomic<size_t> pendingBytes{0};
    // The consumer's alone.
    alignas(64) PendingLine* tail = &stub;
    PendingLine stub;
    alignas(64) std::atomic<bool> sleeping{false};
    alignas(64) std::atomic<bool> held{false};
    std::atomic<int> state{Idle};
    std::atomic<int> boundWaiters{0};
    // Wakes the sleeping writer. A counter the kernel keeps rather than a
    // condition variable: a write to it is safe in a signal handler, which
    // a condition's signal is not (it takes the condition's internal lock,
    // which the thread the signal interrupted may hold). Without it the
    // writer still comes round every kIdleRecheckMs.
    const int wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::mutex wakeMutex;
    std::condition_variable drained;
    std::mutex startMutex;
    // The consumer's role once the thread has ended.
    std::mutex directMutex;
    std::thread* thread = nullptr;
    pthread_t threadId{};
    FileSet files;

    void push(PendingLine* line)
    {
        line->next.store(nullptr, std::memory_order_relaxed);
        PendingLine* previous = head.exchange(line, std::memory_order_acq_rel);
        previous->next.store(line, std::memory_order_release);
    }

    // The oldest line, or null; `busy` when a caller is halfway through
    // linking one in.
    PendingLine* pop(bool& busy)
    {
        busy = false;
        PendingLine* first = tail;
        PendingLine* next = first->next.load(std::memory_order_acquire);
        if (first == &stub) {
            if (!next) {
                busy = head.load(std::memory_order_acquire) != &stub;
                return nullptr;
            }
            tail = next;
            first = next;
            next = next->next.load(std::memory_order_acquire);
        }
        if (next) {
            tail = next;
            return first;
        }
        if (first != head.load(std::memory_order_acquire)) {
            busy = true;
            return nullptr;
        }
        push(&stub);
        next = first->next.load(std::memory_order_acquire);
        if (next) {
            tail = next;
            return first;
        }
        busy = true;
        return nullptr;
    }

    bool empty() const { return tail == &stub && head.load() == &stub; }

    // Writes one queued line (or answers a flush request); its bytes.
    size_t take(PendingLine* line)
    {
        size_t bytes = 0;
        if (line->done) {
            files.flush();
            line->done->store(true);
            std::lock_guard<std::mutex> lock(wakeMutex);
            drained.notify_all();
        } else {
            bytes = files.write(*line);
        }
        release(line);
        return bytes;
    }

    // Writes and flushes whatever is queued: for the consumer only.
    void drain()
    {
        size_t bytes = 0;
        for (;;) {
            bool busy = false;
            PendingLine* line = pop(busy);
            if (line) {
                bytes += take(line);
            } else if (busy) {
                std::this_thread::yield();
            } else {
                break;
            }
        }
        files.flush();
        pendingBytes.fetch_sub(bytes);
    }

    void run()
    {
        for (;;) {
            size_t bytes = 0;
            bool wrote = false;
            for (int n = 0; n < kBatchLines && !held.load(); ++n) {
                bool busy = false;
                PendingLine* line = pop(busy);
                if (line) {
                    bytes += take(line);
                    wrote = true;
                } else if (busy) {
                    std::this_thread::yield();
                } else {
                    break;
                }
            }
            if (wrote) {
                // Counted down only once flushed: a crash flush waits for
                // the lines to be in the files, not only taken.
                files.flush();
                pendingBytes.fetch_sub(bytes);
                if (boundWaiters.load() > 0) {
                    std::lock_guard<std::mutex> lock(wakeMutex);
                    drained.notify_all();
                }
                continue;
            }
            if (state.load() == Stopping && empty())
                return;
            sleeping.store(true);
            if (!held.load() && (!empty() || state.load() == Stopping)) {
                sleeping.store(false);
                continue;
            }
            const bool woken = waitForWake();
            sleeping.store(false);
            if (!woken && empty()) {
                // Idle: the memory of the last burst goes back, but for a few chunks.
                trimFreeChunks(kIdleFreeChunkBytes);
            }
        }
    }

    bool woken() const { return (!sleeping.load() && !held.load()) || state.load() == Stopping; }

    // Waits until woken or for kIdleRecheckMs; whether woken.
    bool waitForWake()
    {
        timespec start;
        ::clock_gettime(CLOCK_MONOTONIC, &start);
        for (;;) {
            if (woken())
                return true;
            timespec now;
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            const long long slept = (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000;
            if (slept >= kIdleRecheckMs)
                return false;
            pollfd wait{wakeFd, POLLIN, 0};
            if (::poll(&wait, wakeFd >= 0 ? 1 : 0, static_cast<int>(kIdleRecheckMs - slept)) > 0) {
                uint64_t count = 0;
                (void)!::read(wakeFd, &count, sizeof(count));
            }
        }
    }

    // Async-signal-safe.
    void signalWake()
    {
        const uint64_t one = 1;
        if (wakeFd >= 0)
            (void)!::write(wakeFd, &one, sizeof(one));
    }

    void wakeUp()
    {
        if (sleeping.load() && sleeping.exchange(false))
            signalWake();
    }
};

std::atomic<Writer*> g_writer{nullptr};

void stopAtExit();

// A child made by fork() has none of its parent's threads: it starts afresh,
// its parent's queued lines being the parent's to write.
void resetInChild()
{
    g_chunks.store(new ChunkList);
    g_writer.store(new Writer);
}

Writer& writer()
{
    Writer* current = g_writer.load(std::memory_order_acquire);
    if (current)
        return *current;
    // Never destroyed: threads may still log while the process exits.
    static Writer* first = [] {
        auto* made = new Writer;
        ::pthread_atfork(nullptr, nullptr, resetInChild);
        return made;
    }();
    Writer* expected = nullptr;
    g_writer.compare_exchange_strong(expected, first);
    return *g_writer.load();
}

void start(Writer& w)
{
    std::lock_guard<std::mutex> lock(w.startMutex);
    if (w.state.load() != Idle)
        return;
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(stopAtExit); });
    try {
        w.thread = new std::thread([&w] { w.run(); });
        w.threadId = w.thread->native_handle();
        w.state.store(Running);
    } catch (...) {
        // No thread to be had: every caller writes its own lines.
        std::lock_guard<std::mutex> direct(w.directMutex);
        w.state.store(Stopped);
    }
}

// At a clean exit the thread writes everything queued and ends; lines of
// later destructors and of threads still running are written by their
// callers.
void stopAtExit()
{
    Writer& w = writer();
    if (w.state.load() == Running) {
        {
            std::lock_guard<std::mutex> lock(w.wakeMutex);
            w.held.store(false);
            w.state.store(Stopping);
            w.signalWake();
        }
        w.thread->join();
    }
    std::lock_guard<std::mutex> direct(w.directMutex);
    w.state.store(Stopped);
    w.drain();
    std::lock_guard<std::mutex> lock(w.wakeMutex);
    w.drained.notify_all();
}

} // namespace

PendingLine* PendingLine::make(size_t length, size_t moduleLength)
{
    const size_t bytes = recordBytes(length, moduleLength);
    Chunk* chunk = nullptr;
    void* memory = t_chunk.carve(bytes, chunk);
    if (!memory)
        memory = ::operator new(bytes);
    auto* line = new (memory) PendingLine;
    line->chunk = chunk;
    line->length = length;
    line->moduleLength = moduleLength;
    line->text()[length] = '\0';
    line->module()[moduleLength] = '\0';
    return line;
}

void PendingLine::destroy(PendingLine* line)
{
    release(line);
}

void enqueue(PendingLine* line)
{
    Writer& w = writer();
    const size_t bytes = line->length + 1;
    if (w.state.load() == Stopped) {
        std::lock_guard<std::mutex> direct(w.directMutex);
        w.pendingBytes.fetch_add(bytes);
        w.push(line);
        w.drain();
        return;
    }
    if (w.state.load() == Idle)
        start(w);
    const size_t before = w.pendingBytes.fetch_add(bytes);
    w.push(line);
    if (w.state.load() == Stopped) {
        // The thread ended while the line went in: no one else will take it.
        std::lock_guard<std::mutex> direct(w.directMutex);
        w.drain();
        return;
    }
    w.wakeUp();
    if (before + bytes > kMaxPendingBytes) {
        w.boundWaiters.fetch_add(1);
        std::unique_lock<std::mutex> lock(w.wakeMutex);
        w.drained.wait(lock, [&w] {
            return w.pendingBytes.load() <= kMaxPendingBytes / 2 || w.state.load() == Stopped;
        });
        w.boundWaiters.fetch_sub(1);
    }
}

void flush()
{
    Writer& w = writer();
    const int state = w.state.load();
    if (state == Idle || state == Stopped)
        return;  // nothing queued, or written by the callers themselves
    if (::pthread_equal(::pthread_self(), w.threadId))
        return;
    std::atomic<bool> done{false};
    PendingLine* request = PendingLine::make(0);
    request->done = &done;
    w.push(request);
    if (w.state.load() == Stopped) {
        std::lock_guard<std::mutex> direct(w.directMutex);
        w.drain();
        return;
    }
    std::unique_lock<std::mutex> lock(w.wakeMutex);
    w.held.store(false);
    w.sleeping.store(false);
    w.signalWake();
    w.drained.wait(lock, [&] { return done.load(); });
}

void flushForCrash()
{
    Writer* w = g_writer.load();
    if (!w)
        return;
    const int state = w->state.load();
    if (state != Running && state != Stopping)
        return;
    if (::pthread_equal(::pthread_self(), w->threadId))
        return;  // the writer itself failed: nobody is left to write
    w->held.store(false);
    w->sleeping.store(false);
    w->signalWake();
    for (int step = 0; step < kCrashWaitSteps && w->pendingBytes.load() > 0; ++step) {
        const timespec pause{0, 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
}

void hold(bool held)
{
    Writer& w = writer();
    std::lock_guard<std::mutex> lock(w.wakeMutex);
    w.held.store(held);
    if (!held) {
        w.sleeping.store(false);
        w.signalWake();
    }
}

} // namespace tarnet
