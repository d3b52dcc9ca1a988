#pragma once

#include "Morvish.h"

#include <cstdint>
#include <deque>
#include <vector>

// Splits a transport stream into packets: one video frame (from one payload
// start of the video stream to the next), one audio transport packet, or one
// other transport packet. The video stream is found through PAT and PMT.
class TsPacketParser
{
public:
    explicit TsPacketParser(std::size_t capacity) : m_capacity(capacity) {}

    // False when the unparsed bytes would exceed the capacity.
    bool Input(const std::uint8_t* data, std::size_t length);
    // False when no whole packet is waiting.
    bool Next(MORVISH_PACKET* packet);

private:
    struct Out
    {
        std::vector<std::uint8_t> bytes;
        std::uint32_t type = MORVISH_PACKET_NONE;
        std::uint32_t timeStamp = 0;
        std::uint32_t frameNo = 0;
    };

    void Parse();
    void TakeTsPacket(const std::uint8_t* ts);
    void ReadPat(const std::uint8_t* payload, std::size_t length);
    void ReadPmt(const std::uint8_t* payload, std::size_t length);
    void FinishFrame();

    std::size_t m_capacity;
    std::vector<std::uint8_t> m_input;
    bool m_headerChecked = false;
    int m_pmtPid = -1;
    int m_videoPid = -1;
    // Up to eight audio streams are told apart; more play as tables.
    int m_audioPids[8] = {};
    int m_audioCount = 0;
    bool IsAudioPid(int pid) const;
    void AddAudioPid(int pid);
    Out m_frame;
    bool m_inFrame = false;
    std::uint32_t m_frames = 0;
    std::deque<Out> m_ready;
    Out m_current;
};
