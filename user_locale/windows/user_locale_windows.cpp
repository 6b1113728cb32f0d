/*
 * Asks Windows for the user's default locale, so neither answer depends on an earlier setlocale
 * call; a failed query gives the full stop or no Turkic rule.
 */
#include "user_locale/user_locale.h"

#include "table/core/utf.h"
#include "table/core/wide_text.h"

#include <windows.h>

#include <iterator>
#include <string>
#include <string_view>

namespace calvane {

char32_t userDecimalSeparator() {
    wchar_t separator[8] = {};
    // The user's decimal symbol, of up to three characters; only a single one is usable.
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator,
                                         static_cast<int>(std::size(separator)));
    // The length counts the closing null: 0 is a failure, 1 an empty symbol, and "," gives 2.
    if (length <= 1)
        return U'.';
    const std::string text =
        utf8Text(std::wstring_view(separator, static_cast<std::size_t>(length - 1)));
    std::size_t pos = 0;
    const char32_t character = nextCodePoint(text, pos);
    // Text left after the first code point means a longer symbol, hence the full stop.
    return pos == text.size() ? character : U'.';
}

bool userTurkicCase() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0)
        return false;
    const std::wstring_view locale = name;
    return locale.starts_with(L"tr") || locale.starts_with(L"az");
}

} // namespace calvane
