#pragma once

#include <vector>

namespace calvane::chart {

// The ticks of an axis from low to high: round steps (1, 2 or 5 times a power of ten) that
// give at most mostTicks ticks, and the axis' ends widened to the ticks just outside the values.
// An axis whose ends are equal is widened around them first, so that a lone value sits in the
// middle.
struct AxisTicks {
    double low = 0;
    double high = 0;
    double step = 0;
    std::vector<double> values; // from low to high, both included
};

AxisTicks axisTicks(double low, double high, int mostTicks = 8);

} // namespace calvane::chart
