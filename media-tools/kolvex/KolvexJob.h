#pragma once

#include "RepackState.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Opens path for the repackaged stream ("wb+"), written through a buffer of
// bufferBytes that is kept in buffer: the caller holds it until the file is
// closed. Null when the file cannot be opened.
std::FILE *openStreamOutput(const std::string &path, std::unique_ptr<char[]> &buffer, std::size_t bufferBytes);

// One run of the Kolvex tool: repackages and encrypts the source into the
// destination and, in modes 3 and 5, writes the index, totals and picture
// side files beside it. A run that fails removes what it wrote, because the
// callers take an existing output for a finished one.
class KolvexJob
{
public:
    struct Options
    {
        // How often the progress is asked: the run ends at most this much
        // after the repackaging did. A clip of tens of MB repackages in a few
        // hundred ms, so a longer wait would show in every run; a poll costs
        // next to nothing.
        std::chrono::milliseconds pollInterval{2};
        std::chrono::milliseconds stallLimit{30000};
    };

    KolvexJob();
    explicit KolvexJob(Options options);
    ~KolvexJob();
    KolvexJob(const KolvexJob &) = delete;
    KolvexJob &operator=(const KolvexJob &) = delete;

    // args: the five arguments after the program name (mode, key, target
    // type, source, destination). Returns the process exit code, which is 0
    // in every case: the callers judge the run by its files.
    int run(const std::vector<std::string> &args);

private:
    bool repackage(const std::string &key, int targetType, const std::string &source);
    bool waitForCompletion();
    void writeTotals();
    void closeFiles();
    void removeOutputs();

    Options m_options;
    RepackState m_state;
    uint64_t m_handle = 0;
    std::string m_destination;
    std::unique_ptr<char[]> m_outputBuffer;  // outlives m_state.output
};
