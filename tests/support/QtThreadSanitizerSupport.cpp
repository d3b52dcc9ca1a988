// Tells the thread sanitizer how Qt hands data from one thread to another.
//
// Debian's Qt is not built with the thread sanitizer. Its QMutex waits on
// futexes, and QThread::wait(), QThreadPool, QFuture and queued signals hand
// over under such mutexes, all inside libQt5Core where the sanitizer sees
// nothing. Every record our code guards with a QMutex, hands to a pool job,
// passes through a queued signal, or reads after a thread's end would then
// show up as a data race. This file is compiled into every test program of a
// thread-sanitizer build (never into a shipped program): it puts its own
// definitions of the Qt functions our code calls in front of Qt's (the
// program's symbols come first in the dynamic linker's search), tells the
// sanitizer what each one means, and calls Qt's own. What Qt does inside
// itself stays unseen: calls that come from Qt's own libraries are passed on
// untouched; what Qt does with its own memory in between is ordered by the
// hand-overs below.

#include "NextDefinition.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFutureWatcherBase>
#include <QMetaType>
#include <QMutex>
#include <QReadWriteLock>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QVariant>
#include <QWaitCondition>
#include <QtCore/private/qfutureinterface_p.h>
#include <QtCore/private/qobject_p.h>
#include <QtCore/private/qthread_p.h>
#include <QtCore/qfutureinterface.h>

#include <sanitizer/tsan_interface.h>

#include <link.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

// GLib's main context, which Qt's event dispatcher wakes.
struct _GMainContext;

// The sanitizer's own interface, not declared in GCC's header.
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
// The size of the heap block that starts at `block`, 0 for any other memory.
extern "C" std::size_t __sanitizer_get_allocated_size(const volatile void* block);

namespace QtThreadSanitizerSupport {

// Qt's own definition of a function that this file puts in front of it.
template <typename Function>
void lookUp(Function& function, const char* mangledName)
{
    lookUpNext(function, mangledName, "QtThreadSanitizerSupport");
}

// What this file needs of Qt's and GLib's, found once as the program loads
// (lookUpAtLoad(), below), before any thread of a test runs. Nothing here
// is found on first use: a function-local static's guarded initialisation
// is a hand-over to the sanitizer, from the first thread that passes it to
// every later one, and the first thread to emit a signal (or lock a mutex)
// would seem ordered before every other that does it after.
struct Found
{
    // Qt's own definitions of the functions below.
    void (*mutexLock)(QMutex*);
    bool (*mutexTryLock)(QMutex*, int);
    void (*mutexUnlock)(QMutex*);
    bool (*waitUntil)(QWaitCondition*, QMutex*, QDeadlineTimer);
    bool (*waitFor)(QWaitCondition*, QMutex*, unsigned long);
    void (*threadStart)(QThread*, QThread::Priority);
    bool (*threadWaitUntil)(QThread*, QDeadlineTimer);
    bool (*threadWaitFor)(QThread*, unsigned long);
    bool (*threadIsFinished)(const QThread*);
    bool (*threadIsRunning)(const QThread*);
    void (*contextWakeup)(_GMainContext*);
    void (*postEvent)(QObject*, QEvent*, int);
    void (*deleteLater)(QObject*);
    void (*activate)(QObject*, const QMetaObject*, int, void**);
    bool (*invokeFunction)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*);
    bool (*invokeNamed)(QObject*, const char*, Qt::ConnectionType, QGenericReturnArgument, QGenericArgument,
                        QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                        QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument);
    int (*registerType)(const ::QByteArray&, QMetaType::Destructor, QMetaType::Constructor, int,
                        QMetaType::TypeFlags, const QMetaObject*);
    QMetaObject::Connection (*connectFunction)(const QObject*, void**, const QObject*, void**,
                                               QtPrivate::QSlotObjectBase*, Qt::ConnectionType, const int*,
                                               const QMetaObject*);
    void (*poolStart)(QThreadPool*, QRunnable*, int);
    bool (*poolWaitForDone)(QThreadPool*, int);
    void (*reportFinished)(QFutureInterfaceBase*);
    void (*waitForFinished)(QFutureInterfaceBase*);
    void (*futureDestroy)(QFutureInterfaceBase*);
    QFutureInterfaceBase& (*futureAssign)(QFutureInterfaceBase*, const QFutureInterfaceBase&);
    bool (*watcherEvent)(QFutureWatcherBase*, QEvent*);
    bool (*futureIsFinished)(const QFutureInterfaceBase*);

