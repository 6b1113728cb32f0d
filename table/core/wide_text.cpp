/*
 * Converts by way of UTF-16 code units, one to each wchar_t, whatever the width of that type.
 */
#include "table/core/wide_text.h"

#include "table/core/utf.h"

#include <cstddef>

namespace calvane {

std::wstring wideText(std::string_view utf8) {
    const std::u16string text = toUtf16(utf8);
    return std::wstring(text.begin(), text.end());
}

std::string utf8Text(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        char32_t unit = wide[i];
        // Only a high surrogate directly followed by a low one is joined; D83D DE00 becomes
        // U+1F600, and ++i skips the second half.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8(out, unit);
    }
    return out;
}

} // namespace calvane
