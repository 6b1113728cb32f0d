#pragma once

#include "table/statistics/big_natural.h"
#include "table/statistics/exact_sum.h"

#include <bit>
#include <cstdint>
#include <memory>

namespace calvane {

// The exact sum and sum of squares of one species' numbers in one measure: what the sample
// standard deviation needs, in constant memory, the same whatever pieces the numbers came in.
//
// The numbers of a measure mostly lie within a few binary orders of magnitude of each other.
// Those within a window of twelve of them are summed as integers at the window's fixed exponent:
// a number's significand shifted into place stays below 2^64 and its square below 2^128, so the
// sum fits two words of two's complement and the sum of squares three words for any count below
// 2^63, with neither folds nor checks. The others go to exact sums of any range, kept aside and
// made only when a number first falls outside the window.
//
// The sums take one cache line, and are aligned to one: adding a number touches a single line,
// which also tells how many numbers were added.
class alignas(64) SpreadSums {
  public:
    void add(double value) {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        // Unsigned, so that a number below the window wraps round to a large offset; zero and
        // the subnormals, of biased exponent 0, always lie below it.
        const std::uint32_t offset =
            static_cast<std::uint32_t>(bits >> 52 & 0x7FF) - m_windowBiased;
        if (offset > windowTop) [[unlikely]] {
            addOutsideWindow(value);
            return;
        }
        const std::uint64_t scaled = ((bits & significandMask) | implicitBit) << offset;
        // Negated without a branch when the sign bit is set: all ones flip it and add one, and
        // are the high word of the negated number.
        const auto negative = static_cast<std::uint64_t>(static_cast<std::int64_t>(bits) >> 63);
        const std::uint64_t addend = (scaled ^ negative) - negative;
        m_sumLow += addend;
        m_sumHigh += negative + (m_sumLow < addend ? 1 : 0);
        const UInt128 square = static_cast<UInt128>(scaled) * scaled;
        m_squaresLow += square;
        m_squaresHigh += m_squaresLow < square ? 1 : 0;
        ++m_windowCount;
    }

    // How many numbers were added.
    std::uint64_t count() const {
        return m_windowCount + m_zeros + (m_outside ? m_outside->count : 0);
    }
    // The sample standard deviation (divisor count() - 1) of the numbers added, the double
    // nearest to the exact value; at least 2 numbers.
    double standardDeviation() const;
    // Whether standardDeviation() may be past the double range, and so infinite: only numbers of
    // 2^1023 or more in magnitude, of the largest binary exponent, can make it so, the standard
    // deviation being at most √2 times the largest magnitude. Numbers outside the window may be
    // any.
    bool mayPassTheDoubleRange() const {
        return m_outside || m_windowBiased + windowTop >= largestBiased;
    }
    // The population standard deviation (divisor count()), at least 1 number; the standard
    // error of the mean, the sample standard deviation over √count(), at least 2: each the
    // double nearest to the exact root.
    double populationStandardDeviation() const;
    double standardError() const;
    // The sum of the numbers added, exactly.
    ExactSum::Value exactSum() const;
    // The exact sum, and n·Σx² - (Σx)² = difference·2^scale, exactly: where the statistics that
    // join the spread to the mean start from.
    struct ExactSpread {
        ExactSum::Value sum;
        BigNatural difference;
        long scale = 0;
    };
    ExactSpread exactSpread() const;

  private:
    static constexpr std::uint32_t windowTop = 11;
    static constexpr std::uint32_t largestBiased = 0x7FE; // of the finite numbers
    static constexpr std::uint64_t implicitBit = std::uint64_t{1} << 52;
    static constexpr std::uint64_t significandMask = implicitBit - 1;
    // Above every biased exponent, so that the first number places the window.
    static constexpr std::uint32_t unplaced = 0x7FF + windowTop + 1;

    void addOutsideWindow(double value);
    struct Outside;
    Outside& outside();
    void placeWindow(std::uint32_t biasedExponent);
    void addWindowTo(ExactSum& sum, ExactSum& sumOfSquares) const;
    // The weight of the window's unit: 2 to this power.
    int windowExponent() const { return static_cast<int>(m_windowBiased) - 1075; }
    bool sumNegative() const { return (m_sumHigh >> 63) != 0; }
    UInt128 sumMagnitude() const {
        const UInt128 sum = (static_cast<UInt128>(m_sumHigh) << 64) | m_sumLow;
        return sumNegative() ? -sum : sum;
    }

    // The numbers outside the window: their sums, how many there were since it was last placed,
    // and how many there are, the numbers of the windows before included.
    struct Outside {
        ExactSum sum;
        ExactSum sumOfSquares;
        std::uint64_t countSincePlaced = 0;
        std::uint64_t count = 0;
    };

    // The window's sum in units of 2^windowExponent() (a low word and a high one), its sum of
    // squares (three words: a low two and a high one) in units of 4^windowExponent(), and how
    // many numbers it holds. In this order the sums take 64 bytes, a cache line.
    std::uint64_t m_sumLow = 0;
    std::uint64_t m_sumHigh = 0;
    UInt128 m_squaresLow = 0;
    std::uint64_t m_squaresHigh = 0;
    // The biased exponent of the window's lowest binary order of magnitude.
    std::uint32_t m_windowBiased = unplaced;
    // Zeros added, which the sums do not need (those past this count are outside's).
    std::uint32_t m_zeros = 0;
    std::uint64_t m_windowCount = 0;
    std::unique_ptr<Outside> m_outside;
};

} // namespace calvane
