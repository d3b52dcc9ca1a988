#pragma once

// The log's writer: a tarnetLog() call never waits for the disk; it formats
// its line and hands it to the library's writer thread, which writes the
// lines in the order they came (a thread's lines in the order it logged
// them) and flushes each batch. Whatever is queued is written at a clean
// exit, at tarnetFlush(), and by a crash handler that calls
// tarnetFlushForCrash().

// Waits until every line logged before the call, by any thread, is in its
// file: before a log file is read or copied.
void tarnetFlush();

// For a fatal signal's handler: lets the writer finish the lines queued and
// waits for it a few seconds at most, without taking a lock or allocating.
void tarnetFlushForCrash();
