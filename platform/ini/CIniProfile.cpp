/*
 * Reads and changes single values in INI files, keeping no content between calls: each call reads
 * the file afresh. A lookup goes through findValue, which has readLines split the file and locate
 * find the key's line; the caller's default stands in for whatever is missing. writeString reads
 * and locates in the same way, changes or adds the key's line and replaces the whole file, so
 * comments and unrelated lines survive. One mutex, shared by the whole process, covers the file
 * access of readers and writers.
 */
#include "CIniProfile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files larger than this are not configuration files; they read as missing.
constexpr std::streamoff kMaxFileBytes = 4 * 1024 * 1024;

// Allocated once and never deleted, so it can still be locked while static objects are being
// destroyed at exit. It orders the threads of this process, not other processes.
std::mutex& fileMutex()
{
    static std::mutex* m = new std::mutex;
    return *m;
}

struct Line
{
    std::string text;  // without its line ending
    std::string ending;  // "\n", "\r\n" or "" for a last line without one
};

// Joining each line's text and ending gives the file's bytes back, which writeString relies on.
// "a=1\r\nb=2" becomes {"a=1", "\r\n"} and {"b=2", ""}.
bool readLines(const std::string& path, std::vector<Line>& lines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || size > kMaxFileBytes)
        return false;
    in.seekg(0, std::ios::beg);
    std::string content(static_cast<size_t>(size), '\0');
    if (size > 0 && !in.read(&content[0], size))
        return false;
    size_t pos = 0;
    while (pos < content.size()) {
        size_t nl = content.find('\n', pos);
        Line line;
        if (nl == std::string::npos) {
            line.text = content.substr(pos);
            pos = content.size();
        } else {
            line.text = content.substr(pos, nl - pos);
            line.ending = "\n";
            pos = nl + 1;
        }
        if (!line.text.empty() && line.text.back() == '\r') {
            line.text.pop_back();
            line.ending = "\r" + line.ending;
        }
        lines.push_back(std::move(line));
    }
    return true;
}

std::string trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return text.substr(begin, end - begin);
}

// Folds ASCII letters only, so the result does not depend on the locale; other bytes must match
// exactly.
bool sameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// "[name]" -> name; false for other lines.
bool sectionName(const std::string& text, std::string& name)
{
    const std::string t = trim(text);
    if (t.size() < 2 || t[0] != '[')
        return false;
    // Text after the first bracket is ignored: "[ net ] x" names the section "net".
    const size_t close = t.find(']');
    if (close == std::string::npos)
        return false;
    name = trim(t.substr(1, close - 1));
    return true;
}

// "key = value" -> key and raw value; false for comments and other lines.
bool keyLine(const std::string& text, std::string& key, std::string& value)
{
    const std::string t = trim(text);
    if (t.empty() || t[0] == ';')
        return false;
    // The first equals sign splits the line, so "a = b=c" gives the key "a" and the value "b=c". A
    // semicolon later in the line stays part of the value.
    const size_t eq = t.find('=');
    if (eq == std::string::npos)
        return false;
    key = trim(t.substr(0, eq));
    value = trim(t.substr(eq + 1));
    return true;
}

