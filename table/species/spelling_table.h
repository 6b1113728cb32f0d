#pragma once

#include "table/species/flat_text_map.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace calvane {

// What a reader thread knows of one species spelling. With thousands of species every data line
// looks one up: the table's text is the spelling's bytes as they stand in the table, its extra
// text the name in UTF-8, which pieces read here point to until they are merged; empty when the
// name is the bytes themselves, as plain ASCII names are, so that those are not kept twice.
struct Spelling {
    std::uint32_t id = 0;        // the species' registry number
    std::uint64_t lastPiece = 0; // the last piece in which the thread met it
};
using SpellingTable = FlatTextMap<Spelling>;

// The bytes of a spelling never make an empty name unless they are empty themselves.
inline std::string_view spellingName(const SpellingTable::Record& spelling) {
    return spelling.extraLength == 0 ? spelling.text() : spelling.extra();
}

} // namespace calvane
