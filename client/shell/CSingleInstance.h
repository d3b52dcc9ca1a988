#pragma once

#include "SingleInstanceLock.h"

// One client per user and display (the shared SingleInstanceLock under the
// client's name). A later start sends "activate" and ends; the running
// client then brings its window forward (activateRequested).
class CSingleInstance : public SingleInstanceLock
{
    Q_OBJECT
public:
    explicit CSingleInstance(QObject *parent = nullptr);

    // "TalveroCS-<uid>-<display>".
    static QString key();
    // The lock file: in $XDG_RUNTIME_DIR when set, else in the temporary folder.
    static QString lockFilePath();

    // SingleInstanceLock::acquire, with a failure written to the client's log.
    Result acquire(int handOverTimeoutMs = 2000);
};
