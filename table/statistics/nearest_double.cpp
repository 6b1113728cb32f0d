#include "table/statistics/nearest_double.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace calvane {

double nearestDouble(std::uint64_t magnitude, bool sticky, long exponent, bool negative) {
    if (magnitude == 0)
        return 0.0;
    const double sign = negative ? -1.0 : 1.0;
    // The weight of the top bit, and so how many bits a double keeps of the value: 53, fewer
    // below the normal range, where the last bit weighs 2^-1074.
    const auto length = static_cast<long>(std::bit_width(magnitude));
    const long top = exponent + length - 1;
    const long kept = std::min<long>(53, top + 1075);
    const long dropped = length - kept; // may exceed length: the value then rounds to 0
    std::uint64_t significand = magnitude;
    if (dropped > 0) {
        significand = dropped < 64 ? magnitude >> dropped : 0;
        const bool half = dropped <= 64 && ((magnitude >> (dropped - 1)) & 1) != 0;
        const std::uint64_t below =
            dropped > 64 ? magnitude : magnitude & ((std::uint64_t{1} << (dropped - 1)) - 1);
        if (half && (sticky || below != 0 || (significand & 1)))
            ++significand;
    }
    // Exact: the significand has at most 54 bits and the scale keeps it in range, or the true
    // result overflows and infinity is its nearest double.
    return sign * std::ldexp(static_cast<double>(significand),
                             static_cast<int>(exponent + std::max<long>(dropped, 0)));
}

double nearestDouble(const BigNatural& magnitude, bool sticky, long exponent, bool negative) {
    // The top 64 bits and whether any below them is 1 round just as the whole number does.
    const long dropped = std::max(bitLength(magnitude) - 64, 0L);
    bool droppedSticky = false;
    const UInt128 top = low128(shiftedRight(magnitude, dropped, droppedSticky));
    return nearestDouble(static_cast<std::uint64_t>(top), sticky || droppedSticky,
                         exponent + dropped, negative);
}

} // namespace calvane
