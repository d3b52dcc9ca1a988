/*
 * Appends the bytes to a file in binary mode and flushes after each write, so a reader sees them
 * without waiting for Close.
 */
#include "FileOutput.h"

bool FileOutput::Open(const SONAVIK_WAVEFORMAT&)
{
    Close();
    m_file = std::fopen(m_path.c_str(), "ab");
    return m_file != nullptr;
}

bool FileOutput::Write(const void* data, std::size_t length)
{
    if (!m_file || std::fwrite(data, 1, length, m_file) != length)
        return false;
    return std::fflush(m_file) == 0;
}

void FileOutput::Close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}
