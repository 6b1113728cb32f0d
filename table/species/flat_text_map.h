#pragma once

#include "table/species/text_arena.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

namespace calvane {

// Values by text, for the species of tables with millions of them. The slots hold a hash and a
// pointer each, four to a cache line, in one flat array probed in a line; a slot leads to its
// record, which holds the value, the text and an extra text side by side in an arena. A lookup
// compares whole texts only when the stored hash matches, and touches two places in memory where
// chained maps chase several pointers. Growing moves the slots only: records never move, and
// nothing is allocated per text.
//
// The hash of a text is its owner's, one TextHash for every call on the map, whose key no table
// can aim at: probe runs stay as short as chance makes them.
template <typename Value> class FlatTextMap {
  public:
    struct Record {
        Value value;
        std::uint32_t length;      // of the text
        std::uint32_t extraLength; // of the extra text, which follows it

        std::string_view text() const { return {reinterpret_cast<const char*>(this + 1), length}; }
        std::string_view extra() const {
            return {reinterpret_cast<const char*>(this + 1) + length, extraLength};
        }
    };

    // Asks for the slot where a text of that hash would start, so that a lookup made a little
    // later finds it in the cache. Always inlined, as is prefetchRecord: GCC takes a function
    // that only prefetches for one without effects, and drops the calls to it.
    [[gnu::always_inline]] void prefetch(std::uint64_t hash) const {
        __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
    }
    // Once prefetch has brought the slots in, asks for the record of the text of that hash,
    // whose bytes a lookup compares: a second wait on memory, which the caller can overlap with
    // other work by looking up a little later still. Only the first two slots of the text's run
    // are looked at, where most texts are; one further on is only found later, as usual.
    [[gnu::always_inline]] void prefetchRecord(std::uint64_t hash) const {
        const std::size_t mask = m_slots.size() - 1;
        const Slot* slot = &m_slots[hash & mask];
        // The second slot may lie in the next cache line, which prefetch did not ask for: it is
        // read only for a text that is not in the first.
        if (slot->record != nullptr && slot->hash != hash)
            slot = &m_slots[(hash + 1) & mask];
        if (slot->record != nullptr && slot->hash == hash) {
            // A record of a short text may still straddle two cache lines.
            __builtin_prefetch(slot->record);
            __builtin_prefetch(reinterpret_cast<const char*>(slot->record) + 63);
        }
    }
    std::size_t size() const { return m_count; }

    // hash: the owner's TextHash of text.
    Record* find(std::string_view text, std::uint64_t hash) const {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.record == nullptr)
                return nullptr;
            if (slot.hash == hash && slot.record->text() == text)
                return slot.record;
        }
    }
    // Adds text, which find does not have, with its value and an extra text kept beside it.
    // Texts of 4 GiB or more are refused as memory the run cannot have.
    Record& insert(std::string_view text, std::uint64_t hash, const Value& value,
                   std::string_view extra = {}) {
        if (text.size() > UINT32_MAX || extra.size() > UINT32_MAX)
            throw std::bad_alloc();
        // At most three quarters full: probe runs stay short.
        if (4 * (m_count + 1) > 3 * m_slots.size())
            grow();
        void* const memory =
            m_arena.allocate(sizeof(Record) + text.size() + extra.size(), alignof(Record));
        auto* const record = new (memory) Record{value, static_cast<std::uint32_t>(text.size()),
                                                 static_cast<std::uint32_t>(extra.size())};
        char* const bytes = reinterpret_cast<char*>(record + 1);
        // An empty view may have no data at all, which memcpy must not be given.
        std::ranges::copy(text, bytes);
        std::ranges::copy(extra, bytes + text.size());
        place({hash, record}, m_slots);
        ++m_count;
        return *record;
    }

  private:
    struct Slot {
        std::uint64_t hash = 0;
        Record* record = nullptr; // null for an empty slot
    };

    static void place(const Slot& slot, std::vector<Slot>& slots) {
        const std::size_t mask = slots.size() - 1;
        std::size_t i = slot.hash & mask;
        while (slots[i].record != nullptr)
            i = (i + 1) & mask;
        slots[i] = slot;
    }
    void grow() {
        std::vector<Slot> slots(m_slots.size() * 2);
        for (const Slot& slot : m_slots)
            if (slot.record != nullptr)
                place(slot, slots);
        m_slots = std::move(slots);
    }

    std::vector<Slot> m_slots = std::vector<Slot>(64);
    std::size_t m_count = 0;
    TextArena m_arena;
};

} // namespace calvane
