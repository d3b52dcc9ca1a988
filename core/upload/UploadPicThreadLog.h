#pragma once

#include "Tarnet.h"

// Every line of an upload thread carries the thread's tag after the prefix.
// Failures are errors; steps that went well are information, so that a
// normal upload leaves no error lines.
#define UPLOAD_LOG_AT(level, format, ...) \
    TARNET_LOG((level), "TalveroCore", "[%s]" format, m_threadTag.toUtf8().constData(), ##__VA_ARGS__)
#define UPLOAD_LOG(format, ...) UPLOAD_LOG_AT(TARNET_ERROR, format, ##__VA_ARGS__)
#define UPLOAD_INFO(format, ...) UPLOAD_LOG_AT(TARNET_INFO, format, ##__VA_ARGS__)
