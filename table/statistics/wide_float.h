#pragma once

#include "table/statistics/big_natural.h"
#include "table/statistics/exact_sum.h"

#include <boost/multiprecision/cpp_bin_float.hpp> // IWYU pragma: export

#include <algorithm>
#include <cstdint>

namespace calvane {

// A binary float of 50 decimal digits, for the statistics that join exact sums by operations no
// integer holds (roots over quotients, Student's quantile): rounded once to a double at the end,
// their results are within a unit in the last place of the exact ones.
using WideFloat = boost::multiprecision::cpp_bin_float_50;

// The top 128 bits of the magnitude are exact in a wide float and its rest weighs less than
// its precision.
inline WideFloat wideFloat(const BigNatural& magnitude, long exponent, bool negative) {
    const long dropped = std::max(bitLength(magnitude) - 128, 0L);
    const UInt128 top = low128(magnitude >> dropped);
    const WideFloat value = ldexp(WideFloat(static_cast<std::uint64_t>(top >> 64)), 64) +
                            WideFloat(static_cast<std::uint64_t>(top));
    const WideFloat scaled = ldexp(value, static_cast<int>(exponent + dropped));
    return negative ? WideFloat(-scaled) : scaled;
}

inline WideFloat wideFloat(const ExactSum::Value& sum) {
    return wideFloat(sum.magnitude, sum.exponent, sum.negative);
}

} // namespace calvane
