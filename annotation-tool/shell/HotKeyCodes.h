#pragma once

#include "HotKeyTable.h"

#include <array>
#include <string>

// The main window's hot-key table: one key code (Qt key plus modifier bits)
// per action index 0..37.
using HotKeyCodeTable = std::array<int, kHotKeyCount>;

// A stored hot-key text as a key code, read like the C library's decimal
// conversion: leading blanks, an optional sign, the leading digits; 0 for a
// text without digits. Values beyond 32 bits saturate at the 32-bit limits
// (glibc's atoi would wrap them), so "6710893716" becomes 2147483647, which
// no key combination produces.
int HotKeyTextToCode(const std::string &text);

// The table of a hot-key record, in action order (not the record's field
// order: HotKeyTable.h maps one to the other).
HotKeyCodeTable BuildHotKeyCodeTable(const clsHotKeyValues &hotKeys);
