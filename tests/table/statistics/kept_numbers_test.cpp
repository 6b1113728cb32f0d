#include "table/statistics/kept_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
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

// The blocks that the passes over every number read: full ones but the last, in order.
TEST_P(KeptNumbersTest, LieInFullBlocksButTheLast) {
    keepScattered();
    const std::size_t count = GetParam();
    std::size_t seen = 0;
    for (std::size_t i = 0; i < m_numbers.blockCount(); ++i) {
        const std::span<const double> numbers = m_numbers.block(i);
        EXPECT_EQ(numbers.size(), std::min(block, count - seen)) << "block " << i;
        for (const double number : numbers)
            ASSERT_EQ(number, static_cast<double>(seen++ * 7919 % count)) << "block " << i;
    }
    EXPECT_EQ(seen, count);
}

// Counts around the first block's growth and the edges of the fixed-size blocks.
INSTANTIATE_TEST_SUITE_P(Counts, KeptNumbersTest,
                         ::testing::Values(1, 16, 17, block - 1, block, block + 1, 3 * block + 5),
                         [](const ::testing::TestParamInfo<std::size_t>& test) {
                             return std::to_string(test.param) + "Numbers";
                         });

} // namespace
} // namespace calvane
