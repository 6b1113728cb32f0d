#include "table/text/code_page.h"
#include "table/text/code_page_converter.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <new>
#include <string>
#include <string_view>

namespace calvane {

namespace {

// The pieces handed to the system at once stay within what its int lengths can hold.
constexpr std::size_t pieceLength = INT_MAX / 4;

} // namespace

std::u16string decodeToUtf16(std::string_view bytes, CodePage codePage) {
    std::u16string out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        std::size_t length = std::min(bytes.size(), pieceLength);
        // A UTF-8 sequence is not cut in two between pieces.
        if (codePage == CodePage::Utf8)
            while (length < bytes.size() && length > 0 &&
                   (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
                --length;
        const auto code = static_cast<UINT>(codePage);
        const int size = static_cast<int>(length);
        // No MB_ERR_INVALID_CHARS: malformed bytes become U+FFFD as the system reads them.
        const int needed = ::MultiByteToWideChar(code, 0, bytes.data(), size, nullptr, 0);
        if (needed <= 0)
            throw std::bad_alloc();
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(needed));
        ::MultiByteToWideChar(code, 0, bytes.data(), size,
                              reinterpret_cast<wchar_t*>(out.data() + start), needed);
        bytes.remove_prefix(length);
    }
    return out;
}

std::string encodeFromUtf16(std::u16string_view text, CodePage codePage) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        std::size_t length = std::min(text.size(), pieceLength);
        // Nor a surrogate pair.
        if (length < text.size() && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF)
            --length;
        const auto code = static_cast<UINT>(codePage);
        const int size = static_cast<int>(length);
        const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
        // Windows-1252 takes the system's best fit and its default character "?"; UTF-8 takes
        // neither flag nor default character, and writes U+FFFD for a lone surrogate.
        const int needed = ::WideCharToMultiByte(code, 0, wide, size, nullptr, 0, nullptr, nullptr);
        if (needed <= 0)
            throw std::bad_alloc();
        const std::size_t start = out.size();
        out.resize(start + static_cast<std::size_t>(needed));
        ::WideCharToMultiByte(code, 0, wide, size, out.data() + start, needed, nullptr, nullptr);
        text.remove_prefix(length);
    }
    return out;
}

} // namespace calvane
