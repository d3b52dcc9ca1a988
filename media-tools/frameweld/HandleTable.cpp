/*
 * Keeps the slots for the life of the process and turns a caller's handle back into its slot
 * without dereferencing it.
 */
#include "HandleTable.h"

#include "PictureConverter.h"

#include <cstdint>

HandleTable &HandleTable::instance()
{
    static HandleTable table;
    return table;
}

HandleTable::~HandleTable()
{
    // Handles a caller never destroyed go with the library.
    for (Slot &slot : m_slots)
        delete slot.converter.exchange(nullptr);
}

HandleTable::Slot *HandleTable::slotOf(const void *handle)
{
    // Compared as integers, because ordering pointers into unrelated objects is unspecified; the
    // remainder refuses addresses inside a slot.
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    const auto start = reinterpret_cast<std::uintptr_t>(&m_slots[0]);
    const auto end = reinterpret_cast<std::uintptr_t>(&m_slots[kSlots]);
    if (value < start || value >= end || (value - start) % sizeof(Slot) != 0)
        return nullptr;
    return &m_slots[(value - start) / sizeof(Slot)];
}
