#pragma once

// Small builders for the WAV tests: little-endian fields, PCM whose bytes
// differ from their neighbours (so an offset by one byte shows), and files
// in a temporary folder.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

inline std::string Le32(std::uint32_t v)
{
    return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

inline std::string Le16(std::uint16_t v)
{
    return std::string{char(v), char(v >> 8)};
}

inline std::string Pcm(std::size_t size)
{
    std::string pcm(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        pcm[i] = char((i * 7 + i / 251) & 0xFF);
    return pcm;
}

inline std::string Chunk(const std::string& id, const std::string& body, std::uint32_t claimed = 0xFFFFFFFFu)
{
    return id + Le32(claimed == 0xFFFFFFFFu ? std::uint32_t(body.size()) : claimed) + body;
}

// A PCM "fmt " body of `size` bytes (16 or more keeps the extra bytes zero).
inline std::string FormatBody(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::size_t size = 16)
{
    std::string body = Le16(1) + Le16(channels) + Le32(rate) + Le32(channels * rate * bits / 8)
        + Le16(std::uint16_t(channels * bits / 8)) + Le16(bits);
    body.resize(size, '\0');
    return body;
}

inline std::string Riff(const std::string& chunks, const char* form = "WAVE")
{
    return "RIFF" + Le32(std::uint32_t(chunks.size() + 4)) + form + chunks;
}

// A PCM WAV file; a LIST chunk before "fmt " when listFirst.
inline std::string Wave(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const std::string& pcm,
                        std::size_t formatSize = 16, bool listFirst = false)
{
    std::string chunks = Chunk("fmt ", FormatBody(channels, rate, bits, formatSize));
    if (listFirst)
        chunks = Chunk("LIST", std::string(26, 'i')) + chunks;
    return Riff(chunks + Chunk("data", pcm));
}

class WaveTestFolder
{
public:
    std::string Write(const char* name, const std::string& bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes.data(), qint64(bytes.size()));
        return path.toStdString();
    }

    static std::string Read(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
    }

    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files); }

    QTemporaryDir dir;
};

// Polls a job's GetPercent until it reaches 1 or answers an error (at most
// 20 s); answers the last answer and leaves the last progress in `percent`.
template <class Job>
int WaitForJobEnd(Job& job, float& percent)
{
    percent = 0.0f;
    int answer = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((answer = job.GetPercent(&percent)) == 0 && percent < 1.0f && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return answer;
}
