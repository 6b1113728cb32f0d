#include "table/species/exact_sum.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace calvane {

namespace {

// value = significand·2^exponent, the significand odd (or 0): the fewest words in the sum.
struct DoubleParts {
    std::uint64_t significand;
    int exponent;
};

DoubleParts partsOf(double value) {
    // The fields of the binary64 format: a finite double is its 52 stored bits, with the
    // implicit 1 above them when normal, times 2^(biased exponent - 1075), subnormals 2^-1074.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0)
        significand |= std::uint64_t{1} << 52;
    if (significand == 0)
        return {0, 0};
    const int zeros = std::countr_zero(significand);
    return {significand >> zeros, std::max(biased, 1) - 1075 + zeros};
}

} // namespace

void ExactSum::addDouble(double value, std::uint64_t factor) {
    const DoubleParts parts = partsOf(value);
    add(static_cast<UInt128>(parts.significand) * factor, parts.exponent, std::signbit(value));
}

void ExactSum::addSquare(double value) {
    const DoubleParts parts = partsOf(value);
    add(static_cast<UInt128>(parts.significand) * parts.significand, 2 * parts.exponent, false);
}

void ExactSum::reserveWords(std::size_t top) {
    const std::uint64_t sign = isNegative() ? ~std::uint64_t{0} : 0;
    if (m_words.size() < top + 1)
        m_words.resize(top + 1, sign);
}

void ExactSum::shiftLeft(int bits) {
    const std::size_t wordShift = static_cast<std::size_t>(bits / 64);
    const int bitShift = bits % 64;
    reserveWords(m_words.size() + wordShift + 1);
    if (wordShift != 0) {
        // The words dropped at the top are copies of the sign that reserveWords has just added.
        m_words.insert(m_words.begin(), wordShift, 0);
        m_words.resize(m_words.size() - wordShift);
    }
    // Goes from the top down, so that each word takes bits from a neighbour not yet shifted.
    if (bitShift != 0)
        for (std::size_t i = m_words.size(); i-- > 0;)
            m_words[i] = (m_words[i] << bitShift) | (i > 0 ? m_words[i - 1] >> (64 - bitShift) : 0);
}

void ExactSum::add(UInt128 magnitude, int exponent, bool negative) {
    if (magnitude == 0)
        return;
    if (m_words.empty())
        m_exponent = exponent;
    else if (exponent < m_exponent)
        shiftLeft(m_exponent - exponent);
    m_exponent = std::min(m_exponent, exponent);
    const int offset = exponent - m_exponent;
    const std::size_t first = static_cast<std::size_t>(offset / 64);
    const int bitShift = offset % 64;
    // The magnitude shifted into place spans three words at most.
    const UInt128 low = magnitude << bitShift;
    const std::uint64_t parts[3] = {
        static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(low >> 64),
        bitShift == 0 ? 0 : static_cast<std::uint64_t>(magnitude >> (128 - bitShift))};
    // A word beyond the parts takes the carry, and one beyond that keeps the sign: the sum of
    // fewer than 2^64 numbers below 2^(64·k) stays below 2^(64·(k+1)).
    reserveWords(first + 4);
    std::uint64_t carry = 0;
    for (std::size_t i = first; i < m_words.size(); ++i) {
        const std::size_t part = i - first;
        const std::uint64_t operand = part < 3 ? parts[part] : 0;
        if (part >= 3 && carry == 0)
            break;
        const UInt128 word = m_words[i];
        const UInt128 change = static_cast<UInt128>(operand) + carry;
        if (negative) {
            m_words[i] = static_cast<std::uint64_t>(word - change);
            carry = word < change ? 1 : 0;
        } else {
            const UInt128 sum = word + change;
            m_words[i] = static_cast<std::uint64_t>(sum);
            carry = static_cast<std::uint64_t>(sum >> 64);
        }
    }
}

BigNatural ExactSum::magnitude() const {
    if (!isNegative())
        return BigNatural(m_words);
    // The two's complement: invert and add one.
    std::vector<std::uint64_t> words(m_words.size());
    std::uint64_t carry = 1;
    for (std::size_t i = 0; i < m_words.size(); ++i) {
        words[i] = ~m_words[i] + carry;
        carry = carry && words[i] == 0 ? 1 : 0;
    }
    return BigNatural(std::move(words));
}

} // namespace calvane
