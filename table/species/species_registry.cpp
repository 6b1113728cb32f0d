#include "table/species/species_registry.h"

namespace calvane {

std::uint32_t SpeciesRegistry::idOf(const std::string& key) {
    const std::lock_guard lock(m_mutex);
    return m_ids.try_emplace(key, static_cast<std::uint32_t>(m_ids.size())).first->second;
}

} // namespace calvane
