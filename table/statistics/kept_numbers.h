#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace calvane {

// The numbers of one species in one measure, kept for the median and quartiles: 8 bytes a
// number, plus at most one block's worth. They are held in blocks of blockSize numbers that
// never move, so that a list of hundreds of millions of numbers grows without ever holding an
// old and a new copy side by side. A short list has a single block that grows by doubling up to
// blockSize, so that a table of many species keeps no large empty blocks.
class KeptNumbers {
  public:
    static constexpr std::size_t blockShift = 12;
    static constexpr std::size_t blockSize = std::size_t{1} << blockShift;

    void add(double number) {
        if (m_size == m_capacity)
            grow();
        m_blocks.back()[m_size & (blockSize - 1)] = number;
        ++m_size;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // The numbers the blocks have room for.
    std::size_t capacity() const { return m_capacity; }

    double operator[](std::size_t index) const {
        return m_blocks[index >> blockShift][index & (blockSize - 1)];
    }

    // The numbers where they lie, a block at a time: every block holds blockSize of them but the
    // last, which holds the rest. Passes over all the numbers run along these without the
    // index arithmetic of operator[].
    std::size_t blockCount() const { return (m_size + blockSize - 1) >> blockShift; }
    std::span<const double> block(std::size_t index) const {
        const std::size_t start = index << blockShift;
        return {m_blocks[index].get(), std::min(blockSize, m_size - start)};
    }

  private:
    void grow();

    std::vector<std::unique_ptr<double[]>> m_blocks;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace calvane
