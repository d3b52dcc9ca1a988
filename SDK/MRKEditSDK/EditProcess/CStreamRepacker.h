#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

struct MRK_EDIT_PARAM;

// Writes a stream file through the repackaging library: from a source file
// at once, or from pieces pushed one after the other.
class CStreamRepacker
{
public:
    static constexpr int kStartFailed = int(0x80000010u);

    CStreamRepacker() = default;
    ~CStreamRepacker();

    // With a source: converts it to the end and answers. Without: leaves the
    // job open for Input.
    int Start(int videoCodec, const char* sourcePath, const char* targetPath, const MRK_EDIT_PARAM& param,
              int systemFormat);
    // A length of -1 without data ends the input: the target is finished.
    void Input(const unsigned char* data, int length, float progress);
    float Progress() const { return m_progress; }
    // Pushes a whole file; 0, or a code (0x80000009 when only the header
    // came out).
    int RepackFile(int videoCodec, const char* sourcePath, const char* targetPath, const MRK_EDIT_PARAM& param,
                   int systemFormat);
    void Close();

private:
    std::uint64_t m_handle = 0;
    std::atomic<float> m_progress{0.0f};
    std::unique_ptr<unsigned char[]> m_buffer;
};
