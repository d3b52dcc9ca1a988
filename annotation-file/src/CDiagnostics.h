#pragma once

#include <string>

// The library's diagnostics: a message to the process's standard output and
// a text to the debugger channel, which is standard error here.
class CDiagnostics
{
public:
    // Either text may be empty, and is then not sent.
    static void report(const std::string &standardOutput, const std::string &debugOutput);
};