    // The executable code of Qt's libraries (calledFromQt(), below).
    struct Range
    {
        std::uintptr_t begin;
        std::uintptr_t end;
    };
    std::vector<Range> qtCode;
};

// Kept to the very end: Qt's GUI library still locks its mutexes in its own
// exit handlers, after the program's static objects are gone.
Found* g_found = nullptr;

Found* lookUpAtLoad()
{
    auto* found = new Found();
    lookUp(found->mutexLock, "_ZN6QMutex4lockEv");
    lookUp(found->mutexTryLock, "_ZN6QMutex7tryLockEi");
    lookUp(found->mutexUnlock, "_ZN6QMutex6unlockEv");
    lookUp(found->waitUntil, "_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
    lookUp(found->waitFor, "_ZN14QWaitCondition4waitEP6QMutexm");
    lookUp(found->threadStart, "_ZN7QThread5startENS_8PriorityE");
    lookUp(found->threadWaitUntil, "_ZN7QThread4waitE14QDeadlineTimer");
    lookUp(found->threadWaitFor, "_ZN7QThread4waitEm");
    lookUp(found->threadIsFinished, "_ZNK7QThread10isFinishedEv");
    lookUp(found->threadIsRunning, "_ZNK7QThread9isRunningEv");
    lookUp(found->contextWakeup, "g_main_context_wakeup");
    lookUp(found->postEvent, "_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    lookUp(found->deleteLater, "_ZN7QObject11deleteLaterEv");
    lookUp(found->activate, "_ZN11QMetaObject8activateEP7QObjectPKS_iPPv");
    lookUp(found->invokeFunction,
           "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    lookUp(found->invokeNamed, "_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22QGenericReturnArgument"
                               "16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
    lookUp(found->registerType, "_ZN9QMetaType22registerNormalizedTypeERK10QByteArrayPFvPvEPFS3_S3_PKvEi6QFlagsINS_"
                                "8TypeFlagEEPK11QMetaObject");
    lookUp(found->connectFunction, "_ZN7QObject11connectImplEPKS_PPvS1_S3_PN9QtPrivate15QSlotObjectBaseEN2Qt14"
                                   "ConnectionTypeEPKiPK11QMetaObject");
    lookUp(found->poolStart, "_ZN11QThreadPool5startEP9QRunnablei");
    lookUp(found->poolWaitForDone, "_ZN11QThreadPool11waitForDoneEi");
    lookUp(found->reportFinished, "_ZN20QFutureInterfaceBase14reportFinishedEv");
    lookUp(found->waitForFinished, "_ZN20QFutureInterfaceBase15waitForFinishedEv");
    lookUp(found->futureDestroy, "_ZN20QFutureInterfaceBaseD2Ev");
    lookUp(found->futureAssign, "_ZN20QFutureInterfaceBaseaSERKS_");
    lookUp(found->watcherEvent, "_ZN18QFutureWatcherBase5eventEP6QEvent");
    lookUp(found->futureIsFinished, "_ZNK20QFutureInterfaceBase10isFinishedEv");
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            if (!info->dlpi_name || !std::strstr(info->dlpi_name, "/libQt5"))
                return 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X)) {
                    const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
                    static_cast<std::vector<Found::Range>*>(data)->push_back({begin, begin + segment.p_memsz});
                }
            }
            return 0;
        },
        &found->qtCode);
    return found;
}

// What was found. The libraries' own initialisation, which runs before the
// program's, may already call the functions this file puts in front of
// Qt's (then on the loading thread, the only one): the first such call
// looks everything up, or else the program's initialisation does (below).
const Found& found()
{
    if (!g_found)
        g_found = lookUpAtLoad();
    return *g_found;
}

const bool g_foundAtLoad = (found(), true);

// Whether a call comes from one of Qt's own libraries. Qt's locking inside
// itself stays unseen as a whole, so that a lock it takes and a wait that
// gives it up inside Qt never look unbalanced.
bool calledFromQt(const void* returnAddress)
{
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(returnAddress);
    for (const Found::Range& range : found().qtCode) {
        if (address >= range.begin && address < range.end)
            return true;
    }
    return false;
}

