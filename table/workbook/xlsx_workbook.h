#pragma once

#include "table/workbook/sheet_lines.h"
#include "table/workbook/xml_reader.h"
#include "table/workbook/zip_archive.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calvane {

// What reading an Office Open XML workbook's (.xlsx, .xlsm) sheet needs besides the sheet: its
// sheets' names and entries, the shared strings (rich text as its plain characters), which cell
// styles show dates, and the workbook's date system.
struct XlsxWorkbook {
    std::vector<std::string> sheetNames;
    std::vector<std::string> sheetEntries;
    std::vector<std::string> sharedStrings;
    std::vector<bool> dateStyles; // by style index
    bool date1904 = false;
};

inline constexpr const char* xlsxWorkbookEntry = "xl/workbook.xml";

XlsxWorkbook readXlsxWorkbook(const ZipArchive& archive, const std::string& path);

// A worksheet's XML made into lines: numbers, shared, inline and formula strings, booleans,
// errors and dates (as text) by cell, in their columns and rows.
class XlsxSheetHandler final : public XmlHandler {
  public:
    XlsxSheetHandler(const XlsxWorkbook& workbook, SheetLines& lines, std::string decimalSeparator)
        : m_workbook(workbook), m_lines(lines), m_decimalSeparator(std::move(decimalSeparator)) {}

    void start(std::string_view name, const char** attributes) override;
    void end(std::string_view name) override;
    void text(std::string_view characters) override;
    bool finished() const override { return m_done; }

  private:
    // The cell's text, and whether it is a date or a time.
    std::pair<std::string, bool> cellText() const;

    const XlsxWorkbook& m_workbook;
    SheetLines& m_lines;
    std::string m_decimalSeparator;
    std::uint64_t m_row = 0;
    std::uint64_t m_column = 0;
    std::string m_type;
    std::uint64_t m_style = 0;
    std::string m_value;
    bool m_hasValue = false;
    bool m_inValue = false;
    bool m_inInlineText = false;
    int m_phoneticDepth = 0;
    bool m_done = false;
};

// The column of a cell reference ("AB12" is 28), 0 without one; past the last column, the one
// after it.
std::uint64_t referenceColumn(std::string_view reference);

} // namespace calvane
