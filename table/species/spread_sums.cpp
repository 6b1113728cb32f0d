#include "table/species/spread_sums.h"

#include <cmath>

namespace calvane {

namespace {

// The largest y with y² at most value, for value below 2^127.
std::uint64_t integerSquareRoot(UInt128 value) {
    auto root = static_cast<UInt128>(std::sqrt(static_cast<double>(value)));
    // The estimate is within a few thousand of the root: two Newton steps and a last nudge.
    for (int step = 0; step < 2 && root != 0; ++step)
        root = (root + value / root) / 2;
    while (root * root > value)
        --root;
    while ((root + 1) * (root + 1) <= value)
        ++root;
    return static_cast<std::uint64_t>(root);
}

} // namespace

double standardDeviation(const SpreadSums& sums, std::uint64_t count) {
    // With Σx = a·2^e1 and Σx² = b·2^e2, the variance is (n·Σx² - (Σx)²) / (n·(n-1))
    // = d·2^scale / (n·(n-1)), d = n·b·2^(e2-scale) - a²·2^(2·e1-scale), all integers.
    const ExactSum::Value sum = sums.sum.value();
    const ExactSum::Value sumOfSquares = sums.sumOfSquares.value();
    const BigNatural& a = sum.magnitude;
    const BigNatural& b = sumOfSquares.magnitude;
    const int e1 = sum.exponent;
    const int e2 = sumOfSquares.exponent;
    int scale = a.isZero() ? e2 : std::min(2 * e1, e2);
    BigNatural difference = b.times(count).shiftedLeft(e2 - scale);
    if (!a.isZero())
        difference = difference.minus(a.times(a).shiftedLeft(2 * e1 - scale));
    if (difference.isZero())
        return 0.0;
    // An even scale has an exact square root.
    if (scale % 2 != 0) {
        difference = difference.shiftedLeft(1);
        --scale;
    }
    // The root is taken of difference·4^shift / (n·(n-1)), an integer of 125 to 127 bits: its
    // 63 bits and whether anything was dropped on the way round it once to 53.
    const UInt128 divisor = static_cast<UInt128>(count) * (count - 1);
    const int shift = static_cast<int>(
        std::floor((126.0 - difference.bitLength() + BigNatural(divisor).bitLength()) / 2));
    bool inexact = false;
    BigNatural quotient = shift >= 0 ? difference.shiftedLeft(2 * shift)
                                     : difference.shiftedRight(-2 * shift, inexact);
    bool remainder = false;
    quotient = quotient.dividedBy(count, remainder);
    inexact = inexact || remainder;
    quotient = quotient.dividedBy(count - 1, remainder);
    inexact = inexact || remainder;
    const UInt128 radicand = quotient.low128();
    const std::uint64_t root = integerSquareRoot(radicand);
    inexact = inexact || static_cast<UInt128>(root) * root != radicand;
    return nearestDouble(BigNatural(root), inexact, scale / 2 - shift, false);
}

} // namespace calvane
