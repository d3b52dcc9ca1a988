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
