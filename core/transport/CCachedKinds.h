#pragma once

#include "CCachedList.h"
#include "CIdIndex.h"

#include <map>
#include <vector>

// The cached lists of every kind (model types or data set types) with one
// index by id across them. A lookup by id visits the kinds in the search
// order and takes the first record with that id; the index gives that record
// at once instead of asking each kind's list in turn. It is rebuilt on the
// first lookup after any list changed shape (a list replaced, a record added
// or removed); field changes keep it. Records of a kind outside the search
// order are kept but never found by id. Not thread-safe: its owner locks.
template <typename Record, int Record::*IdField>
class CCachedKinds
{
public:
    using List = CCachedList<Record, IdField>;

    CCachedKinds() = default;
    CCachedKinds(const CCachedKinds&) = delete;
    CCachedKinds& operator=(const CCachedKinds&) = delete;

    const std::vector<int>& searchOrder() const { return m_order; }
    void setSearchOrder(std::vector<int> kinds)
    {
        m_order = std::move(kinds);
        ++m_shape;
    }

    // The list of a kind, or null when that kind has none yet.
    List* find(int kind)
    {
        const auto it = m_lists.find(kind);
        return it == m_lists.end() ? nullptr : &it->second;
    }
    const List* find(int kind) const
    {
        const auto it = m_lists.find(kind);
        return it == m_lists.end() ? nullptr : &it->second;
    }

    // The list of a kind, made empty when missing.
    List& list(int kind)
    {
        const auto it = m_lists.find(kind);
        if (it != m_lists.end())
            return it->second;
        List& made = m_lists[kind];
        made.watchShape(&m_shape);
        return made;
    }

    // The first record with that id in the search order, or null.
    Record* findFirst(int id)
    {
        if (m_indexedShape != m_shape || !m_indexBuilt)
            rebuildIndex();
        return m_index.find(id);
    }

private:
    void rebuildIndex()
    {
        std::size_t count = 0;
        for (int kind : m_order) {
            if (const List* kindList = find(kind))
                count += kindList->items().size();
        }
        m_index.clear(count);
        for (int kind : m_order) {
            List* kindList = find(kind);
            if (!kindList)
                continue;
            // Field changes only: the addresses stay until the next change of shape.
            for (Record& record : kindList->mutableItemsKeepingIndex())
                m_index.addFirst(record.*IdField, &record);
        }
        m_indexedShape = m_shape;
        m_indexBuilt = true;
    }

    std::vector<int> m_order;
    std::map<int, List> m_lists;
    unsigned long long m_shape = 0;  // raised by every list's change of shape
    unsigned long long m_indexedShape = 0;
    bool m_indexBuilt = false;
    CIdIndex<Record> m_index;
};
