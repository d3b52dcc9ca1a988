/*
 * Maps the SONAVIK calls onto SonavikPlayer objects through a table keyed by integer handles. A
 * call finds its player under the table lock and uses it after letting that lock go, so a write
 * that blocks on one handle does not hold up the others. A handle is created, opened, started and
 * then fed; stopping keeps it, releasing removes it.
 */
#include "Sonavik.h"

#include "SonavikPlayer.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

// The one device this library plays on: ALSA's default, or the output that
// SONAVIK_OUTPUT names.
constexpr const char* kDeviceName = "default";

struct HandleTable
{
    std::mutex lock;
    std::map<int, std::shared_ptr<SonavikPlayer>> players;
    // Counts up without reusing released numbers, so a stale handle finds no player instead of
    // somebody else's.
    int next = 1;
};

HandleTable& Table()
{
    // Built on first use, which C++ makes thread-safe, so no start-up order matters.
    static HandleTable table;
    return table;
}

// The player stays alive while a call uses it, even if another thread
// releases the handle meanwhile.
std::shared_ptr<SonavikPlayer> Find(int handle)
{
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.lock);
    const auto found = table.players.find(handle);
    return found == table.players.end() ? nullptr : found->second;
}

} // namespace

int SONAVIK_GetPlayDeviceNum(int* count)
{
    if (!count)
        return 0;
    *count = 1;
    return 1;
}

int SONAVIK_GetOnePlayDeviceName(int index, char* name)
{
    if (index != 0 || !name)
        return 0;
    // strncpy fills the rest with zeros, so all 512 bytes are written however short the name is; a
    // smaller buffer would overflow.
    std::strncpy(name, kDeviceName, SONAVIK_DEVICE_NAME_BYTES - 1);
    name[SONAVIK_DEVICE_NAME_BYTES - 1] = '\0';
    return 1;
}

int SONAVIK_CreatePlayHandle(int* handle, const char* deviceName)
{
    if (!handle || !deviceName || std::strcmp(deviceName, kDeviceName) != 0)
        return 0;
    HandleTable& table = Table();
    std::lock_guard<std::mutex> lock(table.lock);
    const int id = table.next++;
    table.players[id] = std::make_shared<SonavikPlayer>();
    *handle = id;
    return 1;
}

int SONAVIK_OpenStreamEx(int handle, const SONAVIK_WAVEFORMAT* format)
{
    const auto player = Find(handle);
    return player && format && player->OpenStream(*format) ? 1 : 0;
}

int SONAVIK_StartPlay(int handle)
{
    const auto player = Find(handle);
    return player && player->Start() ? 1 : 0;
}

int SONAVIK_InputStreamData(int handle, const void* data, int length)
{
    const auto player = Find(handle);
    return player && player->Input(data, length) ? 1 : 0;
}

int SONAVIK_GetLastError(int handle)
{
    const auto player = Find(handle);
    return player ? player->LastError() : SONAVIK_BAD_HANDLE;
}

int SONAVIK_SetPlayStatus(int handle, int playing)
{
    const auto player = Find(handle);
    return player && player->SetPlaying(playing != 0) ? 1 : 0;
}

int SONAVIK_SetVolume(int handle, float volume)
{
    const auto player = Find(handle);
    return player && player->SetVolume(volume) ? 1 : 0;
}

int SONAVIK_StopPlay(int handle)
{
    const auto player = Find(handle);
    if (!player)
        return 0;
    // The handle stays in the table and can be opened again with SONAVIK_OpenStreamEx.
    player->Stop();
    return 1;
}

int SONAVIK_ReleasePlayHandle(int handle)
{
    // Declared outside the locked block so that the player's destructor, which closes the output,
    // runs after the table lock is released. If another thread is still inside a call on this
    // player, it is destroyed when that call ends instead.
    std::shared_ptr<SonavikPlayer> released;
    {
        HandleTable& table = Table();
        std::lock_guard<std::mutex> lock(table.lock);
        const auto found = table.players.find(handle);
        if (found == table.players.end())
            return 0;
        released = std::move(found->second);
        table.players.erase(found);
    }
    return 1;
}
