#pragma once

// The library's own definition of a function that a sanitizer support file
// (QtThreadSanitizerSupport.cpp, FFmpegThreadSanitizerSupport.cpp) puts in
// front of it: the next one in the dynamic linker's search. A function that
// is missing stops the program, naming the support file that asked.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

template <typename Function>
void lookUpNext(Function& function, const char* name, const char* support)
{
    static_assert(sizeof(Function) == sizeof(void*), "a plain function pointer");
    void* address = ::dlsym(RTLD_NEXT, name);
    if (!address) {
        std::fprintf(stderr, "%s: %s not found in the libraries\n", support, name);
        std::abort();
    }
    __builtin_memcpy(&function, &address, sizeof function);
}
