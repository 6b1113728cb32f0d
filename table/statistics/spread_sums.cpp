#include "table/statistics/spread_sums.h"

#include "table/statistics/nearest_double.h"

#include <algorithm>
#include <cmath>

namespace calvane {

namespace {

// A natural number below 2^256, for the last exact steps of a standard deviation.
struct Natural256 {
    UInt128 high = 0;
    UInt128 low = 0;
};

// value + part·2^64, for a sum below 2^256.
Natural256 plusTimes2To64(const Natural256& value, UInt128 part) {
    const UInt128 low = value.low + (part << 64);
    return {value.high + (part >> 64) + (low < value.low ? 1 : 0), low};
}

int bitLength(UInt128 value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    return static_cast<int>(high != 0 ? 64 + std::bit_width(high)
                                      : std::bit_width(static_cast<std::uint64_t>(value)));
}

int bitLength(const Natural256& value) {
    return value.high != 0 ? 128 + bitLength(value.high) : bitLength(value.low);
}

// For bits below 256 and a value that keeps below 2^256.
Natural256 shiftedLeft(const Natural256& value, int bits) {
    if (bits >= 128)
        return {value.low << (bits - 128), 0};
    if (bits == 0)
        return value;
    return {(value.high << bits) | (value.low >> (128 - bits)), value.low << bits};
}

// Drops the bits shifted out; sticky is set when one of them was 1.
Natural256 shiftedRight(const Natural256& value, int bits, bool& sticky) {
    if (bits >= 256) {
        sticky = sticky || value.high != 0 || value.low != 0;
        return {};
    }
    if (bits >= 128) {
        const int rest = bits - 128;
        sticky = sticky || value.low != 0 ||
                 (rest != 0 && (value.high & ((UInt128{1} << rest) - 1)) != 0);
        return {0, value.high >> rest};
    }
    if (bits == 0)
        return value;
    sticky = sticky || (value.low & ((UInt128{1} << bits) - 1)) != 0;
    return {value.high >> bits, (value.low >> bits) | (value.high << (128 - bits))};
}

Natural256 dividedBy(const Natural256& value, std::uint64_t divisor, bool& remainderNonZero) {
    const std::uint64_t words[4] = {
        static_cast<std::uint64_t>(value.high >> 64), static_cast<std::uint64_t>(value.high),
        static_cast<std::uint64_t>(value.low >> 64), static_cast<std::uint64_t>(value.low)};
    std::uint64_t quotient[4];
    UInt128 remainder = 0;
    for (int i = 0; i < 4; ++i) {
        const UInt128 dividend = (remainder << 64) | words[i];
        quotient[i] = static_cast<std::uint64_t>(dividend / divisor);
        remainder = dividend % divisor;
    }
    remainderNonZero = remainderNonZero || remainder != 0;
    return {(static_cast<UInt128>(quotient[0]) << 64) | quotient[1],
            (static_cast<UInt128>(quotient[2]) << 64) | quotient[3]};
}

// The largest y with y² at most value, for value of 125 to 127 bits.
std::uint64_t integerSquareRoot(UInt128 value) {
    // The estimate is within a few thousand of the root, one Newton step brings it within a
    // unit or two and the nudges settle it.
    auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(value)));
    root = static_cast<std::uint64_t>((root + value / root) / 2);
    while (static_cast<UInt128>(root) * root > value)
        --root;
    while (static_cast<UInt128>(root + 1) * (root + 1) <= value)
        ++root;
    return root;
}

// The double nearest to the root of (difference + s)·2^scale / (count·(count - 1)), for an even
// scale and a difference above 0, where s lies strictly between 0 and 1 when sticky and is 0
// otherwise; sticky only with a difference of 254 bits or more.
double nearestRoot(Natural256 difference, bool sticky, long scale, std::uint64_t count) {
    // The root is taken of difference·4^shift / (n·(n-1)), an integer of 125 to 127 bits: its
    // 63 bits and whether anything was dropped on the way round it once to 53.
    const UInt128 divisor = static_cast<UInt128>(count) * (count - 1);
    const int shift =
        static_cast<int>(std::floor((126.0 - bitLength(difference) + bitLength(divisor)) / 2));
    bool inexact = sticky;
    Natural256 quotient = shift >= 0 ? shiftedLeft(difference, 2 * shift)
                                     : shiftedRight(difference, -2 * shift, inexact);
    quotient = dividedBy(quotient, count, inexact);
    quotient = dividedBy(quotient, count - 1, inexact);
    const std::uint64_t root = integerSquareRoot(quotient.low);
    inexact = inexact || static_cast<UInt128>(root) * root != quotient.low;
    return nearestDouble(root, inexact, scale / 2 - shift, false);
}

