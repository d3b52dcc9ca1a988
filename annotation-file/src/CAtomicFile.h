#pragma once

#include <cstddef>
#include <string>

// Replaces a file whole or not at all: the bytes go to a new file beside the
// target, every write, the flush to disk and the close are checked, and only
// then is the new file renamed over the target. A full disk or a failing
// device therefore never leaves a truncated file that was reported as saved.
class CAtomicFile
{
public:
    // Returns false, with a readable reason in *pError when given, if the
    // file could not be written; the target is then left as it was.
    static bool write(const std::string &path, const char *data, std::size_t size,
                      std::string *pError = nullptr);
};
