#pragma once

#include "table/core/field_list.h"
#include "table/species/group_name.h"
#include "table/statistics/species_statistics.h"
#include "table/statistics/statistic.h"
#include "table/summary/summary_layout.h"
#include "table/summary/summary_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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
                 unsigned threads, std::vector<std::uint64_t> measureColumns = {})
        : m_measureNames(std::move(measureNames)), m_rows(std::move(rows)),
          m_statistics(std::move(statistics)), m_decimalSeparator(std::move(decimalSeparator)),
          m_fieldSeparator(fieldSeparator), m_groups(std::move(groups)), m_threads(threads),
          m_measureColumns(std::move(measureColumns)) {}

    std::string header() const { return summaryHeader(m_measureNames, m_fieldSeparator, m_groups); }
    std::size_t speciesCount() const { return m_statistics.speciesCount(); }
    // The fields of the rows of one species, names included.
    std::size_t fieldsPerSpecies() const {
        const std::size_t nameFields =
            m_groups.layout == SummaryLayout::Columns ? m_groups.columnNames.size() + 1 : 1;
        return m_rows.size() * (m_statistics.measureCount() + nameFields);
    }
    unsigned threads() const { return m_threads; }
    // What the summary is made of, for whoever shows it otherwise: the measures as the header
    // names them, the statistics, the decimal separator of its number texts.
    const FieldList& measureNames() const { return m_measureNames; }
    const SpeciesStatistics& statistics() const { return m_statistics; }
    const std::string& decimalSeparator() const { return m_decimalSeparator; }
    // The species or group of a row as the summary's label names it: "Pinus", "Pinus / A".
    std::string speciesLabel(std::size_t species) const {
        return groupLabel(m_statistics.speciesName(species));
    }
    // The column of each measure in the table, 1-based.
    const std::vector<std::uint64_t>& measureColumns() const { return m_measureColumns; }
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
    std::vector<std::uint64_t> m_measureColumns;
};

} // namespace calvane
