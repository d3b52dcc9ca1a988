#include "CAtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string errnoText(const char *what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

// Closes the descriptor and removes the temporary file unless released.
class CTempFileGuard
{
public:
    CTempFileGuard(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    ~CTempFileGuard()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_path.empty())
            ::unlink(m_path.c_str());
    }
    CTempFileGuard(const CTempFileGuard &) = delete;
    CTempFileGuard &operator=(const CTempFileGuard &) = delete;

    int fd() const { return m_fd; }
    // The caller closed the descriptor itself.
    void forgetFd() { m_fd = -1; }
    // The file was renamed into place and must stay.
    void keepFile() { m_path.clear(); }

private:
    int m_fd;
    std::string m_path;
};

// A path that is a symbolic link names the file it points to: that file is
// replaced and the link stays. A dangling link is replaced itself.
std::string resolvedLink(const std::string &path)
{
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    char *real = ::realpath(path.c_str(), nullptr);
    if (!real)
        return path;
    std::string target(real);
    std::free(real);
    return target;
}

bool writeAll(int fd, const char *data, std::size_t size, std::string &reason)
{
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            reason = errnoText("write failed", errno);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the pieces to a descriptor; the first failure is kept and the
// pieces after it are dropped.
class CPieceWriter
{
public:
    CPieceWriter(int fd, bool startWriteBack) : m_fd(fd), m_startWriteBack(startWriteBack) {}

    void put(const char *data, std::size_t size)
    {
        if (m_failed || size == 0)
            return;
        if (!writeAll(m_fd, data, size, m_reason)) {
            m_failed = true;
            return;
        }
        // Lets the disk take the bytes while the next piece is made, so the
        // flush at the end has less left to wait for. Only a hint: the
        // flush checks the outcome.
        if (m_startWriteBack)
            ::sync_file_range(m_fd, static_cast<off_t>(m_offset), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
        m_offset += size;
    }
    bool failed() const { return m_failed; }
    const std::string &reason() const { return m_reason; }

private:
    int m_fd;
    bool m_startWriteBack;
    bool m_failed = false;
    std::size_t m_offset = 0;
    std::string m_reason;
};

CAtomicFile::Result writeInPlace(const std::string &path, const std::function<void(const CAtomicFile::Pieces &)> &produce,
                                 std::string *pError)
{
    std::string reason;
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) {
        reason = errnoText("cannot open the file", errno);
        if (pError)
            *pError = reason;
        return CAtomicFile::Result::NotOpened;
    }
    CPieceWriter writer(fd, false);
    try {
        produce([&writer](const char *data, std::size_t size) { writer.put(data, size); });
    } catch (...) {
        ::close(fd);
        throw;
    }
    bool ok = !writer.failed();
    if (!ok)
        reason = writer.reason();
    if (::close(fd) != 0 && ok) {
        reason = errnoText("close failed", errno);
        ok = false;
    }
    if (!ok && pError)
        *pError = reason;
    return ok ? CAtomicFile::Result::Written : CAtomicFile::Result::NotWritten;
}

} // namespace

CAtomicFile::Result CAtomicFile::write(const std::string &path, const char *data, std::size_t size,
                                       std::string *pError)
{
    return write(path, [data, size](const Pieces &pieces) { pieces(data, size); }, pError);
}

CAtomicFile::Result CAtomicFile::write(const std::string &path, const std::function<void(const Pieces &)> &produce,
                                       std::string *pError)
{
    auto failWith = [pError](Result result, std::string reason) {
        if (pError)
            *pError = std::move(reason);
        return result;
    };
    auto fail = [&failWith](std::string reason) { return failWith(Result::NotWritten, std::move(reason)); };
    if (path.empty())
        return failWith(Result::NotOpened, "empty path");
    const std::string target = resolvedLink(path);

    struct stat existing;
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        return failWith(Result::NotOpened, "the path names a folder");
    if (exists && !S_ISREG(existing.st_mode)) {
        // A device or a pipe cannot be replaced by renaming (nor should it
        // be); it is written to as it is.
        return writeInPlace(target, produce, pError);
    }

    // A name unique to this process and call, in the target's folder so that
    // the rename stays on one file system.
    static std::atomic<unsigned> s_counter{0};
    const std::string tempPath = target + ".tmp-" + std::to_string(::getpid()) + "-"
                                 + std::to_string(s_counter.fetch_add(1));
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return failWith(Result::NotOpened, errnoText("cannot create the temporary file", errno));
    CTempFileGuard guard(fd, tempPath);

    // A file that is replaced keeps its permissions, as it would if it were
    // overwritten in place.
    if (exists)
        ::fchmod(fd, existing.st_mode & 07777);

    CPieceWriter writer(fd, true);
    produce([&writer](const char *data, std::size_t size) { writer.put(data, size); });
    if (writer.failed())
        return fail(writer.reason());
    if (::fsync(fd) != 0)
        return fail(errnoText("flush to disk failed", errno));
    const int closeResult = ::close(fd);
    guard.forgetFd();
    if (closeResult != 0)
        return fail(errnoText("close failed", errno));
    if (::rename(tempPath.c_str(), target.c_str()) != 0)
        return fail(errnoText("cannot replace the file", errno));
    guard.keepFile();
    return Result::Written;
}
