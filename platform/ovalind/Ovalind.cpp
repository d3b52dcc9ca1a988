#include "Ovalind.h"

#include "TarnetFlush.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
constexpr int kMaxFrames = 128;

bool g_installed = false;
struct sigaction g_previous[kSignalCount];
char* g_altStack = nullptr;
stack_t g_previousStack;

// Filled outside the handler so that the handler only copies bytes.
char g_reportPrefix[PATH_MAX] = {0};  // "<folder>/<program>_"
char g_dumpFolder[PATH_MAX] = {0};
volatile int g_option = 0;
// Lock-free, so the handler may use it; the first fatal signal takes it.
std::atomic<int> g_reporting{0};
char g_fixedReport[PATH_MAX] = {0};   // absolute; replaced at every crash
std::atomic<OvalindCrashHook> g_crashHook{nullptr};
std::atomic<void*> g_crashHookUser{nullptr};

// The hook's own thread: it waits on a pipe that the handler writes one
// byte into, and answers a held thread on a second pipe. It belongs to the
// process that started it; a forked child has none.
constexpr int kHeldThreadWaitMs = 60000;
int g_wakePipe[2] = {-1, -1};
int g_donePipe[2] = {-1, -1};
std::atomic<pid_t> g_hookThreadProcess{0};
OvalindCrash g_crash;
int g_terminatePipe[2] = {-1, -1};
bool g_terminateWatched = false;
struct sigaction g_previousTerminate;

// ---- async-signal-safe helpers --------------------------------------------

size_t appendText(char* out, size_t used, size_t capacity, const char* text)
{
    while (*text && used + 1 < capacity)
        out[used++] = *text++;
    out[used] = '\0';
    return used;
}

size_t appendNumber(char* out, size_t used, size_t capacity, unsigned long long value, int minDigits = 1,
                    int base = 10)
{
    char digits[32];
    int count = 0;
    do {
        const int digit = static_cast<int>(value % static_cast<unsigned>(base));
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= static_cast<unsigned>(base);
    } while (value != 0 && count < 31);
    while (count < minDigits && count < 31)
        digits[count++] = '0';
    while (count > 0 && used + 1 < capacity)
        out[used++] = digits[--count];
    out[used] = '\0';
    return used;
}

// UTC calendar date of a time_t without the C library (gmtime is not
// async-signal-safe). Days-from-civil inverse by H. Hinnant.
void civilFromSeconds(long long seconds, int& year, int& month, int& day, int& hour, int& minute, int& second)
{
    long long days = seconds / 86400;
    long long rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    hour = static_cast<int>(rest / 3600);
    minute = static_cast<int>(rest % 3600 / 60);
    second = static_cast<int>(rest % 60);
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

const char* signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "signal";
    }
}

void writeAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(fd, text, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

void writeReportBody(int fd, int signalNumber, siginfo_t* info);

void writeReport(int signalNumber, siginfo_t* info)
{
    if (g_reportPrefix[0] == '\0')
        return;
    int year, month, day, hour, minute, second;
    civilFromSeconds(static_cast<long long>(::time(nullptr)), year, month, day, hour, minute, second);

    char path[PATH_MAX + 64];
    size_t used = appendText(path, 0, sizeof(path), g_reportPrefix);
    used = appendNumber(path, used, sizeof(path), static_cast<unsigned>(year), 4);
    used = appendNumber(path, used, sizeof(path), static_cast<unsigned>(month), 2);
    used = appendNumber(path, used, sizeof(path), static_cast<unsigned>(day), 2);
    used = appendNumber(path, used, sizeof(path), static_cast<unsigned>(hour), 2);
    used = appendNumber(path, used, sizeof(path), static_cast<unsigned>(minute), 2);
    used = appendNumber(path, used, sizeof(path), static_cast<unsigned>(second), 2);
    used = appendText(path, used, sizeof(path), "_");
    used = appendNumber(path, used, sizeof(path), static_cast<unsigned long long>(::getpid()));
    appendText(path, used, sizeof(path), ".txt");

    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeReportBody(fd, signalNumber, info);
    ::fsync(fd);
    ::close(fd);
}

// The fixed report: the same text followed by the process's memory map, so
// that the addresses of the backtrace can be placed in their libraries.
void writeFixedReport(int signalNumber, siginfo_t* info)
{
    if (g_fixedReport[0] == '\0')
        return;
    const int fd = ::open(g_fixedReport, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    writeReportBody(fd, signalNumber, info);
    static const char kMapTitle[] = "memory map:\n";
    writeAll(fd, kMapTitle, sizeof(kMapTitle) - 1);
    const int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (maps >= 0) {
        char buffer[4096];
        for (;;) {
            const ssize_t count = ::read(maps, buffer, sizeof(buffer));
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                break;
            writeAll(fd, buffer, static_cast<size_t>(count));
        }
        ::close(maps);
    }
    ::fsync(fd);
    ::close(fd);
}

void writeReportBody(int fd, int signalNumber, siginfo_t* info)
{
    size_t used = 0;
    char header[512];
    used = appendText(header, 0, sizeof(header), "crash report\nsignal: ");
    used = appendText(header, used, sizeof(header), signalName(signalNumber));
    used = appendText(header, used, sizeof(header), " (");
    used = appendNumber(header, used, sizeof(header), static_cast<unsigned>(signalNumber));
    used = appendText(header, used, sizeof(header), ")\naddress: 0x");
    used = appendNumber(header, used, sizeof(header),
                        reinterpret_cast<unsigned long long>(info ? info->si_addr : nullptr), 1, 16);
    used = appendText(header, used, sizeof(header), "\npid: ");
    used = appendNumber(header, used, sizeof(header), static_cast<unsigned long long>(::getpid()));
    used = appendText(header, used, sizeof(header), "\noption: ");
    used = appendNumber(header, used, sizeof(header), static_cast<unsigned>(g_option));
    used = appendText(header, used, sizeof(header), "\nbacktrace:\n");
    writeAll(fd, header, used);

    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    ::backtrace_symbols_fd(frames, count, fd);
}

// Lets the signal take its default course: the process ends as it would
// have without the handler, with the same status and core dump.
void endWithSignal(int signalNumber)
{
    struct sigaction defaultAction;
    std::memset(&defaultAction, 0, sizeof(defaultAction));
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signalNumber, &defaultAction, nullptr);
    sigset_t fatal;
    sigemptyset(&fatal);
    sigaddset(&fatal, signalNumber);
    ::pthread_sigmask(SIG_UNBLOCK, &fatal, nullptr);
    ::raise(signalNumber);
    // A signal whose default is to end the process does not come back; one
    // blocked elsewhere or ignored in between still must not.
    ::_exit(128 + signalNumber);
}

bool hookThreadRuns()
{
    return g_hookThreadProcess.load() == ::getpid() && g_wakePipe[1] >= 0;
}

// Hands the crash to the hook's thread; false when this process has none.
bool wakeHookThread()
{
    if (!hookThreadRuns())
        return false;
    const char byte = 1;
    for (;;) {
        const ssize_t written = ::write(g_wakePipe[1], &byte, 1);
        if (written == 1)
            return true;
        if (written < 0 && errno == EINTR)
            continue;
        return false;
    }
}

// The held thread waits for the hook's answer, at most kHeldThreadWaitMs:
// the hook may wait for something this very thread holds.
void waitForHookThread()
{
    pollfd done = {g_donePipe[0], POLLIN, 0};
    struct timespec start;
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        struct timespec now;
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        const long long waited = (now.tv_sec - start.tv_sec) * 1000LL + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (waited >= kHeldThreadWaitMs)
            return;
        const int ready = ::poll(&done, 1, static_cast<int>(kHeldThreadWaitMs - waited));
        if (ready < 0 && errno == EINTR)
            continue;
        return;
    }
}

void onFatalSignal(int signalNumber, siginfo_t* info, void*)
{
    // A second fault while reporting or saving (in any thread) must not
    // recurse: the process ends at once.
    if (g_reporting.exchange(1) == 0) {
        const int savedErrno = errno;
        writeReport(signalNumber, info);
        writeFixedReport(signalNumber, info);
        // The log lines still queued tell what led here.
        tarnetFlushForCrash();
        g_crash.signalNumber = signalNumber;
        // kill or sigqueue from another process; a raise, abort or fault of
        // this process counts as the failure of the thread it arrived on.
        g_crash.fromOutside = info && info->si_code <= 0 && info->si_pid != ::getpid();
        g_crash.thread = static_cast<unsigned long>(::pthread_self());
        if (OvalindCrashHook hook = g_crashHook.load()) {
            if (wakeHookThread()) {
                if (g_crash.fromOutside) {
                    errno = savedErrno;
                    return;
                }
                waitForHookThread();
            } else {
                hook(g_crash, g_crashHookUser.load());
            }
        }
    }
    endWithSignal(signalNumber);
}

void* hookThreadMain(void*)
{
    // Its first allocation happens now, not after a crash: the thread then
    // has the allocator's arena it keeps.
    std::free(std::malloc(64));
    char byte = 0;
    for (;;) {
        const ssize_t count = ::read(g_wakePipe[0], &byte, 1);
        if (count == 1)
            break;
        if (count < 0 && errno == EINTR)
            continue;
        return nullptr;
    }
    const OvalindCrash crash = g_crash;
    if (OvalindCrashHook hook = g_crashHook.load())
        hook(crash, g_crashHookUser.load());
    // And the lines the save wrote.
    tarnetFlushForCrash();
    if (crash.fromOutside)
        endWithSignal(crash.signalNumber);
    (void)!::write(g_donePipe[1], &byte, 1);
    return nullptr;
}

