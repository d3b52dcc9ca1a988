#pragma once

#include <string>

// Crash reports for the client and the annotation tool.
//
// OvalindInit() installs a handler for the fatal signals SIGSEGV, SIGABRT,
// SIGBUS, SIGFPE and SIGILL (on its own stack, so that a stack overflow is
// reported too). When one arrives, the handler writes
// "<dump folder>/<program>_<yyyyMMddhhmmss>_<pid>.txt" with the signal, the
// faulting address and a backtrace, then lets the signal take its default
// course, so the process still ends as it would have.
//
// Call order: OvalindInit(), OvalindSetDumpFolder(), OvalindSetOption();
// OvalindShutdown() at the end of the program restores the previous
// handlers. All four belong to one thread (the program's main thread); the
// handler itself only uses async-signal-safe calls, but for the log's crash
// flush (tarnetFlushForCrash), which wakes the log's writer thread and waits
// a bounded time for it to write the lines still queued; the crash hook below
// runs on a thread of its own.

// Installs the handlers; false when they could not be installed. A second
// call does nothing and gives true.
bool OvalindInit();

// Folder for the reports; a relative folder is taken relative to the working
// folder at the time of the call. The folder is created now, so that the
// handler never has to. False when it cannot be created.
bool OvalindSetDumpFolder(const char* folder);

// The dump kind that a Windows minidump writer would take. Reports here are
// always text, so the value is only kept (and written into each report).
void OvalindSetOption(int option);

// A second report at a fixed path, replaced at every crash: the same text
// followed by the process's memory map ("/proc/self/maps"). A relative path
// is taken relative to the working folder at the time of the call; an empty
// path switches the report off. False when the path is too long.
bool OvalindSetFixedReport(const char* path);
std::string OvalindFixedReport();

// What the crash hook learns of the crash.
struct OvalindCrash
{
    int signalNumber = 0;
    // The signal was sent by another process (kill): no thread failed, and
    // the thread it arrived on has gone on with its work.
    bool fromOutside = false;
    // pthread_self() of the thread the signal arrived on.
    unsigned long thread = 0;
};

// The program's last chance to save its user's work. It runs after the
// reports are written, never inside the signal handler: a signal may arrive
// while its thread holds a lock or is half-way through an allocation, and
// work done there could wait for ever. It runs on a thread of its own,
// started by OvalindSetCrashHook, free to lock, allocate and wait for other
// threads:
// - a fault of a thread (or a signal the process raised itself): that thread
//   waits in the handler until the hook returns, at most a minute, then the
//   process ends with the signal;
// - a signal from another process: the thread it arrived on goes on at once
//   (it may hold what the hook needs), and the process ends with the signal
//   when the hook returns.
// Either way the process ends as it would have without the handler, with the
// same status and core dump. In a child forked after the hook was set (no
// hook thread there) the hook runs inside the handler. Null removes it.
using OvalindCrashHook = void (*)(const OvalindCrash& crash, void* user);
void OvalindSetCrashHook(OvalindCrashHook hook, void* user);

// SIGTERM as an event: from now on a SIGTERM no longer ends the process but
// makes the returned descriptor readable (one byte per signal), so that the
// program can finish its work on its own thread and then end. -1 when the
// pipe or the handler cannot be set up. A second call gives the same
// descriptor. OvalindUnwatchTerminate() restores the previous handling.
int OvalindWatchTerminate();
void OvalindUnwatchTerminate();

// Restores the handlers that were there before OvalindInit().
void OvalindShutdown();

// The absolute dump folder, empty before OvalindSetDumpFolder().
std::string OvalindDumpFolder();
