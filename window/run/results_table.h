#pragma once

#include "table/core/field_list.h"
#include "table/summary/table_summary.h"

#include <cstddef>
#include <string>
#include <vector>

namespace calvane {

// The summary as a table on screen: one row per species and statistic, in the summary's order,
// one column per measure, each cell the text the summary file holds for it. The rows are made
// only when asked for, a block of species at a time, so that a summary of many species shows at
// once and scrolls quickly, and none is ever made whole.
class ResultsTable {
  public:
    // The summary must outlive the table.
    explicit ResultsTable(TableSummary& summary) : m_summary(summary) {}

    std::size_t rowCount() const;
    std::size_t columnCount() const { return m_summary.measureNames().size(); }
    // The measure's name, as the header gives it.
    const std::string& columnHeader(std::size_t column) const {
        return m_summary.measureNames()[column];
    }
    // The row's name, as the summary's first field: « Pinus (Minimum) ».
    const std::string& rowLabel(std::size_t row) { return fieldsOf(row)[0]; }
    // Empty when the statistic has no value for the species and measure.
    const std::string& cell(std::size_t row, std::size_t column) {
        return fieldsOf(row)[column + 1];
    }

  private:
    static constexpr std::size_t speciesPerBlock = 64;
    const FieldList& fieldsOf(std::size_t row);

    TableSummary& m_summary;
    // The rows of the species from m_blockFirst on, split into their fields.
    std::size_t m_blockFirst = 0;
    std::vector<FieldList> m_blockRows;
};

} // namespace calvane
