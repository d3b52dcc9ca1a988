/*
 * Keeps one process-wide, mutex-guarded list of named registration functions, filled while statics
 * initialise and handed out as a copy.
 */
#include "FakeAreaRegistry.h"

#include <mutex>

namespace {

std::mutex& areaRegistryMutex()
{
    // Built on first use, so it is ready whichever source file's static registers first.
    static std::mutex m;
    return m;
}

std::vector<FakeAreaRegistry::Area>& areas()
{
    static std::vector<FakeAreaRegistry::Area> list;
    return list;
}

} // namespace

bool FakeAreaRegistry::add(const char* name, Registration registration)
{
    std::lock_guard<std::mutex> lock(areaRegistryMutex());
    areas().push_back(Area{name, registration});
    return true;
}

std::vector<FakeAreaRegistry::Area> FakeAreaRegistry::all()
{
    std::lock_guard<std::mutex> lock(areaRegistryMutex());
    return areas();
}
