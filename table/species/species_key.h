#pragma once

#include <string>
#include <string_view>

namespace calvane {

// Two species names are one species when they are equal once letter case is ignored and they
// have the same length in UTF-16 code units; accents and every other difference count. The key
// of a name is its simple case folding followed by that length, so equal keys mean one species.
void speciesKey(std::string_view name, bool turkicCase, std::string& key);

} // namespace calvane
