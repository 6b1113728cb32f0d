#include "table/core/table_error.h"

#include <iconv.h>
#include <langinfo.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace calvane {

namespace {

// The system's texts are in the code set of the user's locale (ISO-8859-1 under
// fr_FR.ISO-8859-1), every message of ours in UTF-8: a line must not mix the two. A text that
// cannot be converted keeps its bytes, shown as shownText shows what is not UTF-8.
std::string utf8FromLocaleText(const std::string& text) {
    const std::string_view codeSet = nl_langinfo(CODESET);
    // ASCII, the code set of the C locale, is UTF-8 already.
    if (codeSet == "UTF-8" || codeSet == "ANSI_X3.4-1968")
        return text;
    const iconv_t converter = iconv_open("UTF-8", std::string(codeSet).c_str());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return shownText(text);
    // No character of any code set takes more than four bytes in UTF-8.
    std::string utf8(4 * text.size(), '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* out = utf8.data();
    std::size_t outLeft = utf8.size();
    const bool converted =
        iconv(converter, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(converter);
    if (!converted)
        return shownText(text);
    utf8.resize(utf8.size() - outLeft);
    return utf8;
}

} // namespace

std::string systemErrorText(int errorNumber) {
    char buffer[256];
    // GNU strerror_r: thread-safe and translated under LC_MESSAGES.
    std::string text = utf8FromLocaleText(strerror_r(errorNumber, buffer, sizeof buffer));
    while (!text.empty() && (text.back() == '.' || static_cast<unsigned char>(text.back()) <= ' '))
        text.pop_back();
    return text;
}

std::string runtimeErrorText(int errorNumber) {
    return systemErrorText(errorNumber);
}

std::string fullPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return path;
    return absolute.lexically_normal().string();
}

} // namespace calvane
