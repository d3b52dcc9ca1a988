#pragma once

#include "SettingValues.h"

#include <string>

// The 38 hot-key actions by index (0 delete ... 37 clear the current window),
// as the settings dialog lists its fields and the main window keeps its key
// table. The record stores them in its own order, so every reader and writer
// goes through this one table.
constexpr int kHotKeyCount = 38;

struct HotKeyAction
{
    std::string clsHotKeyValues::*element; // where the record stores the key
    const char *fieldName;                  // the dialog's capture field; null for the five without one
};

// The action of an index; null outside 0..37.
const HotKeyAction *HotKeyActionAt(int index);

// The stored text of an action (index 0..37).
std::string &HotKeyText(clsHotKeyValues &hotKeys, int index);
const std::string &HotKeyText(const clsHotKeyValues &hotKeys, int index);

// The key code of a stored text: its decimal value when the whole text is a
// decimal number within 32 bits, otherwise 0 (no key).
int HotKeyCodeOf(const std::string &text);
