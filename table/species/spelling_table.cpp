/*
 * Maps the bytes of a spelling to its id and name in an open-addressing hash table with linear
 * probing. Callers pass the same hash to find() and, on a miss, to insert(), which does not look
 * for duplicates. The compared bytes lie in one growing arena reached by offset, while names lie
 * in blocks that never move, so views of them outlast growth.
 */
#include "table/species/spelling_table.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace calvane {

std::uint64_t SpellingTable::hashOf(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

Spelling* SpellingTable::find(std::string_view bytes, std::uint64_t hash) {
    // The mask needs a power of two slots, and the loop ends because insert() leaves some free.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        Spelling& slot = m_slots[i];
        if (slot.name.data() == nullptr)
            return nullptr;
        if (slot.hash == hash && slot.length == bytes.size() &&
            std::memcmp(m_arena.data() + slot.offset, bytes.data(), bytes.size()) == 0)
            return &slot;
    }
}

// With 8 slots the sixth entry still fits, as 24 > 24 is false, and the seventh doubles the table.
Spelling& SpellingTable::insert(std::string_view bytes, std::uint64_t hash, std::uint32_t id,
                                std::string_view name) {
    // At most three quarters full: probe runs stay short, and tables of many species small.
    if (4 * (m_count + 1) > 3 * m_slots.size())
        grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i].name.data() != nullptr)
        i = (i + 1) & mask;
    m_slots[i] = {hash, m_arena.size(), static_cast<std::uint32_t>(bytes.size()), id,
                  0,    keepName(name)};
    m_arena += bytes;
    ++m_count;
    return m_slots[i];
}

std::string_view SpellingTable::keepName(std::string_view name) {
    constexpr std::size_t blockBytes = std::size_t{1} << 16;
    if (m_nameBlocks.empty() || name.size() > m_nameSpace) {
        const std::size_t size = std::max(blockBytes, name.size());
        m_nameBlocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_nameNext = m_nameBlocks.back().get();
        m_nameSpace = size;
    }
    // Not null even for an empty name, which matters because a null name marks a free slot.
    char* const kept = m_nameNext;
    std::memcpy(kept, name.data(), name.size());
    m_nameNext += name.size();
    m_nameSpace -= name.size();
    return {kept, name.size()};
}

void SpellingTable::grow() {
    std::vector<Spelling> slots(m_slots.size() * 2);
    const std::size_t mask = slots.size() - 1;
    for (const Spelling& slot : m_slots) {
        if (slot.name.data() == nullptr)
            continue;
        // The stored hash is enough to place an entry again: hash 13 starts at 5 of 8 slots, then
        // at 13 of 16.
        std::size_t i = slot.hash & mask;
        while (slots[i].name.data() != nullptr)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
    m_slots = std::move(slots);
}

} // namespace calvane
