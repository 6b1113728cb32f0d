/*
 * Exact arithmetic on natural numbers held as 64-bit words, low word first, and the rounding of
 * such numbers to a double. An operation leaves its operands alone: it fills a new word vector
 * with room for the largest result and hands it to the constructor, which trims it. The right
 * shift and the division report through a flag whether they dropped anything but zeros.
 * standardDeviation() gathers these flags and passes them on to nearestDouble(), where they decide
 * what would otherwise look like a tie.
 */
#include "table/statistics/big_natural.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <utility>

namespace calvane {

BigNatural::BigNatural(UInt128 value)
    : m_words{static_cast<std::uint64_t>(value), static_cast<std::uint64_t>(value >> 64)} {
    trim();
}

BigNatural::BigNatural(std::vector<std::uint64_t> words) : m_words(std::move(words)) {
    trim();
}

// Keeps the top word nonzero, so that zero is the empty vector and bitLength() can count from the
// last word alone.
void BigNatural::trim() {
    while (!m_words.empty() && m_words.back() == 0)
        m_words.pop_back();
}

int BigNatural::bitLength() const {
    if (m_words.empty())
        return 0;
    return static_cast<int>(64 * (m_words.size() - 1) + std::bit_width(m_words.back()));
}

bool BigNatural::bit(long index) const {
    if (index < 0 || static_cast<std::size_t>(index / 64) >= m_words.size())
        return false;
    return (m_words[static_cast<std::size_t>(index / 64)] >> (index % 64)) & 1;
}

// Looks at bits 0 to index - 1. For index 70 that is all of word 0 and, through the mask 2^6 - 1,
// the low 6 bits of word 1; an index past the top just covers every word.
bool BigNatural::anyBitBelow(long index) const {
    if (index <= 0)
        return false;
    const std::size_t whole = std::min(m_words.size(), static_cast<std::size_t>(index / 64));
    for (std::size_t i = 0; i < whole; ++i)
        if (m_words[i] != 0)
            return true;
    const int rest = static_cast<int>(index % 64);
    return rest != 0 && whole < m_words.size() &&
           (m_words[whole] & ((std::uint64_t{1} << rest) - 1)) != 0;
}

UInt128 BigNatural::low128() const {
    UInt128 value = 0;
    if (m_words.size() > 1)
        value = m_words[1];
    value <<= 64;
    if (!m_words.empty())
        value |= m_words[0];
    return value;
}

// bits must not be negative. A shift by 70 moves the words up by one and their bits by 6; the
// extra word takes what leaves the top.
BigNatural BigNatural::shiftedLeft(int bits) const {
    if (m_words.empty())
        return {};
    const std::size_t wordShift = static_cast<std::size_t>(bits / 64);
    const int bitShift = bits % 64;
    std::vector<std::uint64_t> words(m_words.size() + wordShift + 1, 0);
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        words[i + wordShift] |= m_words[i] << bitShift;
        // Guarded because a 64-bit word shifted by 64 is undefined.
        if (bitShift != 0)
            words[i + wordShift + 1] |= m_words[i] >> (64 - bitShift);
    }
    return BigNatural(std::move(words));
}

BigNatural BigNatural::shiftedRight(int bits, bool& sticky) const {
    // Settled before the early return, so that a number shifted out entirely still reports its
    // lost bits.
    sticky = anyBitBelow(bits);
    const std::size_t wordShift = static_cast<std::size_t>(bits / 64);
    if (wordShift >= m_words.size())
        return {};
    const int bitShift = bits % 64;
    std::vector<std::uint64_t> words(m_words.size() - wordShift, 0);
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = m_words[i + wordShift] >> bitShift;
        if (bitShift != 0 && i + wordShift + 1 < m_words.size())
            words[i] |= m_words[i + wordShift + 1] << (64 - bitShift);
    }
    return BigNatural(std::move(words));
}

