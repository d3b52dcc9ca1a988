#pragma once

// How many times longer a sanitizer build may take for the same work: the
// tests' waits (QtWait.h, PollWait.h) give it that much more time, and a test
// that needs work of other threads to overlap for a while stretches that
// while by as much. A test that passes does not wait longer.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr int kTalveroTimeScale = 4;
#else
constexpr int kTalveroTimeScale = 1;
#endif
