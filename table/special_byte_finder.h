#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace calvane {

// Finds, in order, every byte of a text that matters to the line syntax: the semicolon, the
// quotation mark, LF, CR and U+0000. It looks at 64 bytes at a time and keeps a bit for each
// special byte among them, so ordinary text costs a fraction of a cycle a byte. On the way it
// notes whether any byte it looked at is above ASCII, which tells plain ASCII text at no cost.
class SpecialByteFinder {
  public:
    explicit SpecialByteFinder(std::string_view text)
        : m_end(text.data() + text.size()), m_block(text.data()) {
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

    // False when every byte up to the last one returned by next() (and a few after it) is
    // ASCII.
    bool sawHighByte() const { return m_highBytes != 0; }

  private:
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
        return mask64(padded) & (~std::uint64_t{0} >> (64 - size));
    }

    std::uint64_t mask64(const char* bytes) {
#if defined(__SSE2__)
        std::uint64_t mask = 0;
        __m128i high = _mm_setzero_si128();
        const __m128i semicolon = _mm_set1_epi8(';');
        const __m128i quotationMark = _mm_set1_epi8('"');
        const __m128i lineFeed = _mm_set1_epi8('\n');
        const __m128i carriageReturn = _mm_set1_epi8('\r');
        const __m128i zero = _mm_setzero_si128();
        for (int i = 0; i < 4; ++i) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
            high = _mm_or_si128(high, chunk);
            const __m128i found =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, semicolon),
                                          _mm_cmpeq_epi8(chunk, quotationMark)),
                             _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, lineFeed),
                                                       _mm_cmpeq_epi8(chunk, carriageReturn)),
                                          _mm_cmpeq_epi8(chunk, zero)));
            mask |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(found)))
                    << (16 * i);
        }
        m_highBytes |= static_cast<unsigned>(_mm_movemask_epi8(high));
        return mask;
#else
        std::uint64_t mask = 0;
        for (int i = 0; i < 64; ++i) {
            const char c = bytes[i];
            if (c == ';' || c == '"' || c == '\n' || c == '\r' || c == '\0')
                mask |= std::uint64_t{1} << i;
            m_highBytes |= static_cast<unsigned char>(c) >> 7;
        }
        return mask;
#endif
    }

    const char* m_end;
    const char* m_block;
    unsigned m_highBytes = 0;
    std::uint64_t m_mask;
};

} // namespace calvane
