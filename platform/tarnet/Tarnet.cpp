#include "Tarnet.h"

#include "SecretMask.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

struct LogState
{
    std::mutex mutex;
    std::string folder;  // empty: default
    // Sinks have their own lock, held while they run, so that removing a sink
    // waits for a call in progress.
    std::mutex sinkMutex;
    std::map<int, TarnetSink> sinks;
    int nextSinkId = 1;
    // The open file and the name it was opened under: a new day or a new
    // folder opens the next file.
    FILE* file = nullptr;
    std::string fileName;

    ~LogState()
    {
        if (file)
            std::fclose(file);
    }
};

LogState& state()
{
    // Never destroyed: threads may still log while the process exits.
    static LogState* s = new LogState;
    return *s;
}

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

std::string defaultFolder()
{
    if (const char* env = std::getenv("TALVERO_LOG_DIR")) {
        if (*env != '\0')
            return env;
    }
    return programFolder() + "log";
}

void makeFolders(const std::string& folder)
{
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        pos = folder.find('/', pos + 1);
        partial = folder.substr(0, pos);
        if (!partial.empty())
            ::mkdir(partial.c_str(), 0755);
    }
}

std::string formatText(const char* format, va_list args)
{
    char stackBuffer[1024];
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(stackBuffer, sizeof(stackBuffer), format, copy);
    va_end(copy);
    if (needed < 0)
        return std::string("(log format error) ") + format;
    if (static_cast<size_t>(needed) < sizeof(stackBuffer))
        return std::string(stackBuffer, static_cast<size_t>(needed));
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<size_t>(needed));
    return text;
}

const char* levelName(int level)
{
    switch (level) {
    case TARNET_DEBUG: return "DEBUG";
    case TARNET_TRACE: return "TRACE";
    case TARNET_INFO: return "INFO";
    case TARNET_WARN: return "WARN";
    case TARNET_ERROR: return "ERROR";
    default: return "LOG";
    }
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

std::string safeModule(const char* module)
{
    std::string name = module && *module ? module : "Talvero";
    for (char& c : name) {
        if (c == '/' || c == '\\' || c == '.' || c == ' ')
            c = '_';
    }
    return name;
}

} // namespace

void tarnetLog(int level, const char* module, const char* format, ...)
{
    if (!format)
        return;
    try {
        va_list args;
        va_start(args, format);
        const std::string text = maskSecrets(formatText(format, args));
        va_end(args);
        const std::string moduleName = safeModule(module);

        struct timeval now;
        ::gettimeofday(&now, nullptr);
        struct tm local;
        ::localtime_r(&now.tv_sec, &local);
        char day[16];
        std::strftime(day, sizeof(day), "%Y%m%d", &local);
        char stamp[32];
        std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);

        LogState& s = state();
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            const std::string folder = s.folder.empty() ? defaultFolder() : s.folder;
            const std::string fileName = folder + "/" + moduleName + "_" + day + ".log";
            if (fileName != s.fileName) {
                if (s.file)
                    std::fclose(s.file);
                makeFolders(folder);
                s.file = std::fopen(fileName.c_str(), "ae");
                s.fileName = fileName;
            }
            if (s.file) {
                std::fprintf(s.file, "%s.%03d [%s] [%s] %s\n", stamp, static_cast<int>(now.tv_usec / 1000),
                             levelName(level), moduleName.c_str(), text.c_str());
                std::fflush(s.file);
            }
        }
        std::lock_guard<std::mutex> sinkLock(s.sinkMutex);
        for (const auto& entry : s.sinks)
            entry.second(level, moduleName, text);
    } catch (...) {
        // A log line is never worth a crash.
    }
}

void tarnetSetLogFolder(const std::string& folder)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.folder = folder;
}

std::string tarnetLogFolder()
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.folder.empty() ? defaultFolder() : s.folder;
}

int tarnetAddSink(TarnetSink sink)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.sinkMutex);
    const int id = s.nextSinkId++;
    s.sinks[id] = std::move(sink);
    return id;
}

void tarnetRemoveSink(int id)
{
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.sinkMutex);
    s.sinks.erase(id);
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
