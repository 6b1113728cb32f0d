#pragma once

#include "table/core/field_list.h"
#include "table/statistics/species_statistics.h"
#include "table/statistics/statistic.h"
#include "table/summary/statistic_value.h"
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
                 std::string decimalSeparator, char fieldSeparator, unsigned threads)
        : m_measureNames(std::move(measureNames)), m_rows(std::move(rows)),
          m_statistics(std::move(statistics)), m_decimalSeparator(std::move(decimalSeparator)),
          m_fieldSeparator(fieldSeparator), m_threads(threads) {}

    std::string header() const { return summaryHeader(m_measureNames, m_fieldSeparator); }
    std::size_t speciesCount() const { return m_statistics.speciesCount(); }
    // The fields of the rows of one species, names included.
    std::size_t fieldsPerSpecies() const {
        return m_rows.size() * (m_statistics.measureCount() + 1);
    }
    unsigned threads() const { return m_threads; }
    // The rows of the species numbered first to end - 1 (see writeSpeciesRows).
    bool writeRows(std::size_t first, std::size_t end, const SummaryLineSink& sink) {
        return writeSpeciesRows(m_rows, m_statistics, m_decimalSeparator, m_fieldSeparator, first,
                                end, sink);
    }
    // The same rows as values (see writeSpeciesValues), for a file that holds numbers.
    bool writeValues(std::size_t first, std::size_t end, const SummaryValueSink& sink) {
        return writeSpeciesValues(m_rows, m_statistics, first, end, sink);
    }
    const FieldList& measureNames() const { return m_measureNames; }
    FieldList lines() {
        return summaryTable(m_measureNames, m_rows, m_statistics, m_decimalSeparator,
                            m_fieldSeparator);
    }

  private:
    FieldList m_measureNames;
    std::vector<Statistic> m_rows;
    SpeciesStatistics m_statistics;
    std::string m_decimalSeparator;
    char m_fieldSeparator;
    unsigned m_threads;
};

} // namespace calvane
