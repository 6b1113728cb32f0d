#include "table/workbook/sheet_lines.h"

#include "table/parse/line_codec.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace calvane {

void SheetLines::appendEmptyFieldsUpTo(std::uint64_t column) {
    for (; m_rowFields + 1 < column; ++m_rowFields)
        appendEncodedField(m_row, {}, m_rowFields == 0, m_separator);
}

void SheetLines::cell(std::uint64_t column, std::string_view text) {
    if (text.empty() || column <= m_rowFields)
        return;
    appendEmptyFieldsUpTo(column);
    appendEncodedField(m_row, text, m_rowFields == 0, m_separator);
    ++m_rowFields;
}

void SheetLines::endRow(std::uint64_t times) {
    if (m_rowFields == 0) {
        emptyRows(times);
        return;
    }
    if (!m_headerSeen) {
        m_headerSeen = true;
        m_headerFields = m_rowFields;
    }
    appendEmptyFieldsUpTo(m_headerFields + 1);
    m_row += '\n';
    std::string emptyRow;
    for (std::uint64_t field = 0; field < m_headerFields; ++field)
        appendEncodedField(emptyRow, {}, field == 0, m_separator);
    emptyRow += '\n';
    for (; m_pendingEmptyRows > 0; --m_pendingEmptyRows)
        m_lines += emptyRow;
    for (std::uint64_t i = 0; i < times; ++i)
        m_lines += m_row;
    m_row.clear();
    m_rowFields = 0;
}

void SheetLines::emptyRows(std::uint64_t count) {
    if (m_headerSeen)
        m_pendingEmptyRows += count;
}

} // namespace calvane
