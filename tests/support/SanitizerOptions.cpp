// The sanitizer options every test program of a sanitizer build starts with,
// so that ctest runs them as the README says without options by hand. The
// runtime asks for these before main(); options in the environment
// (UBSAN_OPTIONS, TSAN_OPTIONS, LSAN_OPTIONS) still win. The GUI tests' main
// keeps Qt's own start-up blocks out of the leak checks.

// TALVERO_SUPPORT_DIR: this folder, given by tests/support/CMakeLists.txt.

#if defined(__SANITIZE_THREAD__)
// What stays unseen inside uninstrumented libraries (tsan.supp says which
// and why); QtThreadSanitizerSupport.cpp makes Qt's hand-overs known.
extern "C" const char* __tsan_default_options()
{
    // A longer access history than the default, so that the earlier access
    // of a report has its stack (and tsan.supp can match it).
    return "suppressions=" TALVERO_SUPPORT_DIR "/tsan.supp:history_size=4";
}

#include <cstring>

#include <unistd.h>

namespace {

// GLib's slice allocator keeps blocks per thread and hands those of one
// thread to another under locks and atomics of its own, which the sanitizer
// cannot see; told G_SLICE=always-malloc, it takes every block from the C
// library's allocator instead, whose blocks the sanitizer follows. GLib
// reads G_SLICE once, when it makes its first block, in its own
// initialisation: before any constructor of the program runs, and after the
// C library has taken the environment the program was started with (a
// variable set before that is lost). So a program started without G_SLICE
// starts itself again, with it, first thing: the program's
// pre-initialisation functions run before those of any library. A G_SLICE
// in the environment wins, as the sanitizer's own options do.
constexpr std::size_t kMostVariables = 4096;
char* g_environment[kMostVariables + 2];

void startWithSliceBlocksFromTheCLibrary(int, char** argv, char** envp)
{
    std::size_t count = 0;
    for (; envp[count]; ++count) {
        if (std::strncmp(envp[count], "G_SLICE=", 8) == 0 || count == kMostVariables)
            return;
    }
    std::memcpy(g_environment, envp, count * sizeof(char*));
    g_environment[count] = const_cast<char*>("G_SLICE=always-malloc");
    g_environment[count + 1] = nullptr;
    ::execve("/proc/self/exe", argv, g_environment);
    // Not started again: the program goes on with GLib's own blocks, and
    // the core's ThreadSanitizerSupportGLib test fails.
}

__attribute__((section(".preinit_array"), used)) void (*const g_startWithSliceBlocksFromTheCLibrary)(
    int, char**, char**) = &startWithSliceBlocksFromTheCLibrary;

} // namespace
#endif

#if defined(__SANITIZE_ADDRESS__)
// What uninstrumented libraries keep to the end (lsan.supp says which and
// why); Qt's own start-up blocks stay out of the check by the GUI tests' main.
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" TALVERO_SUPPORT_DIR "/lsan.supp";
}
#endif

// Undefined behaviour fails the test that shows it, with the stack that led
// there, instead of a line in its output.
extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}
