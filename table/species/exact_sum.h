#pragma once

#include "table/species/big_natural.h"

#include <cstdint>
#include <vector>

namespace calvane {

// A sum of numbers of the form m·2^e held without any rounding, in constant memory for numbers
// of any one range: a two's-complement integer in 64-bit words, times 2 to the power of the
// smallest e added so far. The sum is the same whatever order its numbers came in.
class ExactSum {
  public:
    // Adds magnitude·2^exponent, or subtracts it when negative.
    void add(UInt128 magnitude, int exponent, bool negative);
    // Adds value·factor (factor below 2^64, so the product is exact).
    void addDouble(double value, std::uint64_t factor = 1);
    void addSquare(double value);

    bool isNegative() const { return !m_words.empty() && (m_words.back() >> 63) != 0; }
    // The absolute value is magnitude()·2^exponent().
    BigNatural magnitude() const;
    int exponent() const { return m_exponent; }

  private:
    // Makes room for words up to index top (excluded), and one more for the sign.
    void reserveWords(std::size_t top);
    void shiftLeft(int bits);

    std::vector<std::uint64_t> m_words;
    int m_exponent = 0;
};

} // namespace calvane
