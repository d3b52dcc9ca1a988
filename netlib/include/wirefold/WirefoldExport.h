#pragma once

// Wirefold is built with hidden symbols; only what carries this mark is
// visible to the programs that load the library.
#if defined(WIREFOLD_BUILDING)
#define WIREFOLD_EXPORT __attribute__((visibility("default")))
#else
#define WIREFOLD_EXPORT
#endif
