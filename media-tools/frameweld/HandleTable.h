#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>

class PictureConverter;

// The fixed table of 4,096 handles. A handle is the address of its slot;
// each slot has its own lock, held for the whole of a call on that handle.
class HandleTable
{
public:
    static constexpr std::size_t kSlots = 4096;

    struct Slot
    {
        std::mutex lock;
        std::atomic<PictureConverter *> converter{nullptr};
    };

    static HandleTable &instance();
    HandleTable(const HandleTable &) = delete;
    HandleTable &operator=(const HandleTable &) = delete;

    // The slot of a handle value, or null when the value is not exactly the
    // start of a slot of this table.
    Slot *slotOf(const void *handle);
    Slot &slot(std::size_t index) { return m_slots[index]; }

private:
    HandleTable() = default;
    ~HandleTable();
    Slot m_slots[kSlots];
};
