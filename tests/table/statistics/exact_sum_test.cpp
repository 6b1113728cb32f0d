#include "table/statistics/exact_sum.h"

#include "table/statistics/nearest_double.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace calvane {
namespace {

double nearest(const ExactSum& sum) {
    const ExactSum::Value exact = sum.value();
    return nearestDouble(exact.magnitude, false, exact.exponent, exact.negative);
}

struct SumCase {
    std::string name;
    std::vector<double> numbers;
    // The exact sum, which is a double in every case here.
    double expected;
};

class ExactSumTest : public ::testing::TestWithParam<SumCase> {};

TEST_P(ExactSumTest, GivesTheExactSum) {
    ExactSum sum;
    for (double number : GetParam().numbers)
        sum.addDouble(number);
    const double result = nearest(sum);
    EXPECT_EQ(result, GetParam().expected);
    EXPECT_EQ(std::signbit(result), std::signbit(GetParam().expected));
}

const double smallest = std::numeric_limits<double>::denorm_min();

INSTANTIATE_TEST_SUITE_P(
    Sums, ExactSumTest,
    ::testing::Values(
        SumCase{"nothing", {}, 0.0},
        SumCase{"tenths_leave_two_to_the_minus_55", {0.1, 0.2, -0.3}, std::ldexp(1.0, -55)},
        SumCase{"one_survives_a_huge_number", {1e300, 1.0, -1e300}, 1.0},
        SumCase{"subnormal_survives_a_huge_number", {1e300, smallest, -1e300}, smallest},
        SumCase{"huge_number_after_small_ones", {1.0, 1e300, 2.0, -1e300}, 3.0},
        SumCase{"negative_sum", {-2.5, -2.5, 1.0}, -4.0},
        SumCase{"back_to_zero_then_negative", {3.0, -3.0, -0.5}, -0.5},
        SumCase{"every_size_at_once",
                {1e-300, 1e-5, 1.0, 1e5, 1e300, -1e300, -1e5, -1.0, -1e-5},
                1e-300}),
    [](const ::testing::TestParamInfo<SumCase>& testCase) { return testCase.param.name; });

// More additions than a fixed-size accumulator takes between two folds.
TEST(ExactSumCounts, ManyAdditionsOfOneNumberGiveItsMultiple) {
    constexpr int count = (1 << 20) + 3;
    ExactSum sum;
    ExactSum squares;
    for (int i = 0; i < count; ++i) {
        sum.addDouble(1.5);
        squares.addSquare(-1.5);
    }
    EXPECT_EQ(nearest(sum), 1.5 * count);
    EXPECT_EQ(nearest(squares), 2.25 * count);
}

// The largest numbers the window takes, at its top, so many that it would overflow if it were not
// folded into the words in time.
TEST(ExactSumCounts, ManyNumbersAtTheTopOfTheWindowAreExact) {
    constexpr UInt128 largest = (UInt128{1} << 107) - 1;
    constexpr int count = (1 << 21) + 5;
    ExactSum sum;
    // The first number places the window 32 binary orders of magnitude below itself.
    sum.add(1, 0, false);
    for (int i = 0; i < count; ++i)
        sum.add(largest, 31, false);
    // Taken away again at once: count·largest·2^31 = largest·2^52 + 5·largest·2^31.
    sum.add(1, 0, true);
    sum.add(largest, 52, true);
    sum.add(largest * 5, 31, true);
    EXPECT_TRUE(sum.value().magnitude.is_zero());
}

// Numbers of every size, signs mixed, added and then taken away again in another order: an
// exact sum comes back to zero exactly, whatever rounding or lost carry would leave behind.
TEST(ExactSumCounts, TakingEveryNumberAwayInAnotherOrderLeavesNothing) {
    std::mt19937_64 random(2026);
    std::vector<double> numbers;
    for (int i = 0; i < 700'000; ++i) {
        // Mostly numbers of one size, as in a measure, with outliers of any size among them.
        const int exponent = i % 50 == 0 ? static_cast<int>(random() % 2000) - 1000
                                         : static_cast<int>(random() % 40) - 20;
        const double significand = std::ldexp(static_cast<double>(random() >> 11), -53);
        numbers.push_back((random() & 1 ? -1 : 1) * std::ldexp(significand, exponent));
    }
    numbers.push_back(smallest);
    ExactSum sum;
    for (double number : numbers)
        sum.addDouble(number);
    ASSERT_NE(nearest(sum), 0.0);
    std::shuffle(numbers.begin(), numbers.end(), random);
    for (double number : numbers)
        sum.addDouble(-number);
    const ExactSum::Value left = sum.value();
    EXPECT_TRUE(left.magnitude.is_zero())
        << "2^" << left.exponent << " times a number of " << bitLength(left.magnitude) << " bits";
}

} // namespace
} // namespace calvane
