#pragma once

#include "MRKEditSDK.h"
#include "Orvalis.h"

class CSDKHandle;

// The SDK's 500 handle slots. A handle is the address of its slot in the
// media table; slot i of the drawing table belongs to the same handle. Each
// slot has its own media lock and drawing lock, made when the library loads
// and kept for its life. The locks are re-entrant: a callback raised inside
// a call may call the SDK again on the same handle.
class CHandleTable
{
public:
    static constexpr int kSlotCount = 500;

    struct Slot
    {
        CSDKHandle* object = nullptr;
        QZV_MUTEX lock;
    };

    static CHandleTable& Instance();

    CHandleTable();
    ~CHandleTable();
    CHandleTable(const CHandleTable&) = delete;
    CHandleTable& operator=(const CHandleTable&) = delete;

    // The slot index of a handle, or -1 for anything but a slot's address.
    int SlotOf(MRK_HANDLE handle) const;
    MRK_HANDLE Create(const char* workFolder, int reserved);
    MRK_ERROR Destroy(MRK_HANDLE handle);

    // Runs `call` on the handle's object under the family's locks; a handle
    // that is no live slot gives MRK_ERR_HANDLE.
    template <typename Call>
    MRK_ERROR WithMedia(MRK_HANDLE handle, Call call);
    template <typename Call>
    MRK_ERROR WithDraw(MRK_HANDLE handle, Call call);
    // The drawing lock, then the media lock.
    template <typename Call>
    MRK_ERROR WithPaint(MRK_HANDLE handle, Call call);

private:
    class Held
    {
    public:
        explicit Held(QZV_MUTEX& lock) : m_lock(lock) { QZV_EnterMutex(&m_lock); }
        ~Held() { QZV_LeaveMutex(&m_lock); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

    private:
        QZV_MUTEX& m_lock;
    };

    Slot m_mediaSlots[kSlotCount];
    Slot m_drawSlots[kSlotCount];
};

template <typename Call>
MRK_ERROR CHandleTable::WithMedia(MRK_HANDLE handle, Call call)
{
    const int index = SlotOf(handle);
    if (index < 0)
        return MRK_ERR_HANDLE;
    Held held(m_mediaSlots[index].lock);
    CSDKHandle* object = m_mediaSlots[index].object;
    return object ? call(*object) : MRK_ERR_HANDLE;
}

template <typename Call>
MRK_ERROR CHandleTable::WithDraw(MRK_HANDLE handle, Call call)
{
    const int index = SlotOf(handle);
    if (index < 0)
        return MRK_ERR_HANDLE;
    Held held(m_drawSlots[index].lock);
    CSDKHandle* object = m_mediaSlots[index].object;
    return object ? call(*object) : MRK_ERR_HANDLE;
}

template <typename Call>
MRK_ERROR CHandleTable::WithPaint(MRK_HANDLE handle, Call call)
{
    const int index = SlotOf(handle);
    if (index < 0)
        return MRK_ERR_HANDLE;
    Held drawing(m_drawSlots[index].lock);
    Held media(m_mediaSlots[index].lock);
    CSDKHandle* object = m_mediaSlots[index].object;
    return object ? call(*object) : MRK_ERR_HANDLE;
}
