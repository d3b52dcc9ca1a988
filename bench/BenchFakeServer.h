#pragma once

// The platform and its object storage in a bench's child process of their
// own, so that the server's records and TLS work stay out of the measured
// process.

#include "FakeObjectStorage.h"
#include "FakePlatform.h"

#include <cstdio>
#include <functional>
#include <string>

// Starts both on loopback (the storage counts the bytes it is sent: the
// disk is not what is measured), writes the client's configuration into
// `programFolder`, prints the line `announce` makes of the started platform
// (the data sets it added, a token) and serves until the parent closes this
// process's input.
inline int serveFakePlatform(const std::string &programFolder, const std::function<std::string(FakePlatform &)> &announce)
{
    FakePlatform fake;
    std::string error;
    if (!fake.start(&error)) {
        std::fprintf(stderr, "fake platform: %s\n", error.c_str());
        return 1;
    }
    FakeObjectStorage::Options storageOptions;
    storageOptions.keepFiles = false;
    FakeObjectStorage storage(fake, storageOptions);
    if (!storage.start(&error)) {
        std::fprintf(stderr, "storage: %s\n", error.c_str());
        return 1;
    }
    fake.writeClientConfig(programFolder);
    std::printf("%s\n", announce(fake).c_str());
    std::fflush(stdout);
    char buffer[16];
    while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
    }
    storage.stop();
    fake.stop();
    return 0;
}
