#pragma once

#include <mutex>
#include <string>
#include <vector>

// Collects the log lines written while it lives; tests assert on them.
class TarnetCapture
{
public:
    struct Line
    {
        int level;
        std::string module;
        std::string text;
    };

    TarnetCapture();
    ~TarnetCapture();
    TarnetCapture(const TarnetCapture&) = delete;
    TarnetCapture& operator=(const TarnetCapture&) = delete;

    std::vector<Line> lines() const;
    // Number of lines whose text contains the fragment.
    int count(const std::string& fragment) const;
    bool contains(const std::string& fragment) const { return count(fragment) > 0; }
    // All texts, one per line, for failure messages.
    std::string joined() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
    int m_sinkId = 0;
};
