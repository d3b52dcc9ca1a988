// The sanitizer options every test program of a sanitizer build starts with,
// so that ctest runs them as the README says without options by hand. The
// runtime asks for these before main(); options in the environment
// (UBSAN_OPTIONS, TSAN_OPTIONS) still win. Leak checks need none: the GUI
// tests' main keeps Qt's own start-up blocks out of them.

#define TALVERO_SUPPORT_DIR TALVERO_SOURCE_DIR "/tests/support"

#if defined(__SANITIZE_THREAD__)
// What stays unseen inside uninstrumented libraries (tsan.supp says which
// and why); QtThreadSanitizerSupport.cpp makes Qt's hand-overs known.
extern "C" const char* __tsan_default_options()
{
    // A longer access history than the default, so that the earlier access
    // of a report has its stack (and tsan.supp can match it).
    return "suppressions=" TALVERO_SUPPORT_DIR "/tsan.supp:history_size=4";
}
#endif

// Undefined behaviour fails the test that shows it, with the stack that led
// there, instead of a line in its output.
extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}
