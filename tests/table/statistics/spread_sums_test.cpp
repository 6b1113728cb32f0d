#include "table/statistics/spread_sums.h"

#include "table/statistics/nearest_double.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace calvane {
namespace {

// magnitude·2^exponent.
struct Dyadic {
    BigNatural magnitude;
    long exponent = 0;
};

Dyadic dyadicOf(double value) {
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    return {bigNatural(static_cast<UInt128>(std::ldexp(fraction, 53))), exponent - 53L};
}

Dyadic product(const Dyadic& left, const Dyadic& right) {
    return {left.magnitude * right.magnitude, left.exponent + right.exponent};
}

// Both as integers times 2 to the smaller exponent.
std::pair<BigNatural, BigNatural> aligned(const Dyadic& left, const Dyadic& right) {
    const long lowest = std::min(left.exponent, right.exponent);
    return {left.magnitude << (left.exponent - lowest),
            right.magnitude << (right.exponent - lowest)};
}

bool atMost(const Dyadic& left, const Dyadic& right) {
    const auto [a, b] = aligned(left, right);
    return a <= b;
}

// Halfway between two neighbouring doubles of one sign, exactly.
Dyadic midpoint(double low, double high) {
    const Dyadic a = dyadicOf(low);
    const Dyadic b = dyadicOf(high);
    const auto [x, y] = aligned(a, b);
    // Neighbours differ by one binary order of magnitude at most: both fit 55 bits.
    return {x + y, std::min(a.exponent, b.exponent) - 1};
}

// Whether result is the double nearest to the root of (n·Σx² - (Σx)²) / divisor: whether
// divisor times its square lies between those of the midpoints to its neighbours. The sums come
// from ExactSum, which holds every number however far apart they lie.
::testing::AssertionResult isNearestRoot(const std::vector<double>& numbers, double result,
                                         const BigNatural& divisor) {
    ExactSum sum;
    ExactSum sumOfSquares;
    for (double number : numbers) {
        sum.addDouble(number);
        sumOfSquares.addSquare(number);
    }
    const ExactSum::Value a = sum.value();
    const ExactSum::Value b = sumOfSquares.value();
    const std::uint64_t n = numbers.size();
    // n·Σx² - (Σx)², never negative.
    const auto [nb, aa] = aligned({b.magnitude * n, b.exponent},
                                  product({a.magnitude, a.exponent}, {a.magnitude, a.exponent}));
    const Dyadic scaledVariance{nb - aa, std::min<long>(b.exponent, 2L * a.exponent)};
    const Dyadic pairs{divisor, 0};
    const auto scaledSquare = [&](const Dyadic& value) {
        return product(product(value, value), pairs);
    };
    if (result < 0 || !std::isfinite(result))
        return ::testing::AssertionFailure() << "result " << result;
    const double below = std::nextafter(result, 0.0);
    const double above = std::nextafter(result, std::numeric_limits<double>::infinity());
    if (result != 0 && !atMost(scaledSquare(midpoint(below, result)), scaledVariance))
        return ::testing::AssertionFailure() << "result " << result << " is too large";
    if (!atMost(scaledVariance, scaledSquare(midpoint(result, above))))
        return ::testing::AssertionFailure() << "result " << result << " is too small";
    return ::testing::AssertionSuccess();
}

// The sample standard deviation's: n·(n-1) times its variance.
::testing::AssertionResult isNearestStandardDeviation(const std::vector<double>& numbers,
                                                      double result) {
    const BigNatural n = numbers.size();
    return isNearestRoot(numbers, result, n * (n - 1));
}

double standardDeviationOf(const std::vector<double>& numbers) {
    SpreadSums sums;
    for (double number : numbers)
        sums.add(number);
    EXPECT_EQ(sums.count(), numbers.size());
    return sums.standardDeviation();
}

struct SpreadCase {
    std::string name;
    std::function<std::vector<double>(std::mt19937_64&)> numbers;
};

class SpreadSumsTest : public ::testing::TestWithParam<SpreadCase> {};

// The first number places the window, so other orders take other paths: each must give the same
// nearest double.
TEST_P(SpreadSumsTest, GivesTheNearestDoubleInEveryOrder) {
    std::mt19937_64 random(23);
    std::vector<double> numbers = GetParam().numbers(random);
    const double result = standardDeviationOf(numbers);
    EXPECT_TRUE(isNearestStandardDeviation(numbers, result));
    const auto byMagnitude = [](double a, double b) { return std::fabs(a) < std::fabs(b); };
    std::ranges::sort(numbers, byMagnitude);
    EXPECT_EQ(standardDeviationOf(numbers), result) << "smallest first";
    std::ranges::reverse(numbers);
    EXPECT_EQ(standardDeviationOf(numbers), result) << "largest first";
    for (int round = 0; round < 3; ++round) {
        std::ranges::shuffle(numbers, random);
        EXPECT_EQ(standardDeviationOf(numbers), result) << "shuffled, round " << round;
    }
}

// The population standard deviation (divisor n, so n² times its square), the standard error of
// the mean (n²·(n-1) times its square) and the sum are the nearest doubles too, in every order.
TEST_P(SpreadSumsTest, GivesTheNearestPopulationDeviationStandardErrorAndSum) {
    std::mt19937_64 random(29);
    std::vector<double> numbers = GetParam().numbers(random);
    const BigNatural n = numbers.size();
    ExactSum exact;
    for (const double number : numbers)
        exact.addDouble(number);
    const ExactSum::Value sum = exact.value();
    const double expectedSum = nearestDouble(sum.magnitude, false, sum.exponent, sum.negative);
    for (int round = 0; round < 3; ++round) {
        SpreadSums sums;
        for (const double number : numbers)
            sums.add(number);
        EXPECT_TRUE(isNearestRoot(numbers, sums.populationStandardDeviation(), n * n))
            << "round " << round;
        EXPECT_TRUE(isNearestRoot(numbers, sums.standardError(), n * n * (n - 1)))
            << "round " << round;
        const ExactSum::Value found = sums.exactSum();
        EXPECT_EQ(nearestDouble(found.magnitude, false, found.exponent, found.negative),
                  expectedSum)
            << "round " << round;
        std::ranges::shuffle(numbers, random);
    }
}

// count numbers of a measure as a table has them: a centre and a spread, 1 to 6 decimals.
std::vector<double> decimals(std::mt19937_64& random, int count, double centre, double spread) {
    std::vector<double> numbers;
    std::normal_distribution<double> normal(centre, spread);
    for (int i = 0; i < count; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(random() % 6) + 1,
                      normal(random));
        numbers.push_back(std::strtod(text, nullptr));
    }
    return numbers;
}

