#pragma once

#include "RunEnvironment.h"

#include <QString>

// Points the tool's program folder (and, when given, its clock) elsewhere for
// the life of the object.
class ScopedRunEnvironment
{
public:
    explicit ScopedRunEnvironment(const QString &programFolder, RunEnvironment::Clock clock = {})
    {
        RunEnvironment::SetProgramFolder(programFolder);
        if (clock)
            RunEnvironment::SetClock(std::move(clock));
    }
    ~ScopedRunEnvironment()
    {
        RunEnvironment::SetProgramFolder(QString());
        RunEnvironment::SetClock({});
    }
    ScopedRunEnvironment(const ScopedRunEnvironment &) = delete;
    ScopedRunEnvironment &operator=(const ScopedRunEnvironment &) = delete;
};
