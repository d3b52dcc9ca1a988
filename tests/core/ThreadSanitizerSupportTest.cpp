// What the thread sanitizer build's Qt and FFmpeg support (tests/support/
// QtThreadSanitizerSupport.cpp, FFmpegThreadSanitizerSupport.cpp) and its
// suppressions (tests/support/tsan.supp) take as ordered, shape by shape: each planted race must be reported, each
// control, the same hand-over done right, must stay silent. Each case runs
// in a child process, whose report (or silence) the test reads; every child
// exits 0 either way. Thread-sanitizer builds only: elsewhere there is no
// report to read.

#include <QByteArray>
#include <QCoreApplication>
#include <QFuture>
#include <QFutureInterface>
#include <QFutureWatcher>
#include <QMetaType>
#include <QObject>
#include <QReadWriteLock>
#include <QThreadPool>
#include <QTimer>

#include "FakePlatform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_THREAD__)
// The sanitizer's allocator interface (GCC ships no header for it): the
// size of the block that starts at `block`, 0 for memory it did not give out;
// hooks called with every block allocated and before every block freed.
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* block);
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                          void (*freeHook)(const volatile void*));
#endif

namespace TsanShapes {

// A queued argument that our code copies (its type is registered).
struct Reading
{
    int value = 0;
    const int* source = nullptr;
};

// Signals emitted through moc code, as our classes emit them.
class Relay : public QObject
{
    Q_OBJECT
public:
    bool took = false;
public slots:
    void take() { took = true; }
signals:
    void pinged();
    void handed(TsanShapes::Reading reading);
};

// A slot named by its class that writes where it is told and then
// allocates (its list grows), as a slot called directly within an emission
// may do.
class Writer : public QObject
{
    Q_OBJECT
public:
    int* target = nullptr;
    std::vector<int> kept;
public slots:
    void write()
    {
        *target = 1;
        kept.resize(kept.size() + 64);
    }
};

}  // namespace TsanShapes

Q_DECLARE_METATYPE(TsanShapes::Reading)

