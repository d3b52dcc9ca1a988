#pragma once

#include "TalveroCoreExport.h"

#include <string>

// The name rule of labels and tags: not empty, only letters, digits, "_" and
// the CJK characters U+4E00 to U+9FA5, at most 32 characters (a CJK character
// counts one).
class TALVEROCORE_EXPORT CLabelNameRule
{
public:
    static constexpr int kMaxChars = 32;

    // True when the UTF-8 name follows the rule; otherwise false with the
    // user text "标签名" followed by the reason.
    static bool check(const std::string &name, std::string &error);
};
