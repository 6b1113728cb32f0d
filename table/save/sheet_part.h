#pragma once

#include "table/save/summary_cells.h"
#include "table/summary/table_summary.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace calvane {

// Appends one row of the summary's sheet, as a workbook's XML holds it, to out.
using SheetRowXml =
    std::function<void(std::string& out, std::uint64_t row, std::span<const SummaryCell> cells)>;

// Writes the part of a workbook that holds the summary's sheet to the file at path (UTF-8): start,
// each row as appendRow makes it, then end, a block at a time, never all the rows in memory.
// False on a failure, errno telling why.
bool writeSheetPart(TableSummary& summary, const std::string& path, std::string start,
                    const SheetRowXml& appendRow, std::string_view end);

// Appends the shortest text that reads back as the same double.
void appendShortestNumber(std::string& out, double number);

} // namespace calvane
