#pragma once

#include "table/core/field_list.h"
#include "table/statistics/species_statistics.h"
#include "table/statistics/statistic.h"
#include "table/summary/summary_layout.h"
#include "table/summary/summary_table.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace calvane {

// The summary of one table, kept as its statistics and made into lines only as they are
// written: a table of millions of species never holds its summary's lines whole.
class TableSummary {
  public:
    // threads: how many may make rows at the same time.
    TableSummary(FieldList measureNames, std::vector<Statistic> rows, SpeciesStatistics statistics,
                 std::string decimalSeparator, char fieldSeparator, SummaryGroups groups,
                 unsigned threads)
        : m_measureNames(std::move(measureNames)), m_rows(std::move(rows)),
          m_statistics(std::move(statistics)), m_decimalSeparator(std::move(decimalSeparator)),
          m_fieldSeparator(fieldSeparator), m_groups(std::move(groups)), m_threads(threads) {}

    std::string header() const { return summaryHeader(m_measureNames, m_fieldSeparator, m_groups); }
    std::size_t speciesCount() const { return m_statistics.speciesCount(); }
    // The fields of the rows of one species, names included.
    std::size_t fieldsPerSpecies() const {
        const std::size_t nameFields =
            m_groups.layout == SummaryLayout::Columns ? m_groups.columnNames.size() + 1 : 1;
        return m_rows.size() * (m_statistics.measureCount() + nameFields);
    }
    unsigned threads() const { return m_threads; }
    // The rows of the species numbered first to end - 1 (see writeSpeciesRows).
    bool writeRows(std::size_t first, std::size_t end, const SummaryLineSink& sink) {
        return writeSpeciesRows(m_rows, m_statistics, m_decimalSeparator, m_fieldSeparator,
                                m_groups, first, end, sink);
    }
    FieldList lines() {
        return summaryTable(m_measureNames, m_rows, m_statistics, m_decimalSeparator,
                            m_fieldSeparator, m_groups);
    }

  private:
    FieldList m_measureNames;
    std::vector<Statistic> m_rows;
    SpeciesStatistics m_statistics;
    std::string m_decimalSeparator;
    char m_fieldSeparator;
    SummaryGroups m_groups;
    unsigned m_threads;
};

} // namespace calvane
