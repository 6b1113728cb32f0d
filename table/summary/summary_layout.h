#pragma once

#include <string>
#include <vector>

namespace calvane {

// How the summary shows the species or group of each row.
enum class SummaryLayout {
    // One label a row, "Pinus (Minimum)" or, with several grouping columns,
    // "Pinus / A (Minimum)", under "Espece" or the columns' names joined by " / ".
    Label,
    // A column for each grouping column, then « Statistique », then the measures: "Pinus;A;Minimum"
    // under the columns' names, so that a spreadsheet can filter and pivot the summary.
    Columns,
};

// What the summary needs of the columns the lines are grouped by.
struct SummaryGroups {
    SummaryLayout layout = SummaryLayout::Label;
    // The header's name of each grouping column, in the order listed (UTF-8; empty for a
    // column past the header's end).
    std::vector<std::string> columnNames;
};

} // namespace calvane
