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
// untouched, and the tests' suppression file covers Qt's own memory work.

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMutex>
#include <QRunnable>
#include <QThread>
#include <QThreadPool>
#include <QVariant>
#include <QWaitCondition>
#include <QtCore/qfutureinterface.h>

#include <sanitizer/tsan_interface.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

// GLib's main context, which Qt's event dispatcher wakes.
struct _GMainContext;

namespace QtThreadSanitizerSupport {

// Qt's own definition of a function that this file puts in front of it.
template <typename Function>
Function qtOwn(const char* mangledName)
{
    static_assert(sizeof(Function) == sizeof(void*), "a plain function pointer");
    void* address = ::dlsym(RTLD_NEXT, mangledName);
    if (!address) {
        std::fprintf(stderr, "QtThreadSanitizerSupport: %s not found in the libraries\n", mangledName);
        std::abort();
    }
    Function function;
    __builtin_memcpy(&function, &address, sizeof function);
    return function;
}

// Whether a call comes from one of Qt's own libraries. Qt's locking inside
// itself stays unseen as a whole, so that a lock it takes and a wait that
// gives it up inside Qt never look unbalanced.
bool calledFromQt(const void* returnAddress)
{
    struct Range
    {
        std::uintptr_t begin;
        std::uintptr_t end;
    };
    // Kept to the very end: Qt's GUI library still locks its mutexes in its
    // own exit handlers, after the program's static objects are gone.
    static const std::vector<Range>& qtCode = *[] {
        auto* ranges = new std::vector<Range>;
        ::dl_iterate_phdr(
            [](dl_phdr_info* info, std::size_t, void* data) {
                if (!info->dlpi_name || !std::strstr(info->dlpi_name, "/libQt5"))
                    return 0;
                for (int i = 0; i < info->dlpi_phnum; ++i) {
                    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                    if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X)) {
                        const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
                        static_cast<std::vector<Range>*>(data)->push_back({begin, begin + segment.p_memsz});
                    }
                }
                return 0;
            },
            ranges);
        return ranges;
    }();
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(returnAddress);
    for (const Range& range : qtCode) {
        if (address >= range.begin && address < range.end)
            return true;
    }
    return false;
}

// Queued calls: Qt posts a queued call (its arguments already copied) to the
// receiving thread's own event queue and then wakes that thread's event
// dispatcher, whose GLib main context belongs to that thread alone (Qt gives
// every thread with an event loop its own context, pushed as the thread's
// default; the main thread's is GLib's default one). The context stands for
// the queue: the wake-up releases it, and the receiving thread acquires its
// own context before it runs slot calls. An emission therefore orders only
// the slot calls of the threads it posted to, never a thread that received
// nothing from it.
using ContextFunction = _GMainContext* (*)();

void* threadQueue(_GMainContext* context)
{
    static const auto defaultContext = qtOwn<ContextFunction>("g_main_context_default");
    return context ? static_cast<void*>(context) : static_cast<void*>(defaultContext());
}

// The queue of the calling thread.
void* ownQueue()
{
    static const auto threadDefault = qtOwn<ContextFunction>("g_main_context_get_thread_default");
    return threadQueue(threadDefault());
}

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
        __tsan_acquire(this);
        m_ran = true;
        if (m_job) {
            const bool autoDelete = m_job->autoDelete();
            m_job->run();
            if (autoDelete)
                delete m_job;
        } else {
            m_function();
        }
        __tsan_release(m_pool);
    }

private:
    QThreadPool* m_pool;
    QRunnable* m_job = nullptr;
    std::function<void()> m_function;
    bool m_ran = false;
};

const char kReleaseOnFinish[] = "_q_tsanReleaseOnFinish";

} // namespace QtThreadSanitizerSupport

namespace QtTsan = QtThreadSanitizerSupport;

// --- QMutex ---------------------------------------------------------------

void QMutex::lock() QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto own = QtTsan::qtOwn<void (*)(QMutex*)>("_ZN6QMutex4lockEv");
    if (QtTsan::calledFromQt(__builtin_return_address(0)))
        return own(this);
    QtTsan::annotateLock(this);
    own(this);
    QtTsan::annotateLocked(this);
}

bool QMutex::tryLock(int timeout) QT_MUTEX_LOCK_NOEXCEPT
{
    static const auto own = QtTsan::qtOwn<bool (*)(QMutex*, int)>("_ZN6QMutex7tryLockEi");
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
    static const auto own = QtTsan::qtOwn<void (*)(QMutex*)>("_ZN6QMutex6unlockEv");
    if (QtTsan::calledFromQt(__builtin_return_address(0)))
        return own(this);
    QtTsan::annotateUnlock(this);
    own(this);
    QtTsan::annotateUnlocked(this);
}

// A wait gives the mutex up and takes it back inside Qt.
bool QWaitCondition::wait(QMutex* mutex, QDeadlineTimer deadline)
{
    static const auto own =
        QtTsan::qtOwn<bool (*)(QWaitCondition*, QMutex*, QDeadlineTimer)>("_ZN14QWaitCondition4waitEP6QMutex14QDeadlineTimer");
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
    static const auto own =
        QtTsan::qtOwn<bool (*)(QWaitCondition*, QMutex*, unsigned long)>("_ZN14QWaitCondition4waitEP6QMutexm");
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
    static const auto own = QtTsan::qtOwn<void (*)(QThread*, Priority)>("_ZN7QThread5startENS_8PriorityE");
    if (!property(QtTsan::kReleaseOnFinish).toBool()) {
        setProperty(QtTsan::kReleaseOnFinish, true);
        QThread* thread = this;
        connect(this, &QThread::finished, this, [thread] { __tsan_release(thread); }, Qt::DirectConnection);
    }
    own(this, priority);
}

