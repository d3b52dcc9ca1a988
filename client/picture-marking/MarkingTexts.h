#pragma once

#include <QString>

#include <string>

// The core's text of a failure as the marking screens show it; a failure
// that came without a text is a transfer failure.
inline QString coreFailureText(const std::string &error)
{
    return error.empty() ? QString::fromUtf8("请检查网络，稍后再试") : QString::fromUtf8(error.c_str());
}
