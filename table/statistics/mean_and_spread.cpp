#include "table/statistics/mean_and_spread.h"

#include "table/statistics/big_natural.h"
#include "table/statistics/exact_sum.h"
#include "table/statistics/wide_float.h"

#include <boost/math/distributions/students_t.hpp>

#include <algorithm>

namespace calvane {

namespace {

// The sum of squared deviations from the mean, n·Σx² - (Σx)² over n.
WideFloat squaredDeviations(const SpreadSums::ExactSpread& spread, std::uint64_t count) {
    return wideFloat(spread.difference, spread.scale, false) / count;
}

} // namespace

std::optional<double> coefficientOfVariation(const SpreadSums::ExactSpread& spread,
                                             std::uint64_t count) {
    if (count < 2 || spread.sum.magnitude.is_zero())
        return std::nullopt;
    const WideFloat deviation = sqrt(squaredDeviations(spread, count) / (count - 1));
    const WideFloat mean = wideFloat(spread.sum) / count;
    return static_cast<double>(WideFloat(100 * deviation / mean));
}

std::optional<std::pair<double, double>> confidenceInterval95(const SpreadSums::ExactSpread& spread,
                                                              std::uint64_t count) {
    if (count < 2)
        return std::nullopt;
    // The quantile to the precision of long double, within 10^-18 of itself, as Boost.Math
    // finds it: in wide floats it would take a millisecond, for each count.
    const boost::math::students_t_distribution<long double> student(
        static_cast<long double>(count - 1));
    const WideFloat t(boost::math::quantile(student, 0.975L));
    const WideFloat standardError = sqrt(squaredDeviations(spread, count) / (count - 1) / count);
    const WideFloat mean = wideFloat(spread.sum) / count;
    const WideFloat halfWidth = t * standardError;
    return std::pair{static_cast<double>(WideFloat(mean - halfWidth)),
                     static_cast<double>(WideFloat(mean + halfWidth))};
}

} // namespace calvane
