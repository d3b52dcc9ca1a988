#pragma once

#include <functional>
#include <string>

// The suite's log library.
//
// tarnetLog() formats like printf and appends one line to
// "<log folder>/<module>_yyyyMMdd.log", where the log folder is "log/" below
// the folder of the running program unless tarnetSetLogFolder() or the
// environment variable TALVERO_LOG_DIR names another one. Every line passes
// through maskSecrets() first, so a token or password that a caller hands in
// never reaches a file or a sink in the clear. Safe to call from any thread;
// never throws.
//
// Levels: 1 debug, 2 trace, 3 info, 4 warning, 5 error.

#if defined(__GNUC__)
#define TARNET_PRINTF(fmtIndex, firstArg) __attribute__((format(printf, fmtIndex, firstArg)))
#else
#define TARNET_PRINTF(fmtIndex, firstArg)
#endif

enum TarnetLevel
{
    TARNET_DEBUG = 1,
    TARNET_TRACE = 2,
    TARNET_INFO = 3,
    TARNET_WARN = 4,
    TARNET_ERROR = 5
};

void tarnetLog(int level, const char* module, const char* format, ...) TARNET_PRINTF(3, 4);

// Where the log files go; an empty text returns to the default. The folder is
// created on the first line written.
void tarnetSetLogFolder(const std::string& folder);
std::string tarnetLogFolder();

// A sink receives every line after masking: level, module tag and the
// formatted text (without time stamp). Sinks run on the logging thread, with
// the library's lock released; they must be quick and must not log themselves.
using TarnetSink = std::function<void(int level, const std::string& module, const std::string& text)>;
int tarnetAddSink(TarnetSink sink);
void tarnetRemoveSink(int id);

// "int CHttpClient::LoginPlateAPI(const _LoginParam_&, ...)" -> "CHttpClient::LoginPlateAPI".
std::string tarnetFunctionName(const char* prettyFunction);

// The line prefix every part of the suite uses: "[Class::method line=N] ".
#define TARNET_LOG(level, module, format, ...) \
    tarnetLog((level), (module), "[%s line=%d] " format, tarnetFunctionName(__PRETTY_FUNCTION__).c_str(), \
              __LINE__, ##__VA_ARGS__)
