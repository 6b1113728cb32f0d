#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace calvane {

// What a reader thread knows of one species spelling, as it stands in the table's bytes.
struct Spelling {
    std::uint64_t hash = 0;
    std::size_t offset = 0;      // of the spelling's bytes in the table's arena
    std::uint32_t length = 0;    // of those bytes
    std::uint32_t id = 0;        // the species' registry number
    std::uint64_t lastPiece = 0; // the last piece in which the thread met it
    std::string_view name;       // UTF-8; no data for an empty slot
};

// Spellings by their bytes. With thousands of species every data line looks one up, so each
// spelling's data sits in one flat array of slots probed in a line, and its bytes in one arena:
// a lookup touches two places in memory, where chained maps chase several pointers. A spelling
// stays in its slot until the table grows, which only insert does.
class SpellingTable {
  public:
    static std::uint64_t hashOf(std::string_view bytes);
    // Asks for the slot where a spelling of that hash would start, so that a lookup made a
    // little later finds it in the cache: a line's species comes well before its end.
    void prefetch(std::uint64_t hash) const {
        __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
    }
    // hash: hashOf(bytes).
    Spelling* find(std::string_view bytes, std::uint64_t hash);
    Spelling& insert(std::string_view bytes, std::uint64_t hash, std::uint32_t id,
                     std::string_view name);

  private:
    void grow();

    std::vector<Spelling> m_slots = std::vector<Spelling>(64);
    std::size_t m_count = 0;
    std::string m_arena;
    // The UTF-8 names, in blocks that never move: pieces read here point to them until merged.
    std::string_view keepName(std::string_view name);
    std::vector<std::unique_ptr<char[]>> m_nameBlocks;
    char* m_nameNext = nullptr;
    std::size_t m_nameSpace = 0;
};

} // namespace calvane
