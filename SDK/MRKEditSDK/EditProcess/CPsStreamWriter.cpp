/*
 * Manages the target file's handle, while Write merely checks its arguments and stores nothing.
 */
#include "CPsStreamWriter.h"

CPsStreamWriter::~CPsStreamWriter()
{
    Close();
    m_multiplexer = nullptr;
}

int CPsStreamWriter::Open(const char* path, const void* description)
{
    // A null description returns before Close and keeps an earlier file open; a null path closes
    // it.
    if (description == nullptr)
        return kFailed;
    Close();
    m_multiplexer = nullptr;
    if (path == nullptr)
        return kFailed;
    m_file = std::fopen(path, "wb+");
    // No multiplexer is made here, so nothing can be written into the file.
    return kFailed;
}

int CPsStreamWriter::Write(int kind, const void* frame)
{
    if ((kind != 0 && kind != 1) || frame == nullptr)
        return kFailed;
    return 0;
}

int CPsStreamWriter::Close()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
    return 0;
}