const double smallest = std::numeric_limits<double>::denorm_min();
const double smallestNormal = std::numeric_limits<double>::min();
const double largest = std::numeric_limits<double>::max();

INSTANTIATE_TEST_SUITE_P(
    Numbers, SpreadSumsTest,
    ::testing::Values(
        SpreadCase{"two numbers",
                   [](auto&) {
                       return std::vector<double>{1.0, 2.0};
                   }},
        SpreadCase{"all equal", [](auto&) { return std::vector<double>(5, 7.25); }},
        SpreadCase{"decimals of a measure",
                   [](auto& random) { return decimals(random, 5000, 180.0, 15.0); }},
        SpreadCase{"decimals crossing zero",
                   [](auto& random) { return decimals(random, 5000, 0.5, 2.0); }},
        SpreadCase{"large values close together",
                   [](auto& random) { return decimals(random, 1000, 1e9, 0.2); }},
        // 1 places the window from 2^-5 to 2^7 excluded; the others lie at and just past its
        // ends.
        SpreadCase{"window ends",
                   [](auto&) {
                       return std::vector<double>{
                           1.0,      0x1p-5, -0x1.fffffffffffffp6, 0x1.fffffffffffffp-6, -0x1p7,
                           0x1.8p-5, 3.0};
                   }},
        // More numbers outside the window than in it move it, once and again.
        SpreadCase{"most numbers far from the first",
                   [](auto& random) {
                       std::vector<double> numbers{1e6};
                       const auto more = decimals(random, 300, 0.004, 0.001);
                       numbers.insert(numbers.end(), more.begin(), more.end());
                       numbers.push_back(-2e6);
                       for (double number : decimals(random, 300, 5e9, 1e8))
                           numbers.push_back(number);
                       return numbers;
                   }},
        SpreadCase{"sizes alternating",
                   [](auto&) {
                       std::vector<double> numbers;
                       for (int i = 0; i < 200; ++i)
                           numbers.push_back(i % 2 == 0 ? 1e-3 * i : -1e3 * i);
                       return numbers;
                   }},
        SpreadCase{"zeros and subnormal numbers",
                   [](auto&) {
                       return std::vector<double>{0.0,    -0.0,    smallest, 3 * smallest,
                                                  1e-310, -1e-315, 0.0,      1e-320};
                   }},
        SpreadCase{"smallest normal numbers",
                   [](auto&) {
                       return std::vector<double>{smallestNormal, 3 * smallestNormal,
                                                  -smallestNormal * 1.5, smallest,
                                                  smallestNormal * 1000};
                   }},
        SpreadCase{"largest numbers",
                   [](auto&) {
                       return std::vector<double>{largest, largest / 3, 1.6e308, 1e300, 1.7e308};
                   }},
        SpreadCase{"every size and sign",
                   [](auto& random) {
                       std::vector<double> numbers;
                       for (int i = 0; i < 2000; ++i) {
                           const double significand =
                               std::ldexp(static_cast<double>(random() >> 11), -53);
                           const int exponent = static_cast<int>(random() % 2100) - 1070;
                           numbers.push_back((random() & 1 ? -1 : 1) *
                                             std::ldexp(significand, exponent));
                       }
                       return numbers;
                   }}),
    testing::caseName<SpreadCase>);

