#pragma once

#include "SonavikOutput.h"

#include <cstdio>
#include <string>

// Appends every byte written to a file, at once, so tests can compare it
// with the sound they played. Opening again appends: a device that is
// reopened (another channel count) continues the same file.
class FileOutput : public SonavikOutput
{
public:
    explicit FileOutput(std::string path) : m_path(std::move(path)) {}
    ~FileOutput() override { Close(); }
    bool Open(const SONAVIK_WAVEFORMAT& format) override;
    bool Write(const void* data, std::size_t length) override;
    void Pause() override {}
    void Resume() override {}
    void Close() override;

private:
    std::string m_path;
    std::FILE* m_file = nullptr;
};
