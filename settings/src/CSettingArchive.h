#pragma once

#include "SettingValues.h"

#include <string>

// Moves a whole settings tree to and from the text of the XML archive. Both
// operations throw on failure (a boost archive exception or a stream error);
// the exported functions turn that into false.
class CSettingArchive
{
public:
    // The complete archive text: the three header lines, the root element
    // "pSettingInfo" and the archive's closing tag with one line break.
    static std::string save(const clsAllSettingValues &settings);

    // Loads the tree in place from the archive text. The root's name is not
    // compared, and nothing after the root element's end tag is required.
    static void load(const std::string &text, clsAllSettingValues &settings);
};
