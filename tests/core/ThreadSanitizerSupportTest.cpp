// What the thread sanitizer build's Qt support (tests/support/
// QtThreadSanitizerSupport.cpp) takes as ordered: a queued call orders the
// sender's earlier writes before the receiving thread's slot call, and an
// emission that reaches nobody orders nothing. Each case runs in a child
// process, whose report (or silence) the test reads. Thread-sanitizer builds
// only: elsewhere there is no report to read.

#if defined(__SANITIZE_THREAD__)

#include <QCoreApplication>
#include <QObject>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

// The moc code of a signal: our classes' emissions come this way.
void emitDestroyed(QObject *sender)
{
    void *argv[] = {nullptr, &sender};
    QMetaObject::activate(sender, &QObject::staticMetaObject, 0, argv);
}

// A worker writes a plain int and emits; the main thread, once it sees the
// emission happened (through a relaxed flag, which orders nothing), takes
// its posted events and reads the int. Exits 0 either way.
void writeEmitThenRead(bool received)
{
    int shared = 0;
    int read = 0;
    QObject sender;
    QObject receiver;
    if (received)
        QObject::connect(&sender, &QObject::destroyed, &receiver, [] {}, Qt::QueuedConnection);
    std::atomic<bool> emitted{false};
    std::thread worker([&] {
        shared = 1;
        emitDestroyed(&sender);
        emitted.store(true, std::memory_order_relaxed);
    });
    while (!emitted.load(std::memory_order_relaxed))
        std::this_thread::yield();
    QCoreApplication::processEvents();
    read = shared;
    worker.join();
    std::_Exit(read == 1 ? 0 : 1);
}

TEST(ThreadSanitizerSupport, AQueuedCallOrdersItsSenderAndAnUnreceivedEmissionNothing)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(writeEmitThenRead(true), ::testing::ExitedWithCode(0),
                ::testing::Not(::testing::HasSubstr("ThreadSanitizer")));
    EXPECT_EXIT(writeEmitThenRead(false), ::testing::ExitedWithCode(0),
                ::testing::HasSubstr("WARNING: ThreadSanitizer: data race"));
}

}  // namespace

#endif
