#include "chart/axis_ticks.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace calvane::chart {
namespace {

struct TicksCase {
    const char* name;
    double low;
    double high;
    std::vector<double> ticks;
};

class Ticks : public ::testing::TestWithParam<TicksCase> {};

TEST_P(Ticks, AreRoundStepsThatHoldTheValues) {
    const AxisTicks ticks = axisTicks(GetParam().low, GetParam().high);
    ASSERT_EQ(ticks.values.size(), GetParam().ticks.size());
    for (std::size_t i = 0; i < ticks.values.size(); ++i)
        EXPECT_DOUBLE_EQ(ticks.values[i], GetParam().ticks[i]);
    EXPECT_EQ(ticks.low, ticks.values.front());
    EXPECT_EQ(ticks.high, ticks.values.back());
    EXPECT_LE(ticks.values.size(), 8U);
}

INSTANTIATE_TEST_SUITE_P(
    AxisTicks, Ticks,
    ::testing::Values(TicksCase{"StepOfTwo", 0, 8, {0, 2, 4, 6, 8}},
                      TicksCase{"StepOfFive", 1, 20, {0, 5, 10, 15, 20}},
                      TicksCase{"EndsWidenedToTicks", 0.5, 7.5, {0, 2, 4, 6, 8}},
                      TicksCase{"Halves", 0.5, 2.5, {0.5, 1, 1.5, 2, 2.5}},
                      TicksCase{"Negative", -13, 2, {-15, -10, -5, 0, 5}},
                      TicksCase{"Thousands", 70.5, 720, {0, 200, 400, 600, 800}},
                      // Equal ends are widened by a tenth around them, a zero by 1.
                      TicksCase{"OneValue", 5, 5, {4.4, 4.6, 4.8, 5, 5.2, 5.4, 5.6}},
                      TicksCase{"Zero", 0, 0, {-1, -0.5, 0, 0.5, 1}}),
    testing::caseName<TicksCase>);

} // namespace
} // namespace calvane::chart
