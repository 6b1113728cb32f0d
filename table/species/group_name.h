#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace calvane {

// A group of several columns is named by its values, in the columns' order, each apart from the
// next by U+0000, which no field of a table can hold (the text ends there): the name then goes
// through the species' spellings, registry and statistics as a species' name does.
inline constexpr char groupValueSeparator = '\0';

// The values of a group's name; a species' name is its one value.
std::vector<std::string_view> groupValues(std::string_view name);

// The name as the summary's label shows it: the values joined by " / ".
std::string groupLabel(std::string_view name);

// Two groups are one when each of their values is the same species (see speciesKey): the key of
// a name is the species keys of its values one after the other, which cannot run into each other.
void groupKey(std::string_view name, bool turkicCase, std::string& key);

} // namespace calvane
