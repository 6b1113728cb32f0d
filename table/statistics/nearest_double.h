#pragma once

#include "table/statistics/big_natural.h"

#include <cstdint>

namespace calvane {

// The double nearest to (magnitude + s)·2^exponent, negated when asked, ties to even, where s
// lies strictly between 0 and 1 when sticky and is 0 otherwise: the single rounding that makes
// an exact result a double, subnormal and overflowing results included. A sticky s counts only
// when the magnitude has more bits than the result keeps.
double nearestDouble(std::uint64_t magnitude, bool sticky, long exponent, bool negative);
double nearestDouble(const BigNatural& magnitude, bool sticky, long exponent, bool negative);

} // namespace calvane
