#pragma once

// Symbols of the annotation file library that its callers import. The
// library is built with hidden visibility; only what carries this mark is
// exported.
#if defined(BRANNOCK_LIBRARY)
#define BRANNOCK_EXPORT __attribute__((visibility("default")))
#else
#define BRANNOCK_EXPORT
#endif