namespace {

using TsanShapes::Reading;
using TsanShapes::Relay;
using TsanShapes::Writer;

// Waits for a flag that orders nothing: the thread sanitizer sees a relaxed
// atomic as no hand-over, so only the support's model can order the threads.
// What a planted race races on lives alone in a heap block: the sanitizer
// keeps a few accesses for every 8 bytes, and a flag spun on beside it on
// the stack would push the racing access out.
void awaitRelaxed(const std::atomic<bool>& flag)
{
    while (!flag.load(std::memory_order_relaxed))
        std::this_thread::yield();
}

void setRelaxed(std::atomic<bool>& flag)
{
    flag.store(true, std::memory_order_relaxed);
}

// --- Queued signals ---------------------------------------------------------

// A worker writes and emits to a receiver in the main thread, which reads in
// the slot. `received`: the emission reaches the main thread at all.
// `writeAfter`: the worker writes after the emission, not before.
void workerEmitsMainReads(bool received, bool writeAfter)
{
    const auto shared = std::make_unique<int>(0);  // alone in its memory
    int read = 0;
    Relay sender;
    QObject receiver;
    if (received)
        QObject::connect(&sender, &Relay::pinged, &receiver, [&] { read = *shared; }, Qt::QueuedConnection);
    std::atomic<bool> emitted{false};
    std::thread worker([&] {
        if (!writeAfter)
            *shared = 1;
        emit sender.pinged();
        if (writeAfter)
            *shared = 1;
        setRelaxed(emitted);
    });
    awaitRelaxed(emitted);
    QCoreApplication::processEvents();
    if (!received)
        read = *shared;
    worker.join();
    std::_Exit(0);
}

void queuedCallOrdersTheSendersEarlierWrites()
{
    workerEmitsMainReads(true, false);
}

void emissionOrdersNothingForAThreadItDidNotPostTo()
{
    workerEmitsMainReads(false, false);
}

void queuedCallDoesNotOrderWhatTheSenderDoesAfter()
{
    workerEmitsMainReads(true, true);
}

// The main thread emits a copied argument to a receiver in a thread with no
// event dispatcher: nobody wakes that thread for a posted call, it takes its
// calls when it asks for them, as a receiver busy with its events can take a
// call before the sender's wake-up. `touchAfter`: the main thread writes
// what the argument points to after the emission, not before.
void copiedArgumentTakenBeforeTheWakeUp(bool touchAfter)
{
    const auto pointed = std::make_unique<int>(0);  // alone in its memory
    int read = 0;
    Relay sender;
    std::atomic<bool> connected{false};
    std::atomic<bool> emitted{false};
    std::thread receiving([&] {
        QObject receiver;
        bool arrived = false;
        QObject::connect(&sender, &Relay::handed, &receiver, [&](Reading reading) {
            read = reading.value + *reading.source;
            arrived = true;
        });
        setRelaxed(connected);
        awaitRelaxed(emitted);
        while (!arrived)
            QCoreApplication::sendPostedEvents();
    });
    awaitRelaxed(connected);
    if (!touchAfter)
        *pointed = 2;
    emit sender.handed(Reading{5, pointed.get()});
    if (touchAfter)
        *pointed = 2;
    setRelaxed(emitted);
    receiving.join();
    std::_Exit(0);
}

void copiedArgumentIsHandedOverBeforeTheWakeUp()
{
    copiedArgumentTakenBeforeTheWakeUp(false);
}

void copiedArgumentDoesNotOrderWhatItPointsToLater()
{
    copiedArgumentTakenBeforeTheWakeUp(true);
}

// A function object posted with invokeMethod, no sender: taken before any
// wake-up, it still sees what the poster wrote before.
void invokedCallIsHandedOverBeforeTheWakeUp()
{
    int shared = 0;
    int read = 0;
    std::atomic<QObject*> receiverThere{nullptr};
    std::atomic<bool> posted{false};
    std::thread receiving([&] {
        QObject receiver;
        bool arrived = false;
        receiverThere.store(&receiver, std::memory_order_relaxed);
        awaitRelaxed(posted);
        while (!arrived) {
            QCoreApplication::sendPostedEvents();
            arrived = read != 0;
        }
    });
    QObject* receiver = nullptr;
    while (!(receiver = receiverThere.load(std::memory_order_relaxed)))
        std::this_thread::yield();
    shared = 3;
    QMetaObject::invokeMethod(receiver, [&] { read = shared; }, Qt::QueuedConnection);
    setRelaxed(posted);
    receiving.join();
    std::_Exit(0);
}

// A call posted by a slot's name, no sender, to a thread with no event
// dispatcher: taken before any wake-up, the call (an event the receiver
// frees) and what the poster wrote before reach the receiver. `writeAfter`:
// the poster writes after the post, not before.
void namedCallTakenBeforeTheWakeUp(bool writeAfter)
{
    const auto shared = std::make_unique<int>(0);  // alone in its memory
    int read = 0;
    std::atomic<Relay*> receiverThere{nullptr};
    std::atomic<bool> posted{false};
    std::thread receiving([&] {
        Relay receiver;
        // The poster reads the receiver's class to find the slot: the
        // receiver's making is handed over; what follows is the model's.
        receiverThere.store(&receiver, std::memory_order_release);
        while (!receiver.took)
            QCoreApplication::sendPostedEvents();
        read = *shared;
        awaitRelaxed(posted);
    });
    Relay* receiver = nullptr;
    while (!(receiver = receiverThere.load(std::memory_order_acquire)))
        std::this_thread::yield();
    if (!writeAfter)
        *shared = 3;
    QMetaObject::invokeMethod(receiver, "take", Qt::QueuedConnection);
    if (writeAfter)
        *shared = 3;
    setRelaxed(posted);
    receiving.join();
    std::_Exit(0);
}

void namedCallIsHandedOverBeforeTheWakeUp()
{
    namedCallTakenBeforeTheWakeUp(false);
}

void namedCallDoesNotOrderWhatThePosterDoesAfter()
{
    namedCallTakenBeforeTheWakeUp(true);
}

// Two workers post calls to the main thread faster than it takes them, so
// that they grow its event queue while it compacts the queue after each
// round; the main thread counts the calls. One emits a signal, the other
// posts function objects, which either side may free last.
void postersGrowTheQueueTheReceiverCompacts()
{
    constexpr int kEach = 3000;
    int taken = 0;
    Relay sender;
    QObject receiver;
    QObject::connect(&sender, &Relay::pinged, &receiver, [&] { ++taken; }, Qt::QueuedConnection);
    std::thread first([&] {
        for (int i = 0; i < kEach; ++i)
            emit sender.pinged();
    });
    std::thread second([&] {
        for (int i = 0; i < kEach; ++i)
            QMetaObject::invokeMethod(&receiver, [&] { ++taken; }, Qt::QueuedConnection);
    });
    while (taken < 2 * kEach)
        QCoreApplication::processEvents();
    first.join();
    second.join();
    std::_Exit(0);
}

// The main thread's emission posts a call to a thread with no event
// dispatcher (nobody wakes it: it takes the call when it asks), and then
// calls a slot of its own directly, which writes what the posted call reads
// and allocates. The slot runs after the post: the call is not ordered
// after its write. `named`: the direct slot is named by its class, not a
// function object.
void directSlotWritesAfterAPost(bool named)
{
    const auto shared = std::make_unique<int>(0);  // alone in its memory
    int read = 0;
    Relay sender;
    Writer writer;
    writer.target = shared.get();
    std::atomic<bool> connected{false};
    std::atomic<bool> emitted{false};
    std::thread receiving([&] {
        QObject receiver;
        bool arrived = false;
        // Connected first: the emission posts before it calls the writer.
        QObject::connect(&sender, &Relay::pinged, &receiver, [&] {
            read = *shared;
            arrived = true;
        });
        setRelaxed(connected);
        awaitRelaxed(emitted);
        while (!arrived)
            QCoreApplication::sendPostedEvents();
    });
    awaitRelaxed(connected);
    if (named)
        QObject::connect(&sender, SIGNAL(pinged()), &writer, SLOT(write()), Qt::DirectConnection);
    else
        QObject::connect(&sender, &Relay::pinged, &writer, [&writer] { writer.write(); }, Qt::DirectConnection);
    emit sender.pinged();
    setRelaxed(emitted);
    receiving.join();
    std::_Exit(0);
}

void directSlotNamedByItsClassWritesAfterAPost()
{
    directSlotWritesAfterAPost(true);
}

void directFunctionObjectWritesAfterAPost()
{
    directSlotWritesAfterAPost(false);
}

// Two workers emit signals of one sender: one writes and emits a signal
// that nothing in the main thread receives, the other then emits a call to
// the main thread, which reads what the first wrote. Only the calls an
// emission posted order its thread's writes: the first worker's write is
// not ordered before the read. `emittedBefore`: the main thread emitted a
// signal of the sender before the workers; otherwise the writer's emission
// is the first of the program, and nothing the support makes ready on a
// first use may order it before the other worker's.
void twoWorkersEmitOneSender(bool emittedBefore)
{
    const auto shared = std::make_unique<int>(0);  // alone in its memory
    int read = 0;
    bool taken = false;
    Relay sender;
    QObject receiver;
    QObject::connect(&sender, &Relay::pinged, &receiver, [&] {
        read = *shared;
        taken = true;
    }, Qt::QueuedConnection);
    std::atomic<bool> written{false};
    std::atomic<bool> emitted{false};
    if (emittedBefore)
        emit sender.handed(Reading{});
    std::thread writing([&] {
        *shared = 1;
        emit sender.handed(Reading{});
        setRelaxed(written);
    });
    std::thread posting([&] {
        awaitRelaxed(written);
        emit sender.pinged();
        setRelaxed(emitted);
    });
    awaitRelaxed(emitted);
    while (!taken)
        QCoreApplication::processEvents();
    writing.join();
    posting.join();
    std::_Exit(0);
}

void anotherThreadsEmissionOfTheSenderOrdersNothing()
{
    twoWorkersEmitOneSender(true);
}

void theFirstEmissionsOfASenderOrderNothing()
{
    twoWorkersEmitOneSender(false);
}

// The queue orders nothing the other way: the main thread writes after it
// took a worker's call, the worker reads after posting again.
void queueOrdersNothingFromTheReceiverToAPoster()
{
    const auto shared = std::make_unique<int>(0);  // alone in its memory
    int read = 0;
    bool taken = false;
    Relay sender;
    QObject receiver;
    QObject::connect(&sender, &Relay::pinged, &receiver, [&] { taken = true; }, Qt::QueuedConnection);
    std::atomic<bool> written{false};
    std::thread worker([&] {
        emit sender.pinged();
        awaitRelaxed(written);
        emit sender.pinged();
        read = *shared;
    });
    while (!taken)
        QCoreApplication::processEvents();
    *shared = 8;
    setRelaxed(written);
    worker.join();
    std::_Exit(0);
}

// --- Events beside a post -------------------------------------------------

// A receiver of the event a worker posts.
class PostedTo : public QObject
{
public:
    std::function<void()> onPosted;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        onPosted();
        return true;
    }
};

