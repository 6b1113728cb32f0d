/*
 * Builds delimited text lines from sparse cells. SheetRow appends fields in ascending column
 * order; endRow() hands the row to addRow() and clears it for the next. addRow() takes the first
 * row with a field as the header, whose width pads shorter rows, and holds empty rows back until a
 * filled one follows, so trailing ones leave no lines.
 */
#include "table/workbook/sheet_lines.h"

#include "table/parse/line_codec.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace calvane {

void SheetRow::cell(std::uint64_t column, std::string_view text, bool dateOrTime) {
    if (text.empty() || column <= m_fieldCount || column > SheetLines::mostColumns)
        return;
    if (dateOrTime)
        m_dates.push_back(column);
    // Columns skipped since the last cell become empty fields: after one field, a cell at column 4
    // adds two before its own.
    for (; m_fieldCount + 1 < column; ++m_fieldCount)
        appendEncodedField(m_fields, {}, m_fieldCount == 0, m_separator);
    appendEncodedField(m_fields, text, m_fieldCount == 0, m_separator);
    ++m_fieldCount;
}

void SheetRow::clear() {
    m_fields.clear();
    m_fieldCount = 0;
    m_dates.clear();
}

void SheetLines::endRow(std::uint64_t times) {
    addRow(m_row, times);
    m_row.clear();
}

void SheetLines::addRow(const SheetRow& row, std::uint64_t times) {
    // The cap keeps m_sheetRows within mostRows, which this unsigned subtraction relies on.
    times = std::min(times, mostRows - m_sheetRows);
    if (row.fieldCount() == 0 || times == 0) {
        emptyRows(times);
        return;
    }
    if (m_headerSeen) {
        for (const std::uint64_t column : row.dateColumns()) {
            if (m_dateCells.size() < column)
                m_dateCells.resize(column);
            // A row repeated 5 times with a date in column 3 adds 5 at index 2; the header's dates
            // are not counted.
            m_dateCells[column - 1] += times;
        }
    } else {
        m_headerSeen = true;
        m_headerFields = row.fieldCount();
    }
    if (m_pendingEmptyRows > 0) {
        std::string emptyRow;
        for (std::uint64_t field = 0; field < m_headerFields; ++field)
            appendEncodedField(emptyRow, {}, field == 0, m_separator);
        emptyRow += '\n';
        for (; m_pendingEmptyRows > 0; --m_pendingEmptyRows)
            m_lines += emptyRow;
    }
    const std::size_t start = m_lines.size();
    m_lines += row.fields();
    for (std::uint64_t field = row.fieldCount(); field < m_headerFields; ++field)
        appendEncodedField(m_lines, {}, field == 0, m_separator);
    m_lines += '\n';
    const std::size_t length = m_lines.size() - start;
    // Repeats copy the finished line, so its fields are padded and encoded once.
    for (std::uint64_t i = 1; i < times; ++i)
        m_lines.append(m_lines, start, length);
    m_sheetRows += times;
}

void SheetLines::emptyRows(std::uint64_t count) {
    count = std::min(count, mostRows - m_sheetRows);
    m_sheetRows += count;
    if (m_headerSeen)
        m_pendingEmptyRows += count;
}

} // namespace calvane
