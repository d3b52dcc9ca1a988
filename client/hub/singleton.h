#pragma once

#include <atomic>
#include <mutex>

// Gives a class T exactly one process-wide instance, created on first use and
// never destroyed while the program runs:
//
//     class CDataCenter : public singleton<CDataCenter> { ... };
//     CDataCenter::instance()->initCore();
//
// T lists its Qt base first (where it has one) and singleton<T> second, and
// needs a default constructor that singleton<T> can reach (make singleton<T>
// a friend when the constructor is private).
//
// instance() may be called from any thread. The fast path reads the pointer
// with acquire ordering and takes no lock; the first callers serialise on a
// lock of their own instantiation, test the pointer again and construct T
// once. The pointer is published with release ordering only after T's
// constructor has returned, so a caller never sees a half-built object.
// Constructors may call other singletons' instance(): locks are per T.
template <typename T>
class singleton
{
public:
    static T *instance()
    {
        T *object = s_instance.load(std::memory_order_acquire);
        if (object)
            return object;
        lock();
        // A throwing constructor must not leave the lock held.
        struct Unlocker
        {
            ~Unlocker() { singleton::unlock(); }
        } unlocker;
        object = s_instance.load(std::memory_order_relaxed);
        if (!object) {
            object = new T();  // a throw frees the memory and leaves the pointer null
            s_instance.store(object, std::memory_order_release);
        }
        return object;
    }

    singleton(const singleton &) = delete;
    singleton &operator=(const singleton &) = delete;

protected:
    singleton() = default;
    // The instance lives until the process ends; the base never deletes it.
    virtual ~singleton() = default;

    static void lock() { mutex().lock(); }
    static void unlock() { mutex().unlock(); }

private:
    // A function-local static is initialised thread-safely on first use, so
    // even a call of instance() from another static initialiser finds it ready.
    static std::mutex &mutex()
    {
        static std::mutex s_mutex;
        return s_mutex;
    }

    static inline std::atomic<T *> s_instance{nullptr};
};