// A worker writes and posts an event to a receiver in the main thread while
// the main thread is in a round of its posted events (a call it posted to
// itself waits for the post); Qt delivers what is posted during a round in
// the next one, and a timer due before fires between the two. `inThePost`:
// the main thread reads in the posted event's delivery, which Qt orders
// after the post; otherwise in the timer, after the post and before its
// delivery, which nothing orders.
void workerPostsBesideATimer(bool inThePost)
{
    const auto shared = std::make_unique<int>(0);  // alone in its memory
    int read = 0;
    bool delivered = false;
    bool timed = false;
    bool timedBetween = false;
    std::atomic<bool> go{false};
    std::atomic<bool> posted{false};
    PostedTo receiver;
    receiver.onPosted = [&] {
        if (inThePost)
            read = *shared;
        delivered = true;
    };
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        timedBetween = posted.load(std::memory_order_relaxed) && !delivered;
        if (!inThePost)
            read = *shared;
        timed = true;
    });
    std::thread worker([&] {
        awaitRelaxed(go);
        *shared = 1;
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
        setRelaxed(posted);
    });
    timer.start(0);
    QMetaObject::invokeMethod(&receiver, [&] {
        setRelaxed(go);
        awaitRelaxed(posted);
    }, Qt::QueuedConnection);
    while (!timed || !delivered)
        QCoreApplication::processEvents();
    worker.join();
    std::_Exit(timedBetween && read == 1 ? 0 : 3);
}

void postedEventIsOrderedAfterItsPost()
{
    workerPostsBesideATimer(true);
}

void timerBeforeTheDeliveryOfAPostOrdersNothing()
{
    workerPostsBesideATimer(false);
}

// An object of the main thread whose end reads what a worker wrote before
// it asked for the object's deferred delete, which Qt makes and posts.
class ReadsAtItsEnd : public QObject
{
public:
    const int* shared = nullptr;
    int* read = nullptr;
    ~ReadsAtItsEnd() override { *read = *shared; }
};

void deferredDeleteIsOrderedAfterItsPost()
{
    const auto shared = std::make_unique<int>(0);  // alone in its memory
    int read = 0;
    auto* object = new ReadsAtItsEnd;
    object->shared = shared.get();
    object->read = &read;
    std::atomic<bool> asked{false};
    std::thread worker([&] {
        *shared = 1;
        object->deleteLater();
        setRelaxed(asked);
    });
    awaitRelaxed(asked);
    while (read == 0)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    worker.join();
    std::_Exit(0);
}

// --- Thread pool ------------------------------------------------------------

// A pool job writes; the main thread reads after waitForDone(), or (`waited`
// false) once a relaxed flag says the job wrote.
void poolJobWritesMainReads(bool waited)
{
    int input = 4;
    const auto output = std::make_unique<int>(0);  // alone in its memory
    int read = 0;
    std::atomic<bool> written{false};
    QThreadPool pool;
    pool.start([&] {
        *output = input + 1;
        setRelaxed(written);
    });
    if (waited) {
        pool.waitForDone();
        read = *output;
    } else {
        awaitRelaxed(written);
        read = *output;
        pool.waitForDone();
    }
    std::_Exit(read == 5 ? 0 : 1);
}

void poolJobIsOrderedBeforeWaitForDone()
{
    poolJobWritesMainReads(true);
}

void poolJobIsNotOrderedWithoutTheWait()
{
    poolJobWritesMainReads(false);
}

// --- Future watcher -------------------------------------------------------

// A job in a thread reports its end to a watcher in the main thread, whose
// finished() reads what the job wrote. `writeAfter`: the job writes after
// it reported its end.
void watcherReadsWhatTheJobWrote(bool writeAfter)
{
    const auto shared = std::make_unique<int>(0);  // alone in its memory
    int read = 0;
    bool finished = false;
    QFutureInterface<void> job;
    job.reportStarted();
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, [&] {
        read = *shared;
        finished = true;
    });
    watcher.setFuture(job.future());
    std::thread worker([&] {
        if (!writeAfter)
            *shared = 6;
        job.reportFinished();
        if (writeAfter)
            *shared = 6;
    });
    while (!finished)
        QCoreApplication::processEvents();
    worker.join();
    std::_Exit(0);
}

void watcherFinishedIsOrderedAfterTheJob()
{
    watcherReadsWhatTheJobWrote(false);
}

void watcherFinishedDoesNotOrderWhatTheJobDoesAfter()
{
    watcherReadsWhatTheJobWrote(true);
}

// --- A future's shared state -----------------------------------------------

// The main thread waits for a job's end and drops its future; the job's
// thread then drops its own copy, the last one, which frees the state (its
// wait condition included) and reads what the main thread wrote.
// `writeAfter`: the main thread writes after it dropped its future.
void futureFreedByTheJobAfterTheWait(bool writeAfter)
{
    const auto shared = std::make_unique<int>(0);  // alone in its memory
    int read = 0;
    auto job = std::make_unique<QFutureInterface<void>>();
    job->reportStarted();
    auto future = std::make_unique<QFuture<void>>(job->future());
    std::atomic<bool> dropped{false};
    std::thread worker([&] {
        job->reportFinished();
        awaitRelaxed(dropped);
        job.reset();
        read = *shared;
    });
    future->waitForFinished();
    if (!writeAfter)
        *shared = 9;
    future.reset();
    if (writeAfter)
        *shared = 9;
    setRelaxed(dropped);
    worker.join();
    std::_Exit(0);
}

void futureFreedByItsLastCopyIsOrdered()
{
    futureFreedByTheJobAfterTheWait(false);
}

void futureDroppedDoesNotOrderWhatFollows()
{
    futureFreedByTheJobAfterTheWait(true);
}

// --- Qt's own copies --------------------------------------------------------

// A worker writes an int that the main thread copies through QByteArray (a
// copy made inside libQt5Core), after join() or after a relaxed flag only.
void qtCopiesWhatAWorkerWrote(bool joined)
{
    const auto shared = std::make_unique<int>(0);  // alone in its memory
    std::atomic<bool> written{false};
    std::thread worker([&] {
        *shared = 7;
        setRelaxed(written);
    });
    if (joined)
        worker.join();
    else
        awaitRelaxed(written);
    const QByteArray copy(reinterpret_cast<const char*>(shared.get()), int(sizeof(int)));
    if (!joined)
        worker.join();
    std::_Exit(copy.size() == int(sizeof(int)) ? 0 : 1);
}

void qtCopyAfterJoinIsOrdered()
{
    qtCopiesWhatAWorkerWrote(true);
}

