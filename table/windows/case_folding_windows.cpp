#include "table/species/case_folding.h"

#include "table/core/wide_text.h"

#include <windows.h>

#include <cstddef>
#include <new>
#include <string>
#include <string_view>

namespace calvane {

void appendCaseFolded(std::string_view name, bool turkicCase, std::string& key) {
    // The lower case that CompareStringEx with NORM_IGNORECASE matches on: the Turkish rules
    // for a Turkic user, else the invariant ones, so a name's key does not depend on which
    // other language the user chose.
    const wchar_t* const locale = turkicCase ? L"tr-TR" : LOCALE_NAME_INVARIANT;
    const DWORD flags = LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING;
    const std::wstring text = wideText(name);
    std::wstring lower(text.size(), L'\0');
    const int written =
        ::LCMapStringEx(locale, flags, text.data(), static_cast<int>(text.size()), lower.data(),
                        static_cast<int>(lower.size()), nullptr, nullptr, 0);
    if (written <= 0)
        throw std::bad_alloc();
    lower.resize(static_cast<std::size_t>(written));
    key += utf8Text(lower);
}

} // namespace calvane
