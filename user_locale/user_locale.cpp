#include "user_locale/user_locale.h"

#include <clocale>
#include <cstring>
#include <cwchar>
#include <string_view>

namespace calvane {

char32_t userDecimalSeparator() {
    const char* point = std::localeconv()->decimal_point;
    const std::size_t length = std::strlen(point);
    std::mbstate_t state{};
    wchar_t character = 0;
    // The locale's decimal point is a multibyte string; only a single character is usable.
    if (length > 0 && std::mbrtowc(&character, point, length, &state) == length && character != 0)
        return static_cast<char32_t>(character);
    return U'.';
}

bool userTurkicCase() {
    const char* name = std::setlocale(LC_CTYPE, nullptr);
    const std::string_view locale = name ? name : "";
    return locale.starts_with("tr") || locale.starts_with("az");
}

} // namespace calvane