void qtCopyOfAnUnorderedWriteIsARace()
{
    qtCopiesWhatAWorkerWrote(false);
}

// --- Qt's read-write lock records --------------------------------------------

// A contended QReadWriteLock waits with a record from Qt's free list. A
// worker contends first (on a lock of its own, whose write lock it holds),
// the main thread afterwards, ordered only by a relaxed flag: the record it
// waits with, and its wait conditions, must not seem made by the worker.
void contendReadWriteLock()
{
    QReadWriteLock lock;
    lock.lockForWrite();
    lock.tryLockForRead(1);  // contended: takes a record and waits with it
    lock.unlock();
}

void readWriteLockRecordsOfAnotherThreadAreNoRace()
{
    std::atomic<bool> contended{false};
    std::thread worker([&] {
        contendReadWriteLock();
        setRelaxed(contended);
    });
    awaitRelaxed(contended);
    contendReadWriteLock();
    worker.join();
    std::_Exit(0);
}

// --- Captures of a dropped connection ---------------------------------------

// What a lambda's capture holds; its destructor runs when the connection's
// slot object goes, and writes down the calls it counted.
struct Tally
{
    int calls = 0;
    int* result = nullptr;
    ~Tally() { *result = calls; }
};

// Another thread drops a connection, which runs the capture's destructor
// there; the main thread reads what it wrote once a relaxed flag says so.
void captureDestroyedInAnotherThreadIsNotOrdered()
{
    const auto result = std::make_unique<int>(-1);  // alone in its memory
    int read = 0;
    Relay sender;
    QObject context;
    auto tally = std::make_shared<Tally>();
    tally->result = result.get();
    const QMetaObject::Connection connection =
        QObject::connect(&sender, &Relay::pinged, &context, [tally] { ++tally->calls; });
    tally.reset();
    std::atomic<bool> dropped{false};
    std::thread dropping([&] {
        QObject::disconnect(connection);
        setRelaxed(dropped);
    });
    awaitRelaxed(dropped);
    read = *result;
    dropping.join();
    std::_Exit(read == 0 ? 0 : 1);
}

// A receiving thread runs the queued calls, which count in the capture; the
// main thread then drops the connection, so the capture's destructor reads
// the count in the main thread. The calls happen before the destruction.
void captureDestroyedAfterItsCallsIsOrdered()
{
    int result = -1;
    Relay sender;
    std::atomic<QObject*> contextThere{nullptr};
    std::atomic<bool> called{false};
    std::atomic<bool> dropped{false};
    std::thread receiving([&] {
        QObject context;
        contextThere.store(&context, std::memory_order_relaxed);
        while (!called.load(std::memory_order_relaxed))
            QCoreApplication::sendPostedEvents();
        awaitRelaxed(dropped);
    });
    QObject* context = nullptr;
    while (!(context = contextThere.load(std::memory_order_relaxed)))
        std::this_thread::yield();
    auto tally = std::make_shared<Tally>();
    tally->result = &result;
    const QMetaObject::Connection connection = QObject::connect(&sender, &Relay::pinged, context, [tally, &called] {
        ++tally->calls;
        setRelaxed(called);
    });
    tally.reset();
    emit sender.pinged();
    awaitRelaxed(called);
    QObject::disconnect(connection);
    setRelaxed(dropped);
    receiving.join();
    std::_Exit(result == 1 ? 0 : 1);
}

// --- GLib's copies -------------------------------------------------------

// GLib's own functions, from the copy that Qt's event dispatcher loaded;
// nullptr where there is none.
template <typename Function>
Function glibFunction(const char* name)
{
    void* const address = ::dlsym(RTLD_DEFAULT, name);
    Function function = nullptr;
    std::memcpy(&function, &address, sizeof function);
    return function;
}

// A worker writes a string that the main thread has GLib copy (a copy made
// inside libglib), after join() or after a relaxed flag only.
void glibCopiesWhatAWorkerWrote(bool joined)
{
    const auto copyString = glibFunction<char* (*)(const char*)>("g_strdup");
    const auto release = glibFunction<void (*)(void*)>("g_free");
    if (!copyString || !release)
        std::_Exit(3);
    const auto text = std::make_unique<char[]>(16);  // alone in its memory
    std::atomic<bool> written{false};
    std::thread worker([&] {
        for (int i = 0; i < 7; ++i)
            text[i] = char('a' + i);
        setRelaxed(written);
    });
    if (joined)
        worker.join();
    else
        awaitRelaxed(written);
    char* const copy = copyString(text.get());
    if (!joined)
        worker.join();
    const bool whole = std::strlen(copy) == 7;
    release(copy);
    std::_Exit(whole ? 0 : 1);
}

void glibCopyAfterJoinIsOrdered()
{
    glibCopiesWhatAWorkerWrote(true);
}

void glibCopyOfAnUnorderedWriteIsARace()
{
    glibCopiesWhatAWorkerWrote(false);
}

// --- FFmpeg's copies ---------------------------------------------------------

// What libavcodec copies from what the main thread hands it.
enum class FFmpegCopy
{
    PacketRef,              // a packet's data that no buffer holds
    ParametersFromContext,  // a codec context's extra data
    ParametersCopy,         // codec parameters' extra data
};

// Lends `bytes` (`size` of them) to `holder` as its extra data for one
// `copy` into new codec parameters; whether the copy came out whole.
template <typename Holder, typename Copy>
bool extraDataCopied(Holder* holder, uint8_t* bytes, int size, Copy copy)
{
    AVCodecParameters* copied = avcodec_parameters_alloc();
    holder->extradata = bytes;
    holder->extradata_size = size;
    const bool whole = copy(copied, holder) >= 0 && copied->extradata_size == size;
    holder->extradata = nullptr;
    holder->extradata_size = 0;
    avcodec_parameters_free(&copied);
    return whole;
}

// Whether libavcodec's `copy` of `bytes` (`size` of them, then FFmpeg's
// zeroed padding) came out whole.
bool ffmpegCopies(FFmpegCopy copy, uint8_t* bytes, int size)
{
    bool whole = false;
    switch (copy) {
    case FFmpegCopy::PacketRef: {
        AVPacket* source = av_packet_alloc();
        AVPacket* copied = av_packet_alloc();
        source->data = bytes;
        source->size = size;
        whole = av_packet_ref(copied, source) == 0 && copied->size == size && copied->data[size - 1] == bytes[size - 1];
        source->data = nullptr;
        source->size = 0;
        av_packet_free(&copied);
        av_packet_free(&source);
        break;
    }
    case FFmpegCopy::ParametersFromContext: {
        AVCodecContext* context = avcodec_alloc_context3(nullptr);
        whole = extraDataCopied(context, bytes, size, &avcodec_parameters_from_context);
        avcodec_free_context(&context);
        break;
    }
    case FFmpegCopy::ParametersCopy: {
        AVCodecParameters* source = avcodec_parameters_alloc();
        whole = extraDataCopied(source, bytes, size, &avcodec_parameters_copy);
        avcodec_parameters_free(&source);
        break;
    }
    }
    return whole;
}

