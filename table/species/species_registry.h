#pragma once

#include "table/species/flat_text_map.h"
#include "table/species/text_hash.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

namespace calvane {

// Numbers the species of one table by key, shared by the threads that read it, so that a line's
// species is a number wherever the line was read. The numbers are dense, from 0, and say nothing
// of order: the merge keeps the order of first appearance. Threads ask only for spellings they
// have not met before.
class SpeciesRegistry {
  public:
    std::uint32_t idOf(std::string_view key);

  private:
    // The keys are split by hash among maps of their own, each behind its own lock: readers
    // meeting a table of a million species one new name a line seldom wait for each other.
    static constexpr unsigned shardBits = 6;
    struct alignas(64) Shard {
        std::mutex mutex;
        FlatTextMap<std::uint32_t> ids;
    };
    TextHash m_hash;
    std::array<Shard, std::size_t{1} << shardBits> m_shards;
    std::atomic<std::uint32_t> m_nextId{0};
};

} // namespace calvane
