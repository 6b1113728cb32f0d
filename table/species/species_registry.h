#pragma once

#include "table/species/flat_text_map.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string_view>

namespace calvane {

// Numbers the species of one table by key, shared by the threads that read it, so that a line's
// species is a number wherever the line was read. The numbers say nothing of order: the merge
// keeps the order of first appearance. Threads ask only for spellings they have not met before.
class SpeciesRegistry {
  public:
    std::uint32_t idOf(std::string_view key);

  private:
    // With a million species every thread asks for nearly all of them, and a lookup in a map
    // that large waits on memory: under a single lock the threads queued behind each other's
    // waits. Keys are spread over shards by their hash, each shard locked on its own, and the
    // numbers still run from 0 with no gap, from one count.
    static constexpr unsigned shardBits = 6;
    struct alignas(64) Shard {
        std::mutex mutex;
        FlatTextMap<std::uint32_t> ids;
    };
    std::array<Shard, std::size_t{1} << shardBits> m_shards;
    std::atomic<std::uint32_t> m_count = 0;
};

} // namespace calvane
