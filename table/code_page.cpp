#include "code_page.h"

#include "utf.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include <array>
#include <memory>
#include <new>

namespace calvane {

namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

const char* icuName(CodePage codePage) {
    return codePage == CodePage::Utf8 ? "UTF-8" : "windows-1252";
}

// A character that the code page lacks and has no best fit for becomes the substitute, like any
// other. ICU's own substitute callback drops the default-ignorable ones instead (U+200B,
// U+FEFF...), which would make a name lose a character without a trace.
void substituteEveryCharacter(const void* /*context*/, UConverterFromUnicodeArgs* arguments,
                              const UChar* /*codeUnits*/, int32_t /*length*/, UChar32 /*codePoint*/,
                              UConverterCallbackReason reason, UErrorCode* status) {
    // Beyond UCNV_IRREGULAR are the calls that report no character: reset, close, clone.
    if (reason > UCNV_IRREGULAR)
        return;
    *status = U_ZERO_ERROR;
    ucnv_cbFromUWriteSub(arguments, 0, status);
}

// Converters are cheap to open but not thread-safe, so each use opens its own.
Converter openConverter(CodePage codePage) {
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(ucnv_open(icuName(codePage), &status));
    if (U_FAILURE(status))
        throw std::bad_alloc();
    // Windows writes a best-fit character where it has one, else the code page's default
    // character: "?" for Windows-1252, U+FFFD for UTF-8 (ICU's own substitute there).
    ucnv_setFallback(converter.get(), true);
    if (codePage == CodePage::Windows1252)
        ucnv_setSubstChars(converter.get(), "?", 1, &status);
    ucnv_setFromUCallBack(converter.get(), substituteEveryCharacter, nullptr, nullptr, nullptr,
                          &status);
    if (U_FAILURE(status))
        throw std::bad_alloc();
    return converter;
}

std::u16string toUChars(std::string_view bytes, CodePage codePage) {
    const Converter converter = openConverter(codePage);
    std::u16string out(bytes.size() + 1, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_toUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()), bytes.data(),
                      static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        throw std::bad_alloc();
    out.resize(static_cast<std::size_t>(length));
    return out;
}

std::string fromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8(out, cp);
    }
    return out;
}

// The UTF-8 form of every Windows-1252 byte, from ICU's table.
const std::array<std::string, 256>& windows1252Table() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> result;
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            result[static_cast<std::size_t>(byte)] =
                fromUtf16(toUChars(std::string_view(&c, 1), CodePage::Windows1252));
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
    if (codePage == CodePage::Utf8)
        return isValidUtf8(bytes) ? std::string(bytes) : fromUtf16(toUChars(bytes, codePage));
    const auto& table = windows1252Table();
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes)
        out += table[static_cast<unsigned char>(c)];
    return out;
}

namespace {

std::string encodeWithIcu(std::string_view utf8, CodePage codePage) {
    const std::u16string text = toUtf16(utf8);
    const Converter converter = openConverter(codePage);
    std::string out(static_cast<std::size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(
                        text.size(), ucnv_getMaxCharSize(converter.get()))),
                    '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_fromUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                        static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status))
        throw std::bad_alloc();
    out.resize(static_cast<std::size_t>(length));
    return out;
}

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
        if ((lead == 0xC2 || lead == 0xC3) && pos + 1 < utf8.size()) {
            const auto trail = static_cast<unsigned char>(utf8[pos + 1]);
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
            if (byte < 0x80 ||
                ((byte == 0xC3 || (byte == 0xC2 && runEnd + 1 < utf8.size() &&
                                   static_cast<unsigned char>(utf8[runEnd + 1]) >= 0xA0))))
                break;
            nextCodePoint(utf8, runEnd);
        }
        out += encodeWithIcu(utf8.substr(pos, runEnd - pos), CodePage::Windows1252);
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
    return encodeWithIcu(utf8, codePage);
}

std::optional<std::string> exactCodePageBytes(char32_t character, CodePage codePage) {
    std::string utf8;
    appendUtf8(utf8, character);
    const std::string bytes = encodeToCodePage(utf8, codePage);
    if (decodeFromCodePage(bytes, codePage) != utf8)
        return std::nullopt;
    return bytes;
}

} // namespace calvane
