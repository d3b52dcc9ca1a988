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
    enum class Result {
        Written,
        NotOpened,  // the new file could not be created
        NotWritten, // writing, flushing, closing or renaming failed
    };

    // Unless the result is Written, the target is left as it was and
    // *pError, when given, holds a readable reason.
    static Result write(const std::string &path, const char *data, std::size_t size,
                        std::string *pError = nullptr);
};
