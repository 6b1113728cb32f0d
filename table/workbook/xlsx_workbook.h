#pragma once

#include "table/workbook/sheet_lines.h"
#include "table/workbook/xml_reader.h"
#include "table/workbook/zip_archive.h"

#include <cstdint>
#include <optional>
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

// Where a worksheet's rows go, in the sheet's order, each with the number it gives itself (none
// where it gives none that reads).
class XlsxRowSink {
  public:
    virtual ~XlsxRowSink() = default;
    virtual void row(std::optional<std::uint64_t> number, const SheetRow& row) = 0;
};

// A worksheet's rows made into lines: a row without a number follows the one before, and the
// rows that a number skips are empty.
class XlsxSheetRows final : public XlsxRowSink {
  public:
    explicit XlsxSheetRows(SheetLines& lines) : m_lines(lines) {}
    void row(std::optional<std::uint64_t> number, const SheetRow& row) override;

  private:
    SheetLines& m_lines;
    std::uint64_t m_row = 0;
};

// A worksheet's XML made into rows: numbers, shared, inline and formula strings, booleans,
// errors and dates (as text) by cell, in their columns.
class XlsxSheetHandler final : public XmlHandler {
  public:
    XlsxSheetHandler(const XlsxWorkbook& workbook, XlsxRowSink& rows, char fieldSeparator,
                     std::string decimalSeparator)
        : m_workbook(workbook), m_rows(rows), m_row(fieldSeparator),
          m_decimalSeparator(std::move(decimalSeparator)) {}

    void start(std::string_view name, const char** attributes) override;
    void end(std::string_view name) override;
    void text(std::string_view characters) override;
    bool finished() const override { return m_done; }

  private:
    // The cell's text, and whether it is a date or a time.
    std::pair<std::string, bool> cellText() const;

    const XlsxWorkbook& m_workbook;
    XlsxRowSink& m_rows;
    SheetRow m_row;
    std::optional<std::uint64_t> m_rowNumber;
    std::string m_decimalSeparator;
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
