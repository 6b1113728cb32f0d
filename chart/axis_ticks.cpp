#include "chart/axis_ticks.h"

#include <cmath>
#include <cstdlib>

namespace calvane::chart {

namespace {

// 10^exponent for exponent >= 0, exact up to 10^22: std::pow rounds differently on each system.
double powerOfTen(int exponent) {
    double power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

// count·factor·10^exponent, rounded once: 27 tenths are 2.7, not 27 times 0.1.
double multiple(double count, double factor, int exponent) {
    return exponent >= 0 ? count * factor * powerOfTen(exponent)
                         : count * factor / powerOfTen(-exponent);
}

} // namespace

AxisTicks axisTicks(double low, double high, int mostTicks) {
    if (low == high) {
        const double around = low == 0 ? 1 : std::abs(low) / 10;
        low -= around;
        high += around;
    }
    // A value a hair past a tick, from the rounding of its decimal text, counts as on it.
    constexpr double slack = 1e-9;
    // The smallest round step that keeps the ticks, ends widened, to at most mostTicks; from a
    // step surely too small, so that the logarithm's rounding does not matter.
    for (int exponent = static_cast<int>(std::floor(std::log10((high - low) / mostTicks))) - 1;;
         ++exponent)
        for (const double factor : {1.0, 2.0, 5.0}) {
            const double step = multiple(1, factor, exponent);
            const double first = std::floor(low / step + slack);
            const double last = std::ceil(high / step - slack);
            if (last - first + 1 > mostTicks)
                continue;
            AxisTicks ticks{
                multiple(first, factor, exponent), multiple(last, factor, exponent), step, {}};
            for (double tick = first; tick <= last; ++tick)
                ticks.values.push_back(multiple(tick, factor, exponent));
            return ticks;
        }
}

} // namespace calvane::chart
