/*
 * Keeps log lines in memory through a sink registered for the object's lifetime; logging threads
 * append while readers copy or search, all under m_mutex.
 */
#include "TarnetCapture.h"

#include "Tarnet.h"

TarnetCapture::TarnetCapture()
{
    m_sinkId = tarnetAddSink([this](int level, const std::string& module, const std::string& text) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.push_back(Line{level, module, text});
    });
}

TarnetCapture::~TarnetCapture()
{
    // Waits for a sink call in progress, so none still uses m_lines or m_mutex when they are
    // destroyed.
    tarnetRemoveSink(m_sinkId);
}

std::vector<TarnetCapture::Line> TarnetCapture::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

int TarnetCapture::count(const std::string& fragment) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int found = 0;
    for (const Line& line : m_lines) {
        // A line counts once however often it holds the fragment; an empty fragment matches every
        // line.
        if (line.text.find(fragment) != std::string::npos)
            ++found;
    }
    return found;
}

std::string TarnetCapture::joined() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string all;
    for (const Line& line : m_lines) {
        all += line.text;
        all += '\n';
    }
    return all;
}

void TarnetCapture::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}
