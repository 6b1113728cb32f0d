/*
 * Converts text between UTF-8 and the two code pages, Windows-1252 and 65001. Both directions hand
 * back ASCII, and under 65001 valid UTF-8, as a plain copy; the rest goes through a table, simple
 * bit arithmetic or the system's converter by way of UTF-16. The test for an exact character
 * encodes it and decodes it again, so it relies on the two directions agreeing. The decoding table
 * is the one thing kept between calls.
 */
#include "table/text/code_page.h"

#include "table/core/utf.h"
#include "table/text/code_page_converter.h"

#include <array>
#include <cstddef>

namespace calvane {

namespace {

// The UTF-8 form of every Windows-1252 byte, from the system's table.
const std::array<std::string, 256>& windows1252Table() {
    // Built on the first call and only read afterwards; the language makes the initialization of a
    // local static safe when several threads arrive at once.
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> result;
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            result[static_cast<std::size_t>(byte)] =
                fromUtf16(decodeToUtf16(std::string_view(&c, 1), CodePage::Windows1252));
        }
        return result;
    }();
    return table;
}

} // namespace

std::optional<CodePage> codePageFromNumber(long number) {
    switch (number) {
    case 1252:
        return CodePage::Windows1252;
    case 65001:
        return CodePage::Utf8;
    default:
        return std::nullopt;
    }
}

std::string decodeFromCodePage(std::string_view bytes, CodePage codePage) {
    if (isAscii(bytes))
        return std::string(bytes);
    // Only malformed input pays for the trip through UTF-16, which puts U+FFFD in place of the bad
    // sequences.
    if (codePage == CodePage::Utf8)
        return isValidUtf8(bytes) ? std::string(bytes) : fromUtf16(decodeToUtf16(bytes, codePage));
    const auto& table = windows1252Table();
    std::string out;
    out.reserve(bytes.size() * 2);
    // The cast matters where char is signed: byte 0xE9 would otherwise be a negative index.
    for (const char c : bytes)
        out += table[static_cast<unsigned char>(c)];
    return out;
}

namespace {

// Windows-1252 holds ASCII and U+00A0 to U+00FF as themselves; only the other characters need
// the converter, one run of them at a time.
std::string encodeToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        if (lead < 0x80) {
            std::size_t asciiEnd = pos + 1;
            while (asciiEnd < utf8.size() && static_cast<unsigned char>(utf8[asciiEnd]) < 0x80)
                ++asciiEnd;
            out.append(utf8, pos, asciiEnd - pos);
            pos = asciiEnd;
            continue;
        }
        // No character beyond the Basic Multilingual Plane is in Windows-1252, nor has a best
        // fit there: each is one "?", where the system's converter writes one per half of its
        // UTF-16 surrogate pair.
        if (lead >= 0xF0) {
            // Called for its effect on pos, which it moves past the whole character.
            nextCodePoint(utf8, pos);
            out += '?';
            continue;
        }
        if ((lead == 0xC2 || lead == 0xC3) && pos + 1 < utf8.size()) {
            const auto trail = static_cast<unsigned char>(utf8[pos + 1]);
            // For example, C3 A9 gives (3 << 6) | 0x29 = 0xE9, the byte for é. C2 80 to C2 9F give
            // 0x80 to 0x9F, which Windows-1252 uses for other characters, so they are left to the
            // converter.
            const unsigned codePoint = ((lead & 0x1Fu) << 6) | (trail & 0x3Fu);
            if (codePoint >= 0xA0) {
                out += static_cast<char>(codePoint);
                pos += 2;
                continue;
            }
        }
        std::size_t runEnd = pos;
        while (runEnd < utf8.size()) {
            const auto byte = static_cast<unsigned char>(utf8[runEnd]);
            if (byte < 0x80 || byte >= 0xF0 ||
                ((byte == 0xC3 || (byte == 0xC2 && runEnd + 1 < utf8.size() &&
                                   static_cast<unsigned char>(utf8[runEnd + 1]) >= 0xA0))))
                break;
            nextCodePoint(utf8, runEnd);
        }
        // The euro sign, E2 82 AC, comes this way and leaves as the single byte 0x80.
        out += encodeFromUtf16(toUtf16(utf8.substr(pos, runEnd - pos)), CodePage::Windows1252);
        pos = runEnd;
    }
    return out;
}

} // namespace

std::string encodeToCodePage(std::string_view utf8, CodePage codePage) {
    if (isAscii(utf8) || (codePage == CodePage::Utf8 && isValidUtf8(utf8)))
        return std::string(utf8);
    if (codePage == CodePage::Windows1252)
        return encodeToWindows1252(utf8);
    return encodeFromUtf16(toUtf16(utf8), codePage);
}

std::optional<std::string> exactCodePageBytes(char32_t character, CodePage codePage) {
    const std::string utf8 = utf8Character(character);
    const std::string bytes = encodeToCodePage(utf8, codePage);
    // A best fit or a "?" does not survive the way back: U+0100 becomes "A", which decodes to "A"
    // and not to U+0100, so it counts as lacking. A real "?" comes back unchanged and is kept.
    if (decodeFromCodePage(bytes, codePage) != utf8)
        return std::nullopt;
    return bytes;
}

std::string textToUtf8(std::string_view text, TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
        // Copied without a check, so malformed sequences would stay as they are; the lenient
        // encoding below replaces them.
        return std::string(text);
    case TextEncoding::LenientUtf8:
        return decodeFromCodePage(text, CodePage::Utf8);
    case TextEncoding::Windows1252:
        break;
    }
    return decodeFromCodePage(text, CodePage::Windows1252);
}

std::string characterBytes(char32_t character, TextEncoding encoding) {
    if (encoding == TextEncoding::Windows1252)
        return exactCodePageBytes(character, CodePage::Windows1252).value_or("");
    return utf8Character(character);
}

} // namespace calvane
