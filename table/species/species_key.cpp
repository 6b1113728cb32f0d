#include "table/species/species_key.h"

#include "table/core/utf.h"
#include "table/species/case_folding.h"

namespace calvane {

namespace {

void appendLength(std::string& key, std::size_t utf16Units) {
    // 0xFF never occurs in UTF-8, so the length cannot run into the folded text.
    key += '\xFF';
    for (int shift = 0; shift < 64; shift += 8)
        key += static_cast<char>((utf16Units >> shift) & 0xFF);
}

} // namespace

void speciesKey(std::string_view name, bool turkicCase, std::string& key) {
    key.clear();
    key.reserve(name.size() + 9);
    // ASCII folds to ASCII, except the Turkic capital I, which pairs with dotless ı.
    const bool asciiFold =
        isAscii(name) && (!turkicCase || name.find('I') == std::string_view::npos);
    if (asciiFold) {
        for (const char c : name)
            key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
        appendLength(key, name.size());
        return;
    }
    appendCaseFolded(name, turkicCase, key);
    appendLength(key, utf16Length(name));
}

} // namespace calvane
