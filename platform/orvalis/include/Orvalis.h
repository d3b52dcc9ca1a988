#pragma once

// Media helper library: mutexes, aligned memory, files and threads behind
// plain C calls. Every call that answers an int answers 0 on success.

#include <cstddef>
#include <cstdint>

// A mutex that the thread holding it may take again (callbacks re-enter).
struct QZV_MUTEX
{
    void* impl = nullptr;
};

int QZV_InitializeMutex(QZV_MUTEX* mutex);
int QZV_EnterMutex(QZV_MUTEX* mutex);
int QZV_LeaveMutex(QZV_MUTEX* mutex);
int QZV_DeleteMutex(QZV_MUTEX* mutex);

// Memory aligned to `alignment` bytes (a power of two); null on failure.
void* QZV_Aligned_Malloc(std::size_t size, std::size_t alignment);
void QZV_Aligned_Free(void* memory);
void QZV_ZeroMemory(void* memory, std::size_t size);
void QZV_MemoryCopy(void* target, const void* source, std::size_t size);

// Files. Modes: 1 read an existing file, 2 create or truncate for writing,
// 4 the same as 2 (a new piece of a sliced file). Null on failure.
using QZV_FILE = void*;
enum
{
    QZV_FILE_READ = 1,
    QZV_FILE_CREATE = 2,
    QZV_FILE_CREATE_PIECE = 4
};
QZV_FILE QZV_OpenFile(const char* path, int mode);
// Bytes read or written into `done`; a short read at the end is no failure.
int QZV_ReadFile(QZV_FILE file, void* buffer, std::uint32_t size, std::uint32_t* done);
int QZV_WriteFile(QZV_FILE file, const void* buffer, std::uint32_t size, std::uint32_t* done);
// Origin 0 from the start, 1 from the current position.
int QZV_Seek(QZV_FILE file, std::int64_t offset, int origin);
int QZV_GetFileSize(QZV_FILE file, std::int64_t* size);
int QZV_CloseFile(QZV_FILE file);

// Threads: `routine(argument)` runs on a new thread; only the creator waits
// for it (once) and destroys it.
using QZV_THREAD = void*;
using QZV_THREAD_ROUTINE = void (*)(void* argument);
QZV_THREAD QZV_CreateThread(QZV_THREAD_ROUTINE routine, void* argument);
int QZV_WaitForThreadEnd(QZV_THREAD thread);
int QZV_DestroyThread(QZV_THREAD thread);
