#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calvane {

// One row's cells made into the fields of a line, before the sheet gives it its place: each cell
// in the field of its column (A is the first), the empty fields before it included.
class SheetRow {
  public:
    explicit SheetRow(char fieldSeparator) : m_separator(fieldSeparator) {}

    // A cell at its column (counted from 1), after those before it; dateOrTime when the
    // spreadsheet holds it as a date or a time, written as text.
    void cell(std::uint64_t column, std::string_view text, bool dateOrTime = false);
    void clear();

    const std::string& fields() const { return m_fields; }
    std::uint64_t fieldCount() const { return m_fieldCount; }
    // The columns of its dates and times.
    const std::vector<std::uint64_t>& dateColumns() const { return m_dates; }

  private:
    char m_separator;
    std::string m_fields;
    std::uint64_t m_fieldCount = 0;
    std::vector<std::uint64_t> m_dates;
};

// A sheet's rows, given cell by cell or row by row, made into the lines of a table as the line
// codec reads them: each cell in the field of its column (A is the first), the first row with a
// cell the header. A row has the fields of the header at least, so that a short row reads as the
// same row of the sheet exported as CSV; an empty row within the table is a line of empty fields,
// and the empty rows after the last row with a cell are none. Rows and columns past the most a
// spreadsheet has are left out, however a workbook numbers or repeats them.
class SheetLines {
  public:
    static constexpr std::uint64_t mostRows = std::uint64_t{1} << 20;
    static constexpr std::uint64_t mostColumns = std::uint64_t{1} << 14;

    explicit SheetLines(char fieldSeparator) : m_separator(fieldSeparator), m_row(fieldSeparator) {}

    // A cell of the row being read (see SheetRow::cell).
    void cell(std::uint64_t column, std::string_view text, bool dateOrTime = false) {
        m_row.cell(column, text, dateOrTime);
    }
    // Ends the row being read; a sheet that repeats it gives it times times.
    void endRow(std::uint64_t times = 1);
    // A whole row, the next of the sheet, given times times.
    void addRow(const SheetRow& row, std::uint64_t times = 1);
    // Rows without a cell, which a sheet leaves out.
    void emptyRows(std::uint64_t count);

    // The lines made since the last take, each with its line feed.
    std::string& lines() { return m_lines; }
    // By column (counted from 0), the dates and times of the rows after the header.
    const std::vector<std::uint64_t>& dateCells() const { return m_dateCells; }

  private:
    char m_separator;
    std::string m_lines;
    SheetRow m_row;
    std::uint64_t m_headerFields = 0;
    std::uint64_t m_pendingEmptyRows = 0;
    bool m_headerSeen = false;
    std::uint64_t m_sheetRows = 0; // ended so far, empty ones included
    std::vector<std::uint64_t> m_dateCells;
};

} // namespace calvane