// Posted events: Qt posts an event to the receiving thread's own event queue
// and then wakes that thread's event dispatcher; the thread delivers the
// event after its post, and that is all the queue orders. Its other events
// (timers, socket notifications, synchronous sends, other threads' posts)
// come when they come, taken or not. The posted event itself is the key of
// its post: the posting thread releases it before the post (and, for the
// posts Qt makes inside a call of ours, after each allocation until the post
// ends, below), and the receiving thread acquires it just before the
// event's delivery, and before no other. (An event is a block of its own
// from the post to its free after the delivery; the free clears the key.)

// Queued calls: inside an emission (or an invokeMethod()) Qt makes the call
// event, copies the arguments into it with the copy functions our types
// registered, and posts it, all before the wake-up; then it goes on to the
// emission's next connection. The emitting thread releases the call event
// after the event's making and after every allocation and copy that follows
// until the post ends, and the receiving thread acquires it when the event
// is delivered. A deferred delete (deleteLater()) is made and posted the
// same way, inside Qt, its event of its own size. A receiver thus sees what
// the poster did before that post, and nothing of what the poster (or any
// other thread emitting a signal of the same sender) does after it.
//
// A post ends where Qt wakes the receiving thread or where it calls a slot
// directly: a slot that Qt calls within the emission runs in a frame of its
// own that hands nothing over. Qt calls a function object's slot through its
// wrapper (AnnouncedSlot, below) and a slot named by its class after a
// signal spy callback (below); both open that frame. Between two posts of
// one emission with no slot between them only Qt runs, so the call events
// of such posts are released together.

// The events Qt allocates for the posts it makes inside our calls: a queued
// call's, a deferred delete's.
constexpr std::size_t kCallEventSize = sizeof(QMetaCallEvent);
constexpr std::size_t kDeferredDeleteEventSize = sizeof(QDeferredDeleteEvent);

// The hand-overs under way in this thread, the innermost last: a slot that
// an emission calls directly may emit in turn.
constexpr int kHandOverDepth = 32;
constexpr int kEventsPerPost = 8;
struct HandOver
{
    bool posting;           // false: a slot called directly
    std::size_t eventSize;  // of the events the frame's posts allocate
    int events;             // the events of the posts under way
    void* event[kEventsPerPost];
};
struct HandOvers
{
    HandOver frames[kHandOverDepth];
    int depth;
};
thread_local HandOvers t_handOvers;

HandOver* innermostHandOver()
{
    const int depth = t_handOvers.depth;
    return depth > 0 && depth <= kHandOverDepth ? &t_handOvers.frames[depth - 1] : nullptr;
}

// The posts under way in the innermost frame have ended.
void endPosts()
{
    if (HandOver* frame = innermostHandOver())
        frame->events = 0;
}

void pushHandOver(bool posting, std::size_t eventSize)
{
    // The posts of the frame around a slot called directly are done.
    endPosts();
    if (t_handOvers.depth < kHandOverDepth) {
        HandOver& frame = t_handOvers.frames[t_handOvers.depth];
        frame.posting = posting;
        frame.eventSize = eventSize;
        frame.events = 0;
    }
    ++t_handOvers.depth;
}

void popHandOver()
{
    if (t_handOvers.depth > 0)
        --t_handOvers.depth;
}

class HandOverScope
{
public:
    // A frame of posts whose events are `eventSize` bytes, or (`posting`
    // false) of a slot called directly.
    explicit HandOverScope(bool posting, std::size_t eventSize = kCallEventSize) { pushHandOver(posting, eventSize); }
    ~HandOverScope() { popHandOver(); }
    HandOverScope(const HandOverScope&) = delete;
    HandOverScope& operator=(const HandOverScope&) = delete;
};

// What this thread did so far goes with the posts under way.
void releasePosts()
{
    const HandOver* frame = innermostHandOver();
    if (!frame || !frame->posting)
        return;
    for (int i = 0; i < frame->events; ++i)
        __tsan_release(frame->event[i]);
}

// The shared state of the future whose end this thread is reporting, while
// it reports it (QFutureInterfaceBase::reportFinished(), below).
thread_local const void* t_reportingFuture = nullptr;

