/*
 * Serves the summary's cells by row number from one cached block of species.
 */
#include "window/run/results_table.h"

#include "table/parse/line_codec.h"

#include <algorithm>
#include <string_view>

namespace calvane {

std::size_t ResultsTable::rowCount() const {
    return m_summary.speciesCount() * m_summary.rowStatistics().size();
}

// The reference holds until a row of another block is asked for, which clears m_blockRows.
const FieldList& ResultsTable::fieldsOf(std::size_t row) {
    const std::size_t rowsPerSpecies = m_summary.rowStatistics().size();
    const std::size_t species = row / rowsPerSpecies;
    if (m_blockRows.empty() || species < m_blockFirst ||
        species >= m_blockFirst + m_blockRows.size() / rowsPerSpecies) {
        // With 3 statistics per species, row 200 is species 66: the block starts at species 64,
        // and the row is entry 200 - 64 * 3 = 8 of it.
        m_blockFirst = species - species % speciesPerBlock;
        const std::size_t end = std::min(m_blockFirst + speciesPerBlock, m_summary.speciesCount());
        m_blockRows.clear();
        LineSplitter splitter(m_summary.fieldSeparator());
        m_summary.writeRows(m_blockFirst, end, [&](std::string_view line) {
            splitter.split(line);
            m_blockRows.emplace_back(splitter.fields().begin(), splitter.fields().end());
            return true;
        });
    }
    return m_blockRows[row - m_blockFirst * rowsPerSpecies];
}

} // namespace calvane
