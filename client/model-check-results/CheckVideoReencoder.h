#pragma once

// Re-encoding of a video that the user adds on the video check result page,
// for its cover picture and frame rate: the stream tool Kolvex repackages
// and enciphers it into a fixed output file below the program folder and
// writes, beside it, a JPEG of the first frame ("-jpeg.jpeg") and a line of
// totals whose sixth number is the frame rate ("-total.txt").
//
// Runs on any thread; the output files have fixed names, so runs must not
// overlap.

#include <QString>

#include <atomic>
#include <string>

struct CheckVideoEncoding
{
    static constexpr int kAttempts = 3;
    static constexpr int kDefaultFrameRate = 25;  // when the tool reports none
    static constexpr int kDefaultTimeoutMs = 120000;

    QString programFolder;   // ends with "/"
    QString kolvexProgram;   // "<program folder>Kolvex/Kolvex" unless a caller sets another
    std::string key;         // 16 characters
    int timeoutMs = kDefaultTimeoutMs;  // per run; a run still going then is killed

    // The tool and key of the program folder the core uses.
    static CheckVideoEncoding fromConfiguration();
    QString outputPath() const;
};

namespace CheckVideoReencoder {

// Runs the tool on source (at most three times, until its output exists),
// copies its cover picture to cover (a file there is removed first, so a
// failed run leaves no cover at all) and sets
// *frameRate: 25 unless the totals give a sixth number. True when the cover
// was copied. A set stop flag kills a running attempt and makes no further
// one.
bool getVideoPrama(const CheckVideoEncoding &settings, const std::string &source, const std::string &cover,
                   int *frameRate, const std::atomic<bool> *stop = nullptr);

// The frame rate of a totals text: the sixth number when there is one, else 25.
int frameRateOfTotals(const std::string &totals);

// The text in the local code page, for log lines; UTF-8 here, so unchanged.
std::string toLocalEncoding(std::string text);

} // namespace CheckVideoReencoder
