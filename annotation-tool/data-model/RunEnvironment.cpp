/*
 * Keeps an optional folder override and an optional clock in one mutex-guarded state, and falls
 * back to Qt's application folder and system time when they are unset.
 */
#include "RunEnvironment.h"

#include <QCoreApplication>

#include <memory>
#include <mutex>

namespace {

struct EnvironmentState
{
    std::mutex mutex;
    QString programFolder;
    // Shared so that Now can go on using its copy after unlocking, even if SetClock replaces the
    // clock meanwhile.
    std::shared_ptr<const RunEnvironment::Clock> clock;
};

EnvironmentState &environmentState()
{
    // Never deleted, so it outlives the destruction of other statics.
    static EnvironmentState *state = new EnvironmentState; // used by the log handler until the very end
    return *state;
}

} // namespace

QString RunEnvironment::ProgramFolder()
{
    EnvironmentState &state = environmentState();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.programFolder.isEmpty())
            return state.programFolder;
    }
    return QCoreApplication::applicationDirPath();
}

void RunEnvironment::SetProgramFolder(const QString &folder)
{
    QString cleaned = folder;
    // "/opt/tool//" becomes "/opt/tool", while a lone "/" is kept because the loop stops at one
    // character.
    while (cleaned.size() > 1 && cleaned.endsWith(QLatin1Char('/')))
        cleaned.chop(1);
    EnvironmentState &state = environmentState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.programFolder = cleaned;
}

QDateTime RunEnvironment::Now()
{
    std::shared_ptr<const Clock> clock;
    {
        EnvironmentState &state = environmentState();
        std::lock_guard<std::mutex> lock(state.mutex);
        clock = state.clock;
    }
    // Called outside the lock: a clock may itself log or read the folder.
    return clock ? (*clock)() : QDateTime::currentDateTime();
}

void RunEnvironment::SetClock(Clock clock)
{
    EnvironmentState &state = environmentState();
    std::lock_guard<std::mutex> lock(state.mutex);
    // An empty function is stored as a null pointer, which Now reads as the system clock.
    state.clock = clock ? std::make_shared<const Clock>(std::move(clock)) : nullptr;
}
