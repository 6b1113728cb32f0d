#pragma once

#include "table/statistics/big_natural.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace calvane {

// A sum of numbers of the form m·2^e held without any rounding, in constant memory for numbers
// of any one range. The sum is the same whatever order its numbers came in.
class ExactSum {
  public:
    // The sum: magnitude·2^exponent, negated when negative.
    struct Value {
        BigNatural magnitude;
        int exponent = 0;
        bool negative = false;
    };

    // Adds magnitude·2^exponent, or subtracts it when negative.
    void add(UInt128 magnitude, int exponent, bool negative) {
        const int offset = exponent - m_windowExponent;
        if (!m_windowPlaced || offset < 0 || offset >= windowOffsets ||
            (magnitude >> windowMagnitudeBits) != 0 || m_windowCount == windowAdditions) {
            addOutsideWindow(magnitude, exponent, negative);
            return;
        }
        // The magnitude shifted into place, over the window's low two words and its high one.
        const UInt128 low = magnitude << offset;
        const std::uint64_t high =
            offset == 0 ? 0 : static_cast<std::uint64_t>(magnitude >> (128 - offset));
        if (negative) {
            const UInt128 before = m_windowLow;
            m_windowLow -= low;
            m_windowHigh -= high + (before < low ? 1 : 0);
        } else {
            m_windowLow += low;
            m_windowHigh += high + (m_windowLow < low ? 1 : 0);
        }
        ++m_windowCount;
    }
    // Adds value·factor (factor below 2^64, so the product is exact).
    void addDouble(double value, std::uint64_t factor = 1) {
        const DoubleParts parts = partsOf(value);
        add(static_cast<UInt128>(parts.significand) * factor, parts.exponent,
            (std::bit_cast<std::uint64_t>(value) >> 63) != 0);
    }
    void addSquare(double value) {
        const DoubleParts parts = partsOf(value);
        add(static_cast<UInt128>(parts.significand) * parts.significand, 2 * parts.exponent, false);
    }

    Value value() const;

  private:
    // A window's numbers stay below 2^(107 + 63); 2^19 of them below 2^190, so that the window's
    // 192-bit two's complement cannot overflow before it is folded into the words.
    static constexpr int windowMagnitudeBits = 107;
    static constexpr int windowOffsets = 64;
    static constexpr std::uint32_t windowAdditions = std::uint32_t{1} << 19;

    // value = significand·2^exponent, with the significand the format's own: numbers of the
    // same size have the same exponent, which keeps them in one window.
    struct DoubleParts {
        std::uint64_t significand;
        int exponent;
    };
    static DoubleParts partsOf(double value) {
        // The fields of the binary64 format: a finite double is its 52 stored bits, with the
        // implicit 1 above them when normal, times 2^(biased exponent - 1075), subnormals
        // 2^-1074.
        const auto bits = std::bit_cast<std::uint64_t>(value);
        const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
        std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
        if (biased != 0)
            significand |= std::uint64_t{1} << 52;
        return {significand, (biased == 0 ? 1 : biased) - 1075};
    }

    // Places the window with the first number, folds it once full, and adds the numbers
    // outside it to the words.
    void addOutsideWindow(UInt128 magnitude, int exponent, bool negative);
    void addToWords(UInt128 magnitude, int exponent, bool negative);
    // The window's sum as a sign and a magnitude of 191 bits at most.
    struct WindowMagnitude {
        UInt128 low;
        std::uint64_t high;
        bool negative;
    };
    WindowMagnitude windowMagnitude() const;
    void foldWindow();
    // Makes room for words up to index top (excluded), and one more for the sign.
    void reserveWords(std::size_t top);
    void shiftLeft(int bits);
    bool wordsNegative() const { return !m_words.empty() && (m_words.back() >> 63) != 0; }

    // The numbers of a measure mostly lie within a few binary orders of magnitude of the first:
    // those within 2^32 of it either way are added into a window of three words at a fixed
    // exponent, with no allocation and no loop. The others, and the window every 2^19
    // additions, go into the words: a two's-complement integer of any length, times 2 to the
    // power of the smallest exponent added to it so far. In this order the sum takes 64 bytes.
    UInt128 m_windowLow = 0;
    std::uint64_t m_windowHigh = 0;
    int m_windowExponent = 0;
    std::uint32_t m_windowCount = 0;
    int m_exponent = 0;
    bool m_windowPlaced = false;
    std::vector<std::uint64_t> m_words;
};

} // namespace calvane
