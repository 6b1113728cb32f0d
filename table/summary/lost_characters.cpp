#include "table/summary/lost_characters.h"

#include "table/core/utf.h"
#include "table/text/code_page.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace calvane {

namespace {

std::string writtenInWindows1252(std::string_view name) {
    return decodeFromCodePage(encodeToCodePage(name, CodePage::Windows1252), CodePage::Windows1252);
}

// Notes the names of one kind that lose characters; true when two different names of them are
// now written alike. ASCII is held as it is, so most names cost one look.
bool findLostNames(std::span<const std::string_view> names, LostCharacters& lost) {
    std::vector<std::string> written(names.size());
    bool anyLost = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (isAscii(names[i]))
            continue;
        written[i] = writtenInWindows1252(names[i]);
        if (written[i] == names[i])
            continue;
        anyLost = true;
        if (lost.names++ < LostCharacters::maxExamples)
            lost.examples.push_back({std::string(names[i]), written[i]});
    }
    if (!anyLost)
        return false;
    std::unordered_map<std::string_view, std::string_view> nameWrittenAs;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view as = isAscii(names[i]) ? names[i] : written[i];
        const auto [first, added] = nameWrittenAs.try_emplace(as, names[i]);
        if (!added && first->second != names[i])
            return true;
    }
    return false;
}

} // namespace

LostCharacters findLostCharacters(std::span<const std::string_view> speciesNames,
                                  const std::vector<std::string>& columnNames) {
    LostCharacters lost;
    lost.sharedSpeciesName = findLostNames(speciesNames, lost);
    const std::vector<std::string_view> columns(columnNames.begin(), columnNames.end());
    lost.sharedColumnName = findLostNames(columns, lost);
    return lost;
}

} // namespace calvane
