/*
 * Checks, counts, separates and converts UTF-8 text, with no state kept between calls. The checks
 * take arbitrary bytes: skipAscii passes over the plain runs, and leadByte gives the length and
 * second-byte range to hold the next sequence to. The conversions rest on nextCodePoint and
 * appendUtf8, which validate nothing, so lone surrogates pass through in their three-byte form.
 * Input to nextCodePoint must therefore already be well formed in that wider sense, as the output
 * of malformedBytesApart is.
 */
#include "table/core/utf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace calvane {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Most measurement tables are ASCII: skip it eight bytes at a time.
const unsigned char* skipAscii(const unsigned char* p, const unsigned char* end) {
    // Comparing the distance left, not p + 8 with end, never forms a pointer beyond the buffer.
    while (end - p >= 8) {
        std::uint64_t word;
        // p may have any alignment, so the word is copied rather than read through a cast pointer.
        std::memcpy(&word, p, 8);
        // The mask tests the top bit of all eight bytes, so the byte order of the machine does not
        // matter.
        if (word & 0x8080808080808080ULL)
            break;
        p += 8;
    }
    // Finds the exact byte within the word that stopped the loop above, or finishes a tail shorter
    // than eight bytes.
    while (p < end && *p < 0x80)
        ++p;
    return p;
}

// What a lead byte starts: the length of its sequence (0 for a byte that starts none) and the
// range its second byte must lie in, which rules out overlong forms, surrogates and code points
// above U+10FFFF.
struct LeadByte {
    std::size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

LeadByte leadByte(unsigned char lead) {
    // C0 and C1 are left out because they could only start overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2};
    // E0 A0 80 is U+0800, the first code point that needs three bytes; ED 9F BF is U+D7FF, the
    // last before the surrogates.
    if (lead >= 0xE0 && lead <= 0xEF)
        return {3, static_cast<unsigned char>(lead == 0xE0 ? 0xA0 : 0x80),
                static_cast<unsigned char>(lead == 0xED ? 0x9F : 0xBF)};
    // F0 90 80 80 is U+10000 and F4 8F BF BF is U+10FFFF, the two ends of the four-byte range.
    if (lead >= 0xF0 && lead <= 0xF4)
        return {4, static_cast<unsigned char>(lead == 0xF0 ? 0x90 : 0x80),
                static_cast<unsigned char>(lead == 0xF4 ? 0x8F : 0xBF)};
    return {0};
}

// Calls malformed(offset, length) for every malformed sequence of the bytes, each taken as the
// Unicode Standard recommends for one U+FFFD: the longest start of a valid sequence, or the one
// byte when none starts there.
template <typename Malformed>
void forEachMalformedSequence(std::string_view bytes, Malformed malformed) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = begin + bytes.size();
    for (const unsigned char* p = skipAscii(begin, end); p < end; p = skipAscii(p, end)) {
        const LeadByte lead = leadByte(*p);
        const auto available = static_cast<std::size_t>(end - p);
        std::size_t length = 1;
        // Length grows only over bytes that fit. E2 82 41 gives one malformed sequence of two
        // bytes, and 41 is then read as ASCII; ED A0 80 fails at its second byte and gives three
        // of one byte each.
        if (lead.length != 0 && available > 1 && p[1] >= lead.low && p[1] <= lead.high)
            for (length = 2; length < lead.length && length < available; ++length)
                if (!isContinuation(p[length]))
                    break;
        // For a byte that starts nothing, lead.length is 0 and length is 1, so it is always
        // reported.
        if (length != lead.length)
            malformed(static_cast<std::size_t>(p - begin), length);
        p += length;
    }
}

} // namespace

bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        p = skipAscii(p, end);
        if (p == end)
            break;
        const LeadByte lead = leadByte(*p);
        // The length test must come before p[1] is read: it keeps this read and those of the loop
        // below inside the bytes.
        if (lead.length == 0 || static_cast<std::size_t>(end - p) < lead.length ||
            p[1] < lead.low || p[1] > lead.high)
            return false;
        for (std::size_t i = 2; i < lead.length; ++i)
            if (!isContinuation(p[i]))
                return false;
        p += lead.length;
    }
    return true;
}

