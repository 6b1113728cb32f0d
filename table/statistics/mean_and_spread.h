#pragma once

#include "table/statistics/spread_sums.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace calvane {

// The statistics that join the sample standard deviation to the mean, from the exact sums of
// count numbers, in wide floats rounded once to a double. The coefficient of variation is
// within a unit in the last place of its exact value; so are the ends of the interval, but for
// an end nearer to 0 than a sixtieth of t·sd/√n: Student's quantile is only known to some
// 10^-18 of itself.

// 100 · sd / mean, in percent, of the mean's sign; none below two numbers or for a mean of 0.
std::optional<double> coefficientOfVariation(const SpreadSums::ExactSpread& spread,
                                             std::uint64_t count);

// The lower and upper ends of the 95 % confidence interval of the mean, mean ∓ t·sd/√n with t
// Student's quantile of 0.975 at count - 1 degrees of freedom; none below two numbers.
std::optional<std::pair<double, double>> confidenceInterval95(const SpreadSums::ExactSpread& spread,
                                                              std::uint64_t count);

} // namespace calvane
