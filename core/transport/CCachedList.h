#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

// One type's list of cached platform records (models or data sets), in list
// order, with an index from record id to the position of the first record
// that carries it. The index is rebuilt on the first lookup after the list
// changed shape, so field changes and lookups stay O(1) however long the list
// is, while the list keeps the order and the "first match" rule of a plain
// vector. Not thread-safe: its owner locks.
template <typename Record, int Record::*IdField>
class CCachedList
{
public:
    const std::vector<Record>& items() const { return m_items; }

    // Any change of order, insertion or removal goes through here.
    std::vector<Record>& mutableItems()
    {
        shapeChanged();
        return m_items;
    }

    // Field changes that keep every record's id and place.
    std::vector<Record>& mutableItemsKeepingIndex() { return m_items; }

    void assign(std::vector<Record> items)
    {
        m_items = std::move(items);
        shapeChanged();
    }

    // A counter that every change of shape of this list raises (an index
    // across several lists watches it); none by default.
    void watchShape(unsigned long long* counter) { m_shapeCounter = counter; }

    // Position of the first record with that id, or -1.
    std::ptrdiff_t firstIndexOf(int id) const
    {
        if (!m_indexValid)
            rebuildIndex();
        const auto it = m_index.find(id);
        return it == m_index.end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
    }

    Record* findFirst(int id)
    {
        const std::ptrdiff_t index = firstIndexOf(id);
        return index < 0 ? nullptr : &m_items[static_cast<std::size_t>(index)];
    }

    const Record* findFirst(int id) const
    {
        const std::ptrdiff_t index = firstIndexOf(id);
        return index < 0 ? nullptr : &m_items[static_cast<std::size_t>(index)];
    }

    bool contains(int id) const { return firstIndexOf(id) >= 0; }

private:
    void shapeChanged()
    {
        m_indexValid = false;
        if (m_shapeCounter)
            ++*m_shapeCounter;
    }

    void rebuildIndex() const
    {
        m_index.clear();
        m_index.reserve(m_items.size());
        for (std::size_t i = 0; i < m_items.size(); ++i)
            m_index.emplace(m_items[i].*IdField, i);  // keeps the first position of a repeated id
        m_indexValid = true;
    }

    std::vector<Record> m_items;
    mutable std::unordered_map<int, std::size_t> m_index;
    mutable bool m_indexValid = false;
    unsigned long long* m_shapeCounter = nullptr;
};