// A worker writes bytes that the main thread then hands to one of
// libavcodec's copies, after join() or after a relaxed flag only.
void ffmpegCopiesWhatAWorkerWrote(FFmpegCopy copy, bool joined)
{
    constexpr int kSize = 16;
    // Alone in its memory, with the padding FFmpeg may read past the end.
    auto* const bytes = static_cast<uint8_t*>(av_mallocz(kSize + AV_INPUT_BUFFER_PADDING_SIZE));
    std::atomic<bool> written{false};
    std::thread worker([&] {
        for (int i = 0; i < kSize; ++i)
            bytes[i] = uint8_t(i + 1);
        setRelaxed(written);
    });
    if (joined)
        worker.join();
    else
        awaitRelaxed(written);
    const bool whole = ffmpegCopies(copy, bytes, kSize);
    if (!joined)
        worker.join();
    av_free(bytes);
    std::_Exit(whole ? 0 : 1);
}

template <FFmpegCopy Copy, bool Joined>
void ffmpegCopyShape()
{
    ffmpegCopiesWhatAWorkerWrote(Copy, Joined);
}

// --- FFmpeg's reference counts ----------------------------------------------

// The main thread shares a buffer with a worker (a second reference, made
// before the worker starts) and drops its own reference; the worker drops
// the last one, which frees the buffer, once a relaxed flag says the main
// thread is done. `writeAfter`: the main thread writes into the buffer
// after it dropped its reference, not before.
void bufferFreedByTheWorker(bool writeAfter)
{
    AVBufferRef* mine = av_buffer_alloc(64);
    AVBufferRef* theirs = av_buffer_ref(mine);
    if (!theirs)
        std::_Exit(2);
    uint8_t* const data = mine->data;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        awaitRelaxed(done);
        av_buffer_unref(&theirs);
    });
    if (!writeAfter)
        data[0] = 1;
    av_buffer_unref(&mine);
    if (writeAfter)
        data[0] = 1;
    setRelaxed(done);
    worker.join();
    std::_Exit(0);
}

void bufferDroppedAfterItsWriteIsOrdered()
{
    bufferFreedByTheWorker(false);
}

void bufferWrittenAfterItsDropRacesWithTheFree()
{
    bufferFreedByTheWorker(true);
}

// The same with a frame: the worker's av_frame_unref() drops the last
// reference to its plane.
// A grey `side` x `side` frame in `mine`, and a second reference to its
// plane in `theirs`.
void sharedFrame(int side, AVFrame*& mine, AVFrame*& theirs)
{
    mine = av_frame_alloc();
    theirs = av_frame_alloc();
    mine->format = AV_PIX_FMT_GRAY8;
    mine->width = side;
    mine->height = side;
    if (av_frame_get_buffer(mine, 0) < 0 || av_frame_ref(theirs, mine) < 0)
        std::_Exit(2);
}

void frameFreedByTheWorker(bool writeAfter)
{
    AVFrame* mine = nullptr;
    AVFrame* theirs = nullptr;
    sharedFrame(16, mine, theirs);
    uint8_t* const plane = mine->data[0];
    std::atomic<bool> done{false};
    std::thread worker([&] {
        awaitRelaxed(done);
        av_frame_unref(theirs);
    });
    if (!writeAfter)
        plane[0] = 1;
    av_frame_unref(mine);
    if (writeAfter)
        plane[0] = 1;
    setRelaxed(done);
    worker.join();
    av_frame_free(&theirs);
    av_frame_free(&mine);
    std::_Exit(0);
}

void frameDroppedAfterItsWriteIsOrdered()
{
    frameFreedByTheWorker(false);
}

void frameWrittenAfterItsDropRacesWithTheFree()
{
    frameFreedByTheWorker(true);
}

// A drop inside another thread's dropping call: the count orders the
// threads only where one of them drops the last reference.

// Relaxed flags of the windows below, which a free hook reads.
std::atomic<bool> g_inWindow{false};
std::atomic<bool> g_windowDropDone{false};
thread_local bool t_holdNextFree = false;

#if defined(__SANITIZE_THREAD__)
// Holds the thread that asked for it at its next free until the other
// thread has dropped its reference.
void holdAtNextFree(const volatile void*)
{
    if (!t_holdNextFree)
        return;
    t_holdNextFree = false;
    setRelaxed(g_inWindow);
    awaitRelaxed(g_windowDropDone);
}

void noAllocationHook(const volatile void*, size_t)
{
}
#endif

// A worker makes its reference to a frame shared with the main thread
// writable: the call drops that reference only after copying the planes
// into new ones, and the main thread drops its own reference while the
// call is under way (held at its first free, that of the worker's reference
// itself, which comes before the worker's step of the count), so the
// worker's drop comes last. `planted`: the worker wrote before its call and the main
// thread reads after its drop, which the worker's later step of the count
// does not order; otherwise the main thread writes before its drop and the
// worker reads once its call, which freed the old planes, returned.
void dropInsideAnotherThreadsCopy(bool planted)
{
#if defined(__SANITIZE_THREAD__)
    __sanitizer_install_malloc_and_free_hooks(&noAllocationHook, &holdAtNextFree);
#endif
    const auto shared = std::make_unique<int>(0);  // alone in its memory
    int read = 0;
    AVFrame* mine = nullptr;
    AVFrame* theirs = nullptr;
    sharedFrame(64, mine, theirs);
    std::thread worker([&] {
        if (planted)
            *shared = 1;
        t_holdNextFree = true;
        if (av_frame_make_writable(theirs) < 0)
            std::_Exit(2);
        if (!planted)
            read = *shared;
    });
    awaitRelaxed(g_inWindow);
    if (!planted)
        *shared = 1;
    av_frame_unref(mine);
    setRelaxed(g_windowDropDone);
    if (planted)
        read = *shared;
    worker.join();
    av_frame_free(&theirs);
    av_frame_free(&mine);
    std::_Exit(0);
}

void dropInsideAnotherThreadsCopyOrdersNothing()
{
    dropInsideAnotherThreadsCopy(true);
}

