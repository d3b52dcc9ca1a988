/*
 * Returns a copy of a text, cut before its first zero byte.
 */
#include "CCodePage.h"

std::string CCodePage::AnsiToUtf8(const std::string &text)
{
    const auto zero = text.find('\0');
    return zero == std::string::npos ? text : text.substr(0, zero);
}
