/*
 * Checks quantiles under nine definitions at three depths. Hand-worked lists go through
 * quantileValues and quartiles, and both must return the very doubles written in the table. A
 * second test asks for the quartiles as percentiles and compares the two routes bit by bit. The
 * last calls quantilePosition alone, without any numbers, to check its integer arithmetic for a
 * huge count. The tests share only the constant list of probabilities, whose order fixes what each
 * entry of a case's expected values means.
 */
#include "table/statistics/kept_numbers.h"
#include "table/statistics/quantile_position.h"
#include "table/statistics/quartile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <ios>
#include <string>
#include <vector>

namespace calvane {
namespace {

// The probabilities of every case: the ends, two percentiles, the quartiles and the median.
const std::vector<Probability> probabilities{{0, 100}, {10, 100}, {1, 4},    {1, 2},
                                             {3, 4},   {90, 100}, {100, 100}};

// A small list, one definition, and its quantiles at the probabilities above with its
// interquartile range, worked out by hand from the numbers in order: x1 ≤ … ≤ xn, the place
// each definition gives (n·p, n·p - 1/2, or the position h), and the fraction of the way to
// the next number (R's quantile() and IQR() give the same).
struct QuantileTypeCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters, digits and underscores, as GoogleTest requires.
    std::string name;
    std::vector<double> numbers;
    QuantileType type;
    // In the order of probabilities: expected[0] is the minimum, expected[2] to expected[4] the
    // quartiles, expected[6] the maximum. A probability added or moved there changes every case
    // here.
    std::array<double, 7> expected;
    // Written as a fraction of its own rather than as expected[4] - expected[2], which would
    // subtract two values already rounded. For ShuffledType8 it is 43/12 - 17/12 = 13/6.
    double interquartileRange;
};

// Adds nothing to the parameter. The plain TEST further down uses the same suite name without
// clashing, because the parameterised cases are registered under the prefix "Lists/".
class QuantileTypeTest : public ::testing::TestWithParam<QuantileTypeCase> {};

TEST_P(QuantileTypeTest, GivesTheHandWorkedValues) {
    KeptNumbers numbers;
    for (const double number : GetParam().numbers)
        numbers.add(number);
    // The quantiles come back in the order of the probabilities asked for, which lets the loop
    // below pair them by index.
    const QuantileValues values = quantileValues(numbers, {probabilities, true, GetParam().type});
    // An assertion rather than an expectation: with fewer quantiles than probabilities, the loop
    // would read past the end of the vector.
    ASSERT_EQ(values.quantiles.size(), probabilities.size());
    // Compared without a tolerance. An expected value such as 18.0 / 5 divides two exact integers
    // and so is rounded once, which makes it the double nearest to the exact quantile.
    for (std::size_t i = 0; i < probabilities.size(); ++i)
        EXPECT_EQ(values.quantiles[i], GetParam().expected[i])
            << "p = " << probabilities[i].numerator << "/" << probabilities[i].denominator;
    EXPECT_EQ(values.interquartileRange, GetParam().interquartileRange);
    // The qualification is needed: within its own initializer the variable quartiles already hides
    // the function of that name.
    const Quartiles quartiles = calvane::quartiles(numbers, GetParam().type);
    // Indexes 2, 3 and 4 are the places of 1/4, 1/2 and 3/4 in probabilities.
    EXPECT_EQ(quartiles.first, GetParam().expected[2]);
    EXPECT_EQ(quartiles.median, GetParam().expected[3]);
    EXPECT_EQ(quartiles.third, GetParam().expected[4]);
}

// Four lists, each under all nine definitions. For {1, 2, 3, 4} at p = 1/10, Linear gives h = 1 +
// 3/10, hence 13/10, while Weibull gives h = 5/10, before the first number, and so stays at 1. For
// {2, 2, 7, 7, 7} at the median, n·p = 5/2: InverseDistribution goes up to the third number, 7,
// but NearestEvenRank has n·p - 1/2 = 2, an even rank, and takes the second, 2.
INSTANTIATE_TEST_SUITE_P(
    Lists, QuantileTypeTest,
    ::testing::ValuesIn(std::vector<QuantileTypeCase>{
        {"ShuffledType1",
         {4, 1, 3, 2},
         QuantileType::InverseDistribution,
         {1.0, 1.0, 1.0, 2.0, 3.0, 4.0, 4.0},
         2.0},
        {"ShuffledType2",
         {4, 1, 3, 2},
         QuantileType::AveragedInverseDistribution,
         {1.0, 1.0, 3.0 / 2, 5.0 / 2, 7.0 / 2, 4.0, 4.0},
         2.0},
        {"ShuffledType3",
         {4, 1, 3, 2},
         QuantileType::NearestEvenRank,
         {1.0, 1.0, 1.0, 2.0, 3.0, 4.0, 4.0},
         2.0},
        {"ShuffledType4",
         {4, 1, 3, 2},
         QuantileType::LinearDistribution,
         {1.0, 1.0, 1.0, 2.0, 3.0, 18.0 / 5, 4.0},
         2.0},
        {"ShuffledType5",
         {4, 1, 3, 2},
         QuantileType::Midpoints,
         {1.0, 1.0, 3.0 / 2, 5.0 / 2, 7.0 / 2, 4.0, 4.0},
         2.0},
        {"ShuffledType6",
         {4, 1, 3, 2},
         QuantileType::Weibull,
         {1.0, 1.0, 5.0 / 4, 5.0 / 2, 15.0 / 4, 4.0, 4.0},
         5.0 / 2},
        {"ShuffledType7",
         {4, 1, 3, 2},
         QuantileType::Linear,
         {1.0, 13.0 / 10, 7.0 / 4, 5.0 / 2, 13.0 / 4, 37.0 / 10, 4.0},
         3.0 / 2},
        {"ShuffledType8",
         {4, 1, 3, 2},
         QuantileType::MedianUnbiased,
         {1.0, 1.0, 17.0 / 12, 5.0 / 2, 43.0 / 12, 4.0, 4.0},
         13.0 / 6},
        {"ShuffledType9",
         {4, 1, 3, 2},
         QuantileType::NormalUnbiased,
         {1.0, 1.0, 23.0 / 16, 5.0 / 2, 57.0 / 16, 4.0, 4.0},
         17.0 / 8},
        {"TiesType1",
         {7, 2, 7, 2, 7},
         QuantileType::InverseDistribution,
         {2.0, 2.0, 2.0, 7.0, 7.0, 7.0, 7.0},
         5.0},
        {"TiesType2",
         {7, 2, 7, 2, 7},
         QuantileType::AveragedInverseDistribution,
         {2.0, 2.0, 2.0, 7.0, 7.0, 7.0, 7.0},
         5.0},
        {"TiesType3",
         {7, 2, 7, 2, 7},
         QuantileType::NearestEvenRank,
         {2.0, 2.0, 2.0, 2.0, 7.0, 7.0, 7.0},
         5.0},
        {"TiesType4",
         {7, 2, 7, 2, 7},
         QuantileType::LinearDistribution,
         {2.0, 2.0, 2.0, 9.0 / 2, 7.0, 7.0, 7.0},
         5.0},
        {"TiesType5",
         {7, 2, 7, 2, 7},
         QuantileType::Midpoints,
         {2.0, 2.0, 2.0, 7.0, 7.0, 7.0, 7.0},
         5.0},
        {"TiesType6",
         {7, 2, 7, 2, 7},
         QuantileType::Weibull,
         {2.0, 2.0, 2.0, 7.0, 7.0, 7.0, 7.0},
         5.0},
        {"TiesType7",
         {7, 2, 7, 2, 7},
         QuantileType::Linear,
         {2.0, 2.0, 2.0, 7.0, 7.0, 7.0, 7.0},
         5.0},
        {"TiesType8",
         {7, 2, 7, 2, 7},
         QuantileType::MedianUnbiased,
         {2.0, 2.0, 2.0, 7.0, 7.0, 7.0, 7.0},
         5.0},
        {"TiesType9",
         {7, 2, 7, 2, 7},
         QuantileType::NormalUnbiased,
         {2.0, 2.0, 2.0, 7.0, 7.0, 7.0, 7.0},
         5.0},
        {"OneType1",
         {5},
         QuantileType::InverseDistribution,
         {5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0},
         0.0},
        {"OneType2",
         {5},
         QuantileType::AveragedInverseDistribution,
         {5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0},
         0.0},
        {"OneType3", {5}, QuantileType::NearestEvenRank, {5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0}, 0.0},
        {"OneType4",
         {5},
         QuantileType::LinearDistribution,
         {5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0},
         0.0},
        {"OneType5", {5}, QuantileType::Midpoints, {5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0}, 0.0},
        {"OneType6", {5}, QuantileType::Weibull, {5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0}, 0.0},
        {"OneType7", {5}, QuantileType::Linear, {5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0}, 0.0},
        {"OneType8", {5}, QuantileType::MedianUnbiased, {5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0}, 0.0},
        {"OneType9", {5}, QuantileType::NormalUnbiased, {5.0, 5.0, 5.0, 5.0, 5.0, 5.0, 5.0}, 0.0},
        {"TwoOfBothSignsType1",
         {-3, 0.5},
         QuantileType::InverseDistribution,
         {-3.0, -3.0, -3.0, -3.0, 1.0 / 2, 1.0 / 2, 1.0 / 2},
         7.0 / 2},
        {"TwoOfBothSignsType2",
         {-3, 0.5},
         QuantileType::AveragedInverseDistribution,
         {-3.0, -3.0, -3.0, -5.0 / 4, 1.0 / 2, 1.0 / 2, 1.0 / 2},
         7.0 / 2},
        {"TwoOfBothSignsType3",
         {-3, 0.5},
         QuantileType::NearestEvenRank,
         {-3.0, -3.0, -3.0, -3.0, 1.0 / 2, 1.0 / 2, 1.0 / 2},
         7.0 / 2},
        {"TwoOfBothSignsType4",
         {-3, 0.5},
         QuantileType::LinearDistribution,
         {-3.0, -3.0, -3.0, -3.0, -5.0 / 4, -1.0 / 5, 1.0 / 2},
         7.0 / 4},
        {"TwoOfBothSignsType5",
         {-3, 0.5},
         QuantileType::Midpoints,
         {-3.0, -3.0, -3.0, -5.0 / 4, 1.0 / 2, 1.0 / 2, 1.0 / 2},
         7.0 / 2},
        {"TwoOfBothSignsType6",
         {-3, 0.5},
         QuantileType::Weibull,
         {-3.0, -3.0, -3.0, -5.0 / 4, 1.0 / 2, 1.0 / 2, 1.0 / 2},
         7.0 / 2},
        {"TwoOfBothSignsType7",
         {-3, 0.5},
         QuantileType::Linear,
         {-3.0, -53.0 / 20, -17.0 / 8, -5.0 / 4, -3.0 / 8, 3.0 / 20, 1.0 / 2},
         7.0 / 4},
        {"TwoOfBothSignsType8",
         {-3, 0.5},
         QuantileType::MedianUnbiased,
         {-3.0, -3.0, -3.0, -5.0 / 4, 1.0 / 2, 1.0 / 2, 1.0 / 2},
         7.0 / 2},
        {"TwoOfBothSignsType9",
         {-3, 0.5},
         QuantileType::NormalUnbiased,
         {-3.0, -3.0, -3.0, -5.0 / 4, 1.0 / 2, 1.0 / 2, 1.0 / 2},
         7.0 / 2},
    }),
    [](const ::testing::TestParamInfo<QuantileTypeCase>& test) { return test.param.name; });

// The same probability in hundredths or in quarters is the same quantile, to the bit: p25 is q1
// whatever the definition, though its fraction is reduced from another denominator. The
// fractions here round: 1/3 of the way from 0.1 to 0.2 is no double.
TEST(QuantileTypeTest, PercentilesOfQuartersAreTheQuartiles) {
    KeptNumbers numbers;
    // In order: 0.001, 0.1, 0.2, 0.25, 0.3, 0.7, 9.5. With seven numbers, NormalUnbiased puts the
    // first quartile at (7 + 1/4)/4 + 3/8 = 2 + 3/16, between 0.1 and 0.2.
    for (const double number : {0.1, 0.2, 0.7, 0.3, 1e-3, 0.25, 9.5})
        numbers.add(number);
    // The cast below relies on the enumerators of QuantileType having the values 1 to 9 without
    // gaps.
    for (unsigned type = 1; type <= 9; ++type) {
        const auto quantileType = static_cast<QuantileType>(type);
        // The interquartile range is not read here, so the request passes false where the test
        // above passes true.
        const QuantileValues values =
            quantileValues(numbers, {{{25, 100}, {50, 100}, {75, 100}}, false, quantileType});
        const Quartiles quartiles = calvane::quartiles(numbers, quantileType);
        // Comparing the bits as integers also tells -0.0 from +0.0, which a comparison of doubles
        // would not.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(values.quantiles[0]),
                  std::bit_cast<std::uint64_t>(quartiles.first))
            << "type " << type;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(values.quantiles[1]),
                  std::bit_cast<std::uint64_t>(quartiles.median))
            << "type " << type;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(values.quantiles[2]),
                  std::bit_cast<std::uint64_t>(quartiles.third))
            << "type " << type;
    }
}

