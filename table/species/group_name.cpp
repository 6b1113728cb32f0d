/*
 * Splits a name into views of its own text, which the label joins and the key folds value by
 * value; the views last only as long as that text.
 */
#include "table/species/group_name.h"

#include "table/species/species_key.h"

#include <cstddef>

namespace calvane {

std::vector<std::string_view> groupValues(std::string_view name) {
    std::vector<std::string_view> values;
    for (std::size_t start = 0;;) {
        const std::size_t end = name.find(groupValueSeparator, start);
        // At the last value end is npos, and substr clips the count to what remains. An empty name
        // gives one empty value, so front() in groupLabel has something to read.
        values.push_back(name.substr(start, end - start));
        if (end == std::string_view::npos)
            return values;
        start = end + 1;
    }
}

std::string groupLabel(std::string_view name) {
    const std::vector<std::string_view> values = groupValues(name);
    std::string label(values.front());
    for (std::size_t i = 1; i < values.size(); ++i)
        label.append(" / ").append(values[i]);
    return label;
}

void groupKey(std::string_view name, bool turkicCase, std::string& key) {
    key.clear();
    std::string valueKey;
    for (const std::string_view value : groupValues(name)) {
        speciesKey(value, turkicCase, valueKey);
        key += valueKey;
    }
}

} // namespace calvane
