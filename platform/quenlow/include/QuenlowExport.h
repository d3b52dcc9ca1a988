#pragma once

// Symbols of the Quenlow stand-in that callers may use; everything else stays
// hidden inside the shared library.
#if defined(QUENLOW_BUILDING)
#define QUENLOW_EXPORT __attribute__((visibility("default")))
#else
#define QUENLOW_EXPORT
#endif
