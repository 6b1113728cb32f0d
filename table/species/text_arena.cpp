#include "table/species/text_arena.h"

#include <algorithm>
#include <cstdint>

namespace calvane {

void* TextArena::allocate(std::size_t size, std::size_t alignment) {
    std::size_t padding = -reinterpret_cast<std::uintptr_t>(m_next) & (alignment - 1);
    if (m_blocks.empty() || padding + size > m_space) {
        // Blocks double up to a megabyte: a small table keeps a few kilobytes, a large one
        // allocates seldom. A record larger than a block has one of its own.
        constexpr std::size_t largestBlockBytes = std::size_t{1} << 20;
        const std::size_t blockBytes = std::max(m_nextBlockBytes, size);
        m_nextBlockBytes = std::min(m_nextBlockBytes * 2, largestBlockBytes);
        m_blocks.push_back(std::make_unique_for_overwrite<std::byte[]>(blockBytes));
        m_next = m_blocks.back().get();
        m_space = blockBytes;
        padding = 0; // blocks start aligned for anything
    }
    std::byte* const kept = m_next + padding;
    m_next = kept + size;
    m_space -= padding + size;
    return kept;
}

} // namespace calvane
