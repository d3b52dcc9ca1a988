#pragma once

#include "TalveroCoreExport.h"

#include <atomic>
#include <functional>

class QByteArray;
class QString;
class QStringList;

// Runs an outside program (the picture and video encryptors, the archive
// tool) with an argument list, no shell, its output thrown away or read,
// and waits for it a bounded time; a program still running then is killed.
//
// The upload threads start one program per picture, from a process that
// holds many threads and a large address space. The start therefore goes
// through posix_spawn (the child shares the parent's memory until its exec)
// rather than a fork that copies every page table of the parent each time
// and leaves every page of the parent to be copied on its next write: a
// cost the GUI thread would pay, page by page, long after the start.
class TALVEROCORE_EXPORT COutsideProgram
{
public:
    enum Outcome
    {
        Ended,       // it ran and ended (whatever its exit code)
        NotStarted,  // it could not be started
        TimedOut     // still running after the wait, or stopped; killed and reaped
    };

    // `reason`, when given, receives why the program could not be started.
    // `stop`, when given and set while the program runs, ends the wait early:
    // the program is killed as on a time-out. Set before the call, it starts
    // nothing: TimedOut at once, as for a program stopped at its start.
    static Outcome run(const QString& program, const QStringList& arguments, int timeoutMs,
                       QString* reason = nullptr, const std::atomic<bool>* stop = nullptr);

    // The same for a program whose standard output the caller reads (the
    // archive tool): `output` receives all it wrote, `exitCode` its exit code
    // once Ended (-1 when a signal ended it); `stop` as above.
    static Outcome runForOutput(const QString& program, const QStringList& arguments, int timeoutMs,
                                QByteArray* output, int* exitCode, QString* reason = nullptr,
                                const std::atomic<bool>* stop = nullptr);

    // Takes what a program writes as it comes, in pieces of any size (a
    // line may be cut anywhere between two pieces).
    using OutputReader = std::function<void(const char* data, int size)>;
    // The same with the output handed to `reader` as it comes rather than
    // kept: a listing of tens of thousands of entries is read without ever
    // being held whole.
    static Outcome runForOutput(const QString& program, const QStringList& arguments, int timeoutMs,
                                const OutputReader& reader, int* exitCode, QString* reason = nullptr,
                                const std::atomic<bool>* stop = nullptr);
};
