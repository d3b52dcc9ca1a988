#pragma once

// Opens a module that lies in the same folder as the shared library holding
// `anchor` (any function of that library). The stand-ins over FFmpeg keep
// their engines in such modules so that FFmpeg's many shared libraries are
// loaded only by the programs that use them, on first use.

#include <dlfcn.h>

#include <cstdio>
#include <string>

inline void* openModuleBeside(const void* anchor, const char* fileName)
{
    std::string path = fileName;
    Dl_info info;
    if (dladdr(anchor, &info) != 0 && info.dli_fname) {
        const std::string self(info.dli_fname);
        const std::size_t slash = self.rfind('/');
        if (slash != std::string::npos)
            path = self.substr(0, slash + 1) + fileName;
    }
    void* const opened = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!opened)
        std::fprintf(stderr, "%s cannot be loaded: %s\n", path.c_str(), dlerror());
    return opened;
}
