#include "Ovalind.h"

#include "TarnetFlush.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <execinfo.h>
#include <fcntl.h>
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
volatile sig_atomic_t g_reporting = 0;
char g_fixedReport[PATH_MAX] = {0};   // absolute; replaced at every crash
OvalindCrashHook g_crashHook = nullptr;
void* g_crashHookUser = nullptr;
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

void onFatalSignal(int signalNumber, siginfo_t* info, void*)
{
    // A second fault while reporting (or in another thread) must not recurse.
    if (!g_reporting) {
        g_reporting = 1;
        writeReport(signalNumber, info);
        writeFixedReport(signalNumber, info);
        // The log lines still queued tell what led here.
        tarnetFlushForCrash();
        if (g_crashHook)
            g_crashHook(signalNumber, g_crashHookUser);
    }
    // Let the signal take its default course: the process ends as it would
    // have without the handler, with the same status and core dump.
    struct sigaction defaultAction;
    std::memset(&defaultAction, 0, sizeof(defaultAction));
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signalNumber, &defaultAction, nullptr);
    ::raise(signalNumber);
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