// Takes off one matching pair of quotes; the size test keeps a lone quote character from counting
// as both ends.
std::string unquote(const std::string& value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

struct Location
{
    int sectionLine = -1;  // index of the section header
    int keyLine = -1;      // index of the key's line
    int lastLineOfSection = -1;  // last non-blank line of the section (header included)
};

// Indexes stay -1 for what is not found. For the lines "[a]", "x=1", "", "[b]", section a and key
// y give sectionLine 0, keyLine -1 and lastLineOfSection 1, so a new key goes in at index 2, ahead
// of the blank line.
Location locate(const std::vector<Line>& lines, const std::string& section, const std::string& key)
{
    Location where;
    bool inSection = false;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        std::string name;
        if (sectionName(lines[i].text, name)) {
            if (inSection)
                break;  // only the first section of that name counts
            inSection = sameName(name, section);
            if (inSection) {
                where.sectionLine = i;
                where.lastLineOfSection = i;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!trim(lines[i].text).empty())
            where.lastLineOfSection = i;
        std::string k;
        std::string v;
        // The first match wins when a key is repeated, for reading and writing alike; the loop
        // still runs on to find the section's last line.
        if (where.keyLine < 0 && keyLine(lines[i].text, k, v) && sameName(k, key))
            where.keyLine = i;
    }
    return where;
}

// Looks the key up; false when the file, the section or the key is missing.
bool findValue(const std::string& path, const std::string& section, const std::string& key, std::string& value)
{
    std::vector<Line> lines;
    {
        std::lock_guard<std::mutex> lock(fileMutex());
        if (!readLines(path, lines))
            return false;
    }
    const Location where = locate(lines, section, key);
    if (where.keyLine < 0)
        return false;
    std::string k;
    keyLine(lines[static_cast<size_t>(where.keyLine)].text, k, value);
    // Quotes come off before the cut, so they do not count towards the limit and a long quoted
    // value still loses both.
    value = unquote(value).substr(0, CIniProfile::kMaxValueBytes);
    return true;
}

} // namespace

std::string CIniProfile::readString(const std::string& path, const std::string& section, const std::string& key,
                                    const std::string& defaultValue)
{
    std::string value;
    if (!findValue(path, section, key, value))
        return defaultValue.substr(0, kMaxValueBytes);
    return value;
}

int CIniProfile::readInt(const std::string& path, const std::string& section, const std::string& key,
                         int defaultValue)
{
    std::string value;
    if (!findValue(path, section, key, value))
        return defaultValue;
    // The default covers only a missing key: "port=" or "port=abc" gives 0.
    return std::atoi(value.c_str());
}

bool CIniProfile::writeString(const std::string& path, const std::string& section, const std::string& key,
                              const std::string& value)
{
    // Held from the read to the rename; otherwise two threads could start from the same content
    // and the later rename would drop the other's change.
    std::lock_guard<std::mutex> lock(fileMutex());
    std::vector<Line> lines;
    struct stat info;
    const bool exists = ::stat(path.c_str(), &info) == 0;
    // An existing file that cannot be read, or is too large, makes the write fail instead of being
    // replaced by a single key. A missing file starts with no lines and gets a header and the key.
    if (exists && !readLines(path, lines))
        return false;

    // New lines take the first ending found in the file, so a CRLF file stays CRLF.
    std::string newline = "\n";
    for (const Line& line : lines) {
        if (!line.ending.empty()) {
            newline = line.ending;
            break;
        }
    }
    const std::string entry = key + "=" + value;
    const Location where = locate(lines, section, key);
    if (where.keyLine >= 0) {
        lines[static_cast<size_t>(where.keyLine)].text = entry;
    } else {
        // Without this the added line would run on from an unterminated last line.
        if (!lines.empty() && lines.back().ending.empty())
            lines.back().ending = newline;
        if (where.sectionLine >= 0) {
            const size_t at = static_cast<size_t>(where.lastLineOfSection) + 1;
            if (lines[at - 1].ending.empty())
                lines[at - 1].ending = newline;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), Line{entry, newline});
        } else {
            lines.push_back(Line{"[" + section + "]", newline});
            lines.push_back(Line{entry, newline});
        }
    }

    std::string content;
    for (const Line& line : lines) {
        content += line.text;
        content += line.ending;
    }

    // Placed beside the target because rename cannot cross file systems; the process id keeps two
    // processes from sharing a temporary file.
    const std::string temp = path + ".tmp" + std::to_string(::getpid());
    // An existing file keeps its permission bits, a new one is for its owner alone. The mode is
    // set again after open because the umask can trim it and a leftover temporary file would keep
    // its old one.
    const mode_t mode = exists ? (info.st_mode & 07777) : 0600;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    ::fchmod(fd, mode);
    size_t written = 0;
    while (written < content.size()) {
        // A write may take fewer bytes than offered, so the loop goes on from the count reached.
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // The descriptor is closed whether or not the data reached the disk.
    const bool synced = ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!synced || !closed) {
        ::unlink(temp.c_str());
        return false;
    }
    // Comes after the sync and swaps the file in one step: whoever opens the path gets the old
    // content or the new, not a half-written mix.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}
