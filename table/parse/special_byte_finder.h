#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace calvane {

// Finds, in order, every byte of a text that matters to the line syntax: the field separator, the
// quotation mark, LF, CR and U+0000. It looks at 64 bytes at a time and keeps a bit for each
// special byte among them, so ordinary text costs a fraction of a cycle a byte. On the way it
// notes whether any byte it looked at is above ASCII, which tells plain ASCII text at no cost.
// Runs of separators can be passed over whole, by counting bits rather than visiting each. The
// separator is never a letter, which pads the last block.
class SpecialByteFinder {
  public:
    SpecialByteFinder(std::string_view text, char separator)
        : m_end(text.data() + text.size()), m_block(text.data()) {
#if defined(__SSE2__)
        m_separatorBytes = _mm_set1_epi8(separator);
#else
        m_separator = separator;
#endif
        m_mask = maskAt(m_block);
    }

    // The next special byte, in text order, or the end of the text once there are no more.
    const char* next() {
        while (m_mask == 0) {
            if (m_block + 64 >= m_end)
                return m_end;
            m_block += 64;
            m_mask = maskAt(m_block);
        }
        const char* found = m_block + std::countr_zero(m_mask);
        m_mask &= m_mask - 1;
        return found;
    }

    // Passes over up to count of the next special bytes while they are separators: it stops
    // before any other special byte and at the end of the text. Returns how many it passed;
    // last is then the last of them. Fields a reader does not need cost a few instructions for
    // a whole run of them, instead of a visit each.
    std::size_t skipSeparators(std::size_t count, const char*& last) {
        std::size_t skipped = 0;
        while (skipped < count) {
            if (m_mask == 0) {
                if (m_block + 64 >= m_end)
                    break;
                m_block += 64;
                m_mask = maskAt(m_block);
                continue;
            }
            const std::uint64_t others = m_mask & ~m_separators;
            // The separators before the next other special byte, or all of them.
            const std::uint64_t run = others ? m_mask & ((others & (~others + 1)) - 1) : m_mask;
            if (run == 0)
                break;
            const std::size_t available = bitCount(run);
            const std::size_t wanted = count - skipped;
            if (available <= wanted) {
                last = m_block + 63 - std::countl_zero(run);
                m_mask &= ~run;
                skipped += available;
                if (others)
                    break;
                continue;
            }
            // The wanted-th separator of the run ends the skip.
            std::uint64_t rest = run;
            for (std::size_t i = 1; i < wanted; ++i)
                rest &= rest - 1;
            const std::uint64_t bit = rest & (~rest + 1);
            last = m_block + std::countr_zero(bit);
            m_mask &= ~(bit | (bit - 1));
            skipped = count;
        }
        return skipped;
    }

    // False when every byte up to the last one returned by next() (and a few after it) is
    // ASCII.
    bool sawHighByte() const {
        return m_highBytes != 0;
    }

  private:
    // The machines the program is built for need not have a popcount instruction, and the
    // library's fallback is a call: count in the register.
    static std::size_t bitCount(std::uint64_t bits) {
#if defined(__POPCNT__)
        return static_cast<std::size_t>(std::popcount(bits));
#else
        bits -= (bits >> 1) & 0x5555555555555555;
        bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
        bits = (bits + (bits >> 4)) & 0x0f0f0f0f0f0f0f0f;
        return static_cast<std::size_t>((bits * 0x0101010101010101) >> 56);
#endif
    }

    std::uint64_t maskAt(const char* block) {
        if (block >= m_end)
            return 0;
        if (m_end - block >= 64)
            return mask64(block);
        // The last, short block: pad with a byte that is not special and drop the padding.
        char padded[64];
        std::memset(padded, 'x', sizeof padded);
        const auto size = static_cast<std::size_t>(m_end - block);
        std::memcpy(padded, block, size);
        const std::uint64_t inText = ~std::uint64_t{0} >> (64 - size);
        const std::uint64_t mask = mask64(padded) & inText;
        m_separators &= inText;
        return mask;
    }

    std::uint64_t mask64(const char* bytes) {
#if defined(__SSE2__)
        std::uint64_t mask = 0;
        std::uint64_t separators = 0;
        __m128i high = _mm_setzero_si128();
        const __m128i separator = m_separatorBytes;
        const __m128i quotationMark = _mm_set1_epi8('"');
        const __m128i lineFeed = _mm_set1_epi8('\n');
        const __m128i carriageReturn = _mm_set1_epi8('\r');
        const __m128i zero = _mm_setzero_si128();
        for (int i = 0; i < 4; ++i) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
            high = _mm_or_si128(high, chunk);
            const __m128i isSeparator = _mm_cmpeq_epi8(chunk, separator);
            separators |= static_cast<std::uint64_t>(
                              static_cast<std::uint16_t>(_mm_movemask_epi8(isSeparator)))
                          << (16 * i);
            const __m128i found =
                _mm_or_si128(_mm_or_si128(isSeparator, _mm_cmpeq_epi8(chunk, quotationMark)),
                             _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, lineFeed),
                                                       _mm_cmpeq_epi8(chunk, carriageReturn)),
                                          _mm_cmpeq_epi8(chunk, zero)));
            mask |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(found)))
                    << (16 * i);
        }
        m_highBytes |= static_cast<unsigned>(_mm_movemask_epi8(high));
        m_separators = separators;
        return mask;
#else
        std::uint64_t mask = 0;
        std::uint64_t separators = 0;
        for (int i = 0; i < 64; ++i) {
            const char c = bytes[i];
            if (c == m_separator || c == '"' || c == '\n' || c == '\r' || c == '\0')
                mask |= std::uint64_t{1} << i;
            if (c == m_separator)
                separators |= std::uint64_t{1} << i;
            m_highBytes |= static_cast<unsigned char>(c) >> 7;
        }
        m_separators = separators;
        return mask;
#endif
    }

    const char* m_end;
    const char* m_block;
#if defined(__SSE2__)
    // The separator in every byte, made once rather than for each block.
    __m128i m_separatorBytes;
#else
    char m_separator;
#endif
    unsigned m_highBytes = 0;
    std::uint64_t m_separators = 0; // of the current block, whether passed or not
    std::uint64_t m_mask;
};

} // namespace calvane
