#pragma once

#include <string>
#include <vector>

class FakePlatform;

// Every area of the fake platform (login, models, data sets, ...) registers
// the function that adds its routes, from its own .cpp file:
//
//   void registerModelRoutes(FakePlatform& fake) { fake.addRoute(...); }
//   FAKE_PLATFORM_AREA(models, registerModelRoutes)
//
// Each new FakePlatform calls all of them.
class FakeAreaRegistry
{
public:
    using Registration = void (*)(FakePlatform&);
    struct Area
    {
        std::string name;
        Registration registration;
    };

    static bool add(const char* name, Registration registration);
    static std::vector<Area> all();
};

#define FAKE_PLATFORM_AREA(name, function) \
    static const bool fakePlatformArea_##name = FakeAreaRegistry::add(#name, &(function))
