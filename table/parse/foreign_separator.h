#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace calvane {

// The field separator that a table's header seems written with instead of the semicolon, and the
// header's fields with it.
struct ForeignSeparator {
    char separator; // ',' or '\t'
    std::size_t fields;

    bool operator==(const ForeignSeparator&) const = default;
};

// A guess from the header alone: it holds no semicolon outside quotation marks, and the comma or
// the tabulation splits it into two fields or more (the one that makes more, the tabulation
// when they tie). A header that has a semicolon is left alone, whatever else it holds: "Aile,
// gauche (mm);Bec" is a semicolon table.
std::optional<ForeignSeparator> foreignSeparator(std::string_view header);

} // namespace calvane
