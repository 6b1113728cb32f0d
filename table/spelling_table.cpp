/*
 * A hash table with linear probing: slots hold a hash and a position in m_entries, and find
 * repeats the probe order that insert and grow used to place them. Nothing is removed, so an empty
 * slot proves the bytes absent.
 */
#include "spelling_table.h"

namespace calvane {

Spelling* SpellingTable::find(std::string_view bytes) const {
    const std::uint64_t hash = hashOf(bytes);
    // The slot count starts at 64 and only doubles, so masking equals a modulo.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.entry == 0)
            return nullptr;
        if (slot.hash == hash) {
            const Entry& entry = m_entries[slot.entry - 1];
            if (entry.bytes == bytes)
                return const_cast<Spelling*>(&entry.spelling);
        }
    }
}

// Adds without checking for a duplicate: call find first.
Spelling& SpellingTable::insert(std::string_view bytes, Spelling spelling) {
    // At most half full, so probe runs stay short.
    if (2 * (m_entries.size() + 1) > m_slots.size())
        grow();
    m_entries.push_back({std::string(bytes), std::move(spelling)});
    const std::uint64_t hash = hashOf(bytes);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i].entry != 0)
        i = (i + 1) & mask;
    m_slots[i] = {hash, static_cast<std::uint32_t>(m_entries.size())};
    return m_entries.back().spelling;
}

// First runs on the 33rd insert, as 2 * 33 > 64. Entries stay put and stored hashes are reused:
// hash 70 moves its probe start from slot 6 to 70.
void SpellingTable::grow() {
    std::vector<Slot> slots(m_slots.size() * 2);
    const std::size_t mask = slots.size() - 1;
    for (const Slot& slot : m_slots) {
        if (slot.entry == 0)
            continue;
        std::size_t i = slot.hash & mask;
        while (slots[i].entry != 0)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
    m_slots = std::move(slots);
}

} // namespace calvane
