#pragma once

#include <sys/time.h>

#include <atomic>
#include <string>

// The library's one writer: callers hand it their lines through a queue and
// return at once; a thread of its own writes them to their files and flushes
// after each batch, so no caller ever waits for the disk. Internal to Tarnet.
namespace tarnet {

struct Chunk;

// One line on its way to its file, or (with `done` set) a flush request
// that the writer answers once every line before it is in its file. The
// text and then the module name follow the record in the same allocation,
// each with a terminating zero: a caller allocates once, and seldom from
// the heap (records are carved out of chunks a thread owns).
struct PendingLine
{
    std::atomic<PendingLine*> next{nullptr};
    timeval time{};
    int level = 0;
    bool masked = false;             // the text went through maskSecrets already
    const std::string* folder = nullptr;  // interned, never freed
    std::atomic<bool>* done = nullptr;
    Chunk* chunk = nullptr;          // where the record was carved; null: a heap block of its own
    size_t length = 0;
    size_t moduleLength = 0;

    char* text() { return reinterpret_cast<char*>(this + 1); }
    const char* text() const { return reinterpret_cast<const char*>(this + 1); }
    char* module() { return text() + length + 1; }
    const char* module() const { return text() + length + 1; }
    // A record with room for `length` characters of text and
    // `moduleLength` of module name, each followed by a zero.
    static PendingLine* make(size_t length, size_t moduleLength = 0);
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