void lastDropOfACopyOrdersTheEarlierDrop()
{
    dropInsideAnotherThreadsCopy(false);
}

// A buffer of ours whose free waits for the main thread's drop of another
// buffer, then frees its bytes and (`readInFree`) reads what the main
// thread wrote.
struct WaitingFree
{
    const int* shared = nullptr;
    bool readInFree = false;
    int read = 0;
};

void freeAfterTheOtherDrop(void* opaque, uint8_t* data)
{
    auto* waiting = static_cast<WaitingFree*>(opaque);
    setRelaxed(g_inWindow);
    awaitRelaxed(g_windowDropDone);
    av_free(data);
    if (waiting->readInFree)
        waiting->read = *waiting->shared;
}

// A worker drops a frame holding a buffer of its own, whose free waits, and
// a buffer it shares with the main thread; the main thread writes and drops
// its reference to the shared one while the wait holds the worker's call
// before that buffer's step of the count. `readInFree`: the worker reads
// inside the wait's free, before its step, which orders nothing; otherwise
// after its call, whose last drop of the shared buffer orders the write.
void dropsAroundAWaitingFree(bool readInFree)
{
    const auto shared = std::make_unique<int>(0);  // alone in its memory
    WaitingFree waiting;
    waiting.shared = shared.get();
    waiting.readInFree = readInFree;
    auto* own = static_cast<uint8_t*>(av_malloc(64));
    AVBufferRef* mine = av_buffer_alloc(64);
    AVFrame* frame = av_frame_alloc();
    frame->buf[0] = av_buffer_create(own, 64, &freeAfterTheOtherDrop, &waiting, 0);
    frame->buf[1] = av_buffer_ref(mine);
    if (!frame->buf[0] || !frame->buf[1])
        std::_Exit(2);
    std::thread worker([&] {
        av_frame_unref(frame);
        if (!readInFree)
            waiting.read = *shared;
    });
    awaitRelaxed(g_inWindow);
    *shared = 1;
    av_buffer_unref(&mine);
    setRelaxed(g_windowDropDone);
    worker.join();
    av_frame_free(&frame);
    std::_Exit(waiting.read == 1 ? 0 : 1);
}

void readInAWaitingFreeOrdersNothing()
{
    dropsAroundAWaitingFree(true);
}

void readAfterTheLastDropIsOrdered()
{
    dropsAroundAWaitingFree(false);
}

// A view: a buffer made over a block that another buffer owns, whose free
// leaves the block to its owner.
void freeNothing(void*, uint8_t*)
{
}

// The owner's free, which frees the block and (`readInFree`) then reads
// what the worker wrote.
struct OwnerFree
{
    const int* shared = nullptr;
    bool readInFree = false;
    int read = 0;
};

void freeOwnedBlock(void* opaque, uint8_t* data)
{
    auto* owner = static_cast<OwnerFree*>(opaque);
    av_free(data);
    if (owner->readInFree)
        owner->read = *owner->shared;
}

// The main thread's frame holds the only reference to a block's owner,
// then a view of the same block; a worker holds a second reference to the
// view, writes and drops it, and the main thread drops its frame once a
// relaxed flag says so. The owner's free, which frees the block that is
// also the view's data, comes before the frame's step of the view's count.
// `readInFree`: the main thread reads in that free, which the worker's drop
// of the view does not order; otherwise after its call, whose last drop of
// the view orders the write.
void viewOfAnotherBuffersBlock(bool readInFree)
{
    const auto shared = std::make_unique<int>(0);  // alone in its memory
    OwnerFree owner;
    owner.shared = shared.get();
    owner.readInFree = readInFree;
    auto* block = static_cast<uint8_t*>(av_malloc(64));
    AVFrame* frame = av_frame_alloc();
    frame->buf[0] = av_buffer_create(block, 64, &freeOwnedBlock, &owner, 0);
    frame->buf[1] = av_buffer_create(block, 64, &freeNothing, nullptr, 0);
    AVBufferRef* theirs = frame->buf[1] ? av_buffer_ref(frame->buf[1]) : nullptr;
    if (!frame->buf[0] || !theirs)
        std::_Exit(2);
    std::atomic<bool> dropped{false};
    std::thread worker([&] {
        *shared = 1;
        av_buffer_unref(&theirs);
        setRelaxed(dropped);
    });
    awaitRelaxed(dropped);
    av_frame_unref(frame);
    if (!readInFree)
        owner.read = *shared;
    worker.join();
    av_frame_free(&frame);
    std::_Exit(owner.read == 1 ? 0 : 1);
}

void ownersFreeOfAViewsBlockOrdersNothing()
{
    viewOfAnotherBuffersBlock(true);
}

void lastDropOfAViewOrdersTheEarlierDrop()
{
    viewOfAnotherBuffersBlock(false);
}

// --- swscale's conversions -----------------------------------------------------

// A worker and the main thread share one side of a conversion from YUV
// 4:2:0 to RGB: with `sourceShared` the worker writes the source planes
// that the main thread converts, otherwise the worker converts into planes
// that the main thread reads. The main thread goes on after join() or
// (`joined` false) after a relaxed flag only.
void conversionSharedWithAWorker(bool sourceShared, bool joined)
{
    constexpr int kWidth = 32;
    constexpr int kHeight = 16;
    AVFrame* source = av_frame_alloc();
    AVFrame* destination = av_frame_alloc();
    source->format = AV_PIX_FMT_YUV420P;
    destination->format = AV_PIX_FMT_RGB24;
    for (AVFrame* frame : {source, destination}) {
        frame->width = kWidth;
        frame->height = kHeight;
        if (av_frame_get_buffer(frame, 0) < 0)
            std::_Exit(2);
    }
    SwsContext* const scaler = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUV420P, kWidth, kHeight, AV_PIX_FMT_RGB24,
                                              SWS_POINT, nullptr, nullptr, nullptr);
    if (!scaler)
        std::_Exit(2);
    const auto convert = [&] {
        return sws_scale(scaler, source->data, source->linesize, 0, kHeight, destination->data,
                         destination->linesize) == kHeight;
    };
    // The planes, filled before the worker starts.
    for (int plane = 0; plane < 3; ++plane)
        std::memset(source->data[plane], 128, size_t(source->linesize[plane]) * (plane ? kHeight / 2 : kHeight));
    std::atomic<bool> done{false};
    bool converted = false;
    std::thread worker([&] {
        if (sourceShared)
            source->data[1][kWidth / 4] = 90;  // a chroma sample of the first row
        else
            converted = convert();
        setRelaxed(done);
    });
    if (joined)
        worker.join();
    else
        awaitRelaxed(done);
    int read = 0;
    if (sourceShared)
        converted = convert();
    else  // a load the compiler keeps, although any byte value passes
        read = static_cast<const volatile uint8_t*>(destination->data[0])[3 * (kWidth / 2)];
    if (!joined)
        worker.join();
    sws_freeContext(scaler);
    av_frame_free(&destination);
    av_frame_free(&source);
    std::_Exit(converted && read >= 0 ? 0 : 1);
}

