#pragma once

// Whoever uses BigNatural uses cpp_int through this header.
#include <boost/multiprecision/cpp_int.hpp> // IWYU pragma: export

#include <cstdint>
#include <iterator>

namespace calvane {

// GCC's and Clang's 128-bit integer, for the product of two words; __extension__ tells the
// compiler it is meant.
__extension__ typedef unsigned __int128 UInt128;

// A natural number of any size, for the few exact steps that end a standard deviation or a
// quartile, never for a number a line.
using BigNatural = boost::multiprecision::cpp_int;

// The number whose 64-bit words, low word first, are words.
template <typename Words> BigNatural bigNaturalOfWords(const Words& words) {
    BigNatural value;
    boost::multiprecision::import_bits(value, std::begin(words), std::end(words), 64, false);
    return value;
}

inline BigNatural bigNatural(UInt128 value) {
    const std::uint64_t words[] = {static_cast<std::uint64_t>(value),
                                   static_cast<std::uint64_t>(value >> 64)};
    return bigNaturalOfWords(words);
}

// The number of bits of value, 0 for 0.
inline long bitLength(const BigNatural& value) {
    return value.is_zero() ? 0 : static_cast<long>(boost::multiprecision::msb(value)) + 1;
}

// value / 2^bits, rounded down; sticky is set when a bit dropped was 1.
inline BigNatural shiftedRight(const BigNatural& value, long bits, bool& sticky) {
    sticky = !value.is_zero() && static_cast<long>(boost::multiprecision::lsb(value)) < bits;
    return value >> bits;
}

// The low 128 bits of value.
inline UInt128 low128(const BigNatural& value) {
    constexpr std::uint64_t word = ~std::uint64_t{0};
    const auto low = static_cast<std::uint64_t>(value & word);
    const auto high = static_cast<std::uint64_t>((value >> 64) & word);
    return (static_cast<UInt128>(high) << 64) | low;
}

} // namespace calvane
