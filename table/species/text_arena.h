#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace calvane {

// Memory for records kept as long as a table is read, in blocks that never move: what points
// into them stays valid as more are kept, and a table of a million species makes a few hundred
// allocations rather than one or more per name.
class TextArena {
  public:
    // size bytes at a multiple of alignment, a power of two no larger than that of
    // std::max_align_t; never null, even for 0 bytes.
    void* allocate(std::size_t size, std::size_t alignment);

  private:
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::byte* m_next = nullptr;
    std::size_t m_space = 0;
    std::size_t m_nextBlockBytes = std::size_t{1} << 12;
};

} // namespace calvane
