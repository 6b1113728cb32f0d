#include "chart/axis_ticks.h"

#include <cmath>

namespace calvane::chart {

AxisTicks axisTicks(double low, double high, int mostTicks) {
    if (low == high) {
        const double around = low == 0 ? 1 : std::abs(low) / 10;
        low -= around;
        high += around;
    }
    // The smallest round step that keeps the ticks, ends widened, to at most mostTicks.
    // A negative power of ten as one over a positive one, which every C library's pow gives
    // exactly: MinGW-w64's pow(10, -1) is a little above 0.1, and 2.7 / it falls below 27.
    const double exponent = std::floor(std::log10((high - low) / mostTicks));
    double power = exponent < 0 ? 1 / std::pow(10.0, -exponent) : std::pow(10.0, exponent);
    for (;; power *= 10)
        for (const double factor : {1.0, 2.0, 5.0}) {
            const double step = factor * power;
            const double first = std::floor(low / step);
            const double last = std::ceil(high / step);
            if (last - first + 1 > mostTicks)
                continue;
            AxisTicks ticks{first * step, last * step, step, {}};
            // Each tick counted from zero, not added step by step: no rounding piles up.
            for (double tick = first; tick <= last; ++tick)
                ticks.values.push_back(tick * step);
            return ticks;
        }
}

} // namespace calvane::chart
