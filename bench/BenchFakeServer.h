#pragma once

// The platform and its object storage in a bench's child process of their
// own, so that the server's records and TLS work stay out of the measured
// process.

#include "FakeObjectStorage.h"
#include "FakePlatform.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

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

// The parent's side: starts this program again with `arguments` (its own
// "--serve" call) and returns the words of the line the child announced,
// `words` of them; empty when the child did not start or said otherwise.
inline QStringList launchFakePlatform(QProcess &server, const QStringList &arguments, int words)
{
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationFilePath(), arguments);
    if (!server.waitForStarted() || !server.waitForReadyRead(30000)) {
        std::fprintf(stderr, "the platform process did not start\n");
        return {};
    }
    const QStringList ready = QString::fromUtf8(server.readLine()).trimmed().split(QLatin1Char(' '));
    if (ready.size() != words) {
        std::fprintf(stderr, "the platform process announced \"%s\"\n", qPrintable(ready.join(QLatin1Char(' '))));
        return {};
    }
    return ready;
}