// Memory Qt takes inside a post (the event itself, a call's argument array,
// the argument copies) is handed over with it: the block's making happens
// before the receiver frees it. A block of the frame's event size may be
// the event of a new post.
extern "C" void __sanitizer_malloc_hook(const volatile void* block, std::size_t size)
{
    // What a future's end makes (the event it posts to each watcher) goes
    // with the end.
    if (t_reportingFuture)
        __tsan_release(const_cast<void*>(t_reportingFuture));
    HandOver* frame = innermostHandOver();
    if (!frame || !frame->posting)
        return;
    if (size == frame->eventSize) {
        if (frame->events == kEventsPerPost) {
            std::memmove(frame->event, frame->event + 1, sizeof(void*) * (kEventsPerPost - 1));
            --frame->events;
        }
        frame->event[frame->events++] = const_cast<void*>(block);
    }
    releasePosts();
}

// A block freed within the emission is no call event of it any more.
extern "C" void __sanitizer_free_hook(const volatile void* block)
{
    HandOver* frame = innermostHandOver();
    if (!frame)
        return;
    for (int i = 0; i < frame->events; ++i) {
        if (frame->event[i] == block) {
            frame->event[i] = frame->event[--frame->events];
            return;
        }
    }
}

// The copy functions of registered types, each wrapped so that a copy made
// inside a hand-over releases it. A function pointer carries no context, so
// every wrapped type gets a wrapper of its own from a fixed table.
using Constructor = QMetaType::Constructor;
constexpr std::size_t kCopiers = 512;
std::atomic<Constructor> g_constructors[kCopiers];

template <std::size_t Slot>
void* copyInHandOver(void* where, const void* copy)
{
    void* made = g_constructors[Slot].load(std::memory_order_acquire)(where, copy);
    releasePosts();
    return made;
}

template <std::size_t... Slots>
constexpr std::array<Constructor, sizeof...(Slots)> copiers(std::index_sequence<Slots...>)
{
    return {{&copyInHandOver<Slots>...}};
}

constexpr std::array<Constructor, kCopiers> kCopierTable = copiers(std::make_index_sequence<kCopiers>{});
std::mutex g_copiersMutex;
std::size_t g_copiersUsed = 0;  // under g_copiersMutex

Constructor announcedConstructor(Constructor constructor)
{
    if (!constructor)
        return constructor;
    const std::lock_guard<std::mutex> lock(g_copiersMutex);
    for (std::size_t slot = 0; slot < g_copiersUsed; ++slot) {
        if (g_constructors[slot].load(std::memory_order_relaxed) == constructor)
            return kCopierTable[slot];
    }
    if (g_copiersUsed == kCopiers) {
        std::fprintf(stderr, "QtThreadSanitizerSupport: more than %zu copied types; raise kCopiers\n", kCopiers);
        std::abort();
    }
    g_constructors[g_copiersUsed].store(constructor, std::memory_order_release);
    return kCopierTable[g_copiersUsed++];
}

// The posted-event queue itself (a QVector of receiver, event and priority)
// is shared by its thread and every thread that posts to it, under the
// queue's futex mutex inside libQt5Core: a poster appends to it, and grows
// it when it is full (a copy of the old buffer and its free, both seen), and
// its thread compacts it after each round of deliveries (a move within the
// buffer, seen) while posters go on appending. Neither end of that mutex can
// be hooked, and any hand-over made outside it would leave a gap between
// the compaction and the next poster's growth. The buffer is therefore given
// room for far more events than any of our threads keeps waiting, once, by
// its own thread before its first event: it never moves again, and the
// posters' appends and the compaction, written inline by Qt, stay unseen as
// Qt's other bookkeeping. The events and their arguments are handed over as
// above.
constexpr int kQueueRoom = 1 << 14;

void keepOwnQueueInPlace()
{
    thread_local bool kept = false;
    if (kept)
        return;
    QPostEventList& queue = QThreadData::get2(QThread::currentThread())->postEventList;
    // Qt may deliver an event while it holds the queue: then the next one.
    if (!queue.mutex.tryLock())
        return;
    // Buffers that posters copied into before are Qt's, ordered by the mutex.
    __tsan_ignore_thread_begin();
    queue.reserve(kQueueRoom);
    __tsan_ignore_thread_end();
    queue.mutex.unlock();
    kept = true;
}