// With Σx = a·2^e1 and Σx² = b·2^e2, n·Σx² - (Σx)² = d·2^scale,
// d = n·b·2^(e2-scale) - a²·2^(2·e1-scale), all integers; scale is set.
BigNatural exactDifference(const ExactSum::Value& sum, const ExactSum::Value& sumOfSquares,
                           std::uint64_t count, long& scale) {
    const BigNatural& a = sum.magnitude;
    const BigNatural& b = sumOfSquares.magnitude;
    const int e1 = sum.exponent;
    const int e2 = sumOfSquares.exponent;
    scale = a.is_zero() ? e2 : std::min(2 * e1, e2);
    BigNatural difference = (b * count) << (e2 - scale);
    if (!a.is_zero())
        difference -= (a * a) << (2 * e1 - scale);
    return difference;
}

// The same as standardDeviation, for sums of any range.
double standardDeviationOfSums(const ExactSum& sum, const ExactSum& sumOfSquares,
                               std::uint64_t count) {
    long scale = 0;
    BigNatural difference = exactDifference(sum.value(), sumOfSquares.value(), count, scale);
    if (difference.is_zero())
        return 0.0;
    // An even scale has an exact square root.
    if (scale % 2 != 0) {
        difference <<= 1;
        --scale;
    }
    // Only the top 254 or 255 bits, by an even shift, matter to the root: the bits below can
    // change the quotient by less than one.
    bool sticky = false;
    const long length = calvane::bitLength(difference);
    if (length > 256) {
        const long dropped = (length - 254) & ~1L;
        difference = calvane::shiftedRight(difference, dropped, sticky);
        scale += dropped;
    }
    const Natural256 top{calvane::low128(difference >> 128), calvane::low128(difference)};
    return nearestRoot(top, sticky, scale, count);
}

// The double nearest to the root of numerator·2^scale / denominator.
double nearestRootOfQuotient(BigNatural numerator, long scale, const BigNatural& denominator) {
    if (numerator.is_zero())
        return 0.0;
    if (scale % 2 != 0) {
        numerator <<= 1;
        --scale;
    }
    // A quotient of 130 bits or more, by an even shift, has a root of 65 bits or more: with
    // whether anything was dropped, that rounds as the exact root.
    const long shift =
        (131 - calvane::bitLength(numerator) + calvane::bitLength(denominator)) / 2 + 1;
    bool inexact = false;
    const BigNatural scaled = shift >= 0 ? BigNatural(numerator << (2 * shift))
                                         : calvane::shiftedRight(numerator, -2 * shift, inexact);
    const BigNatural quotient = scaled / denominator;
    inexact = inexact || quotient * denominator != scaled;
    BigNatural remainder;
    const BigNatural root = boost::multiprecision::sqrt(quotient, remainder);
    inexact = inexact || !remainder.is_zero();
    return nearestDouble(root, inexact, scale / 2 - shift, false);
}

} // namespace

void SpreadSums::addOutsideWindow(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<std::uint32_t>(bits >> 52 & 0x7FF);
    if (m_windowCount == 0 && biased != 0) {
        placeWindow(biased);
        add(value);
        return;
    }
    // A zero of either sign adds nothing to the sums: it is only counted, beside the window
    // while the count fits there.
    if ((bits << 1) == 0) {
        if (m_zeros == UINT32_MAX) {
            outside().count += m_zeros;
            m_zeros = 0;
        }
        ++m_zeros;
        return;
    }
    Outside& outside = this->outside();
    // A window that holds fewer numbers than have fallen outside it since it was placed lies in
    // the wrong place: it moves to the numbers that come now, its sums going to the others.
    if (biased != 0 && ++outside.countSincePlaced > m_windowCount) {
        outside.count += m_windowCount;
        addWindowTo(outside.sum, outside.sumOfSquares);
        m_sumLow = 0;
        m_sumHigh = 0;
        m_squaresLow = 0;
        m_squaresHigh = 0;
        m_windowCount = 0;
        outside.countSincePlaced = 0;
        placeWindow(biased);
        add(value);
        return;
    }
    ++outside.count;
    outside.sum.addDouble(value);
    outside.sumOfSquares.addSquare(value);
}

