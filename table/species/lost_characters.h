#pragma once

#include "table/species/run_audit.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calvane {

// The species and column names that a Windows-1252 summary cannot hold: each written and read
// back differs from the name. Species names are distinct, so two that are written alike were
// made alike; columns may repeat a name, so only different names written alike count.
LostCharacters findLostCharacters(std::span<const std::string_view> speciesNames,
                                  const std::vector<std::string>& columnNames);

} // namespace calvane
