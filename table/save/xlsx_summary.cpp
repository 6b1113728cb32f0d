/*
 * Turns a summary into an xlsx workbook of one sheet. The sheet's XML is first written row by row
 * to a scratch file through SheetRows, which makes cells into XML and remembers an overlong text.
 * Once that has succeeded, the package is opened at the target, given the small parts built in
 * memory and the sheet from its file, then closed. The parts refer to one another by number:
 * styles() and cellFormat() agree on the positions of cell formats, workbook() and relationships()
 * on the ids, so each pair must change together.
 */
#include "table/save/xlsx_summary.h"

#include "table/core/table_error.h"
#include "table/core/utf.h"
#include "table/core/xml_text.h"
#include "table/save/sheet_part.h"
#include "table/save/summary_cells.h"
#include "table/save/workbook_limits.h"
#include "table/save/zip_package.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace calvane {

namespace {

constexpr std::string_view declaration =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    "\n";
constexpr std::string_view mainNamespace =
    R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
constexpr std::string_view relationshipTypes =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The most characters a cell holds.
constexpr std::size_t cellCharacters = 32'767;

// Relationship parts get their type from their extension. The workbook, sheet and styles have an
// Override each, without which they would count as plain application/xml; a part added to the
// package needs its own.
std::string contentTypes() {
    const std::string type = "application/vnd.openxmlformats-";
    return std::string(declaration) +
           R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
           R"(<Default Extension="rels" ContentType=")" +
           type + R"(package.relationships+xml"/>)" +
           R"(<Default Extension="xml" ContentType="application/xml"/>)"
           R"(<Override PartName="/xl/workbook.xml" ContentType=")" +
           type + R"(officedocument.spreadsheetml.sheet.main+xml"/>)" +
           R"(<Override PartName="/xl/worksheets/sheet1.xml" ContentType=")" + type +
           R"(officedocument.spreadsheetml.worksheet+xml"/>)" +
           R"(<Override PartName="/xl/styles.xml" ContentType=")" + type +
           R"(officedocument.spreadsheetml.styles+xml"/>)" + "</Types>";
}

// The relationships of a part: each type (after the common start of their names) with its
// target, as rId1, rId2…
std::string
relationships(std::initializer_list<std::pair<std::string_view, std::string_view>> targets) {
    std::string xml =
        std::string(declaration) +
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    // Ids follow the order of the list, which therefore matters: workbook() asks for its sheet as
    // rId1, so the worksheet has to come first among the workbook's targets.
    int id = 0;
    for (const auto& [type, target] : targets) {
        xml += R"(<Relationship Id="rId)" + std::to_string(++id) + R"(" Type=")";
        xml += relationshipTypes;
        xml += type;
        xml += R"(" Target=")";
        xml += target;
        xml += R"("/>)";
    }
    return xml + "</Relationships>";
}

std::string workbook() {
    return std::string(declaration) + "<workbook " + std::string(mainNamespace) + R"( xmlns:r=")" +
           std::string(relationshipTypes) +
           R"("><bookViews><workbookView/></bookViews><sheets><sheet name=")" + summarySheetName +
           R"(" sheetId="1" r:id="rId1"/></sheets></workbook>)";
}

// The cell formats: 0 the default, 1 the header's bold, then one for each way a number is
// shown, the fixed ones before the scientific ones.
int cellFormat(ShownNumber shown) {
    // Three fixed decimals give 2 + 3 = 5; no decimals in scientific form give 2 + mostDecimals +
    // 1, the position right after the last fixed format. The loops in styles() must list the
    // formats in this same order.
    return 2 + shown.decimals + (shown.scientific ? mostDecimals + 1 : 0);
}

// The number format that shows a value as the summary file's text: "0.000", "0.0E+0".
std::string formatCode(ShownNumber shown) {
    std::string code = "0";
    // The point goes in only with decimals after it: {0, false} gives "0", {2, true} gives
    // "0.00E+0".
    if (shown.decimals > 0) {
        code += '.';
        code.append(static_cast<std::size_t>(shown.decimals), '0');
    }
    if (shown.scientific)
        code += "E+0";
    return code;
}

