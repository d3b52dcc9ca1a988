/*
 * Puts a handle-based interface over TsPacketParser. Each handle owns one parser and its last
 * error. Callers feed bytes, take packets until the call returns non-zero, then feed again.
 */
#include "Morvish.h"

#include "TsPacketParser.h"

#include <new>

namespace {

struct Stream
{
    explicit Stream(std::uint32_t capacity) : parser(capacity) {}
    TsPacketParser parser;
    int error = MORVISH_OK;
};

Stream* Of(MORVISH_HANDLE handle)
{
    return static_cast<Stream*>(handle);
}

} // namespace

MORVISH_HANDLE MORVISH_CreateStreamEx(std::uint32_t bufferBytes, int)
{
    if (bufferBytes == 0)
        return nullptr;
    return new (std::nothrow) Stream(bufferBytes);
}

int MORVISH_SetOutputPacketType(MORVISH_HANDLE handle, int)
{
    return handle ? 1 : 0;
}

int MORVISH_InputData(MORVISH_HANDLE handle, const std::uint8_t* data, std::uint32_t length)
{
    Stream* stream = Of(handle);
    if (!stream)
        return 0;
    // Null data with length 0 passes this check and reaches the parser.
    if (!data && length > 0) {
        stream->error = MORVISH_E_PARAM;
        return 0;
    }
    if (!stream->parser.Input(data, length)) {
        stream->error = MORVISH_E_FULL;
        return 0;
    }
    stream->error = MORVISH_OK;
    return 1;
}

int MORVISH_GetOnePacketEx(MORVISH_HANDLE handle, MORVISH_PACKET* packet)
{
    Stream* stream = Of(handle);
    if (!stream)
        return 1;
    if (!packet) {
        stream->error = MORVISH_E_PARAM;
        return 1;
    }
    if (!stream->parser.Next(packet)) {
        // The normal end of a read loop; 0 means success here but refusal in MORVISH_InputData.
        stream->error = MORVISH_E_NEED_MORE;
        return 1;
    }
    stream->error = MORVISH_OK;
    return 0;
}

int MORVISH_GetLastErrorH(MORVISH_HANDLE handle)
{
    Stream* stream = Of(handle);
    // A null handle has no Stream to keep an error in, so the answer is fixed.
    return stream ? stream->error : MORVISH_E_PARAM;
}

int MORVISH_Destroy(MORVISH_HANDLE handle)
{
    // A null handle is allowed, as delete ignores null.
    delete Of(handle);
    return 0;
}