BigNatural BigNatural::times(std::uint64_t factor) const {
    std::vector<std::uint64_t> words(m_words.size() + 1, 0);
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        // Cannot overflow: (2^64 - 1)² plus a carry of at most 2^64 - 1 is 2^128 - 2^64.
        const UInt128 product = static_cast<UInt128>(m_words[i]) * factor + carry;
        words[i] = static_cast<std::uint64_t>(product);
        carry = static_cast<std::uint64_t>(product >> 64);
    }
    words[m_words.size()] = carry;
    return BigNatural(std::move(words));
}

BigNatural BigNatural::times(const BigNatural& other) const {
    std::vector<std::uint64_t> words(m_words.size() + other.m_words.size(), 0);
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < other.m_words.size(); ++j) {
            // The largest case just fits: (2^64 - 1)² + 2·(2^64 - 1) = 2^128 - 1.
            const UInt128 sum =
                static_cast<UInt128>(m_words[i]) * other.m_words[j] + words[i + j] + carry;
            words[i + j] = static_cast<std::uint64_t>(sum);
            carry = static_cast<std::uint64_t>(sum >> 64);
        }
        // No earlier row has reached this word, so the carry is stored rather than added.
        words[i + other.m_words.size()] = carry;
    }
    return BigNatural(std::move(words));
}

// other must not be larger than this number: a borrow out of the top word is lost and the result
// would wrap.
BigNatural BigNatural::minus(const BigNatural& other) const {
    std::vector<std::uint64_t> words = m_words;
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::uint64_t subtrahend = i < other.m_words.size() ? other.m_words[i] : 0;
        const std::uint64_t difference = words[i] - subtrahend - borrow;
        // Compares with words[i] before it is overwritten. For 2^64 - 1 the low word is 0 < 1, so
        // it becomes all ones and borrows, and the high word becomes 1 - 0 - 1 = 0, which is
        // trimmed.
        borrow = (words[i] < subtrahend || (words[i] == subtrahend && borrow)) ? 1 : 0;
        words[i] = difference;
    }
    return BigNatural(std::move(words));
}

// Long division from the top word down, for a nonzero divisor. The flag is overwritten, not
// accumulated, so a caller that divides twice must save it in between.
BigNatural BigNatural::dividedBy(std::uint64_t divisor, bool& remainderNonZero) const {
    std::vector<std::uint64_t> words(m_words.size(), 0);
    UInt128 remainder = 0;
    for (std::size_t i = m_words.size(); i-- > 0;) {
        // The remainder is below the divisor, so the dividend fits 128 bits and its quotient one
        // word. For 2^64 / 3 the high word gives 0 remainder 1, then 2^64 / 3 gives
        // 6148914691236517205 remainder 1.
        const UInt128 dividend = (remainder << 64) | m_words[i];
        words[i] = static_cast<std::uint64_t>(dividend / divisor);
        remainder = dividend % divisor;
    }
    remainderNonZero = remainder != 0;
    return BigNatural(std::move(words));
}

// Rounds magnitude·2^exponent to nearest, ties to even; sticky says that the true value lies
// slightly above that. It counts only when bits are dropped here, so a caller that sets it must
// supply more bits than the double keeps.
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
        // The first bit dropped. With 64 dropped it is the top bit of the word; with more, the
        // value is under half of the smallest double and goes to 0.
        const bool half = dropped <= 64 && ((magnitude >> (dropped - 1)) & 1) != 0;
        const std::uint64_t below =
            dropped > 64 ? magnitude : magnitude & ((std::uint64_t{1} << (dropped - 1)) - 1);
        // For 2^53 + 1 one bit is dropped, half is set and the significand 2^52 is even: it stays
        // at 2^53, but with sticky set it goes up to 2^53 + 2.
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
    const int dropped = std::max(magnitude.bitLength() - 64, 0);
    bool droppedSticky = false;
    const UInt128 top = magnitude.shiftedRight(dropped, droppedSticky).low128();
    // The exponent makes up for the shift: a 70-bit magnitude loses 6 bits here, so its top 64
    // weigh 2^6 times more.
    return nearestDouble(static_cast<std::uint64_t>(top), sticky || droppedSticky,
                         exponent + dropped, negative);
}

} // namespace calvane