// Started once per process; it blocks every signal but the fatal ones, so
// that no other signal of the process is delivered to it.
bool startHookThread()
{
    if (hookThreadRuns())
        return true;
    for (int* pipeEnds : {g_wakePipe, g_donePipe}) {
        if (pipeEnds[0] >= 0)
            ::close(pipeEnds[0]);
        if (pipeEnds[1] >= 0)
            ::close(pipeEnds[1]);
        pipeEnds[0] = pipeEnds[1] = -1;
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return false;
    }
    sigset_t all, previous;
    sigfillset(&all);
    for (int signalNumber : kSignals)
        sigdelset(&all, signalNumber);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    pthread_attr_t attributes;
    ::pthread_attr_init(&attributes);
    ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    const bool started = ::pthread_create(&thread, &attributes, hookThreadMain, nullptr) == 0;
    ::pthread_attr_destroy(&attributes);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (started)
        g_hookThreadProcess = ::getpid();
    return started;
}

void onTerminateSignal(int)
{
    const int savedErrno = errno;
    if (g_terminatePipe[1] >= 0) {
        const char byte = 1;
        // A full pipe already holds a wake-up: nothing is lost.
        (void)!::write(g_terminatePipe[1], &byte, 1);
    }
    errno = savedErrno;
}

std::string programName()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return "program";
    buffer[length] = '\0';
    const char* slash = std::strrchr(buffer, '/');
    return slash ? std::string(slash + 1) : std::string(buffer);
}

bool makeFolders(const std::string& path)
{
    std::string partial;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        partial = path.substr(0, end);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool OvalindInit()
{
    if (g_installed)
        return true;
    // backtrace() loads its unwinder on first use; do that here, not inside
    // the handler, where loading a library is not safe.
    void* warmUp[4];
    ::backtrace(warmUp, 4);

    const size_t stackSize = SIGSTKSZ < 65536 ? 65536 : static_cast<size_t>(SIGSTKSZ);
    g_altStack = static_cast<char*>(std::malloc(stackSize));
    if (g_altStack) {
        stack_t stack;
        stack.ss_sp = g_altStack;
        stack.ss_size = stackSize;
        stack.ss_flags = 0;
        if (::sigaltstack(&stack, &g_previousStack) != 0) {
            std::free(g_altStack);
            g_altStack = nullptr;
        }
    }

    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) {
        if (::sigaction(kSignals[i], &action, &g_previous[i]) != 0) {
            for (int j = 0; j < i; ++j)
                ::sigaction(kSignals[j], &g_previous[j], nullptr);
            return false;
        }
    }
    g_installed = true;
    return true;
}

bool OvalindSetDumpFolder(const char* folder)
{
    if (!folder || !*folder)
        return false;
    std::string path(folder);
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof(cwd)))
            return false;
        if (path.compare(0, 2, "./") == 0)
            path.erase(0, 2);
        path = std::string(cwd) + "/" + path;
    }
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (!makeFolders(path))
        return false;
    const std::string prefix = path + "/" + programName() + "_";
    if (prefix.size() + 40 >= sizeof(g_reportPrefix))
        return false;
    std::memcpy(g_dumpFolder, path.c_str(), path.size() + 1);
    std::memcpy(g_reportPrefix, prefix.c_str(), prefix.size() + 1);
    return true;
}

bool OvalindSetFixedReport(const char* path)
{
    if (!path || !*path) {
        g_fixedReport[0] = '\0';
        return true;
    }
    std::string full(path);
    if (full[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof(cwd)))
            return false;
        full = std::string(cwd) + "/" + full;
    }
    if (full.size() + 1 > sizeof(g_fixedReport))
        return false;
    std::memcpy(g_fixedReport, full.c_str(), full.size() + 1);
    return true;
}

std::string OvalindFixedReport()
{
    return std::string(g_fixedReport);
}

void OvalindSetCrashHook(OvalindCrashHook hook, void* user)
{
    if (hook)
        startHookThread();
    g_crashHookUser = user;
    g_crashHook = hook;
}

int OvalindWatchTerminate()
{
    if (g_terminateWatched)
        return g_terminatePipe[0];
    if (::pipe2(g_terminatePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_terminatePipe[0] = g_terminatePipe[1] = -1;
        return -1;
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = onTerminateSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    if (::sigaction(SIGTERM, &action, &g_previousTerminate) != 0) {
        ::close(g_terminatePipe[0]);
        ::close(g_terminatePipe[1]);
        g_terminatePipe[0] = g_terminatePipe[1] = -1;
        return -1;
    }
    g_terminateWatched = true;
    return g_terminatePipe[0];
}

void OvalindUnwatchTerminate()
{
    if (!g_terminateWatched)
        return;
    ::sigaction(SIGTERM, &g_previousTerminate, nullptr);
    ::close(g_terminatePipe[1]);
    ::close(g_terminatePipe[0]);
    g_terminatePipe[0] = g_terminatePipe[1] = -1;
    g_terminateWatched = false;
}

void OvalindSetOption(int option)
{
    g_option = option;
}

void OvalindShutdown()
{
    if (!g_installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    if (g_altStack) {
        ::sigaltstack(&g_previousStack, nullptr);
        std::free(g_altStack);
        g_altStack = nullptr;
    }
    g_installed = false;
}

std::string OvalindDumpFolder()
{
    return std::string(g_dumpFolder);
}
