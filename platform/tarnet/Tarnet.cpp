#include "Tarnet.h"

#include "SecretMask.h"
#include "TarnetFlush.h"
#include "TarnetTesting.h"
#include "TarnetWriter.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <map>
#include <mutex>
#include <set>

#include <sys/time.h>
#include <unistd.h>

namespace {

// Folders are few and live as long as the process: a line names its folder
// by pointer, so that the caller copies no text for it.
struct Folders
{
    std::mutex mutex;
    std::set<std::string> interned;
    std::atomic<const std::string*> chosen{nullptr};  // null: the default
    // The default, with the environment text it was made from.
    struct Default
    {
        std::string environment;
        const std::string* folder;
    };
    std::atomic<const Default*> fallback{nullptr};

    const std::string* intern(const std::string& folder)
    {
        return &*interned.insert(folder).first;
    }
};

Folders& folders()
{
    // Never destroyed: threads may still log while the process exits.
    static Folders* f = new Folders;
    return *f;
}

struct Sinks
{
    // Held while sinks run, so that removing a sink waits for a call in
    // progress; not taken at all while there are none.
    std::mutex mutex;
    std::map<int, TarnetSink> sinks;
    std::atomic<int> count{0};
    int nextId = 1;
};

Sinks& sinks()
{
    static Sinks* s = new Sinks;
    return *s;
}

std::atomic<TarnetClock> g_clock{nullptr};

std::string programFolder()
{
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return "./";
    std::string path(buffer, static_cast<size_t>(length));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

const std::string* currentFolder()
{
    Folders& f = folders();
    if (const std::string* chosen = f.chosen.load(std::memory_order_acquire))
        return chosen;
    const char* env = std::getenv("TALVERO_LOG_DIR");
    const char* environment = env ? env : "";
    const Folders::Default* known = f.fallback.load(std::memory_order_acquire);
    if (known && known->environment == environment)
        return known->folder;
    std::lock_guard<std::mutex> lock(f.mutex);
    static const std::string program = programFolder() + "log";
    const std::string* folder = f.intern(*environment == '\0' ? program : std::string(environment));
    // The replaced record stays: a caller may still read it.
    f.fallback.store(new Folders::Default{environment, folder}, std::memory_order_release);
    return folder;
}

// The formatted line in a record of its own size, with room for a module
// name of `moduleLength` characters.
tarnet::PendingLine* formatLine(const char* format, va_list args, size_t moduleLength)
{
    char stackBuffer[1024];
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(stackBuffer, sizeof(stackBuffer), format, copy);
    va_end(copy);
    if (needed < 0) {
        const std::string text = std::string("(log format error) ") + format;
        tarnet::PendingLine* line = tarnet::PendingLine::make(text.size(), moduleLength);
        std::memcpy(line->text(), text.data(), text.size());
        return line;
    }
    tarnet::PendingLine* line = tarnet::PendingLine::make(static_cast<size_t>(needed), moduleLength);
    if (static_cast<size_t>(needed) < sizeof(stackBuffer))
        std::memcpy(line->text(), stackBuffer, static_cast<size_t>(needed));
    else
        std::vsnprintf(line->text(), static_cast<size_t>(needed) + 1, format, args);
    return line;
}

// Calls `visit` with the index of each character of `text` outside template
// argument lists ("<...>", brackets themselves excluded) until it returns false.
template <typename Visit>
void forEachOutsideTemplates(const std::string& text, Visit visit)
{
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<')
            ++depth;
        else if (c == '>')
            --depth;
        else if (depth == 0 && !visit(i))
            return;
    }
}

const char* moduleOrDefault(const char* module)
{
    return module && *module ? module : "Talvero";
}

// The module names a file: characters that would step into another folder
// or make an odd name become '_'.
void copySafeModule(char* to, const char* module, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        const char c = module[i];
        to[i] = c == '/' || c == '\\' || c == '.' || c == ' ' ? '_' : c;
    }
}

} // namespace

void tarnetLog(int level, const char* module, const char* format, ...)
{
    if (!format)
        return;
    try {
        timeval now;
        if (const TarnetClock clock = g_clock.load())
            clock(&now);
        else
            ::gettimeofday(&now, nullptr);
        const char* moduleName = moduleOrDefault(module);
        const size_t moduleLength = std::strlen(moduleName);
        va_list args;
        va_start(args, format);
        tarnet::PendingLine* line = formatLine(format, args, moduleLength);
        va_end(args);
        line->time = now;
        line->level = level;
        copySafeModule(line->module(), moduleName, moduleLength);
        line->folder = currentFolder();
        Sinks& s = sinks();
        if (s.count.load() == 0) {
            // Masked by the writer: the caller only formats.
            tarnet::enqueue(line);
            return;
        }
        const std::string text = maskSecrets(std::string(line->text(), line->length));
        const std::string safeModule(line->module(), moduleLength);
        tarnet::PendingLine* masked = tarnet::PendingLine::make(text.size(), moduleLength);
        std::memcpy(masked->text(), text.data(), text.size());
        std::memcpy(masked->module(), safeModule.data(), moduleLength);
        masked->time = line->time;
        masked->level = level;
        masked->folder = line->folder;
        masked->masked = true;
        tarnet::PendingLine::destroy(line);
        tarnet::enqueue(masked);
        std::lock_guard<std::mutex> sinkLock(s.mutex);
        for (const auto& entry : s.sinks)
            entry.second(level, safeModule, text);
    } catch (...) {
        // A log line is never worth a crash.
    }
}

void tarnetFlush()
{
    tarnet::flush();
}

void tarnetFlushForCrash()
{
    tarnet::flushForCrash();
}

void tarnetSetLogFolder(const std::string& folder)
{
    Folders& f = folders();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.chosen.store(folder.empty() ? nullptr : f.intern(folder), std::memory_order_release);
}

std::string tarnetLogFolder()
{
    return *currentFolder();
}

int tarnetAddSink(TarnetSink sink)
{
    Sinks& s = sinks();
    std::lock_guard<std::mutex> lock(s.mutex);
    const int id = s.nextId++;
    s.sinks[id] = std::move(sink);
    s.count.store(static_cast<int>(s.sinks.size()));
    return id;
}

void tarnetRemoveSink(int id)
{
    Sinks& s = sinks();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sinks.erase(id);
    s.count.store(static_cast<int>(s.sinks.size()));
}

void tarnetSetClock(TarnetClock clock)
{
    g_clock.store(clock);
}

void tarnetHoldWriter(bool held)
{
    tarnet::hold(held);
}

std::string tarnetFunctionName(const char* prettyFunction)
{
    if (!prettyFunction)
        return std::string();
    std::string text(prettyFunction);
    // Cut the parameter list: the first "(" outside template arguments.
    size_t end = text.size();
    forEachOutsideTemplates(text, [&](size_t i) {
        if (text[i] != '(')
            return true;
        end = i;
        return false;
    });
    text.resize(end);
    // Drop the return type: the name starts after the last blank outside templates.
    size_t begin = 0;
    forEachOutsideTemplates(text, [&](size_t i) {
        if (text[i] == ' ')
            begin = i + 1;
        return true;
    });
    text = text.substr(begin);
    while (!text.empty() && (text[0] == '*' || text[0] == '&'))
        text.erase(0, 1);
    return text;
}