// Every event, in every thread, just before it reaches its receiver (Qt's
// own receivers included): a posted event takes what its post handed over.
// Only a posted event is a block of the heap of its own (a timer's, a
// socket notification's, most sent events live on the stack of the thread
// that delivers them, where other keys may have been); nothing else posted
// to the thread before is taken.
bool beforeDelivery(void** data)
{
    void* const event = data[1];
    keepOwnQueueInPlace();
    if (__sanitizer_get_allocated_size(event) != 0)
        __tsan_acquire(event);
    return false;  // delivered as usual
}

const bool g_deliveriesWatched = QInternal::registerCallback(QInternal::EventNotifyCallback, &beforeDelivery);

// A connection's slot object (a lambda with its captures) is freed by
// whichever thread drops its last reference, counted with atomics inside
// libQt5Core. The wrapper Qt holds in its place hands the slot object over:
// its making and each finished call happen before the free, and the
// destructors of the captures run after those. Calls are not ordered with
// each other: two threads calling one slot at once still race.
class AnnouncedSlot : public QtPrivate::QSlotObjectBase
{
public:
    explicit AnnouncedSlot(QtPrivate::QSlotObjectBase* slot) : QSlotObjectBase(&operate), m_slot(slot)
    {
        __tsan_release(this);
    }

private:
    static void operate(int which, QSlotObjectBase* self, QObject* receiver, void** args, bool* result)
    {
        auto* announced = static_cast<AnnouncedSlot*>(self);
        switch (which) {
        case Destroy:
            __tsan_acquire(announced);
            announced->m_slot->destroyIfLastRef();
            delete announced;
            break;
        case Call: {
            const HandOverScope calledDirectly(false);
            announced->m_slot->call(receiver, args);
            __tsan_release(announced);
            break;
        }
        case Compare:
            *result = announced->m_slot->compare(args);
            break;
        default:
            break;
        }
    }

    QtPrivate::QSlotObjectBase* m_slot;
};

// A slot named by its class that an emission calls directly runs between
// two of Qt's signal spy callbacks (function objects go through the wrapper
// above): a frame that hands nothing over, as for those.
void beforeSlotCalledDirectly(QObject*, int, void**)
{
    pushHandOver(false, 0);
}

void afterSlotCalledDirectly(QObject*, int)
{
    popHandOver();
}

QSignalSpyCallbackSet g_slotsCalledDirectly = {nullptr, &beforeSlotCalledDirectly, nullptr, &afterSlotCalledDirectly};
const bool g_slotsCalledDirectlyWatched = (qt_register_signal_spy_callbacks(&g_slotsCalledDirectly), true);

unsigned mutexFlags(const QMutex* mutex)
{
    return mutex->isRecursive() ? __tsan_mutex_write_reentrant : 0u;
}

void annotateLock(QMutex* mutex)
{
    __tsan_mutex_pre_lock(mutex, mutexFlags(mutex));
}

void annotateLocked(QMutex* mutex)
{
    __tsan_mutex_post_lock(mutex, mutexFlags(mutex), 0);
}

void annotateUnlock(QMutex* mutex)
{
    __tsan_mutex_pre_unlock(mutex, 0);
}

void annotateUnlocked(QMutex* mutex)
{
    __tsan_mutex_post_unlock(mutex, 0);
}

// A job handed to a pool: what the starting thread did before start()
// happens before the job runs, and the job's end happens before a
// waitForDone() that returns true.
// Whether the calling thread is one of a QThreadPool's own.
bool inPoolThread()
{
    return std::strcmp(QThread::currentThread()->metaObject()->className(), "QThreadPoolThread") == 0;
}

// Set while a pool thread is between two of our jobs (unseen). A pool
// thread that expires ends there: its end is seen again.
struct BetweenJobs
{
    bool unseen = false;
    ~BetweenJobs()
    {
        if (unseen)
            __tsan_ignore_thread_end();
    }
};
thread_local BetweenJobs t_betweenJobs;

class AnnotatedJob : public QRunnable
{
public:
    AnnotatedJob(QThreadPool* pool, QRunnable* job) : m_pool(pool), m_job(job) { __tsan_release(this); }
    AnnotatedJob(QThreadPool* pool, std::function<void()> job) : m_pool(pool), m_function(std::move(job))
    {
        __tsan_release(this);
    }
    ~AnnotatedJob() override
    {
        __tsan_acquire(this);
        // A job cleared from the queue before it ran goes as Qt would have
        // let it go.
        if (m_job && !m_ran && m_job->autoDelete())
            delete m_job;
    }

