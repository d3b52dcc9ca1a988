#pragma once

#include <sys/time.h>

#include <atomic>
#include <string>

// The library's one writer: callers hand it their lines through a queue and
// return at once; a thread of its own writes them to their files and flushes
// after each batch, so no caller ever waits for the disk. Internal to Tarnet.
namespace tarnet {

// One line on its way to its file, or (with `done` set) a flush request
// that the writer answers once every line before it is in its file. The
// text follows the record in the same allocation: a caller allocates once.
struct PendingLine
{
    std::atomic<PendingLine*> next{nullptr};
    timeval time{};
    int level = 0;
    bool masked = false;             // the text went through maskSecrets already
    const std::string* folder = nullptr;  // interned, never freed
    std::string module;
    std::atomic<bool>* done = nullptr;
    size_t length = 0;

    char* text() { return reinterpret_cast<char*>(this + 1); }
    const char* text() const { return reinterpret_cast<const char*>(this + 1); }
    // A record with room for `length` characters and a terminating zero.
    static PendingLine* make(size_t length);
    static void destroy(PendingLine* line);
};

// Takes the line over. Lines of one thread keep their order.
void enqueue(PendingLine* line);
// Waits until every line handed over before the call is in its file.
void flush();
// A fatal signal's handler: lets the writer finish what is queued and waits
// for it a bounded time, taking no lock and allocating nothing.
void flushForCrash();
// Tests: a held writer keeps lines queued until released, flushed or a
// crash flush.
void hold(bool held);

} // namespace tarnet
