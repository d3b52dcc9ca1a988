// The process-wide singleton: one construction under a race, nesting.

#include "hub/singleton.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::atomic<int> g_constructions{0};

class Raced : public singleton<Raced>
{
    friend class singleton<Raced>;

public:
    int value = 0;

private:
    Raced()
    {
        // Widen the window in which a second thread could slip in.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        value = 42;
        ++g_constructions;
    }
};

TEST(Singleton, SixteenThreadsRacingOnTheFirstCallGetOneFullyBuiltObject)
{
    constexpr int kThreads = 16;
    std::vector<Raced *> seen(kThreads, nullptr);
    std::vector<int> values(kThreads, 0);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i]() {
            while (!go.load(std::memory_order_acquire))
                std::this_thread::yield();
            if (i % 2 == 1) {
                // Half come late, once the object is being built, and mostly
                // find it published: the lock-free path must also hand them
                // a fully built object. The relaxed wait adds no ordering of
                // its own, so that under ThreadSanitizer only the singleton's
                // publication orders their reads.
                while (g_constructions.load(std::memory_order_relaxed) == 0)
                    std::this_thread::yield();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            seen[i] = Raced::instance();
            values[i] = seen[i]->value;
        });
    }
    go.store(true, std::memory_order_release);
    for (auto &thread : threads)
        thread.join();

    EXPECT_EQ(g_constructions.load(), 1);
    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i], seen[0]);
        EXPECT_EQ(values[i], 42);
    }
    EXPECT_EQ(Raced::instance(), seen[0]);
}

class Inner : public singleton<Inner>
{
    friend class singleton<Inner>;
    Inner() = default;
};

class Outer : public singleton<Outer>
{
    friend class singleton<Outer>;

public:
    Inner *inner = nullptr;

private:
    Outer()
        : inner(Inner::instance())
    {
    }
};

TEST(Singleton, AConstructorMayReachAnotherSingleton)
{
    EXPECT_EQ(Outer::instance()->inner, Inner::instance());
}

int g_throwingAttempts = 0;

class ThrowsOnce : public singleton<ThrowsOnce>
{
    friend class singleton<ThrowsOnce>;
    ThrowsOnce()
    {
        if (++g_throwingAttempts == 1)
            throw std::runtime_error("first construction fails");
    }
};

TEST(Singleton, AThrowingConstructorLeavesNoInstanceAndTheLockFree)
{
    EXPECT_THROW(ThrowsOnce::instance(), std::runtime_error);
    ThrowsOnce *object = ThrowsOnce::instance();  // would dead-lock if the lock were held
    EXPECT_NE(object, nullptr);
    EXPECT_EQ(g_throwingAttempts, 2);
}

}  // namespace
