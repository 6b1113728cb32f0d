#include "chart/axis_ticks.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <string>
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
    // Each tick is the double nearest its decimal value, as the summary reads it: 4.4, not
    // 22 times 0.2.
    EXPECT_EQ(ticks.values, GetParam().ticks);
    EXPECT_EQ(ticks.low, ticks.values.front());
    EXPECT_EQ(ticks.high, ticks.values.back());
    EXPECT_LE(ticks.values.size(), 8U);
}

INSTANTIATE_TEST_SUITE_P(
    AxisTicks, Ticks,
    ::testing::Values(
        TicksCase{"StepOfTwo", 0, 8, {0, 2, 4, 6, 8}},
        TicksCase{"StepOfFive", 1, 20, {0, 5, 10, 15, 20}},
        TicksCase{"EndsWidenedToTicks", 0.5, 7.5, {0, 2, 4, 6, 8}},
        TicksCase{"Halves", 0.5, 2.5, {0.5, 1, 1.5, 2, 2.5}},
        TicksCase{"Negative", -13, 2, {-15, -10, -5, 0, 5}},
        TicksCase{"Thousands", 70.5, 720, {0, 200, 400, 600, 800}},
        // Equal ends are widened by a tenth around them, a zero by 1.
        TicksCase{"OneValue", 5, 5, {4.4, 4.6, 4.8, 5, 5.2, 5.4, 5.6}},
        TicksCase{"Zero", 0, 0, {-1, -0.5, 0, 0.5, 1}},
        TicksCase{"Tenths", 2.7, 3.3, {2.7, 2.8, 2.9, 3, 3.1, 3.2, 3.3}},
        TicksCase{"Thousandths", 0.001, 0.007, {0.001, 0.002, 0.003, 0.004, 0.005, 0.006, 0.007}}),
    testing::caseName<TicksCase>);

} // namespace
} // namespace calvane::chart
