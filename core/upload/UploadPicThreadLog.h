#pragma once

#include "Tarnet.h"

// Every line of an upload thread carries the thread's tag after the prefix.
#define UPLOAD_LOG(format, ...) \
    TARNET_LOG(TARNET_ERROR, "TalveroCore", "[%s]" format, m_threadTag.toUtf8().constData(), ##__VA_ARGS__)
