#include "table/species/kept_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace calvane {
namespace {

constexpr std::size_t block = KeptNumbers::blockSize;

class KeptNumbersTest : public ::testing::TestWithParam<std::size_t> {
  protected:
    // 0 to n - 1 in a scattered order (7919 is a prime that divides none of the counts), each
    // checked against the room the numbers are given as it is added.
    void keepScattered() {
        const std::size_t count = GetParam();
        for (std::size_t i = 0; i < count; ++i) {
            m_numbers.add(static_cast<double>(i * 7919 % count));
            ASSERT_LE(m_numbers.capacity(), m_numbers.size() + block) << "after " << i + 1;
        }
    }

    KeptNumbers m_numbers;
};

TEST_P(KeptNumbersTest, KeepsEveryNumberInOrderWithAtMostOneBlockToSpare) {
    keepScattered();
    const std::size_t count = GetParam();
    ASSERT_EQ(m_numbers.size(), count);
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(m_numbers[i], static_cast<double>(i * 7919 % count)) << "number " << i;
    // A short list keeps at most twice its numbers, however few.
    if (count > 8 && count < block) {
        EXPECT_LE(m_numbers.capacity(), 2 * count);
    }
}

TEST_P(KeptNumbersTest, AreReorderedInPlaceByTheStandardAlgorithms) {
    keepScattered();
    const std::size_t count = GetParam();
    // The middle number, then the whole list in order, across the blocks' edges.
    const std::size_t half = count / 2;
    const auto middle = m_numbers.begin() + static_cast<std::ptrdiff_t>(half);
    std::nth_element(m_numbers.begin(), middle, m_numbers.end());
    EXPECT_EQ(*middle, static_cast<double>(half));
    std::sort(m_numbers.begin(), m_numbers.end());
    for (std::size_t i = 0; i < count; ++i)
        ASSERT_EQ(m_numbers[i], static_cast<double>(i)) << "number " << i;
    EXPECT_EQ(m_numbers.end() - m_numbers.begin(), static_cast<std::ptrdiff_t>(count));
}

// Counts around the first block's growth and the edges of the fixed-size blocks.
INSTANTIATE_TEST_SUITE_P(Counts, KeptNumbersTest,
                         ::testing::Values(1, 16, 17, block - 1, block, block + 1, 3 * block + 5),
                         [](const ::testing::TestParamInfo<std::size_t>& test) {
                             return std::to_string(test.param) + "Numbers";
                         });

} // namespace
} // namespace calvane
