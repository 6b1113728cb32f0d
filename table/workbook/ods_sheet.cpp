/*
 * Turns the XML events of a spreadsheet's content into rows for SheetLines. Opening an outer table
 * records its name and decides whether it is the chosen one. Inside it, start() notes a cell's
 * column, repeat count and value, text() gathers characters for cells whose value is their
 * paragraphs, and end() writes the cell and later the row. Depth counters keep nested tables and
 * annotations out of the cell's text, so the events must come in document order. Once the chosen
 * table closes, later ones add just their names.
 */
#include "table/workbook/ods_sheet.h"

#include "table/workbook/cell_text.h"
#include "table/workbook/xml_reader.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace calvane {

namespace {

// A missing, zero, non-numeric or overflowing count gives 1, so a bad attribute does not lose the
// cell or row. Characters after the digits are ignored: "12x" gives 12.
std::uint64_t repeats(const char* text) {
    if (!text)
        return 1;
    std::uint64_t count = 0;
    const std::string_view digits(text);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    return error == std::errc{} && count > 0 ? count : 1;
}

} // namespace

bool isSpreadsheetMimeType(std::string_view mimeType) {
    return mimeType.starts_with("application/vnd.oasis.opendocument.spreadsheet");
}

void OdsSheetHandler::start(std::string_view name, const char** attributes) {
    // Tables still pass after the chosen sheet, as the list of names and the depth count depend on
    // them.
    if (m_done && name != "table")
        return;
    if (name == "table") {
        if (m_tableDepth++ > 0)
            return;
        const char* sheetName = xmlAttribute(attributes, "name");
        m_sheetNames.emplace_back(sheetName ? sheetName : "");
        m_reading = !m_done && m_choice.chooses(m_sheetNames.size() - 1, m_sheetNames.back());
        m_found = m_found || m_reading;
        return;
    }
    if (!m_reading || m_tableDepth != 1)
        return;
    if (name == "table-row") {
        m_rowRepeats = std::min(repeats(xmlAttribute(attributes, "number-rows-repeated")),
                                SheetLines::mostRows);
        m_column = 0;
    } else if (name == "table-cell" || name == "covered-table-cell") {
        m_inCell = true;
        m_column += 1;
        // Capped because the count comes from the document and bounds the loop in end().
        m_cellRepeats = std::min(repeats(xmlAttribute(attributes, "number-columns-repeated")),
                                 SheetLines::mostColumns);
        m_paragraphs.clear();
        m_cellValue.clear();
        m_textCell = false;
        m_dateOrTime = false;
        const char* type = xmlAttribute(attributes, "value-type");
        const std::string_view kind = type ? type : "";
        if (kind == "float" || kind == "percentage" || kind == "currency") {
            const char* value = xmlAttribute(attributes, "value");
            std::optional<std::string> number =
                value ? numberCellText(value, m_decimalSeparator) : std::nullopt;
            // A value that numberCellText gives no text for is kept as the document wrote it.
            m_cellValue = number ? *number : std::string(value ? value : "");
        } else if (kind == "date" || kind == "time") {
            const char* value =
                xmlAttribute(attributes, kind == "date" ? "date-value" : "time-value");
            m_cellValue = value ? value : "";
            m_dateOrTime = true;
        } else if (kind == "boolean") {
            const char* value = xmlAttribute(attributes, "boolean-value");
            m_cellValue = booleanCellText(value && std::string_view(value) == "true");
        } else if (kind == "string") {
            // This attribute wins over the cell's paragraphs, which become the value when it is
            // absent.
            const char* value = xmlAttribute(attributes, "string-value");
            if (value)
                m_cellValue = oneLineText(value);
            else
                m_textCell = true;
        }
    } else if (m_inCell && name == "annotation") {
        ++m_annotationDepth;
    } else if (m_inCell && m_annotationDepth == 0) {
        if (name == "p" || name == "h") {
            // Paragraphs are joined by a space: "a" and "b" give "a b". Nothing is added while the
            // text is still empty, so it gains no leading space.
            if (m_paragraphDepth++ == 0 && !m_paragraphs.empty())
                m_paragraphs += ' ';
        } else if (name == "s" && m_paragraphDepth > 0) {
            m_paragraphs.append(
                std::min<std::uint64_t>(repeats(xmlAttribute(attributes, "c")), 1024), ' ');
        } else if (name == "tab" && m_paragraphDepth > 0) {
            m_paragraphs += '\t';
        } else if (name == "line-break" && m_paragraphDepth > 0) {
            m_paragraphs += ' ';
        }
    }
}

void OdsSheetHandler::end(std::string_view name) {
    if (m_done && name != "table")
        return;
    if (name == "table") {
        if (--m_tableDepth == 0 && m_reading) {
            m_reading = false;
            m_done = true;
        }
        return;
    }
    if (!m_reading || m_tableDepth != 1)
        return;
    if (name == "table-cell" || name == "covered-table-cell") {
        m_inCell = false;
        // An empty value is not written, since SheetRow fills the gap when a later cell arrives.
        const std::string value = m_textCell ? oneLineText(m_paragraphs) : m_cellValue;
        if (!value.empty())
            for (std::uint64_t i = 0; i < m_cellRepeats; ++i)
                m_lines.cell(m_column + i, value, m_dateOrTime);
        // start() has counted the first column, so the others are added here: a cell at column 2
        // repeated 3 times ends at 4, and the next begins at 5.
        m_column += m_cellRepeats - 1;
    } else if (name == "table-row") {
        m_lines.endRow(m_rowRepeats);
    } else if (name == "annotation") {
        --m_annotationDepth;
    } else if ((name == "p" || name == "h") && m_annotationDepth == 0) {
        --m_paragraphDepth;
    }
}

void OdsSheetHandler::text(std::string_view characters) {
    if (m_reading && m_inCell && m_textCell && m_paragraphDepth > 0 && m_annotationDepth == 0)
        m_paragraphs += characters;
}

} // namespace calvane
