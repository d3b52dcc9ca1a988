#pragma once

// Implemented by every page that owns background work of its own (a worker
// QThread or a QtConcurrent task), so that the data centre can stop all such
// work before the client quits without knowing the pages.
//
// A page derives from QWidget first and CWorkThread second and registers
// itself once, in its constructor, with CDataCenter::addWorkThread(this).
// The destructor takes the page out of the registry again, so stopping all
// owners never reaches a page that no longer exists.
//
// stopWork() runs in the GUI thread. It asks the work to end through the
// page's own flag, returns once the work has ended or the page's own bound on
// the wait has run out, never terminates a thread, and may be called again
// (a second call finds nothing running and returns at once).
class CWorkThread
{
public:
    CWorkThread() = default;
    virtual ~CWorkThread();

    virtual void stopWork() = 0;

    CWorkThread(const CWorkThread &) = delete;
    CWorkThread &operator=(const CWorkThread &) = delete;
};