// Positions of a long list, where n·p no longer fits 64 bits times the denominators.
TEST(QuantilePositionTest, HoldsPositionsPastTheRangeOfAWord) {
    // Needs a 64-bit std::size_t. Multiplying this count by 4 already gives 2^64, one past the
    // largest value of such a word.
    constexpr std::size_t count = std::size_t{1} << 62;
    // A position computed in doubles would fail here: near 4.5·10^18 neighbouring doubles are 512
    // apart, so the fraction 97/100 and the last digits of the index would be lost.
    const QuantilePosition linear = quantilePosition(count, {99, 100}, QuantileType::Linear);
    // 1 + (2^62 - 1)·99/100 = 4565569158243114024 + 97/100, from 1.
    EXPECT_EQ(linear.lower, std::size_t{4565569158243114023});
    // lower and upper are indexes from 0, so the position 4565569158243114024 + 97/100, counted
    // from 1, lies between the indexes ending in 023 and 024.
    EXPECT_EQ(linear.upper, linear.lower + 1);
    // weight over denominator is the fraction of the way from lower to upper.
    EXPECT_EQ(linear.weight, 97u);
    EXPECT_EQ(linear.denominator, 100u);
    const QuantilePosition unbiased = quantilePosition(count, {1, 4}, QuantileType::NormalUnbiased);
    // (2^62 + 1/4)/4 + 3/8 = 2^60 + 7/16.
    EXPECT_EQ(unbiased.lower, (std::size_t{1} << 60) - 1);
    // The fraction is expected in lowest terms: 1/16 from the quarter of 1/4 plus 6/16 from 3/8
    // make 7/16. An equal fraction such as 14/32 would fail, as the two parts are compared
    // separately.
    EXPECT_EQ(unbiased.weight, 7u);
    EXPECT_EQ(unbiased.denominator, 16u);
}

} // namespace
} // namespace calvane
