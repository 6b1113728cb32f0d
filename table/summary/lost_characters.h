#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calvane {

// Names of the summary that its code page cannot hold, so that they are written with other
// characters ("?", or a look-alike on Windows). Looked for in a Windows-1252 summary only.
struct LostCharacters {
    static constexpr std::size_t maxExamples = 3;

    struct Name {
        std::string name;    // as read, UTF-8
        std::string written; // as the summary holds it, read back into UTF-8

        bool operator==(const Name&) const = default;
    };
    std::uint64_t names = 0;
    // The first few, species in the summary's order, then the measure columns.
    std::vector<Name> examples;
    // Two different species, or two columns of different names, are now written alike.
    bool sharedSpeciesName = false;
    bool sharedColumnName = false;

    bool operator==(const LostCharacters&) const = default;
};

// The species and column names that a Windows-1252 summary cannot hold: each written and read
// back differs from the name. Species names are distinct, so two that are written alike were
// made alike; columns may repeat a name, so only different names written alike count.
LostCharacters findLostCharacters(std::span<const std::string_view> speciesNames,
                                  const std::vector<std::string>& columnNames);

} // namespace calvane