SpreadSums::Outside& SpreadSums::outside() {
    if (!m_outside)
        m_outside = std::make_unique<Outside>();
    return *m_outside;
}

void SpreadSums::placeWindow(std::uint32_t biasedExponent) {
    // The first number in the middle of the window, which starts no lower than the normal
    // numbers, at biased exponent 1.
    m_windowBiased = biasedExponent > windowTop / 2 + 1 ? biasedExponent - windowTop / 2 : 1;
}

void SpreadSums::addWindowTo(ExactSum& sum, ExactSum& sumOfSquares) const {
    sum.add(sumMagnitude(), windowExponent(), sumNegative());
    sumOfSquares.add(m_squaresLow, 2 * windowExponent(), false);
    sumOfSquares.add(m_squaresHigh, 2 * windowExponent() + 128, false);
}

double SpreadSums::standardDeviation() const {
    const std::uint64_t count = this->count();
    if (m_outside) {
        ExactSum sum = m_outside->sum;
        ExactSum sumOfSquares = m_outside->sumOfSquares;
        addWindowTo(sum, sumOfSquares);
        return standardDeviationOfSums(sum, sumOfSquares, count);
    }
    // All in the window, at one exponent: with Σx = a·2^e and Σx² = b·4^e the variance is
    // d·4^e / (n·(n-1)), d = n·b - a², below 2^254 as b is below 2^191 and a² below 2^254.
    const UInt128 a = sumMagnitude();
    const auto a0 = static_cast<std::uint64_t>(a);
    const auto a1 = static_cast<std::uint64_t>(a >> 64);
    // a² = a1²·2^128 + 2·a0·a1·2^64 + a0².
    const UInt128 cross = static_cast<UInt128>(a0) * a1;
    const Natural256 square = plusTimes2To64(
        plusTimes2To64({static_cast<UInt128>(a1) * a1, static_cast<UInt128>(a0) * a0}, cross),
        cross);
    // n·b, b = (m_squaresHigh, m_squaresLow).
    const Natural256 scaled = plusTimes2To64(
        {static_cast<UInt128>(count) * m_squaresHigh,
         static_cast<UInt128>(count) * static_cast<std::uint64_t>(m_squaresLow)},
        static_cast<UInt128>(count) * static_cast<std::uint64_t>(m_squaresLow >> 64));
    const Natural256 difference{scaled.high - square.high - (scaled.low < square.low ? 1 : 0),
                                scaled.low - square.low};
    if (difference.high == 0 && difference.low == 0)
        return 0.0;
    return nearestRoot(difference, false, 2L * windowExponent(), count);
}

ExactSum::Value SpreadSums::exactSum() const {
    if (m_outside) {
        ExactSum sum = m_outside->sum;
        ExactSum squares;
        addWindowTo(sum, squares);
        return sum.value();
    }
    const UInt128 magnitude = sumMagnitude();
    return {bigNatural(magnitude), windowExponent(), magnitude != 0 && sumNegative()};
}

SpreadSums::ExactSpread SpreadSums::exactSpread() const {
    ExactSum sum;
    ExactSum sumOfSquares;
    if (m_outside) {
        sum = m_outside->sum;
        sumOfSquares = m_outside->sumOfSquares;
    }
    addWindowTo(sum, sumOfSquares);
    ExactSpread spread{sum.value(), {}, 0};
    spread.difference = exactDifference(spread.sum, sumOfSquares.value(), count(), spread.scale);
    return spread;
}

double SpreadSums::populationStandardDeviation() const {
    const ExactSpread spread = exactSpread();
    const BigNatural count = this->count();
    return nearestRootOfQuotient(spread.difference, spread.scale, count * count);
}

double SpreadSums::standardError() const {
    const ExactSpread spread = exactSpread();
    const BigNatural count = this->count();
    return nearestRootOfQuotient(spread.difference, spread.scale, count * count * (count - 1));
}

} // namespace calvane
