#pragma once

#include "Tarnet.h"

// Every line of the library: module tag "WIREFOLD", then "<line>\t<function>,".
#define WF_LOG(level, format, ...)                                                                                    \
    ::tarnetLog((level), "WIREFOLD", "<%d>\t<%s>," format, __LINE__,                                                 \
                ::tarnetFunctionName(__PRETTY_FUNCTION__).c_str(), ##__VA_ARGS__)

// The same line with a format picked at run time from a table of the
// library's own texts (never from outside input).
#define WF_LOG_TEXT(level, format, ...)                                                                               \
    ::wirefold::LogText((level), __LINE__, __PRETTY_FUNCTION__, (format), ##__VA_ARGS__)

namespace wirefold {
void LogText(int level, int line, const char* prettyFunction, const char* format, ...) TARNET_PRINTF(4, 5);
} // namespace wirefold

#define WF_DETAIL 1
#define WF_STATE 2
#define WF_ERROR 5
