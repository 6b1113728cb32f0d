#include "table/species/species_key.h"

#include "table/core/utf.h"
#include "table/species/case_folding.h"

#include <cstddef>

namespace calvane {

namespace {

void appendLength(std::string& key, std::size_t utf16Units) {
    // 0xFF never occurs in UTF-8, so the length cannot run into the folded text.
    char bytes[9] = {'\xFF'};
    for (int i = 0; i < 8; ++i)
        bytes[1 + i] = static_cast<char>((utf16Units >> (8 * i)) & 0xFF);
    key.append(bytes, sizeof bytes);
}

} // namespace

void speciesKey(std::string_view name, bool turkicCase, std::string& key) {
    key.clear();
    key.reserve(name.size() + 9);
    // ASCII folds to ASCII, except the Turkic capital I, which pairs with dotless ı.
    const bool asciiFold =
        isAscii(name) && (!turkicCase || name.find('I') == std::string_view::npos);
    if (asciiFold) {
        // Every new spelling of a table of a million species comes here: the letters are
        // lowered in place, many at a time, rather than appended one by one.
        key.assign(name);
        for (char& c : key)
            c = static_cast<char>(c + ((c >= 'A' && c <= 'Z') ? 'a' - 'A' : 0));
        appendLength(key, name.size());
        return;
    }
    appendCaseFolded(name, turkicCase, key);
    appendLength(key, utf16Length(name));
}

} // namespace calvane
