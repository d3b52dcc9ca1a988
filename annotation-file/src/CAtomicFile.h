#pragma once

#include <cstddef>
#include <functional>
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

    // The same for bytes handed over in pieces as they are made: each piece
    // goes to the new file at once (and its way to the disk starts), so the
    // whole text is never held in memory. After a failed piece the later
    // ones are dropped and the result says why.
    using Pieces = std::function<void(const char *data, std::size_t size)>;
    static Result write(const std::string &path, const std::function<void(const Pieces &)> &produce,
                        std::string *pError = nullptr);
};