    void run() override
    {
        const bool pooled = inPoolThread();
        if (pooled && t_betweenJobs.unseen) {
            __tsan_ignore_thread_end();
            t_betweenJobs.unseen = false;
        }
        __tsan_acquire(this);
        m_ran = true;
        if (m_job) {
            const bool autoDelete = m_job->autoDelete();
            m_job->run();
            if (autoDelete)
                delete m_job;
        } else {
            m_function();
            // The captures go here, seen, not in Qt's clean-up below.
            m_function = nullptr;
        }
        __tsan_release(m_pool);
        // Between jobs a pool thread runs only Qt's own bookkeeping: the
        // queue, its lists of idle and expired threads, its wait conditions,
        // all under the pool's futex mutex inside libQt5Core, which orders
        // them with the pool's other threads and its owner unseen.
        if (pooled) {
            __tsan_ignore_thread_begin();
            t_betweenJobs.unseen = true;
        }
    }

private:
    QThreadPool* m_pool;
    QRunnable* m_job = nullptr;
    std::function<void()> m_function;
    bool m_ran = false;
};

const char kReleaseOnFinish[] = "_q_tsanReleaseOnFinish";

// A wait for a thread's end returns once Qt's end of the thread, the wake-up
// of its waiters included, is done under the thread's mutex inside
// libQt5Core. Taking the wait condition's own lock orders that wake-up too,
// so the thread object can go; waiters that wake with it find the thread
// ended and return.
void threadEnded(QThread* thread, QWaitCondition& done)
{
    __tsan_acquire(thread);
    done.wakeAll();
}

// QReadWriteLock takes the record it waits with, on its first contention,
// from a free list of Qt's that makes its first block of records (each
// with two wait conditions, whose POSIX mutexes the sanitizer follows) in
// whichever thread needs one first, and hands records to other threads
// through its own atomics, unseen. A record made by one thread (inside an
// emission, which reads the metatype registry under such a lock) and
// locked by another's wake-up (qRegisterMetaType, which writes it) would
// seem to race with its making. One contention here, while the program
// loads and no other thread runs yet, makes that block before every thread
// that could use it. (Only some sixteen locks contended at once would need
// the next block.)
bool makeReadWriteLockRecords()
{
    QReadWriteLock lock;
    lock.lockForWrite();
    // Contended (by this thread's own write lock): takes a record, waits a
    // millisecond, and gives it back.
    const bool took = lock.tryLockForRead(1);
    lock.unlock();
    return !took;
}

const bool g_readWriteLockRecordsMade = makeReadWriteLockRecords();

} // namespace QtThreadSanitizerSupport

namespace QtTsan = QtThreadSanitizerSupport;

// --- QMutex ---------------------------------------------------------------

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    const auto own = QtTsan::found().mutexLock;
    if (QtTsan::calledFromQt(__builtin_return_address(0)))
        return own(this);
    QtTsan::annotateLock(this);
    own(this);
    QtTsan::annotateLocked(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    const auto own = QtTsan::found().mutexTryLock;
    if (QtTsan::calledFromQt(__builtin_return_address(0)))
        return own(this, timeout);
    const unsigned flags = QtTsan::mutexFlags(this) | __tsan_mutex_try_lock;
    __tsan_mutex_pre_lock(this, flags);
    const bool locked = own(this, timeout);
    __tsan_mutex_post_lock(this, locked ? flags : flags | __tsan_mutex_try_lock_failed, 0);
    return locked;
}

void QMutex::unlock() noexcept
{
    const auto own = QtTsan::found().mutexUnlock;
    if (QtTsan::calledFromQt(__builtin_return_address(0)))
        return own(this);
    QtTsan::annotateUnlock(this);
    own(this);
    QtTsan::annotateUnlocked(this);
}

// A wait gives the mutex up and takes it back inside Qt.
bool QWaitCondition::wait(QMutex* mutex, QDeadlineTimer deadline)
{
    const auto own = QtTsan::found().waitUntil;
    if (QtTsan::calledFromQt(__builtin_return_address(0)))
        return own(this, mutex, deadline);
    QtTsan::annotateUnlock(mutex);
    QtTsan::annotateUnlocked(mutex);
    const bool woken = own(this, mutex, deadline);
    QtTsan::annotateLock(mutex);
    QtTsan::annotateLocked(mutex);
    return woken;
}

