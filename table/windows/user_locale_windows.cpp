/*
 * Reads the decimal separator and the Turkic case rule from the user's Windows settings, with a
 * full stop and false as fallbacks, and gathers both into one TableOptions.
 */
#include "table/user_locale.h"

#include <windows.h>

#include <string_view>

namespace calvane {

char32_t userDecimalSeparator() {
    wchar_t separator[8] = {};
    // The user's decimal symbol, of up to three characters; only a single one is usable.
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator,
                                         std::size(separator));
    // The length counts the closing null, so 2 means one UTF-16 unit; 0, a failed call, also ends
    // at the full stop.
    if (length == 2 && (separator[0] < 0xD800 || separator[0] > 0xDFFF) && separator[0] != 0)
        return static_cast<char32_t>(separator[0]);
    return U'.';
}

bool userTurkicCase() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0)
        return false;
    const std::wstring_view locale = name;
    return locale.starts_with(L"tr") || locale.starts_with(L"az");
}

TableOptions userTableOptions() {
    TableOptions options;
    options.decimalSeparator = userDecimalSeparator();
    options.turkicCase = userTurkicCase();
    return options;
}

} // namespace calvane
