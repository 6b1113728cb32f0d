#pragma once

#include "table/workbook/sheet_choice.h"
#include "table/workbook/sheet_lines.h"
#include "table/workbook/xml_reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calvane {

inline constexpr const char* odsContentEntry = "content.xml";
inline constexpr const char* odsMimeTypeEntry = "mimetype";

// Whether an OpenDocument package's mimetype entry says spreadsheet.
bool isSpreadsheetMimeType(std::string_view mimeType);

// An OpenDocument spreadsheet's content.xml made into the lines of the chosen sheet, as it
// streams by: cells by value type (numbers, text paragraphs, dates and times as text,
// booleans), columns and rows that repeat, covered cells (merged, empty) and annotations left
// out. The names of the sheets before it are kept; with allSheetNames, the content is read to
// its end for the names of the sheets after it too.
class OdsSheetHandler final : public XmlHandler {
  public:
    OdsSheetHandler(SheetChoice choice, SheetLines& lines, std::string decimalSeparator,
                    bool allSheetNames = false)
        : m_choice(std::move(choice)), m_lines(lines),
          m_decimalSeparator(std::move(decimalSeparator)), m_allSheetNames(allSheetNames) {}

    void start(std::string_view name, const char** attributes) override;
    void end(std::string_view name) override;
    void text(std::string_view characters) override;

    // The chosen sheet has been read whole, and the others' names when they are asked for.
    bool finished() const override { return m_done && !m_allSheetNames; }
    bool found() const { return m_found; }
    const std::vector<std::string>& sheetNames() const { return m_sheetNames; }

  private:
    SheetChoice m_choice;
    SheetLines& m_lines;
    std::string m_decimalSeparator;
    bool m_allSheetNames;
    std::vector<std::string> m_sheetNames;
    int m_tableDepth = 0;
    bool m_reading = false; // inside the chosen sheet
    bool m_found = false;
    bool m_done = false;
    std::uint64_t m_rowRepeats = 1;
    std::uint64_t m_column = 0; // of the cell being read, counted from 1
    std::uint64_t m_cellRepeats = 1;
    std::string m_cellValue; // of a typed cell, or empty
    bool m_textCell = false; // whose paragraphs are its value
    bool m_dateOrTime = false;
    std::string m_paragraphs;
    int m_paragraphDepth = 0;
    int m_annotationDepth = 0;
    bool m_inCell = false;
};

} // namespace calvane
