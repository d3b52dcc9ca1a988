#pragma once

#include <cstdint>

// A file opened through the media helper library, with the size it had when
// it was opened. Every operation answers 0 on success.
class CEditFile
{
public:
    enum Mode
    {
        kRead = 1,  // an existing file, for reading
        kCreate = 2 // a new or emptied file, for writing
    };

    CEditFile() = default;
    ~CEditFile();
    CEditFile(const CEditFile&) = delete;
    CEditFile& operator=(const CEditFile&) = delete;

    // 1 for a null path, 2 when the path cannot be kept, -1 when the file
    // does not open.
    int Open(const char* path, int mode);
    // The size taken now; 0xFFFFFFFF when nothing is open or the file is
    // empty (callers treat both as "no usable size").
    std::uint64_t GetSize() const;
    // 1 for a null buffer or output, -1 without a file or when nothing moved.
    int Read(void* buffer, std::uint32_t count, std::uint32_t* done);
    int Write(const void* buffer, std::uint32_t count, std::uint32_t* done);
    // Origin 0 from the beginning, 1 from the current position; -1 on failure.
    int Seek(std::int64_t offset, int origin);
    int Close();

    bool IsOpen() const { return m_file != nullptr; }
    const char* Path() const { return m_path; }

private:
    char* m_path = nullptr;
    void* m_file = nullptr;
    std::uint64_t m_size = 0;
};
