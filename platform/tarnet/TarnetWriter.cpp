#include "TarnetWriter.h"

#include "SecretMask.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <mutex>
#include <new>
#include <thread>

#include <pthread.h>
#include <sys/stat.h>

namespace tarnet {
namespace {

// Past this many bytes waiting, callers wait for the writer: memory is not
// spent without bound when the disk does not keep up at all.
const size_t kMaxPendingBytes = size_t(64) << 20;
// The writer rechecks its queue this often even when nobody woke it: a
// crash flush wakes it without the lock a signal handler cannot take.
const auto kIdleRecheck = std::chrono::milliseconds(500);
// How long a crash flush waits for the writer, in steps of 1 ms.
const int kCrashWaitSteps = 3000;
const int kBatchLines = 4096;

// Short lines' records are used again: the writer hands them back in
// batches, and a caller takes a whole batch with one exchange into a cache
// of its thread, so that a caller seldom allocates and never waits for
// another one.
const size_t kSmallRecord = 512;
const size_t kSmallText = kSmallRecord - sizeof(PendingLine) - 1;
const int kPoolLimit = 8192;

struct FreeRecord
{
    FreeRecord* next;
};

std::atomic<FreeRecord*> g_freeRecords{nullptr};
std::atomic<int> g_pooled{0};  // about how many wait in the pool

struct RecordCache
{
    FreeRecord* head = nullptr;
    int taken = 0;
    ~RecordCache()
    {
        g_pooled.fetch_sub(taken);
        while (head) {
            FreeRecord* next = head->next;
            g_pooled.fetch_sub(1);
            ::operator delete(head);
            head = next;
        }
    }
};

thread_local RecordCache t_records;

void* smallRecord()
{
    RecordCache& cache = t_records;
    if (!cache.head)
        cache.head = g_freeRecords.exchange(nullptr, std::memory_order_acquire);
    FreeRecord* record = cache.head;
    if (!record)
        return ::operator new(kSmallRecord);
    cache.head = record->next;
    ++cache.taken;
    if (!cache.head) {
        g_pooled.fetch_sub(cache.taken);
        cache.taken = 0;
    }
    return record;
}

// The records the writer has done with, handed back a batch at a time.
class RecordBatch
{
public:
    void add(PendingLine* line)
    {
        const bool small = line->length <= kSmallText;
        line->~PendingLine();
        if (!small) {
            ::operator delete(line);
            return;
        }
        auto* record = reinterpret_cast<FreeRecord*>(line);
        record->next = m_head;
        if (!m_head)
            m_tail = record;
        m_head = record;
        ++m_count;
    }

    void handBack()
    {
        if (!m_head)
            return;
        if (g_pooled.load() + m_count > kPoolLimit) {
            while (m_head) {
                FreeRecord* next = m_head->next;
                ::operator delete(m_head);
                m_head = next;
            }
        } else {
            g_pooled.fetch_add(m_count);
            FreeRecord* first = g_freeRecords.load(std::memory_order_relaxed);
            do {
                m_tail->next = first;
            } while (!g_freeRecords.compare_exchange_weak(first, m_head, std::memory_order_release,
                                                          std::memory_order_relaxed));
        }
        m_head = nullptr;
        m_tail = nullptr;
        m_count = 0;
    }

private:
    FreeRecord* m_head = nullptr;
    FreeRecord* m_tail = nullptr;
    int m_count = 0;
};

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
        m_name.assign(*line.folder).append("/").append(line.module).append("_").append(m_day).append(".log");
        FILE* file = open(*line.folder);
        if (file) {
            std::fprintf(file, "%s.%03d [%s] [%s] ", m_stamp, static_cast<int>(line.time.tv_usec / 1000),
                         levelName(line.level), line.module.c_str());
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
    std::atomic<PendingLine*> head{&stub};
    PendingLine* tail = &stub;  // the consumer's alone
    PendingLine stub;
    std::atomic<size_t> pendingBytes{0};
    std::atomic<bool> sleeping{false};
    std::atomic<bool> held{false};
    std::atomic<int> state{Idle};
    std::atomic<int> boundWaiters{0};
    std::mutex wakeMutex;
    std::condition_variable wake;
    std::condition_variable drained;
    std::mutex startMutex;
    // The consumer's role once the thread has ended.
    std::mutex directMutex;
    std::thread* thread = nullptr;
    pthread_t threadId{};
    FileSet files;
    RecordBatch done;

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
        done.add(line);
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
        done.handBack();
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
                done.handBack();
                if (boundWaiters.load() > 0) {
                    std::lock_guard<std::mutex> lock(wakeMutex);
                    drained.notify_all();
                }
                continue;
            }
            std::unique_lock<std::mutex> lock(wakeMutex);
            if (state.load() == Stopping && empty())
                return;
            sleeping.store(true);
            if (!held.load() && (!empty() || state.load() == Stopping)) {
                sleeping.store(false);
                continue;
            }
            wake.wait_for(lock, kIdleRecheck,
                          [this] { return (!sleeping.load() && !held.load()) || state.load() == Stopping; });
            sleeping.store(false);
        }
    }

    void wakeUp()
    {
        if (sleeping.load() && sleeping.exchange(false)) {
            std::lock_guard<std::mutex> lock(wakeMutex);
            wake.notify_one();
        }
    }
};

std::atomic<Writer*> g_writer{nullptr};

void stopAtExit();

// A child made by fork() has none of its parent's threads: it starts afresh,
// its parent's queued lines being the parent's to write.
void resetInChild()
{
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
            w.wake.notify_one();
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

PendingLine* PendingLine::make(size_t length)
{
    void* memory = length <= kSmallText ? smallRecord() : ::operator new(sizeof(PendingLine) + length + 1);
    auto* line = new (memory) PendingLine;
    line->length = length;
    line->text()[length] = '\0';
    return line;
}

void PendingLine::destroy(PendingLine* line)
{
    line->~PendingLine();
    ::operator delete(line);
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
    w.wake.notify_one();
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
    w->wake.notify_one();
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
        w.wake.notify_one();
    }
}

} // namespace tarnet