bool QWaitCondition::wait(QMutex* mutex, unsigned long time)
{
    const auto own = QtTsan::found().waitFor;
    if (QtTsan::calledFromQt(__builtin_return_address(0)))
        return own(this, mutex, time);
    QtTsan::annotateUnlock(mutex);
    QtTsan::annotateUnlocked(mutex);
    const bool woken = own(this, mutex, time);
    QtTsan::annotateLock(mutex);
    QtTsan::annotateLocked(mutex);
    return woken;
}

// --- QThread ----------------------------------------------------------------

// The thread's last act, emitting finished(), happens before whatever sees it
// ended: a wait() that returns true, isFinished(), or isRunning() false.
void QThread::start(Priority priority)
{
    const auto own = QtTsan::found().threadStart;
    if (!property(QtTsan::kReleaseOnFinish).toBool()) {
        setProperty(QtTsan::kReleaseOnFinish, true);
        QThread* thread = this;
        connect(this, &QThread::finished, this, [thread] { __tsan_release(thread); }, Qt::DirectConnection);
    }
    own(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    const auto own = QtTsan::found().threadWaitUntil;
    const bool ended = own(this, deadline);
    if (ended)
        QtTsan::threadEnded(this, d_func()->thread_done);
    return ended;
}

bool QThread::wait(unsigned long time)
{
    const auto own = QtTsan::found().threadWaitFor;
    const bool ended = own(this, time);
    if (ended)
        QtTsan::threadEnded(this, d_func()->thread_done);
    return ended;
}

bool QThread::isFinished() const
{
    const auto own = QtTsan::found().threadIsFinished;
    const bool finished = own(this);
    if (finished)
        __tsan_acquire(const_cast<QThread*>(this));
    return finished;
}

bool QThread::isRunning() const
{
    const auto own = QtTsan::found().threadIsRunning;
    const bool running = own(this);
    if (!running)
        __tsan_acquire(const_cast<QThread*>(this));
    return running;
}

// --- Queued signals -------------------------------------------------------

// Qt wakes the receiving thread's event dispatcher after every event it
// posts: that ends the post under way in an emission. The wake-up orders
// nothing itself (the posted event is the hand-over).
extern "C" void g_main_context_wakeup(_GMainContext* context)
{
    const auto own = QtTsan::found().contextWakeup;
    QtTsan::endPosts();
    own(context);
}

// An event our code (or another of Qt's libraries) posts: what the poster
// did before goes with the event, to its delivery.
void QCoreApplication::postEvent(QObject* receiver, QEvent* event, int priority)
{
    const auto own = QtTsan::found().postEvent;
    if (event)
        __tsan_release(event);
    own(receiver, event, priority);
}

// The deferred delete's event is made and posted inside Qt.
void QObject::deleteLater()
{
    const auto own = QtTsan::found().deleteLater;
    const QtTsan::HandOverScope handOver(true, QtTsan::kDeferredDeleteEventSize);
    own(this);
}

// Signals our classes emit (their moc code calls this).
void QMetaObject::activate(QObject* sender, const QMetaObject* metaObject, int localSignalIndex, void** argv)
{
    const auto own = QtTsan::found().activate;
    const QtTsan::HandOverScope handOver(true);
    own(sender, metaObject, localSignalIndex, argv);
}

// A call of a function object posted to `object`'s thread. The function
// object is freed by whichever thread drops its last reference, the poster
// or the receiver after the call: Qt holds the wrapper, as for connections.
bool QMetaObject::invokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type,
                                   void* ret)
{
    const auto own = QtTsan::found().invokeFunction;
    const QtTsan::HandOverScope handOver(true);
    return own(object, slot ? new QtTsan::AnnouncedSlot(slot) : nullptr, type, ret);
}

// A call posted by a slot's name, no sender (the call and its argument
// copies are made inside, before the post and before any wake-up).
bool QMetaObject::invokeMethod(QObject* object, const char* member, Qt::ConnectionType type,
                               QGenericReturnArgument ret, QGenericArgument val0, QGenericArgument val1,
                               QGenericArgument val2, QGenericArgument val3, QGenericArgument val4,
                               QGenericArgument val5, QGenericArgument val6, QGenericArgument val7,
                               QGenericArgument val8, QGenericArgument val9)
{
    const auto own = QtTsan::found().invokeNamed;
    const QtTsan::HandOverScope handOver(true);
    return own(object, member, type, ret, val0, val1, val2, val3, val4, val5, val6, val7, val8, val9);
}

