#pragma once

// Sound output: play handles that take PCM pieces and play them in order.
// Every call answers 1 on success and 0 on failure; SONAVIK_GetLastError then
// tells why. A write blocks until the output has room for it, so whoever
// feeds a handle is paced by the sound itself.

#include <cstdint>

constexpr int SONAVIK_DEVICE_NAME_BYTES = 512;

// The PCM format of a stream: interleaved samples of 8 (unsigned) or 16
// (signed little-endian) bits.
struct SONAVIK_WAVEFORMAT
{
    std::uint16_t channels;
    std::uint16_t bitsPerSample;
    std::uint32_t sampleRate;
    std::uint32_t byteRate;
    std::uint32_t reserved;
};
static_assert(sizeof(SONAVIK_WAVEFORMAT) == 16, "SONAVIK_WAVEFORMAT layout");

enum SonavikError
{
    SONAVIK_OK = 0,
    SONAVIK_BAD_HANDLE = 1,
    SONAVIK_BAD_ARGUMENT = 2,
    SONAVIK_BAD_FORMAT = 3,
    SONAVIK_NOT_OPEN = 4,
    SONAVIK_OUTPUT_FAILED = 5,
    SONAVIK_NO_DEVICE = 6
};

int SONAVIK_GetPlayDeviceNum(int* count);
// `name` holds SONAVIK_DEVICE_NAME_BYTES bytes.
int SONAVIK_GetOnePlayDeviceName(int index, char* name);
int SONAVIK_CreatePlayHandle(int* handle, const char* deviceName);
int SONAVIK_OpenStreamEx(int handle, const SONAVIK_WAVEFORMAT* format);
int SONAVIK_StartPlay(int handle);
int SONAVIK_InputStreamData(int handle, const void* data, int length);
// The reason of the handle's last failure (SonavikError); a bad handle
// answers SONAVIK_BAD_HANDLE.
int SONAVIK_GetLastError(int handle);
// 1 plays, 0 pauses (what is queued stays queued).
int SONAVIK_SetPlayStatus(int handle, int playing);
// 0.0 silent to 1.0 as recorded.
int SONAVIK_SetVolume(int handle, float volume);
int SONAVIK_StopPlay(int handle);
int SONAVIK_ReleasePlayHandle(int handle);
