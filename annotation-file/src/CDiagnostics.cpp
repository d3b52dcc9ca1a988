#include "CDiagnostics.h"

#include <cstdio>

void CDiagnostics::report(const std::string &standardOutput, const std::string &debugOutput)
{
    // stdio locks each stream per call, so lines from different threads do
    // not interleave within a message.
    if (!standardOutput.empty()) {
        std::fwrite(standardOutput.data(), 1, standardOutput.size(), stdout);
        std::fflush(stdout);
    }
    if (!debugOutput.empty())
        std::fwrite(debugOutput.data(), 1, debugOutput.size(), stderr);
}
