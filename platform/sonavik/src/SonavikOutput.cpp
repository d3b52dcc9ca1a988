/*
 * Builds the output for a player from two environment variables: one picks the kind, the other may
 * wrap it to fail after a number of bytes.
 */
#include "SonavikOutput.h"

#include "AlsaOutput.h"
#include "FailingOutput.h"
#include "FileOutput.h"
#include "SilentOutput.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::unique_ptr<SonavikOutput> Chosen()
{
    const char* chosen = std::getenv("SONAVIK_OUTPUT");
    const std::string choice = chosen ? chosen : "";
    if (choice == "silent")
        return std::make_unique<SilentOutput>();
    // "file:/tmp/a.pcm" gives the path "/tmp/a.pcm"; an unrecognised choice falls through to ALSA.
    if (choice.compare(0, 5, "file:") == 0)
        return std::make_unique<FileOutput>(choice.substr(5));
    return std::make_unique<AlsaOutput>();
}

} // namespace

std::unique_ptr<SonavikOutput> SonavikOutput::Make()
{
    std::unique_ptr<SonavikOutput> output = Chosen();
    const char* limit = std::getenv("SONAVIK_FAIL_AFTER");
    // Text that is not a number converts to 0, which makes every write fail.
    if (limit && *limit)
        return std::make_unique<FailingOutput>(std::move(output), std::strtoull(limit, nullptr, 10));
    return output;
}
