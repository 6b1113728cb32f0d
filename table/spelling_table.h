#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace calvane {

// What a reader thread knows of one species spelling, as it stands in the table's bytes.
struct Spelling {
    std::uint32_t id;        // the species' registry number
    std::string name;        // UTF-8
    std::uint64_t lastPiece; // the last piece in which the thread met it
};

// Spellings by their bytes, in one flat array of slots probed in a line: with thousands of
// species every data line looks one up, and chained hash maps spend that time chasing pointers.
// Entries never move, so references to them stay valid.
class SpellingTable {
  public:
    Spelling* find(std::string_view bytes) const;
    Spelling& insert(std::string_view bytes, Spelling spelling);

  private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t entry = 0; // index into m_entries plus one; 0 for an empty slot
    };
    struct Entry {
        std::string bytes;
        Spelling spelling;
    };

    static std::uint64_t hashOf(std::string_view bytes) {
        return std::hash<std::string_view>{}(bytes);
    }
    void grow();

    std::vector<Slot> m_slots = std::vector<Slot>(64);
    std::deque<Entry> m_entries;
};

} // namespace calvane
