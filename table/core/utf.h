#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace calvane {

// Texts are held as UTF-8. Text read from UTF-16 may hold lone surrogates, which are kept as
// their three-byte forms (generalised UTF-8) so that nothing read is lost or merged.

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no cut sequence.
bool isValidUtf8(std::string_view bytes);

// What bytes read in a code page would be as UTF-8: plain ASCII, strict UTF-8 with at least one
// multi-byte sequence (a sign that the code page was the wrong guess), or not UTF-8 at all.
enum class Utf8Shape { Ascii, MultiByte, Invalid };
Utf8Shape utf8Shape(std::string_view bytes);

// How many malformed sequences bytes read as UTF-8 hold, each of which reads as one U+FFFD:
// the longest start of a valid sequence, or a single byte where none starts.
std::size_t malformedUtf8Sequences(std::string_view bytes);

// The bytes as UTF-8 with each byte of a malformed sequence kept apart as a lone surrogate,
// U+DC80 to U+DCFF: two texts that differ only in their malformed bytes stay different, where
// U+FFFD would make them one.
std::string malformedBytesApart(std::string_view bytes);

void appendUtf8(std::string& out, char32_t codePoint);
// One code point alone as UTF-8 text.
std::string utf8Character(char32_t codePoint);

// The code point at pos in text that this program produced itself; pos moves past it.
char32_t nextCodePoint(std::string_view text, std::size_t& pos);

// How many code points the text holds.
std::size_t codePointCount(std::string_view text);

// How many UTF-16 code units the text takes.
std::size_t utf16Length(std::string_view text);

std::u16string toUtf16(std::string_view text);
// The inverse of toUtf16: pairs of surrogates become one code point, a lone one stays itself.
std::string fromUtf16(std::u16string_view text);

inline bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
inline bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
inline char32_t combinedSurrogates(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

inline bool isAscii(std::string_view text) {
    // Without a way out in the middle, the compiler looks at many bytes at a time: the texts
    // asked about (names, summary lines) are nearly always ASCII to the end.
    unsigned char bits = 0;
    for (const char c : text)
        bits |= static_cast<unsigned char>(c);
    return bits < 0x80;
}

} // namespace calvane
