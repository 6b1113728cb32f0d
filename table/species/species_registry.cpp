#include "table/species/species_registry.h"

namespace calvane {

std::uint32_t SpeciesRegistry::idOf(std::string_view key) {
    // Hashed before the lock, which the other threads may be waiting for.
    const std::uint64_t hash = FlatTextMap<std::uint32_t>::hashOf(key);
    const std::lock_guard lock(m_mutex);
    if (const auto* found = m_ids.find(key, hash))
        return found->value;
    const auto id = static_cast<std::uint32_t>(m_ids.size());
    return m_ids.insert(key, hash, id).value;
}

} // namespace calvane
