/*
 * Turns the audit of a run into the numbered column list the results window shows, and gives the
 * entries their texts.
 */
#include "window/run/column_list.h"

#include "table/core/field_list.h"

#include <algorithm>
#include <cstddef>
#include <ranges>
#include <utility>

namespace calvane {

std::vector<ListedColumn> listedColumns(const RunAudit& audit) {
    std::vector<ListedColumn> columns;
    for (std::size_t index = 0; index < audit.headerNames.size(); ++index) {
        // Header index 0 is column 1, the numbering the audit's columns use.
        const auto number = static_cast<std::int64_t>(index + 1);
        ColumnUse use = ColumnUse::None;
        // Tested first, so a column that is both species and measure is listed as the species.
        if (number == audit.speciesColumn)
            use = ColumnUse::Species;
        else if (std::ranges::find(audit.measureColumnNumbers, number) !=
                 audit.measureColumnNumbers.end())
            use = ColumnUse::Measure;
        columns.push_back({number, audit.headerNames[index], use});
    }
    return columns;
}

std::string columnLabel(const ListedColumn& column) {
    return std::to_string(column.number) + " = " + column.name;
}

// The texts are string literals, so the caller may keep the pointer and frees nothing.
const char* columnUseText(ColumnUse use) {
    switch (use) {
    case ColumnUse::Species:
        return "espèce";
    case ColumnUse::Measure:
        return "mesure";
    case ColumnUse::None:
        break;
    }
    return "";
}

} // namespace calvane
