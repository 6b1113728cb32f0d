#pragma once

#include "table/core/field_list.h"
#include "table/species/species_statistics.h"
#include "table/species/statistic.h"
#include "table/summary/summary_table.h"

#include <string>
#include <utility>
#include <vector>

namespace calvane {

// The summary of one table, kept as its statistics and made into lines only as they are
// written: a table of millions of species never holds its summary's lines whole.
class TableSummary {
  public:
    TableSummary(FieldList measureNames, std::vector<Statistic> rows, SpeciesStatistics statistics,
                 std::string decimalSeparator)
        : m_measureNames(std::move(measureNames)), m_rows(std::move(rows)),
          m_statistics(std::move(statistics)), m_decimalSeparator(std::move(decimalSeparator)) {}

    // Hands the lines to sink one at a time (see writeSummaryLines); they may be made again.
    bool writeLines(const SummaryLineSink& sink) {
        return writeSummaryLines(m_measureNames, m_rows, m_statistics, m_decimalSeparator, sink);
    }
    FieldList lines() {
        return summaryTable(m_measureNames, m_rows, m_statistics, m_decimalSeparator);
    }

  private:
    FieldList m_measureNames;
    std::vector<Statistic> m_rows;
    SpeciesStatistics m_statistics;
    std::string m_decimalSeparator;
};

} // namespace calvane
