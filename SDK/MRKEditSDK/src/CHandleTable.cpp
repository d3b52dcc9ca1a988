/*
 * Gives out, resolves and takes back the library's handles. Create fills the first empty media
 * slot and returns that slot's address; SlotOf turns such an address back into an index without
 * reading through it; Destroy empties the slot, which may then be given out again. The object
 * pointer is kept in the media table, while the drawing table serves for its locks.
 */
#include "CHandleTable.h"

#include "CSDKHandle.h"

#include <cstdint>
#include <new>

CHandleTable& CHandleTable::Instance()
{
    static CHandleTable table;
    return table;
}

CHandleTable::CHandleTable()
{
    for (Slot& slot : m_mediaSlots)
        QZV_InitializeMutex(&slot.lock);
    for (Slot& slot : m_drawSlots)
        QZV_InitializeMutex(&slot.lock);
}

CHandleTable::~CHandleTable()
{
    // Handles the caller did not destroy are left as they are.
    for (int i = kSlotCount - 1; i >= 0; --i) {
        m_drawSlots[i].object = nullptr;
        QZV_DeleteMutex(&m_drawSlots[i].lock);
    }
    for (int i = kSlotCount - 1; i >= 0; --i) {
        m_mediaSlots[i].object = nullptr;
        QZV_DeleteMutex(&m_mediaSlots[i].lock);
    }
}

int CHandleTable::SlotOf(MRK_HANDLE handle) const
{
    if (!handle)
        return -1;
    // Compared as integers, because ordering pointers that may not belong to the same array has no
    // defined result.
    const std::uintptr_t value = reinterpret_cast<std::uintptr_t>(handle);
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(&m_mediaSlots[0]);
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(&m_mediaSlots[kSlotCount - 1]);
    if (value < first || value > last)
        return -1;
    const std::uintptr_t index = (value - first) / sizeof(Slot);
    if (index >= std::uintptr_t(kSlotCount))
        return -1;
    // An address inside a slot is rounded down by the division above; only the exact start of a
    // slot passes.
    if (value != reinterpret_cast<std::uintptr_t>(&m_mediaSlots[index]))
        return -1;
    return int(index);
}

MRK_HANDLE CHandleTable::Create(const char* workFolder, int reserved)
{
    for (int i = 0; i < kSlotCount; ++i) {
        Slot& slot = m_mediaSlots[i];
        // This look without the lock skips used slots without waiting for calls running on them.
        // The test under the lock then catches a slot filled in between.
        if (__atomic_load_n(&slot.object, __ATOMIC_ACQUIRE))
            continue;
        Held held(slot.lock);
        if (slot.object)
            continue;
        CSDKHandle* object = new (std::nothrow) CSDKHandle;
        if (!object)
            return nullptr;
        // A failed set-up ends the search with null; no further slot is tried.
        if (object->Setup(i, reserved, workFolder) != 0) {
            delete object;
            return nullptr;
        }
        __atomic_store_n(&slot.object, object, __ATOMIC_RELEASE);
        return &slot;
    }
    return nullptr;
}

MRK_ERROR CHandleTable::Destroy(MRK_HANDLE handle)
{
    const int index = SlotOf(handle);
    if (index < 0)
        return MRK_ERR_HANDLE;
    Slot& slot = m_mediaSlots[index];
    Held held(slot.lock);
    CSDKHandle* object = slot.object;
    if (!object)
        return MRK_ERR_HANDLE;
    // Emptied before the delete, so a re-entrant call on this handle during the delete finds no
    // object.
    __atomic_store_n(&slot.object, static_cast<CSDKHandle*>(nullptr), __ATOMIC_RELEASE);
    delete object;
    return 0;
}