template <bool SourceShared, bool Joined>
void conversionShape()
{
    conversionSharedWithAWorker(SourceShared, Joined);
}

// --- The fake platform's handlers -------------------------------------------

// Asks the fake for `path` on a connection of its own and reads the answer
// to its end.
void getFromFake(int port, const char* path)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        const std::string request =
            std::string("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        ::send(socket, request.data(), request.size(), MSG_NOSIGNAL);
        char block[512];
        while (::recv(socket, block, sizeof block, 0) > 0) {
        }
    }
    ::close(socket);
}

// Two requests' handlers on the fake's server threads share a value of
// ours: the first writes it and keeps its answer until the second has read
// it (relaxed flags, which order nothing). `locked`: both under a mutex of
// ours, the second after the first's unlock.
void fakeHandlersShareAValue(bool locked)
{
    const auto shared = std::make_unique<int>(0);  // alone in its memory
    std::mutex mutex;
    std::atomic<bool> written{false};
    std::atomic<bool> read{false};
    FakePlatform::Options options;
    options.https = false;
    FakePlatform fake(options);
    fake.addRoute(FakeGateway::None, "GET", "/write", [&](const FakeRequest&, FakeState&) {
        {
            std::unique_lock<std::mutex> lock(mutex, std::defer_lock);
            if (locked)
                lock.lock();
            *shared = 1;
        }
        setRelaxed(written);
        awaitRelaxed(read);
        return FakeReply::ok();
    }, false);
    int seen = 0;
    fake.addRoute(FakeGateway::None, "GET", "/read", [&](const FakeRequest&, FakeState&) {
        {
            std::unique_lock<std::mutex> lock(mutex, std::defer_lock);
            if (locked)
                lock.lock();
            seen = *shared;
        }
        setRelaxed(read);
        return FakeReply::ok();
    }, false);
    if (!fake.start())
        std::_Exit(2);
    const int port = fake.port();
    std::thread writer([port] { getFromFake(port, "/write"); });
    awaitRelaxed(written);
    std::thread reader([port] { getFromFake(port, "/read"); });
    writer.join();
    reader.join();
    fake.stop();
    std::_Exit(seen == 1 ? 0 : 1);
}

void fakeHandlersUnderOneLockAreOrdered()
{
    fakeHandlersShareAValue(true);
}

void fakeHandlersSharingAValueRace()
{
    fakeHandlersShareAValue(false);
}

// --- The table --------------------------------------------------------------

struct Shape
{
    const char* name;
    void (*scenario)();
    // A planted race: the function whose access the report must name;
    // nullptr for a control, whose child must stay silent.
    const char* racing;
};