std::string styles() {
    // The numbers of formats a workbook defines start after those every spreadsheet knows.
    constexpr int firstFormat = 164;
    std::string formats;
    std::string cells =
        R"(<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>)"
        R"(<xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/>)";
    // Counts the number formats alone: the first has the id 164 but is used by cell format 2,
    // after the two unnumbered ones above. Hence the count + 2 of the cell formats below.
    int count = 0;
    for (const bool scientific : {false, true})
        for (int decimals = 0; decimals <= (scientific ? mostScientificDecimals : mostDecimals);
             ++decimals) {
            const std::string id = std::to_string(firstFormat + count++);
            formats += R"(<numFmt numFmtId=")" + id + R"(" formatCode=")" +
                       formatCode({decimals, scientific}) + R"("/>)";
            cells += R"(<xf numFmtId=")" + id +
                     R"(" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)";
        }
    // The opening tag is left out so that both fonts can share this text: font 0 as it stands,
    // font 1 with the bold element before it, which the header's cell format names by fontId.
    const std::string font = R"(<sz val="11"/><name val="Calibri"/><family val="2"/></font>)";
    // The first two fills are there because Excel takes those positions for its own none and
    // gray125, whatever a file puts in them.
    return std::string(declaration) + "<styleSheet " + std::string(mainNamespace) +
           R"(><numFmts count=")" + std::to_string(count) + R"(">)" + formats +
           R"(</numFmts><fonts count="2"><font>)" + font + "<font><b/>" + font +
           R"(</fonts><fills count="2"><fill><patternFill patternType="none"/></fill>)"
           R"(<fill><patternFill patternType="gray125"/></fill></fills>)"
           R"(<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>)"
           R"(<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>)"
           R"(<cellXfs count=")" +
           std::to_string(count + 2) + R"(">)" + cells +
           R"(</cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/>)"
           R"(</cellStyles></styleSheet>)";
}

// The start of the worksheet, before its rows: the first row frozen, the names' columns wide.
std::string sheetStart(const TableSummary& summary) {
    // The width Excel gives that many characters of its default font, with its margins.
    std::string width;
    // The margins are 5 pixels beside digits 7 pixels wide, cut down to a 256th of a character:
    // 5/7 becomes 182/256 = 0.7109375.
    appendShortestNumber(width, firstColumnWidth + 0.7109375);
    return std::string(declaration) + "<worksheet " + std::string(mainNamespace) +
           R"(><sheetViews><sheetView tabSelected="1" workbookViewId="0">)"
           R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"
           R"(<selection pane="bottomLeft"/></sheetView></sheetViews>)"
           R"(<sheetFormatPr defaultRowHeight="15"/><cols><col min="1" max=")" +
           std::to_string(summary.nameFieldCount()) + R"(" width=")" + width +
           R"(" customWidth="1"/></cols><sheetData>)";
}

// The letters of a column: A to Z, then AA…
std::string columnLetters(std::size_t column) {
    std::string letters;
    // Base 26 without a zero digit, hence the 1 taken off before each division. Column 27 starts
    // as 28: 27 % 26 = 1 gives B, then 27 / 26 = 1 leaves A in front, so AB. Column 25 is Z and
    // column 26 is AA.
    for (std::size_t rest = column + 1; rest > 0; rest = (rest - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (rest - 1) % 26));
    return letters;
}

