#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// Where the tool's own files live and what time it is. The program folder is
// the folder of the tool's executable (the tool keeps the working folder it
// was started in, so nothing of its own is found relative to that); the
// clock is the local date and time. Tests point both elsewhere.
class RunEnvironment
{
public:
    using Clock = std::function<QDateTime()>;

    // The program folder without a final "/": the override when one is set,
    // otherwise QCoreApplication::applicationDirPath().
    static QString ProgramFolder();
    // An empty folder restores the executable's folder.
    static void SetProgramFolder(const QString &folder);

    // The current local date and time from the clock.
    static QDateTime Now();
    // An empty clock restores the system clock. The clock is called with no
    // lock of this class held, from any thread.
    static void SetClock(Clock clock);
};
