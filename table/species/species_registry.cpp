#include "table/species/species_registry.h"

namespace calvane {

std::uint32_t SpeciesRegistry::idOf(std::string_view key) {
    // Hashed before the lock, which the other threads may be waiting for. The shard is picked
    // by the bits that pick no slot within it.
    const std::uint64_t hash = FlatTextMap<std::uint32_t>::hashOf(key);
    Shard& shard = m_shards[hash >> (64 - shardBits)];
    const std::lock_guard lock(shard.mutex);
    if (const auto* found = shard.ids.find(key, hash))
        return found->value;
    // Taken only by a key that is new, under its shard's lock: each number goes to one key.
    const std::uint32_t id = m_count.fetch_add(1, std::memory_order_relaxed);
    return shard.ids.insert(key, hash, id).value;
}

} // namespace calvane
