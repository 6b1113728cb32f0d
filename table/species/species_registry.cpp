#include "table/species/species_registry.h"

#include <vector>

namespace calvane {

std::uint32_t SpeciesRegistry::idOf(std::string_view key) {
    // Hashed before the lock, which the other threads may be waiting for. The map's slots are
    // found from the hash's low bits, its shard from the high ones.
    const std::uint64_t hash = m_hash(key);
    Shard& shard = m_shards[hash >> (64 - shardBits)];
    const std::lock_guard lock(shard.mutex);
    if (const auto* found = shard.ids.find(key, hash))
        return found->value;
    // A key is in one shard only, so taking the next number under its lock numbers it once.
    return shard.ids.insert(key, hash, m_nextId.fetch_add(1, std::memory_order_relaxed)).value;
}

} // namespace calvane
