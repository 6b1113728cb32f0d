#include "table/parse/number_lookalike.h"

#include "table/core/utf.h"
#include "table/core/wide_text.h"

#include <windows.h>

#include <string>

namespace calvane {

namespace {

bool isOneAsciiNumberCharacter(const wchar_t* text, int length) {
    return length == 1 && isAsciiNumberCharacter(static_cast<char32_t>(text[0]));
}

} // namespace

bool standsForNumberCharacter(char32_t c) {
    const std::wstring text = wideText(utf8Character(c));
    const wchar_t* source = text.data();
    const auto length = static_cast<int>(text.size());
    wchar_t folded[16];
    // The system folds the digits of every script to ASCII ones...
    if (const int digits = ::FoldStringW(MAP_FOLDDIGITS, source, length, folded, 16);
        isOneAsciiNumberCharacter(folded, digits) && folded[0] >= L'0' && folded[0] <= L'9')
        return true;
    // ...and NFKC takes full-width and superscript forms to their plain ones.
    const int normal = ::NormalizeString(NormalizationKC, source, length, folded, 16);
    return isOneAsciiNumberCharacter(folded, normal);
}

} // namespace calvane
