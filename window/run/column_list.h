#pragma once

#include "table/run_audit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace calvane {

// What the run took a column of the header for: Group, one of several columns whose values
// group the lines in place of the species column's.
enum class ColumnUse { None, Species, Measure, Group };

// A column of the header as the results window lists it.
struct ListedColumn {
    std::int64_t number; // 1-based
    std::string name;    // the header's text, UTF-8
    ColumnUse use;

    bool operator==(const ListedColumn&) const = default;
};

// Every column of the header the run read, in order, with the species column and the measures
// marked, so that the user sees which number names which column without counting.
std::vector<ListedColumn> listedColumns(const RunAudit& audit);

// « 5 = Taxon ».
std::string columnLabel(const ListedColumn& column);
// « espèce », « mesure », « groupe », or nothing.
const char* columnUseText(ColumnUse use);

} // namespace calvane
