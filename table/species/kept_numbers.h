#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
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

    double& operator[](std::size_t index) {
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

    // A random-access view across the blocks, for the standard algorithms (nth_element) to
    // reorder the numbers where they are.
    class Iterator {
      public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = double;
        using difference_type = std::ptrdiff_t;
        using pointer = double*;
        using reference = double&;

        Iterator() = default;
        Iterator(KeptNumbers* numbers, difference_type index)
            : m_numbers(numbers), m_index(index) {}

        reference operator*() const { return (*m_numbers)[static_cast<std::size_t>(m_index)]; }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type offset) const { return *(*this + offset); }

        Iterator& operator++() { return *this += 1; }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        Iterator& operator--() { return *this -= 1; }
        Iterator operator--(int) {
            Iterator before = *this;
            --*this;
            return before;
        }
        Iterator& operator+=(difference_type offset) {
            m_index += offset;
            return *this;
        }
        Iterator& operator-=(difference_type offset) {
            m_index -= offset;
            return *this;
        }
        friend Iterator operator+(Iterator at, difference_type offset) { return at += offset; }
        friend Iterator operator+(difference_type offset, Iterator at) { return at += offset; }
        friend Iterator operator-(Iterator at, difference_type offset) { return at -= offset; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) {
            return a.m_index - b.m_index;
        }
        friend bool operator==(const Iterator& a, const Iterator& b) {
            return a.m_index == b.m_index;
        }
        friend auto operator<=>(const Iterator& a, const Iterator& b) {
            return a.m_index <=> b.m_index;
        }

      private:
        KeptNumbers* m_numbers = nullptr;
        difference_type m_index = 0;
    };

    Iterator begin() { return {this, 0}; }
    Iterator end() { return {this, static_cast<std::ptrdiff_t>(m_size)}; }

  private:
    void grow();

    std::vector<std::unique_ptr<double[]>> m_blocks;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

static_assert(std::random_access_iterator<KeptNumbers::Iterator>);

} // namespace calvane
