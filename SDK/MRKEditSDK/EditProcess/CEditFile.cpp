/*
 * Wraps one file handle of the helper library together with a private copy of its path. Open
 * replaces whatever was open, and Close can be repeated because it resets every field.
 */
#include "CEditFile.h"

#include "Orvalis.h"

#include <cstdlib>
#include <cstring>

CEditFile::~CEditFile()
{
    Close();
}

int CEditFile::Open(const char* path, int mode)
{
    // Checked before Close, so a null path leaves the current file open.
    if (path == nullptr)
        return 1;
    Close();
    m_path = strdup(path);
    if (m_path == nullptr)
        return 2;
    // On failure the path copy stays until the next Open or Close, so Path can be non-null while
    // IsOpen is false.
    m_file = QZV_OpenFile(path, mode);
    if (m_file == nullptr)
        return -1;
    std::int64_t size = 0;
    if (QZV_GetFileSize(m_file, &size) == 0 && size > 0)
        m_size = static_cast<std::uint64_t>(size);
    return 0;
}

std::uint64_t CEditFile::GetSize() const
{
    if (m_file == nullptr)
        return 0xFFFFFFFFull;
    std::int64_t size = 0;
    if (QZV_GetFileSize(m_file, &size) != 0 || size <= 0)
        return 0xFFFFFFFFull;
    return static_cast<std::uint64_t>(size);
}

int CEditFile::Read(void* buffer, std::uint32_t count, std::uint32_t* done)
{
    if (buffer == nullptr || done == nullptr)
        return 1;
    *done = 0;
    if (m_file == nullptr)
        return -1;
    // Zero bytes count as failure, so the end of the file also answers -1 and ends a read loop.
    if (QZV_ReadFile(m_file, buffer, count, done) != 0 || *done == 0)
        return -1;
    return 0;
}

int CEditFile::Write(const void* buffer, std::uint32_t count, std::uint32_t* done)
{
    if (buffer == nullptr || done == nullptr)
        return 1;
    *done = 0;
    if (m_file == nullptr)
        return -1;
    if (QZV_WriteFile(m_file, buffer, count, done) != 0 || *done == 0)
        return -1;
    return 0;
}

int CEditFile::Seek(std::int64_t offset, int origin)
{
    if (m_file == nullptr)
        return -1;
    return QZV_Seek(m_file, offset, origin) == 0 ? 0 : -1;
}

int CEditFile::Close()
{
    if (m_file != nullptr)
        QZV_CloseFile(m_file);
    m_file = nullptr;
    std::free(m_path);
    m_path = nullptr;
    m_size = 0;
    return 0;
}