std::size_t malformedUtf8Sequences(std::string_view bytes) {
    std::size_t count = 0;
    forEachMalformedSequence(bytes, [&count](std::size_t, std::size_t) { ++count; });
    return count;
}

std::string malformedBytesApart(std::string_view bytes) {
    std::string out;
    // A malformed byte grows to three bytes and the others keep their size, so this is the upper
    // bound.
    out.reserve(bytes.size() * 3);
    std::size_t copied = 0;
    forEachMalformedSequence(bytes, [&](std::size_t offset, std::size_t length) {
        out.append(bytes, copied, offset - copied);
        // Malformed sequences hold no byte below 0x80, so FF becomes U+DCFF and nothing falls
        // below U+DC80. An encoded surrogate in the input is itself malformed and is split too, so
        // it cannot be confused with these.
        for (std::size_t i = offset; i < offset + length; ++i)
            appendUtf8(out, 0xDC00 + static_cast<unsigned char>(bytes[i]));
        copied = offset + length;
    });
    // The tail after the last malformed sequence, or the whole input when there was none.
    out.append(bytes, copied);
    return out;
}

Utf8Shape utf8Shape(std::string_view bytes) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const firstHigh = skipAscii(begin, begin + bytes.size());
    if (firstHigh == begin + bytes.size())
        return Utf8Shape::Ascii;
    // A code page text with accents usually fails at its first one, so this rarely reads far.
    return isValidUtf8(bytes.substr(static_cast<std::size_t>(firstHigh - begin)))
               ? Utf8Shape::MultiByte
               : Utf8Shape::Invalid;
}

std::string utf8Character(char32_t codePoint) {
    std::string text;
    appendUtf8(text, codePoint);
    return text;
}

// The caller must keep cp at or below U+10FFFF; surrogates are encoded like any other value. For
// example, U+20AC takes the three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char32_t nextCodePoint(std::string_view text, std::size_t& pos) {
    // A byte beyond the end counts as zero bits, so a cut sequence is not read out of bounds,
    // though pos may still end up past the text's size.
    const auto byte = [&](std::size_t i) -> char32_t {
        return i < text.size() ? static_cast<unsigned char>(text[i]) & 0x3F : 0;
    };
    // pos must be below text.size() and at the start of a sequence: a continuation byte here would
    // be taken for a two-byte lead.
    const char32_t lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
        pos += 1;
        return lead;
    }
    if (lead < 0xE0) {
        const char32_t cp = ((lead & 0x1F) << 6) | byte(pos + 1);
        pos += 2;
        return cp;
    }
    if (lead < 0xF0) {
        const char32_t cp = ((lead & 0x0F) << 12) | (byte(pos + 1) << 6) | byte(pos + 2);
        pos += 3;
        return cp;
    }
    const char32_t cp =
        ((lead & 0x07) << 18) | (byte(pos + 1) << 12) | (byte(pos + 2) << 6) | byte(pos + 3);
    pos += 4;
    return cp;
}

std::size_t codePointCount(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return !isContinuation(static_cast<unsigned char>(c));
    }));
}

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (!isContinuation(byte))
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::u16string toUtf16(std::string_view text) {
    std::u16string out;
    // Enough for well-formed text: no sequence gives more UTF-16 units than it has bytes.
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t cp = nextCodePoint(text, pos);
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 after the subtraction: its upper ten bits give D83D, its lower
            // ten DE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string fromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t codePoint = text[i];
        // A high surrogate with no low one after it, or at the very end, falls through and is
        // encoded alone.
        if (isHighSurrogate(codePoint) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
            codePoint = combinedSurrogates(codePoint, text[++i]);
        appendUtf8(out, codePoint);
    }
    return out;
}

} // namespace calvane
