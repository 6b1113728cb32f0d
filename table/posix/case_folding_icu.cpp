/*
 * Appends a name's case-folded form to a key, one code point for one, so "ß" stays "ß".
 */
#include "table/species/case_folding.h"

#include "table/core/utf.h"

#include <unicode/uchar.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace calvane {

void appendCaseFolded(std::string_view name, bool turkicCase, std::string& key) {
    // Turkic folding takes "I" to dotless "ı"; the default takes it to "i".
    const std::uint32_t options = turkicCase ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT;
    for (std::size_t pos = 0; pos < name.size();)
        appendUtf8(key, static_cast<char32_t>(
                            u_foldCase(static_cast<UChar32>(nextCodePoint(name, pos)), options)));
}

} // namespace calvane
