#pragma once

#include <string>

// Conversions between the local 8-bit code page and UTF-8. The local code
// page of this system is UTF-8, so the text passes through unchanged.
class CCodePage
{
public:
    // The text converted to UTF-8; like the conversion through a
    // zero-terminated buffer it stands for, it ends at the first zero byte.
    static std::string AnsiToUtf8(const std::string &text);
};
