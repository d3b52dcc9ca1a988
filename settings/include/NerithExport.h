#pragma once

// Symbols of the settings library that the annotation tool imports. The
// library is built with hidden visibility; only what carries this mark is
// exported.
#if defined(NERITH_LIBRARY)
#define NERITH_EXPORT __attribute__((visibility("default")))
#else
#define NERITH_EXPORT
#endif
