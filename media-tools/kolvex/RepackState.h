#pragma once

#include <cstdint>
#include <cstdio>

// Bookkeeping of one Kolvex run, handed to OnDetailData as user data. The
// callback runs on the repackaging thread while the main thread only polls
// the progress; the main thread reads these fields after the job reported
// 100 percent and closes the files after the job was stopped and released.
struct RepackState
{
    std::FILE *output = nullptr;          // every packet is appended here
    std::FILE *index = nullptr;           // "-index.txt" in modes 3 and 5
    std::FILE *totals = nullptr;          // opened only to write the totals line
    uint32_t byteCount = 0;               // bytes delivered so far, modulo 2^32
    uint32_t lastFrameNumber = 0xFFFFFFFFu;
    uint32_t firstTimeStamp = 0xFFFFFFFFu;
    uint32_t timeOffset = 0;              // ms since the first tracked packet
    uint32_t streamValues[3] = {0, 0, 0}; // width, height, frame rate
    int mode = 0;
    bool writeFailed = false;             // a packet or index line was not stored whole
};

// Modes 3 and 5 keep the bookkeeping and write the side files.
inline bool kolvexTracksPackets(int mode)
{
    return mode == 3 || mode == 5;
}
