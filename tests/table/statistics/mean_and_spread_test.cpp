#include "table/statistics/mean_and_spread.h"

#include <boost/math/constants/constants.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <ios>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calvane {
namespace {

// A hundred digits: the reference values below are exact to far more than a double holds.
using Reference = boost::multiprecision::cpp_bin_float_100;

// Student's quantile of 0.975 where it has a closed form: at 1, 2 and 4 degrees of freedom.
Reference studentQuantile(std::size_t degrees) {
    const Reference p("0.975");
    if (degrees == 1)
        return tan(boost::math::constants::pi<Reference>() * (p - Reference("0.5")));
    if (degrees == 2)
        return (2 * p - 1) / sqrt(2 * p * (1 - p));
    // 4: with a = 4p(1 - p) and q = cos(acos(√a) / 3) / √a, t = 2√(q - 1).
    const Reference a = 4 * p * (1 - p);
    const Reference q = cos(acos(sqrt(a)) / 3) / sqrt(a);
    return 2 * sqrt(q - 1);
}

struct Moments {
    Reference mean;
    Reference deviation; // the sample standard deviation
};

Moments momentsOf(const std::vector<double>& numbers) {
    Reference sum = 0;
    for (const double number : numbers)
        sum += number;
    const Reference mean = sum / numbers.size();
    Reference squares = 0;
    for (const double number : numbers)
        squares += (number - mean) * (number - mean);
    return {mean, sqrt(squares / (numbers.size() - 1))};
}

SpreadSums::ExactSpread spreadOf(const std::vector<double>& numbers) {
    SpreadSums sums;
    for (const double number : numbers)
        sums.add(number);
    return sums.exactSpread();
}

// Within one unit in the last place of the reference: no further from it than the gap from the
// result to its neighbour on the reference's side.
::testing::AssertionResult withinOneUnit(double result, const Reference& reference) {
    const double towards =
        std::nextafter(result, reference > result ? std::numeric_limits<double>::infinity()
                                                  : -std::numeric_limits<double>::infinity());
    if (abs(Reference(result) - reference) <= abs(Reference(towards) - Reference(result)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << std::hexfloat << result << " is more than a unit from " << reference.str(25);
}

struct MeanAndSpreadCase {
    std::string name;
    std::vector<double> numbers; // 2, 3 or 5 of them
};

class MeanAndSpreadTest : public ::testing::TestWithParam<MeanAndSpreadCase> {};

TEST_P(MeanAndSpreadTest, AreWithinOneUnitOfTheExactValues) {
    const std::vector<double>& numbers = GetParam().numbers;
    const Moments moments = momentsOf(numbers);
    const SpreadSums::ExactSpread spread = spreadOf(numbers);

    const std::optional<double> variation = coefficientOfVariation(spread, numbers.size());
    ASSERT_TRUE(variation);
    EXPECT_TRUE(withinOneUnit(*variation, 100 * moments.deviation / moments.mean));

    const auto interval = confidenceInterval95(spread, numbers.size());
    ASSERT_TRUE(interval);
    const Reference halfWidth =
        studentQuantile(numbers.size() - 1) * moments.deviation / sqrt(Reference(numbers.size()));
    EXPECT_TRUE(withinOneUnit(interval->first, moments.mean - halfWidth));
    EXPECT_TRUE(withinOneUnit(interval->second, moments.mean + halfWidth));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, MeanAndSpreadTest,
    ::testing::Values(MeanAndSpreadCase{"FiveWholeNumbers", {3, 1, 4, 1, 5}},
                      MeanAndSpreadCase{"ThreeDecimals", {0.1, 0.2, 0.4}},
                      MeanAndSpreadCase{"TwoOfBothSigns", {-2.5, 7.25}},
                      MeanAndSpreadCase{"NegativeMean", {-12.5, -11.75, -13.0}},
                      MeanAndSpreadCase{"CloseTogetherFarFromZero", {1e9 + 0.1, 1e9 + 0.3}},
                      MeanAndSpreadCase{"Large", {1e300, 1.5e300, 3e300}},
                      MeanAndSpreadCase{"Tiny", {1e-310, 3e-310, 2e-310, 5e-311, 4e-310}}),
    [](const ::testing::TestParamInfo<MeanAndSpreadCase>& test) { return test.param.name; });

// Neither exists below two numbers; the coefficient of variation has none for a mean of 0.
TEST(MeanAndSpreadTest, AreNoneWhereUndefined) {
    EXPECT_FALSE(coefficientOfVariation(spreadOf({4.5}), 1));
    EXPECT_FALSE(confidenceInterval95(spreadOf({4.5}), 1));
    EXPECT_FALSE(coefficientOfVariation(spreadOf({-1.5, 1.5}), 2));
    const auto interval = confidenceInterval95(spreadOf({-1.5, 1.5}), 2);
    ASSERT_TRUE(interval);
    EXPECT_EQ(interval->first, -interval->second);
    // Numbers all equal: no spread, an interval of one point.
    EXPECT_EQ(coefficientOfVariation(spreadOf({2.0, 2.0, 2.0}), 3), 0.0);
    EXPECT_EQ(confidenceInterval95(spreadOf({2.0, 2.0, 2.0}), 3), std::pair(2.0, 2.0));
}

} // namespace
} // namespace calvane
