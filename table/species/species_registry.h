#pragma once

#include "table/species/flat_text_map.h"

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
    std::mutex m_mutex;
    FlatTextMap<std::uint32_t> m_ids;
};

} // namespace calvane
