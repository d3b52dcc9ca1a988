/*
 * Formats a message whose format is chosen at run time into a buffer of the measured size, then
 * logs it as a plain %s argument.
 */
#include "WirefoldLog.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace wirefold {

void LogText(int level, int line, const char* prettyFunction, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // Measuring uses up its va_list, so it gets a copy and args stays whole for the second pass.
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    ::tarnetLog(level, "WIREFOLD", "<%d>\t<%s>,%s", line, ::tarnetFunctionName(prettyFunction).c_str(), text.data());
}

} // namespace wirefold
