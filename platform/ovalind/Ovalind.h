#pragma once

#include <string>

// Crash reports for the client.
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
// handler itself only uses async-signal-safe calls.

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

// Restores the handlers that were there before OvalindInit().
void OvalindShutdown();

// The absolute dump folder, empty before OvalindSetDumpFolder().
std::string OvalindDumpFolder();
