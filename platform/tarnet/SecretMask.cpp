#include "SecretMask.h"

#include <cctype>

namespace {

// "key" carries the file and video encryption keys of upload policies.
const char* const kSecretKeys[] = {"accesstoken", "token", "password", "appsecret", "ak", "sk", "authorization",
                                   "key"};
const char kMask[] = "***";

// ASCII only, as the keys are: a byte of a multi-byte character is never
// part of a name (the locale's isalnum costs a call a byte).
bool isIdentChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool isSecretKey(const std::string& text, size_t begin, size_t end)
{
    const size_t length = end - begin;
    // Most names of a line are none: the keys are 2 to 13 letters long and
    // begin with one of five letters.
    if (length < 2 || length > 13)
        return false;
    const char first = lower(text[begin]);
    if (first != 'a' && first != 't' && first != 'p' && first != 's' && first != 'k')
        return false;
    for (const char* key : kSecretKeys) {
        size_t i = 0;
        while (key[i] != '\0' && i < length && lower(text[begin + i]) == key[i]) {
            ++i;
        }
        if (key[i] == '\0' && i == length)
            return true;
    }
    return false;
}

size_t skipBlanks(const std::string& text, size_t pos)
{
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    return pos;
}

// Finds the value that belongs to the key ending at keyEnd. Returns false when
// the key is not used as a field name there; otherwise [valueBegin, valueEnd)
// is the value to hide.
bool findValue(const std::string& text, size_t keyBegin, size_t keyEnd, size_t& valueBegin, size_t& valueEnd)
{
    const size_t n = text.size();
    size_t pos = keyEnd;
    // JSON member: "key": "value", also inside escaped JSON (\"key\":\"value\").
    bool escapedQuote = false;
    bool quoted = false;
    if (keyBegin > 0 && text[keyBegin - 1] == '"') {
        quoted = true;
        escapedQuote = keyBegin > 1 && text[keyBegin - 2] == '\\';
        if (escapedQuote && pos < n && text[pos] == '\\')
            ++pos;
        if (pos >= n || text[pos] != '"')
            return false;
        ++pos;
    }
    if (!quoted && pos < n && text[pos] == '=') {
        valueBegin = pos + 1;
        valueEnd = valueBegin;
        while (valueEnd < n && text[valueEnd] != '&' && text[valueEnd] != '"' && text[valueEnd] != '\n'
               && text[valueEnd] != '\r' && text[valueEnd] != ' ' && text[valueEnd] != ',') {
            ++valueEnd;
        }
        return true;
    }
    pos = skipBlanks(text, pos);
    if (pos >= n || text[pos] != ':')
        return false;
    pos = skipBlanks(text, pos + 1);
    if (pos >= n)
        return false;
    if (quoted) {
        if (escapedQuote && text[pos] == '\\' && pos + 1 < n && text[pos + 1] == '"') {
            valueBegin = pos + 2;
            valueEnd = text.find("\\\"", valueBegin);
            if (valueEnd == std::string::npos)
                valueEnd = n;
            return true;
        }
        if (text[pos] == '"') {
            valueBegin = pos + 1;
            valueEnd = valueBegin;
            while (valueEnd < n && text[valueEnd] != '"') {
                if (text[valueEnd] == '\\' && valueEnd + 1 < n)
                    ++valueEnd;
                ++valueEnd;
            }
            return true;
        }
        if (text.compare(pos, 4, "null") == 0 || text.compare(pos, 4, "true") == 0
            || text.compare(pos, 5, "false") == 0) {
            return false;
        }
        valueBegin = pos;
        valueEnd = pos;
        while (valueEnd < n && text[valueEnd] != ',' && text[valueEnd] != '}' && text[valueEnd] != ']'
               && text[valueEnd] != '\n' && text[valueEnd] != ' ') {
            ++valueEnd;
        }
        return true;
    }
    // Header line: "token: value".
    valueBegin = pos;
    valueEnd = pos;
    while (valueEnd < n && text[valueEnd] != '\n' && text[valueEnd] != '\r' && text[valueEnd] != ' '
           && text[valueEnd] != ',' && text[valueEnd] != ';') {
        ++valueEnd;
    }
    return true;
}

} // namespace

std::string maskSecrets(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    size_t copied = 0;
    size_t pos = 0;
    const size_t n = text.size();
    while (pos < n) {
        if (!isIdentChar(text[pos])) {
            ++pos;
            continue;
        }
        const size_t keyBegin = pos;
        while (pos < n && isIdentChar(text[pos]))
            ++pos;
        const size_t keyEnd = pos;
        if (!isSecretKey(text, keyBegin, keyEnd))
            continue;
        size_t valueBegin = 0;
        size_t valueEnd = 0;
        if (!findValue(text, keyBegin, keyEnd, valueBegin, valueEnd) || valueEnd <= valueBegin)
            continue;
        out.append(text, copied, valueBegin - copied);
        out.append(kMask);
        copied = valueEnd;
        pos = valueEnd;
    }
    out.append(text, copied, std::string::npos);
    return out;
}
