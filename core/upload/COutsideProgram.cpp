#include "COutsideProgram.h"

#include <QByteArray>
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

// Closes what processDescriptor() made, the way it was made: with the
// system call itself. A thread-sanitizer build sees no creation of such a
// descriptor (it has no way to be told of one), so a close through the C
// library would be taken as a close of whatever last had the same number in
// another thread.
void closeProcessDescriptor(int descriptor)
{
    syscall(SYS_close, descriptor);
}

// Reaps `pid` if it has ended; true then, with its wait status in `status`
// (0 when another waiter took it).
bool reaped(pid_t pid, int* status)
{
    *status = 0;
    pid_t result;
    do {
        result = waitpid(pid, status, WNOHANG);
    } while (result < 0 && errno == EINTR);
    // ECHILD: someone else reaped it; it has ended all the same.
    return result == pid || (result < 0 && errno == ECHILD);
}

// How often a wait that can be stopped looks at its stop flag.
const qint64 kStopPollMs = 50;

// Hands what is readable on `pipe` to `reader`; false once the pipe is at
// its end (or broken).
bool drain(int pipe, const COutsideProgram::OutputReader& reader)
{
    char buffer[16384];
    for (;;) {
        const ssize_t count = read(pipe, buffer, sizeof buffer);
        if (count > 0) {
            reader(buffer, int(count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        return count < 0 && errno == EAGAIN;
    }
}

bool stopAsked(const std::atomic<bool>* stop)
{
    return stop && stop->load();
}

// Waits up to `timeoutMs` for `pid` to end and reaps it; a set `stop` ends
// the wait early. With an `output` pipe, what the program writes is read
// meanwhile (a full pipe would stop the program) until the pipe ends.
bool waitForEnd(pid_t pid, int timeoutMs, const std::atomic<bool>* stop, int* status, int outputPipe = -1,
                const COutsideProgram::OutputReader* reader = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    const int descriptor = processDescriptor(pid);
    bool ended = false;
    bool reading = outputPipe >= 0;
    for (;;) {
        // Looked at before anything is read: once a stop is seen, no answer
        // of the program counts, however quickly it came.
        if (stopAsked(stop))
            break;
        if (reading)
            reading = drain(outputPipe, *reader);
        if (!reading && (ended = reaped(pid, status)))
            break;
        qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            break;
        if (stop)
            left = qMin(left, kStopPollMs);
        // While its output is read, the program's end shows as the end of
        // its output; the wait then turns to the process itself.
        if (reading) {
            pollfd watch{outputPipe, POLLIN, 0};
            poll(&watch, 1, int(left));
        } else if (descriptor >= 0) {
            pollfd watch{descriptor, POLLIN, 0};
            poll(&watch, 1, int(left));
        } else {
            QThread::msleep(unsigned(qMin<qint64>(left, 5)));
        }
    }
    if (descriptor >= 0)
        closeProcessDescriptor(descriptor);
    return ended;
}

// Starts `program` with its input from /dev/null and its output to
// `outputPipe` (or /dev/null with -1), its error output thrown away.
int spawn(pid_t* pid, const QString& program, const QStringList& arguments, int outputPipe)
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
    if (outputPipe >= 0)
        posix_spawn_file_actions_adddup2(&setup.actions, outputPipe, STDOUT_FILENO);
    else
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
    return posix_spawnp(pid, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
}

void killAndReap(pid_t pid)
{
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

COutsideProgram::Outcome COutsideProgram::run(const QString& program, const QStringList& arguments,
                                              int timeoutMs, QString* reason, const std::atomic<bool>* stop)
{
    // A stop asked before the start starts nothing.
    if (stopAsked(stop))
        return TimedOut;
    pid_t pid = -1;
    const int error = spawn(&pid, program, arguments, -1);
    if (error != 0) {
        if (reason)
            *reason = program + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
        return NotStarted;
    }
    int status = 0;
    if (waitForEnd(pid, timeoutMs, stop, &status))
        return Ended;
    killAndReap(pid);
    return TimedOut;
}

COutsideProgram::Outcome COutsideProgram::runForOutput(const QString& program, const QStringList& arguments,
                                                       int timeoutMs, QByteArray* output, int* exitCode,
                                                       QString* reason, const std::atomic<bool>* stop)
{
    output->clear();
    return runForOutput(
        program, arguments, timeoutMs, [output](const char* data, int size) { output->append(data, size); }, exitCode,
        reason, stop);
}

COutsideProgram::Outcome COutsideProgram::runForOutput(const QString& program, const QStringList& arguments,
                                                       int timeoutMs, const OutputReader& reader, int* exitCode,
                                                       QString* reason, const std::atomic<bool>* stop)
{
    *exitCode = -1;
    if (stopAsked(stop))
        return TimedOut;
    int pipeEnds[2];
    // Only this side reads without blocking: the program's end must block
    // on a full pipe, not fail.
    bool ready = pipe2(pipeEnds, O_CLOEXEC) == 0;
    if (ready && fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK) != 0) {
        const int failure = errno;
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        errno = failure;
        ready = false;
    }
    if (!ready) {
        if (reason)
            *reason = program + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        return NotStarted;
    }
    pid_t pid = -1;
    const int error = spawn(&pid, program, arguments, pipeEnds[1]);
    // The child holds its own copy of the writing end: the pipe ends when
    // the program (and whatever it left running) closes it.
    close(pipeEnds[1]);
    if (error != 0) {
        close(pipeEnds[0]);
        if (reason)
            *reason = program + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error));
        return NotStarted;
    }
    int status = 0;
    const bool ended = waitForEnd(pid, timeoutMs, stop, &status, pipeEnds[0], &reader);
    close(pipeEnds[0]);
    if (!ended) {
        killAndReap(pid);
        return TimedOut;
    }
    // A program ended by a signal has no exit code: -1, like one that failed.
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return Ended;
}
