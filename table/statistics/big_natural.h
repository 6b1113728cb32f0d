#pragma once

#include <cstdint>
#include <vector>

namespace calvane {

// GCC's and Clang's 128-bit integer, for the product of two words; __extension__ tells the
// compiler it is meant.
__extension__ typedef unsigned __int128 UInt128;

// A natural number of any size, in 64-bit words, low word first; for the few exact steps that
// end a standard deviation or a quartile, never for a number a line.
class BigNatural {
  public:
    BigNatural() = default;
    explicit BigNatural(UInt128 value);
    explicit BigNatural(std::vector<std::uint64_t> words);

    bool isZero() const { return m_words.empty(); }
    int bitLength() const;
    bool bit(long index) const;
    // Whether any bit below index is set.
    bool anyBitBelow(long index) const;
    // The value, when below 2^128.
    UInt128 low128() const;

    BigNatural shiftedLeft(int bits) const;
    // Drops the bits shifted out; sticky is set when one of them was 1.
    BigNatural shiftedRight(int bits, bool& sticky) const;
    BigNatural times(std::uint64_t factor) const;
    BigNatural times(const BigNatural& other) const;
    // this - other, for other at most this.
    BigNatural minus(const BigNatural& other) const;
    // The quotient; remainderNonZero tells whether the division was inexact.
    BigNatural dividedBy(std::uint64_t divisor, bool& remainderNonZero) const;

  private:
    void trim();
    std::vector<std::uint64_t> m_words;
};

// The double nearest to (magnitude + s)·2^exponent, negated when asked, ties to even, where s
// lies strictly between 0 and 1 when sticky and is 0 otherwise: the single rounding that makes
// an exact result a double, subnormal and overflowing results included. A sticky s counts only
// when the magnitude has more bits than the result keeps.
double nearestDouble(std::uint64_t magnitude, bool sticky, long exponent, bool negative);
double nearestDouble(const BigNatural& magnitude, bool sticky, long exponent, bool negative);

} // namespace calvane
