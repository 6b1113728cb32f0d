#pragma once

#include <string>
#include <utility>
#include <vector>

namespace calvane::testing {

// The bytes of a ZIP archive holding these entries (name, content) in this order, stored
// without compression: a workbook made of small XML fixtures, or an archive that is none.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries);

// The same with every entry deflated, as spreadsheets write them.
std::string deflatedZip(const std::vector<std::pair<std::string, std::string>>& entries);

} // namespace calvane::testing
