/*
 * Backs the plain C calls with POSIX descriptors, aligned heap memory, and C++ recursive mutexes
 * and threads. A file or thread handle points to a small heap object, made by the open or create
 * call and freed by the matching close or destroy, after which it must not be used. Calls on a
 * null handle answer -1, and the memory helpers do nothing with null pointers.
 */
#include "Orvalis.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct File
{
    int descriptor = -1;
};

struct Thread
{
    std::thread thread;
};

std::recursive_mutex* mutexOf(QZV_MUTEX* mutex)
{
    return mutex ? static_cast<std::recursive_mutex*>(mutex->impl) : nullptr;
}

} // namespace

int QZV_InitializeMutex(QZV_MUTEX* mutex)
{
    if (!mutex)
        return -1;
    mutex->impl = new (std::nothrow) std::recursive_mutex;
    return mutex->impl ? 0 : -1;
}

int QZV_EnterMutex(QZV_MUTEX* mutex)
{
    std::recursive_mutex* impl = mutexOf(mutex);
    if (!impl)
        return -1;
    impl->lock();
    return 0;
}

int QZV_LeaveMutex(QZV_MUTEX* mutex)
{
    std::recursive_mutex* impl = mutexOf(mutex);
    if (!impl)
        return -1;
    impl->unlock();
    return 0;
}

int QZV_DeleteMutex(QZV_MUTEX* mutex)
{
    if (!mutex)
        return -1;
    delete mutexOf(mutex);
    // Clearing it makes a later Enter or Leave answer -1 and a second delete harmless.
    mutex->impl = nullptr;
    return 0;
}

void* QZV_Aligned_Malloc(std::size_t size, std::size_t alignment)
{
    // posix_memalign needs a power of two no smaller than a pointer. Such a number shares no bit
    // with the one below it: 16 & 15 is 0, while 24 & 23 is 16 and is refused.
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return nullptr;
    void* memory = nullptr;
    // Zero bytes are asked for as one, so that null means failure only.
    return ::posix_memalign(&memory, alignment, size ? size : 1) == 0 ? memory : nullptr;
}

void QZV_Aligned_Free(void* memory)
{
    std::free(memory);
}

void QZV_ZeroMemory(void* memory, std::size_t size)
{
    if (memory && size)
        std::memset(memory, 0, size);
}

void QZV_MemoryCopy(void* target, const void* source, std::size_t size)
{
    // memmove copes with overlapping ranges.
    if (target && source && size)
        std::memmove(target, source, size);
}

QZV_FILE QZV_OpenFile(const char* path, int mode)
{
    if (!path)
        return nullptr;
    int flags = 0;
    if (mode == QZV_FILE_READ)
        flags = O_RDONLY;
    else if (mode == QZV_FILE_CREATE || mode == QZV_FILE_CREATE_PIECE)
        flags = O_WRONLY | O_CREAT | O_TRUNC;
    else
        return nullptr;
    // O_CLOEXEC keeps the descriptor from passing to a program started by exec.
    const int descriptor = ::open(path, flags | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return nullptr;
    File* file = new (std::nothrow) File;
    // Nothing else holds the descriptor yet, so it would leak if it were not closed here.
    if (!file) {
        ::close(descriptor);
        return nullptr;
    }
    file->descriptor = descriptor;
    return file;
}

int QZV_ReadFile(QZV_FILE handle, void* buffer, std::uint32_t size, std::uint32_t* done)
{
    File* file = static_cast<File*>(handle);
    if (!file || (!buffer && size))
        return -1;
    std::uint32_t total = 0;
    // One read may bring less than asked, so it repeats until the size or the end of the file is
    // reached. Asked for 100 with 60 left, it gets 60, then 0, and succeeds with 60 in `done`. On
    // an error `done` is not set, though the position may have moved.
    while (total < size) {
        const ssize_t got = ::read(file->descriptor, static_cast<char*>(buffer) + total, size - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += std::uint32_t(got);
    }
    if (done)
        *done = total;
    return 0;
}

int QZV_WriteFile(QZV_FILE handle, const void* buffer, std::uint32_t size, std::uint32_t* done)
{
    File* file = static_cast<File*>(handle);
    if (!file || (!buffer && size))
        return -1;
    std::uint32_t total = 0;
    while (total < size) {
        const ssize_t put = ::write(file->descriptor, static_cast<const char*>(buffer) + total, size - total);
        if (put < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since trying again might never end.
        if (put <= 0)
            return -1;
        total += std::uint32_t(put);
    }
    if (done)
        *done = total;
    return 0;
}

int QZV_Seek(QZV_FILE handle, std::int64_t offset, int origin)
{
    File* file = static_cast<File*>(handle);
    if (!file || (origin != 0 && origin != 1))
        return -1;
    // lseek answers the new position, which is turned into the 0 that means success.
    return ::lseek(file->descriptor, off_t(offset), origin == 0 ? SEEK_SET : SEEK_CUR) < 0 ? -1 : 0;
}

int QZV_GetFileSize(QZV_FILE handle, std::int64_t* size)
{
    File* file = static_cast<File*>(handle);
    struct stat status;
    // fstat leaves the file position alone.
    if (!file || !size || ::fstat(file->descriptor, &status) != 0)
        return -1;
    *size = std::int64_t(status.st_size);
    return 0;
}

int QZV_CloseFile(QZV_FILE handle)
{
    File* file = static_cast<File*>(handle);
    if (!file)
        return -1;
    const int result = ::close(file->descriptor);
    // Freed even when close fails, so the handle is gone either way.
    delete file;
    return result == 0 ? 0 : -1;
}

QZV_THREAD QZV_CreateThread(QZV_THREAD_ROUTINE routine, void* argument)
{
    if (!routine)
        return nullptr;
    Thread* thread = new (std::nothrow) Thread;
    if (!thread)
        return nullptr;
    // std::thread throws when it cannot start; the caller gets null instead. The routine may
    // already be running before the handle is returned.
    try {
        thread->thread = std::thread(routine, argument);
    } catch (...) {
        delete thread;
        return nullptr;
    }
    return thread;
}

int QZV_WaitForThreadEnd(QZV_THREAD handle)
{
    Thread* thread = static_cast<Thread*>(handle);
    if (!thread)
        return -1;
    // A thread waiting for itself would never finish, so that case answers 0 without waiting, as
    // does a wait after the join.
    if (thread->thread.joinable() && thread->thread.get_id() != std::this_thread::get_id())
        thread->thread.join();
    return 0;
}

int QZV_DestroyThread(QZV_THREAD handle)
{
    Thread* thread = static_cast<Thread*>(handle);
    if (!thread)
        return -1;
    QZV_WaitForThreadEnd(thread);
    // Still joinable here means that the thread is destroying its own handle. The destructor of a
    // joinable std::thread ends the process, so it is detached first.
    if (thread->thread.joinable())
        thread->thread.detach();
    delete thread;
    return 0;
}
