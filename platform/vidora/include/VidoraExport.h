#pragma once

// Symbols of the player library that callers may use; everything else stays
// hidden inside the shared library.
#if defined(VIDORA_BUILDING)
#define VIDORA_EXPORT __attribute__((visibility("default")))
#else
#define VIDORA_EXPORT
#endif
