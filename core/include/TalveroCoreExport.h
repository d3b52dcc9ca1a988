#pragma once

#include <QtGlobal>

// Symbols of the core library that the client links against.
#if defined(TALVEROCORE_LIBRARY)
#define TALVEROCORE_EXPORT Q_DECL_EXPORT
#else
#define TALVEROCORE_EXPORT Q_DECL_IMPORT
#endif
