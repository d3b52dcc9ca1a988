#include "SonavikOutput.h"

#include "AlsaOutput.h"
#include "FileOutput.h"
#include "SilentOutput.h"

#include <cstdlib>
#include <cstring>
#include <string>

std::unique_ptr<SonavikOutput> SonavikOutput::Make()
{
    const char* chosen = std::getenv("SONAVIK_OUTPUT");
    const std::string choice = chosen ? chosen : "";
    if (choice == "silent")
        return std::make_unique<SilentOutput>();
    if (choice.compare(0, 5, "file:") == 0)
        return std::make_unique<FileOutput>(choice.substr(5));
    return std::make_unique<AlsaOutput>();
}
