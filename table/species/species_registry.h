#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace calvane {

// Numbers the species of one table by key, shared by the threads that read it, so that a line's
// species is a number wherever the line was read. The numbers say nothing of order: the merge
// keeps the order of first appearance. Threads ask only for spellings they have not met before.
class SpeciesRegistry {
  public:
    std::uint32_t idOf(const std::string& key);

  private:
    std::mutex m_mutex;
    std::unordered_map<std::string, std::uint32_t> m_ids;
};

} // namespace calvane
