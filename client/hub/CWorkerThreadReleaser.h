#pragma once

class QThread;

// Ends the life of a worker thread that its owner is done with, without ever
// deleting it while it runs: waits up to waitMs for the thread to finish
// (the owner has already asked it to stop through its own flag); a finished
// thread is deleted at once, one still running is deleted by the event loop
// once it finishes. The thread must have no parent. GUI thread only.
//
// Returns true when the thread had finished within the wait.
class CWorkerThreadReleaser
{
public:
    static bool release(QThread *thread, int waitMs);
};