const Shape kShapes[] = {
    {"QueuedCallOrdersTheSendersEarlierWrites", queuedCallOrdersTheSendersEarlierWrites, nullptr},
    {"CopiedArgumentIsHandedOverBeforeTheWakeUp", copiedArgumentIsHandedOverBeforeTheWakeUp, nullptr},
    {"InvokedCallIsHandedOverBeforeTheWakeUp", invokedCallIsHandedOverBeforeTheWakeUp, nullptr},
    {"NamedCallIsHandedOverBeforeTheWakeUp", namedCallIsHandedOverBeforeTheWakeUp, nullptr},
    {"NamedCallDoesNotOrderWhatThePosterDoesAfter", namedCallDoesNotOrderWhatThePosterDoesAfter,
     "namedCallTakenBeforeTheWakeUp"},
    {"EmissionOrdersNothingForAThreadItDidNotPostTo", emissionOrdersNothingForAThreadItDidNotPostTo, "workerEmitsMainReads"},
    {"QueuedCallDoesNotOrderWhatTheSenderDoesAfter", queuedCallDoesNotOrderWhatTheSenderDoesAfter, "workerEmitsMainReads"},
    {"PostersGrowTheQueueTheReceiverCompacts", postersGrowTheQueueTheReceiverCompacts, nullptr},
    {"DirectSlotNamedByItsClassWritesAfterAPost", directSlotNamedByItsClassWritesAfterAPost, "Writer::write"},
    {"DirectFunctionObjectWritesAfterAPost", directFunctionObjectWritesAfterAPost, "Writer::write"},
    {"AnotherThreadsEmissionOfTheSenderOrdersNothing", anotherThreadsEmissionOfTheSenderOrdersNothing,
     "twoWorkersEmitOneSender"},
    {"TheFirstEmissionsOfASenderOrderNothing", theFirstEmissionsOfASenderOrderNothing, "twoWorkersEmitOneSender"},
    {"QueueOrdersNothingFromTheReceiverToAPoster", queueOrdersNothingFromTheReceiverToAPoster,
     "queueOrdersNothingFromTheReceiverToAPoster"},
    {"PostedEventIsOrderedAfterItsPost", postedEventIsOrderedAfterItsPost, nullptr},
    {"DeferredDeleteIsOrderedAfterItsPost", deferredDeleteIsOrderedAfterItsPost, nullptr},
    {"TimerBeforeTheDeliveryOfAPostOrdersNothing", timerBeforeTheDeliveryOfAPostOrdersNothing,
     "workerPostsBesideATimer"},
    {"CopiedArgumentDoesNotOrderWhatItPointsToLater", copiedArgumentDoesNotOrderWhatItPointsToLater, "copiedArgumentTakenBeforeTheWakeUp"},
    {"PoolJobIsOrderedBeforeWaitForDone", poolJobIsOrderedBeforeWaitForDone, nullptr},
    {"PoolJobIsNotOrderedWithoutTheWait", poolJobIsNotOrderedWithoutTheWait, "poolJobWritesMainReads"},
    {"WatcherFinishedIsOrderedAfterTheJob", watcherFinishedIsOrderedAfterTheJob, nullptr},
    {"WatcherFinishedDoesNotOrderWhatTheJobDoesAfter", watcherFinishedDoesNotOrderWhatTheJobDoesAfter, "watcherReadsWhatTheJobWrote"},
    {"FutureFreedByItsLastCopyIsOrdered", futureFreedByItsLastCopyIsOrdered, nullptr},
    {"FutureDroppedDoesNotOrderWhatFollows", futureDroppedDoesNotOrderWhatFollows, "futureFreedByTheJobAfterTheWait"},
    {"QtCopyAfterJoinIsOrdered", qtCopyAfterJoinIsOrdered, nullptr},
    {"QtCopyOfAnUnorderedWriteIsARace", qtCopyOfAnUnorderedWriteIsARace, "qtCopiesWhatAWorkerWrote"},
    {"ReadWriteLockRecordsOfAnotherThreadAreNoRace", readWriteLockRecordsOfAnotherThreadAreNoRace, nullptr},
    {"CaptureDestroyedAfterItsCallsIsOrdered", captureDestroyedAfterItsCallsIsOrdered, nullptr},
    {"CaptureDestroyedInAnotherThreadIsNotOrdered", captureDestroyedInAnotherThreadIsNotOrdered, "~Tally"},
    {"GLibCopyAfterJoinIsOrdered", glibCopyAfterJoinIsOrdered, nullptr},
    {"GLibCopyOfAnUnorderedWriteIsARace", glibCopyOfAnUnorderedWriteIsARace, "glibCopiesWhatAWorkerWrote"},
    {"PacketRefAfterJoinIsOrdered", ffmpegCopyShape<FFmpegCopy::PacketRef, true>, nullptr},
    {"PacketRefOfAnUnorderedWriteIsARace", ffmpegCopyShape<FFmpegCopy::PacketRef, false>, "av_packet_ref"},
    {"ParametersFromContextAfterJoinAreOrdered", ffmpegCopyShape<FFmpegCopy::ParametersFromContext, true>, nullptr},
    {"ParametersFromContextOfAnUnorderedWriteAreARace", ffmpegCopyShape<FFmpegCopy::ParametersFromContext, false>,
     "avcodec_parameters_from_context"},
    {"ParametersCopyAfterJoinIsOrdered", ffmpegCopyShape<FFmpegCopy::ParametersCopy, true>, nullptr},
    {"ParametersCopyOfAnUnorderedWriteIsARace", ffmpegCopyShape<FFmpegCopy::ParametersCopy, false>,
     "avcodec_parameters_copy"},
    {"BufferDroppedAfterItsWriteIsOrdered", bufferDroppedAfterItsWriteIsOrdered, nullptr},
    {"BufferWrittenAfterItsDropRacesWithTheFree", bufferWrittenAfterItsDropRacesWithTheFree, "av_buffer_unref"},
    {"FrameDroppedAfterItsWriteIsOrdered", frameDroppedAfterItsWriteIsOrdered, nullptr},
    // av_frame_unref() frees a plane in av_buffer_unref(), which the report names.
    {"FrameWrittenAfterItsDropRacesWithTheFree", frameWrittenAfterItsDropRacesWithTheFree, "av_buffer_unref"},
    {"LastDropOfACopyOrdersTheEarlierDrop", lastDropOfACopyOrdersTheEarlierDrop, nullptr},
    {"DropInsideAnotherThreadsCopyOrdersNothing", dropInsideAnotherThreadsCopyOrdersNothing,
     "dropInsideAnotherThreadsCopy"},
    {"ReadAfterTheLastDropIsOrdered", readAfterTheLastDropIsOrdered, nullptr},
    {"ReadInAWaitingFreeOrdersNothing", readInAWaitingFreeOrdersNothing, "freeAfterTheOtherDrop"},
    {"LastDropOfAViewOrdersTheEarlierDrop", lastDropOfAViewOrdersTheEarlierDrop, nullptr},
    {"OwnersFreeOfAViewsBlockOrdersNothing", ownersFreeOfAViewsBlockOrdersNothing, "freeOwnedBlock"},
    {"ConversionOfJoinedWritesIsOrdered", conversionShape<true, true>, nullptr},
    {"ConversionOfAnUnorderedWriteIsARace", conversionShape<true, false>, "sws_scale"},
    {"ConvertedPlanesReadAfterJoinAreOrdered", conversionShape<false, true>, nullptr},
    {"ConvertedPlanesReadUnorderedAreARace", conversionShape<false, false>, "sws_scale"},
    {"FakeHandlersUnderOneLockAreOrdered", fakeHandlersUnderOneLockAreOrdered, nullptr},
    {"FakeHandlersSharingAValueRace", fakeHandlersSharingAValueRace, "fakeHandlersShareAValue"},
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.name;
}

class ThreadSanitizerSupport : public ::testing::TestWithParam<Shape>
{
};

TEST_P(ThreadSanitizerSupport, PlantedRaceIsReportedAndControlIsSilent)
{
#if defined(__SANITIZE_THREAD__)
    qRegisterMetaType<Reading>();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Shape& shape = GetParam();
    if (shape.racing) {
        EXPECT_EXIT(shape.scenario(), ::testing::ExitedWithCode(0),
                    ::testing::AllOf(::testing::HasSubstr("WARNING: ThreadSanitizer: data race"),
                                     ::testing::HasSubstr(shape.racing)));
    } else {
        EXPECT_EXIT(shape.scenario(), ::testing::ExitedWithCode(0),
                    ::testing::Not(::testing::HasSubstr("ThreadSanitizer")));
    }
#else
    GTEST_SKIP() << "only a thread-sanitizer build reports races";
#endif
}

INSTANTIATE_TEST_SUITE_P(Shapes, ThreadSanitizerSupport, ::testing::ValuesIn(kShapes),
                         [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// GLib hands the blocks of its slice allocator from thread to thread unseen;
// the test programs have it take them from the C library's allocator
// instead, whose blocks the sanitizer follows. GLib reads that choice once,
// when it loads, so it must be made before.
TEST(ThreadSanitizerSupportGLib, SliceBlocksAreAllocationsTheSanitizerFollows)
{
#if defined(__SANITIZE_THREAD__)
    const auto sliceAlloc = glibFunction<void* (*)(size_t)>("g_slice_alloc");
    const auto sliceFree = glibFunction<void (*)(size_t, void*)>("g_slice_free1");
    ASSERT_TRUE(sliceAlloc && sliceFree) << "GLib is loaded with Qt's event dispatcher";
    constexpr size_t kSize = 40;
    void* const blocks[] = {sliceAlloc(kSize), sliceAlloc(kSize)};
    for (void* block : blocks)
        EXPECT_EQ(__sanitizer_get_allocated_size(block), kSize);
    for (void* block : blocks)
        sliceFree(kSize, block);
#else
    GTEST_SKIP() << "only a thread-sanitizer build sets GLib's allocator";
#endif
}

}  // namespace

#include "ThreadSanitizerSupportTest.moc"
