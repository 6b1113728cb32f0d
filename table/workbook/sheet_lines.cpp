#include "table/workbook/sheet_lines.h"

#include "table/parse/line_codec.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace calvane {

void SheetLines::appendEmptyFieldsUpTo(std::uint64_t column) {
    for (; m_rowFields + 1 < column; ++m_rowFields)
        appendEncodedField(m_row, {}, m_rowFields == 0, m_separator);
}

void SheetLines::cell(std::uint64_t column, std::string_view text, bool dateOrTime) {
    if (text.empty() || column <= m_rowFields || column > mostColumns)
        return;
    if (dateOrTime)
        m_rowDates.push_back(column);
    appendEmptyFieldsUpTo(column);
    appendEncodedField(m_row, text, m_rowFields == 0, m_separator);
    ++m_rowFields;
}

void SheetLines::endRow(std::uint64_t times) {
    times = std::min(times, mostRows - m_sheetRows);
    if (m_rowFields == 0 || times == 0) {
        m_row.clear();
        m_rowFields = 0;
        m_rowDates.clear();
        emptyRows(times);
        return;
    }
    if (m_headerSeen) {
        for (const std::uint64_t column : m_rowDates) {
            if (m_dateCells.size() < column)
                m_dateCells.resize(column);
            m_dateCells[column - 1] += times;
        }
    } else {
        m_headerSeen = true;
        m_headerFields = m_rowFields;
    }
    m_rowDates.clear();
    appendEmptyFieldsUpTo(m_headerFields + 1);
    m_row += '\n';
    if (m_pendingEmptyRows > 0) {
        std::string emptyRow;
        for (std::uint64_t field = 0; field < m_headerFields; ++field)
            appendEncodedField(emptyRow, {}, field == 0, m_separator);
        emptyRow += '\n';
        for (; m_pendingEmptyRows > 0; --m_pendingEmptyRows)
            m_lines += emptyRow;
    }
    for (std::uint64_t i = 0; i < times; ++i)
        m_lines += m_row;
    m_row.clear();
    m_rowFields = 0;
    m_sheetRows += times;
}

void SheetLines::emptyRows(std::uint64_t count) {
    count = std::min(count, mostRows - m_sheetRows);
    m_sheetRows += count;
    if (m_headerSeen)
        m_pendingEmptyRows += count;
}

} // namespace calvane
