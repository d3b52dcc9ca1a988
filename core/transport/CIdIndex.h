#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A flat hash table from record id to record, built in one pass: open
// addressing with linear probing in one array, so a lookup touches one or two
// cache lines and a rebuild allocates nothing once the array has grown. The
// first record added under an id is the one kept. Not thread-safe: its owner
// locks.
template <typename Record>
class CIdIndex
{
public:
    void clear(std::size_t expected)
    {
        std::size_t capacity = 16;
        while (capacity < expected * 2)
            capacity *= 2;
        if (m_slots.size() != capacity)
            m_slots.assign(capacity, Slot{});
        else
            std::fill(m_slots.begin(), m_slots.end(), Slot{});
        m_shift = 64;
        for (std::size_t size = capacity; size > 1; size /= 2)
            --m_shift;
    }

    // Keeps the record already indexed under that id, if any.
    void addFirst(int id, Record* record)
    {
        for (std::size_t i = slotOf(id);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot& slot = m_slots[i];
            if (!slot.record) {
                slot.id = id;
                slot.record = record;
                return;
            }
            if (slot.id == id)
                return;
        }
    }

    Record* find(int id) const
    {
        if (m_slots.empty())
            return nullptr;
        for (std::size_t i = slotOf(id);; i = (i + 1) & (m_slots.size() - 1)) {
            const Slot& slot = m_slots[i];
            if (!slot.record)
                return nullptr;
            if (slot.id == id)
                return slot.record;
        }
    }

private:
    struct Slot
    {
        int id = 0;
        Record* record = nullptr;
    };

    // Fibonacci hashing: the top bits of the id times 2^64 / phi.
    std::size_t slotOf(int id) const
    {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(id))
                                         * 0x9E3779B97F4A7C15ull)
                                        >> m_shift);
    }

    std::vector<Slot> m_slots;  // a power of two long, at most half full
    int m_shift = 60;
};
