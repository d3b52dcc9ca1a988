#pragma once

#include "Tarnet.h"
#include "common/CoreLogModule.h"

#include <QThread>

#include <cstdio>
#include <string>

// "%p" of the current QThread object, the thread text of every job line.
inline std::string jobThreadText()
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<void*>(QThread::currentThread()));
    return text;
}

// A log line of a picture download or export job, led by its thread.
#define JOB_LOG(level, format, ...) \
    TARNET_LOG(level, kModule, "[ThreadID:%s]:" format, jobThreadText().c_str(), ##__VA_ARGS__)