// Appends the rows of the sheet as worksheet XML, with each cell's reference; a text longer than
// a cell holds is remembered.
class SheetRows {
  public:
    void operator()(std::string& out, std::uint64_t row, std::span<const SummaryCell> cells) {
        // Letters are worked out once for each column and kept for the rows that follow; a wider
        // row adds the ones it lacks.
        while (m_columns.size() < cells.size())
            m_columns.push_back(columnLetters(m_columns.size()));
        // Rows come counted from 0 and are referenced from 1, so the header, row 0, is row 1 of
        // the sheet.
        const std::string number = std::to_string(row + 1);
        out += R"(<row r=")" + number + R"(">)";
        for (std::size_t column = 0; column < cells.size(); ++column) {
            const SummaryCell& cell = cells[column];
            // An empty cell can be left out without moving its neighbours, since each written cell
            // carries its own reference.
            if (cell.kind == SummaryCell::Kind::Empty)
                continue;
            // The quotation mark of the reference stays open here: each branch below begins by
            // closing it, with or without a style after it.
            out += R"(<c r=")";
            out += m_columns[column];
            out += number;
            if (cell.kind == SummaryCell::Kind::Number) {
                // The number itself is stored, and the decimals shown are left to the cell format,
                // so formulas work on the value and not on its rounded display.
                out += R"(" s=")" + std::to_string(cellFormat(cell.shown)) + R"("><v>)";
                appendShortestNumber(out, cell.number);
                out += "</v></c>";
                continue;
            }
            // A text has at least as many bytes as code points, so the byte length settles nearly
            // every cell and the slower count runs just for texts above 32,767 bytes. Once set,
            // the flag stays set.
            m_tooLong = m_tooLong || (cell.text.size() > cellCharacters &&
                                      codePointCount(cell.text) > cellCharacters);
            // A text's blanks at its ends are part of it.
            const bool blankEnds =
                !cell.text.empty() && (isBlank(cell.text.front()) || isBlank(cell.text.back()));
            // Row 0 takes cell format 1, the bold of styles(). Texts are inline strings, so the
            // package needs no table of shared strings.
            out += row == 0 ? R"(" s="1" t="inlineStr"><is>)" : R"(" t="inlineStr"><is>)";
            out += blankEnds ? R"(<t xml:space="preserve">)" : "<t>";
            appendXmlText(out, cell.text);
            out += "</t></is></c>";
        }
        out += "</row>";
    }
    bool tooLong() const { return m_tooLong; }

  private:
    static bool isBlank(char character) {
        return character == ' ' || character == '\t' || character == '\n' || character == '\r';
    }

    std::vector<std::string> m_columns;
    // An overlong text is still written in full; it is for the caller to ask tooLong() after the
    // last row and give up the workbook.
    bool m_tooLong = false;
};

} // namespace

void writeXlsxSummary(TableSummary& summary, const std::string& file,
                      const std::string& scratchFolder, const std::string& shownPath) {
    // The package is given this path and not the bytes, and libzip reads the file when the package
    // closes, so it must stay in place until then.
    const std::string sheet = scratchFolder + "/sheet1.xml";
    SheetRows rows;
    // rows goes by reference so that the flag set while writing is the one read below, not that of
    // a copy. EIO stands in when a failure left no errno.
    if (!writeSheetPart(summary, sheet, sheetStart(summary), std::ref(rows),
                        "</sheetData></worksheet>"))
        throw TableError(writeErrorMessage(shownPath, errno != 0 ? errno : EIO));
    // Checked before the package exists, so a refused text leaves the target file unopened.
    if (rows.tooLong())
        throw TableError(tooLargeForSheetMessage(shownPath));
    ZipPackage package(file, shownPath);
    package.add("[Content_Types].xml", contentTypes());
    package.add("_rels/.rels", relationships({{"/officeDocument", "xl/workbook.xml"}}));
    package.add("xl/workbook.xml", workbook());
    package.add(
        "xl/_rels/workbook.xml.rels",
        relationships({{"/worksheet", "worksheets/sheet1.xml"}, {"/styles", "styles.xml"}}));
    package.add("xl/styles.xml", styles());
    package.addFile("xl/worksheets/sheet1.xml", sheet, ZipPackage::Deflation::Fast);
    package.close();
}

} // namespace calvane
