#pragma once

#include "Tarnet.h"

// Every line of the library: module tag "WIREFOLD", then "<line>\t<function>,".
#define WF_LOG(level, format, ...)                                                                                    \
    ::tarnetLog((level), "WIREFOLD", "<%d>\t<%s>," format, __LINE__,                                                 \
                ::tarnetFunctionName(__PRETTY_FUNCTION__).c_str(), ##__VA_ARGS__)

#define WF_DETAIL 1
#define WF_STATE 2
#define WF_ERROR 5