// Standard deviations at the ends of the range of doubles, written out: the same on every system
// and whatever holds the large numbers of the exact steps.
struct WrittenSpread {
    std::string name;
    std::vector<double> numbers;
    double expected;
};

class WrittenSpreadTest : public ::testing::TestWithParam<WrittenSpread> {};

TEST_P(WrittenSpreadTest, GivesTheWrittenValue) {
    EXPECT_EQ(standardDeviationOf(GetParam().numbers), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    RangeEnds, WrittenSpreadTest,
    ::testing::Values(
        WrittenSpread{"largest numbers",
                      {largest, largest / 3, 1.6e308, 1e300, 1.7e308},
                      0x1.c6c912f23b758p+1022},
        WrittenSpread{"largest and zero", {largest, 0.0}, 0x1.6a09e667f3bccp+1023},
        WrittenSpread{"largest of both signs and the smallest",
                      {-largest, smallest, largest},
                      0x1.fffffffffffffp+1023},
        WrittenSpread{
            "beyond the largest", {largest, -largest}, std::numeric_limits<double>::infinity()},
        WrittenSpread{"largest twice", {largest, largest}, 0.0},
        WrittenSpread{"smallest and three times it", {smallest, 3 * smallest}, smallest},
        WrittenSpread{"smallest of both signs", {smallest, -smallest}, smallest},
        WrittenSpread{"smallest normal of both signs",
                      {smallestNormal, -smallestNormal, smallest},
                      smallestNormal},
        WrittenSpread{"both ends and a middle", {1e-300, 1e300, 2.0}, 0x1.b966be8dc6acbp+995}),
    testing::caseName<WrittenSpread>);

// Rounding depends on the last bits of the root only in one set in a thousand or so: many small
// sets, of sizes that take every path, meet such cases.
TEST(SpreadSumsCounts, EachOfManySmallSetsGivesTheNearestDouble) {
    std::mt19937_64 random(2311);
    for (int set = 0; set < 4000; ++set) {
        std::vector<double> numbers;
        const int scale = static_cast<int>(random() % 121) - 60;
        for (std::uint64_t i = 0, count = 2 + random() % 5; i < count; ++i) {
            const double size = std::ldexp(1.0, scale + static_cast<int>(random() % 9) - 4);
            numbers.push_back(size * static_cast<double>(random() % 2000) / 7.0);
        }
        ASSERT_TRUE(isNearestStandardDeviation(numbers, standardDeviationOf(numbers)))
            << "set " << set;
    }
}

// Whole significands at the top of the window, so many that the sums use their high words.
TEST(SpreadSumsCounts, ManyLargestNumbersOfTheWindowGiveTheExactDeviation) {
    constexpr int count = 1 << 20;
    const double high = 0x1.fffffffffffffp6;
    const double low = -0x1.fffffffffffffp6;
    SpreadSums sums;
    sums.add(1.0);
    for (int i = 0; i < count; ++i)
        sums.add(i % 2 == 0 ? high : low);
    std::vector<double> numbers(count, high);
    std::fill(numbers.begin() + count / 2, numbers.end(), low);
    numbers.push_back(1.0);
    EXPECT_TRUE(isNearestStandardDeviation(numbers, sums.standardDeviation()));
}

} // namespace
} // namespace calvane
