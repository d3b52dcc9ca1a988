#include "COutsideProgram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Spawn attributes and file actions with their clean-up.
struct SpawnSetup
{
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

// A descriptor that becomes readable when `pid` ends; -1 where the kernel
// has none (the wait then polls).
int processDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

// Reaps `pid` if it has ended; true then.
bool reaped(pid_t pid)
{
    int status = 0;
    pid_t result;
    do {
        result = waitpid(pid, &status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    // ECHILD: someone else reaped it; it has ended all the same.
    return result == pid || (result < 0 && errno == ECHILD);
}

// How often a wait that can be stopped looks at its stop flag.
const qint64 kStopPollMs = 50;

// Waits up to `timeoutMs` for `pid` to end and reaps it; a set `stop` ends
// the wait early.
bool waitForEnd(pid_t pid, int timeoutMs, const std::atomic<bool>* stop)
{
    QElapsedTimer clock;
    clock.start();
    const int descriptor = processDescriptor(pid);
    bool ended = false;
    while (!(ended = reaped(pid))) {
        qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || (stop && stop->load()))
            break;
        if (stop)
            left = qMin(left, kStopPollMs);
        if (descriptor >= 0) {
            pollfd watch{descriptor, POLLIN, 0};
            poll(&watch, 1, int(left));
        } else {
            QThread::msleep(unsigned(qMin<qint64>(left, 5)));
        }
    }
    if (descriptor >= 0)
        close(descriptor);
    return ended;
}

} // namespace

COutsideProgram::Outcome COutsideProgram::run(const QString& program, const QStringList& arguments,
                                              int timeoutMs, QString* reason, const std::atomic<bool>* stop)
{
    std::vector<QByteArray> texts;
    texts.push_back(QFile::encodeName(program));
    for (const QString& argument : arguments)
        texts.push_back(QFile::encodeName(argument));
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Connections and files the core holds open stay with the core.
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
#endif
    // The child starts with no blocked signals and the common ones at their
    // default, whatever this process ignores.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGCHLD})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
    if (error != 0) {
        if (reason)
            *reason = program + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
        return NotStarted;
    }
    if (waitForEnd(pid, timeoutMs, stop))
        return Ended;
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return TimedOut;
}
