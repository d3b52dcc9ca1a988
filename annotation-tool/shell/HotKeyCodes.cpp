#include "HotKeyCodes.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

int HotKeyTextToCode(const std::string &text)
{
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    // strtoll itself saturates at the 64-bit limits (ERANGE); the clamp
    // brings both cases to 32 bits.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

HotKeyCodeTable BuildHotKeyCodeTable(const clsHotKeyValues &hotKeys)
{
    HotKeyCodeTable table{};
    for (int index = 0; index < kHotKeyCount; ++index)
        table[static_cast<size_t>(index)] = HotKeyTextToCode(HotKeyText(hotKeys, index));
    return table;
}