// The types our code registers: their copies inside an emission are handed
// over with it.
int QMetaType::registerNormalizedType(const ::QByteArray& normalizedTypeName, Destructor destructor,
                                      Constructor constructor, int size, TypeFlags flags,
                                      const QMetaObject* metaObject)
{
    const auto own = QtTsan::found().registerType;
    return own(normalizedTypeName, destructor, QtTsan::announcedConstructor(constructor), size, flags, metaObject);
}

// Connections to function objects (lambdas): Qt holds the wrapper.
QMetaObject::Connection QObject::connectImpl(const QObject* sender, void** signal, const QObject* receiver,
                                             void** slotPtr, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type,
                                             const int* types, const QMetaObject* senderMetaObject)
{
    const auto own = QtTsan::found().connectFunction;
    return own(sender, signal, receiver, slotPtr, slot ? new QtTsan::AnnouncedSlot(slot) : nullptr, type, types,
               senderMetaObject);
}

// --- QThreadPool ------------------------------------------------------------

void QThreadPool::start(QRunnable* runnable, int priority)
{
    const auto own = QtTsan::found().poolStart;
    own(this, runnable ? new QtTsan::AnnotatedJob(this, runnable) : nullptr, priority);
}

void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    const auto own = QtTsan::found().poolStart;
    if (functionToRun)
        own(this, new QtTsan::AnnotatedJob(this, std::move(functionToRun)), priority);
}

bool QThreadPool::waitForDone(int msecs)
{
    const auto own = QtTsan::found().poolWaitForDone;
    const bool done = own(this, msecs);
    if (done)
        __tsan_acquire(this);
    return done;
}

// --- QFuture ----------------------------------------------------------------

void QFutureInterfaceBase::reportFinished()
{
    const auto own = QtTsan::found().reportFinished;
    __tsan_release(mutex());
    // The end's event for each watcher is made and posted inside; a watcher
    // busy with its events can take it before its thread is woken.
    const void* const outer = QtTsan::t_reportingFuture;
    QtTsan::t_reportingFuture = mutex();
    own(this);
    QtTsan::t_reportingFuture = outer;
}

void QFutureInterfaceBase::waitForFinished()
{
    const auto own = QtTsan::found().waitForFinished;
    own(this);
    __tsan_acquire(mutex());
    // As for a thread's end: the job's wake-up of its waiters is done too.
    d->waitCondition.wakeAll();
}

// A future's state is shared by its QFuture and QFutureInterface copies and
// freed, its wait condition and mutex with it, by whichever thread drops the
// last copy, counted with atomics inside libQt5Core: each copy's end hands
// over what its thread did with the state (a wait, a wake-up), and the end
// that frees it takes them all.
QFutureInterfaceBase::~QFutureInterfaceBase()
{
    const auto own = QtTsan::found().futureDestroy;
    void* const shared = reinterpret_cast<char*>(d) + 1;
    __tsan_release(shared);
    __tsan_acquire(shared);
    own(this);
}

QFutureInterfaceBase& QFutureInterfaceBase::operator=(const QFutureInterfaceBase& other)
{
    const auto own = QtTsan::found().futureAssign;
    void* const shared = reinterpret_cast<char*>(d) + 1;
    __tsan_release(shared);
    __tsan_acquire(shared);
    return own(this, other);
}

// A watcher learns of the end through an event that reportFinished() posts:
// the job's end, the event's making included, happens before the watcher's
// finished().
bool QFutureWatcherBase::event(QEvent* event)
{
    const auto own = QtTsan::found().watcherEvent;
    // The event's own fields are Qt's, written by the reporting thread
    // before the post this reads.
    __tsan_ignore_thread_begin();
    const bool callOut = event->type() == QEvent::FutureCallOut;
    __tsan_ignore_thread_end();
    if (callOut)
        __tsan_acquire(futureInterface().mutex());
    return own(this, event);
}

bool QFutureInterfaceBase::isFinished() const
{
    const auto own = QtTsan::found().futureIsFinished;
    const bool finished = own(this);
    if (finished)
        __tsan_acquire(mutex());
    return finished;
}

