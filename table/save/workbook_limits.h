#pragma once

#include "table/core/field_list.h"
#include "table/summary/table_summary.h"

#include <cstdint>

namespace calvane {

// The one sheet of a summary saved as a workbook.
inline constexpr const char* summarySheetName = "Résumé";
// The columns of the rows' names are wide enough for a species and its statistic.
inline constexpr double firstColumnWidth = 32;

// What a sheet holds at most, in Excel as in LibreOffice Calc.
inline constexpr std::uint64_t sheetRows = 1'048'576;
inline constexpr std::uint64_t sheetColumns = 16'384;

// Whether the summary's header and rows fit in one sheet.
inline bool fitsInSheet(const TableSummary& summary) {
    const std::uint64_t columns = summary.nameFieldCount() + summary.measureNames().size();
    const std::uint64_t rowsPerSpecies = summary.fieldsPerSpecies() / columns;
    return columns <= sheetColumns &&
           summary.speciesCount() <= (sheetRows - 1) / (rowsPerSpecies == 0 ? 1 : rowsPerSpecies);
}

} // namespace calvane
