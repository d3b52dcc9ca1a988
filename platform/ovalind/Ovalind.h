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
// a bounded time for it to write the lines still queued.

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

// Called after the reports are written, on the thread that failed and inside
// the signal handler, before the signal takes its default course. It is the
// program's last chance to save its user's work; it must not return to the
// failing code (it cannot: the handler ends the process after it). Null
// removes the hook.
using OvalindCrashHook = void (*)(int signalNumber, void* user);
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
