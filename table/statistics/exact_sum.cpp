/*
 * Keeps a sum without rounding in two places: a window of 192 bits in two's complement at a fixed
 * exponent, and an array of words, also in two's complement, that grows as needed and whose
 * exponent drops to the lowest one added. A magnitude that reaches addOutsideWindow() places the
 * window, has a full one folded into the words, or goes to the words itself. value() joins both
 * places into a sign, a magnitude and an exponent.
 */
#include "table/statistics/exact_sum.h"

#include <algorithm>
#include <utility>

namespace calvane {

void ExactSum::addOutsideWindow(UInt128 magnitude, int exponent, bool negative) {
    if (magnitude == 0)
        return;
    if (!m_windowPlaced || m_windowCount == windowAdditions) {
        if (m_windowPlaced)
            foldWindow();
        else
            m_windowExponent = exponent - windowOffsets / 2;
        // Set before add() runs again, so that a number coming back here finds the window placed
        // and goes on to the words.
        m_windowPlaced = true;
        add(magnitude, exponent, negative);
        return;
    }
    addToWords(magnitude, exponent, negative);
}

void ExactSum::reserveWords(std::size_t top) {
    // Read before the resize: new top words must repeat the sign, or a negative sum would turn
    // into a large positive one.
    const std::uint64_t sign = wordsNegative() ? ~std::uint64_t{0} : 0;
    if (m_words.size() < top + 1)
        m_words.resize(top + 1, sign);
}

// Multiplies the words by 2^bits; the caller lowers m_exponent by as much, so the sum keeps its
// value.
void ExactSum::shiftLeft(int bits) {
    const std::size_t wordShift = static_cast<std::size_t>(bits / 64);
    const int bitShift = bits % 64;
    reserveWords(m_words.size() + wordShift + 1);
    if (wordShift != 0) {
        m_words.insert(m_words.begin(), wordShift, 0);
        // Drops as many words off the top as went in below; they are copies of the sign that
        // reserveWords() has just added.
        m_words.resize(m_words.size() - wordShift);
    }
    // From the top down, so that the lower neighbour is still unshifted when its high bits are
    // taken.
    if (bitShift != 0)
        for (std::size_t i = m_words.size(); i-- > 0;)
            m_words[i] = (m_words[i] << bitShift) | (i > 0 ? m_words[i - 1] >> (64 - bitShift) : 0);
}

ExactSum::WindowMagnitude ExactSum::windowMagnitude() const {
    WindowMagnitude window{m_windowLow, m_windowHigh, (m_windowHigh >> 63) != 0};
    if (window.negative) {
        window.low = ~window.low + 1;
        // The carry of the negation reaches the high word only when the low part wraps to 0. For
        // -1, all ones in both, low becomes 1 and high 0.
        window.high = ~window.high + (window.low == 0 ? 1 : 0);
    }
    return window;
}

// Moves the window's contents to the words in two parts of the same sign, the high one weighing
// 2^128 times more. The window keeps its exponent and starts again from zero.
void ExactSum::foldWindow() {
    const WindowMagnitude window = windowMagnitude();
    addToWords(window.low, m_windowExponent, window.negative);
    addToWords(window.high, m_windowExponent + 128, window.negative);
    m_windowLow = 0;
    m_windowHigh = 0;
    m_windowCount = 0;
}

void ExactSum::addToWords(UInt128 magnitude, int exponent, bool negative) {
    if (magnitude == 0)
        return;
    // The words must reach down to the lowest exponent. With m_exponent 0 and a number at -70 they
    // are shifted left by 70 before m_exponent becomes -70; a number at 70 would instead start 6
    // bits into word 1.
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
        // Needs 128 bits: an operand of all ones plus a carry is 2^64.
        const UInt128 change = static_cast<UInt128>(operand) + carry;
        if (negative) {
            m_words[i] = static_cast<std::uint64_t>(word - change);
            // A borrow runs on through the sign words: 1 taken from zero leaves all ones in every
            // word, which is -1.
            carry = word < change ? 1 : 0;
        } else {
            const UInt128 sum = word + change;
            m_words[i] = static_cast<std::uint64_t>(sum);
            carry = static_cast<std::uint64_t>(sum >> 64);
        }
    }
}

ExactSum::Value ExactSum::value() const {
    if (m_words.empty()) {
        // All in the window: its three words are the sum.
        const WindowMagnitude window = windowMagnitude();
        const std::uint64_t words[] = {static_cast<std::uint64_t>(window.low),
                                       static_cast<std::uint64_t>(window.low >> 64), window.high};
        return {bigNaturalOfWords(words), m_windowExponent, window.negative};
    }
    // Folded in a copy, so that the running sum is unchanged and can take more numbers.
    ExactSum all = *this;
    all.foldWindow();
    if (!all.wordsNegative())
        return {bigNaturalOfWords(all.m_words), all.m_exponent, false};
    // The two's complement: invert and add one.
    std::vector<std::uint64_t> words(all.m_words.size());
    std::uint64_t carry = 1;
    for (std::size_t i = 0; i < all.m_words.size(); ++i) {
        words[i] = ~all.m_words[i] + carry;
        // The carry goes on only past words that were 0. For -2^64 the low word inverts and wraps
        // to 0, and the next, all ones, becomes 0 + 1, giving 2^64.
        carry = carry && words[i] == 0 ? 1 : 0;
    }
    return {bigNaturalOfWords(words), all.m_exponent, true};
}

} // namespace calvane
