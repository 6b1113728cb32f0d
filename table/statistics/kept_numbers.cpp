#include "table/statistics/kept_numbers.h"

#include <algorithm>
#include <utility>

namespace calvane {

namespace {

// The first block's size: a species with a handful of numbers keeps little more.
constexpr std::size_t firstCapacity = 16;

} // namespace

void KeptNumbers::grow() {
    if (m_capacity >= blockSize) {
        m_blocks.push_back(std::make_unique_for_overwrite<double[]>(blockSize));
        m_capacity += blockSize;
        return;
    }
    // The one block is still short of blockSize: it doubles, copied over, at most
    // blockSize / 2 numbers at a time.
    const std::size_t capacity = m_capacity == 0 ? firstCapacity : 2 * m_capacity;
    auto block = std::make_unique_for_overwrite<double[]>(capacity);
    if (m_size > 0)
        std::copy_n(m_blocks.front().get(), m_size, block.get());
    if (m_blocks.empty())
        m_blocks.push_back(std::move(block));
    else
        m_blocks.front() = std::move(block);
    m_capacity = capacity;
}

} // namespace calvane
