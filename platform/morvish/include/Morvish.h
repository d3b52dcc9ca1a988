#pragma once

// Stream analysis: feed the bytes of a stream file (the 40-byte media header
// and transport stream body of docs/stream-format.md) in pieces of any size
// and take them back as packets. A video packet holds one whole frame (all
// its transport packets), so writing packets out keeps frames whole.

#include <cstddef>
#include <cstdint>

using MORVISH_HANDLE = void*;

// Packet types.
enum
{
    MORVISH_PACKET_NONE = 0,      // bytes that are no transport packet
    MORVISH_PACKET_VIDEO = 1,     // a video frame
    MORVISH_PACKET_TABLE = 2,     // program tables, other streams
    MORVISH_PACKET_VIDEO_KEY = 3, // a video key frame
    MORVISH_PACKET_AUDIO = 10,
    MORVISH_PACKET_HEADER = 11    // the file's media header
};

// Errors read with MORVISH_GetLastErrorH.
enum
{
    MORVISH_OK = 0,
    MORVISH_E_PARAM = 1,
    MORVISH_E_MEMORY = 2,
    MORVISH_E_FULL = 3,      // the input buffer cannot take these bytes
    MORVISH_E_NEED_MORE = 9  // no whole packet is waiting: feed more data
};

struct MORVISH_PACKET
{
    std::uint32_t reserved0;
    std::uint32_t timeStamp;  //   4 ms (PTS / 90) of a video or audio packet
    std::uint32_t reserved1[8];
    std::uint32_t frameNo;    //  40 video frames counted from the first fed
    std::uint32_t reserved2[3];
    std::uint32_t type;       //  56 MORVISH_PACKET_*
    std::uint32_t length;     //  60
    const std::uint8_t* data; //  64 valid until the next call on the handle
    std::uint8_t reserved3[48];
};
static_assert(sizeof(MORVISH_PACKET) == 120, "MORVISH_PACKET layout");

// A handle that holds up to `bufferBytes` of unparsed input; null on failure.
MORVISH_HANDLE MORVISH_CreateStreamEx(std::uint32_t bufferBytes, int flags);
// 1; the type chooses nothing here (every packet type comes out).
int MORVISH_SetOutputPacketType(MORVISH_HANDLE handle, int type);
// 1 when the bytes were taken, 0 when refused (see MORVISH_GetLastErrorH).
int MORVISH_InputData(MORVISH_HANDLE handle, const std::uint8_t* data, std::uint32_t length);
// 0 with the next packet; non-zero when there is none (see the last error).
int MORVISH_GetOnePacketEx(MORVISH_HANDLE handle, MORVISH_PACKET* packet);
int MORVISH_GetLastErrorH(MORVISH_HANDLE handle);
int MORVISH_Destroy(MORVISH_HANDLE handle);