bool QThread::wait(QDeadlineTimer deadline)
{
    static const auto own = QtTsan::qtOwn<bool (*)(QThread*, QDeadlineTimer)>("_ZN7QThread4waitE14QDeadlineTimer");
    const bool ended = own(this, deadline);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

bool QThread::wait(unsigned long time)
{
    static const auto own = QtTsan::qtOwn<bool (*)(QThread*, unsigned long)>("_ZN7QThread4waitEm");
    const bool ended = own(this, time);
    if (ended)
        __tsan_acquire(this);
    return ended;
}

bool QThread::isFinished() const
{
    static const auto own = QtTsan::qtOwn<bool (*)(const QThread*)>("_ZNK7QThread10isFinishedEv");
    const bool finished = own(this);
    if (finished)
        __tsan_acquire(const_cast<QThread*>(this));
    return finished;
}

bool QThread::isRunning() const
{
    static const auto own = QtTsan::qtOwn<bool (*)(const QThread*)>("_ZNK7QThread9isRunningEv");
    const bool running = own(this);
    if (!running)
        __tsan_acquire(const_cast<QThread*>(this));
    return running;
}

// --- Queued signals -------------------------------------------------------

// Qt wakes the receiving thread's event dispatcher after every event it posts
// (a queued call with its argument copies, a deferred delete, a timer
// start): what the posting thread did before, the copies included, happens
// before the receiving thread's slot calls that follow.
extern "C" void g_main_context_wakeup(_GMainContext* context)
{
    static const auto own = QtTsan::qtOwn<void (*)(_GMainContext*)>("g_main_context_wakeup");
    __tsan_release(QtTsan::threadQueue(context));
    own(context);
}

// Events taken from the event queue by our classes, slot calls among them.
// Acquired before anything of the event is read: the posting thread made it.
bool QObject::event(QEvent* event)
{
    static const auto own = QtTsan::qtOwn<bool (*)(QObject*, QEvent*)>("_ZN7QObject5eventEP6QEvent");
    __tsan_acquire(QtTsan::ownQueue());
    return own(this, event);
}

// Slot calls for receivers of Qt's own classes (a plain QObject as the
// context of a lambda) go through Qt's QObject::event, which the function
// above never sees. A thread that processes its events from our code (the
// tests' waits) takes what was posted to it before as ordered.
void QCoreApplication::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    static const auto own = QtTsan::qtOwn<void (*)(QEventLoop::ProcessEventsFlags)>(
        "_ZN16QCoreApplication13processEventsE6QFlagsIN10QEventLoop17ProcessEventsFlagEE");
    __tsan_acquire(QtTsan::ownQueue());
    own(flags);
}

void QCoreApplication::processEvents(QEventLoop::ProcessEventsFlags flags, int maxtime)
{
    static const auto own = QtTsan::qtOwn<void (*)(QEventLoop::ProcessEventsFlags, int)>(
        "_ZN16QCoreApplication13processEventsE6QFlagsIN10QEventLoop17ProcessEventsFlagEEi");
    __tsan_acquire(QtTsan::ownQueue());
    own(flags, maxtime);
}

// --- QThreadPool ------------------------------------------------------------

void QThreadPool::start(QRunnable* runnable, int priority)
{
    static const auto own = QtTsan::qtOwn<void (*)(QThreadPool*, QRunnable*, int)>("_ZN11QThreadPool5startEP9QRunnablei");
    own(this, runnable ? new QtTsan::AnnotatedJob(this, runnable) : nullptr, priority);
}

void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    static const auto own = QtTsan::qtOwn<void (*)(QThreadPool*, QRunnable*, int)>("_ZN11QThreadPool5startEP9QRunnablei");
    if (functionToRun)
        own(this, new QtTsan::AnnotatedJob(this, std::move(functionToRun)), priority);
}

bool QThreadPool::waitForDone(int msecs)
{
    static const auto own = QtTsan::qtOwn<bool (*)(QThreadPool*, int)>("_ZN11QThreadPool11waitForDoneEi");
    const bool done = own(this, msecs);
    if (done)
        __tsan_acquire(this);
    return done;
}

// --- QFuture ----------------------------------------------------------------

void QFutureInterfaceBase::reportFinished()
{
    static const auto own = QtTsan::qtOwn<void (*)(QFutureInterfaceBase*)>("_ZN20QFutureInterfaceBase14reportFinishedEv");
    __tsan_release(mutex());
    own(this);
}

void QFutureInterfaceBase::waitForFinished()
{
    static const auto own = QtTsan::qtOwn<void (*)(QFutureInterfaceBase*)>("_ZN20QFutureInterfaceBase15waitForFinishedEv");
    own(this);
    __tsan_acquire(mutex());
}

bool QFutureInterfaceBase::isFinished() const
{
    static const auto own = QtTsan::qtOwn<bool (*)(const QFutureInterfaceBase*)>("_ZNK20QFutureInterfaceBase10isFinishedEv");
    const bool finished = own(this);
    if (finished)
        __tsan_acquire(mutex());
    return finished;
}

