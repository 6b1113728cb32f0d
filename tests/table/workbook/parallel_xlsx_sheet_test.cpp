// A sheet parsed in pieces hands on the very lines, and the very failure, of the sheet parsed
// whole, wherever the cuts fall.

#include "support/zip_bytes.h"
#include "table/core/table_error.h"
#include "table/workbook/parallel_xlsx_sheet.h"
#include "table/workbook/sheet_lines.h"
#include "table/workbook/xlsx_workbook.h"
#include "table/workbook/xml_reader.h"
#include "table/workbook/zip_archive.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

namespace calvane {
namespace {

// Both ways of reading get this same path and entry name, so a name quoted in a failure's message
// cannot make their results differ. The archive itself stays in memory.
const std::string path = "classeur.xlsx";
const std::string sheetEntry = "xl/worksheets/sheet1.xml";

// Builds the smallest workbook the tests need, with the given rows inside its only sheet. Its one
// shared string, at index 0, is "Pinus", which is what a cell of type "s" with the value 0 stands
// for.
std::string workbookOf(const std::string& sheet) {
    const std::string ns = R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
                           R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/)"
                           R"(relationships")";
    return testing::deflatedZip(
        {{"xl/workbook.xml",
          "<workbook" + ns + "><sheets><sheet name=\"A\" r:id=\"rId1\"/></sheets></workbook>"},
         {"xl/sharedStrings.xml", "<sst" + ns + "><si><t>Pinus</t></si></sst>"},
         {sheetEntry, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet" + ns +
                          "><sheetData>\n" + sheet + "</sheetData>\n</worksheet>"}});
}

// The lines of the sheet, or its failure's message.
template <typename Read> std::string linesOf(const std::string& workbook, Read read) {
    // The archive and workbook are read outside the try block: a failure there is not a result to
    // compare, and it ends the test.
    const ZipArchive archive = ZipArchive::inBytes(workbook, path);
    const XlsxWorkbook xlsx = readXlsxWorkbook(archive, path);
    SheetLines lines(';');
    XlsxSheetRows rows(lines);
    try {
        read(archive, xlsx, rows);
    } catch (const TableError& error) {
        // The lines handed on before the failure are kept in front of its message, so the
        // comparison also covers how far the reading got.
        return lines.lines() + "error: " + error.what();
    }
    return lines.lines();
}

std::string wholeLines(const std::string& workbook) {
    // The reference result: a single XmlReader goes through the sheet from start to end.
    return linesOf(workbook,
                   [](const ZipArchive& archive, const XlsxWorkbook& xlsx, XlsxSheetRows& rows) {
                       XlsxSheetHandler handler(xlsx, rows, ';', ",");
                       XmlReader(archive.open(sheetEntry), sheetEntry, handler, path).readAll();
                   });
}

std::string pieceLines(const std::string& workbook, std::size_t pieceBytes) {
    return linesOf(workbook, [pieceBytes](const ZipArchive& archive, const XlsxWorkbook& xlsx,
                                          XlsxSheetRows& rows) {
        ParallelXlsxSheet sheet(archive, sheetEntry, xlsx, rows, ';', ",", path, pieceBytes);
        // Each step does a part of the work, and the sheet is finished when one returns false.
        while (sheet.step()) {
        }
    });
}

// Rows with and without numbers, gaps, shared strings; a comment, a CDATA section and a
// processing instruction holding a row's end tag.
const std::string rows = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Id</t></is></c>"
                         "<c r=\"B1\" t=\"inlineStr\"><is><t>Taxon</t></is></c></row>\n"
                         "<row><c><v>1</v></c><c t=\"s\"><v>0</v></c></row>"
                         "<!-- </row><row><c><v>9</v></c></row> -->\n"
                         "<row r=\"5\"><c><v>2.5</v></c><c t=\"str\"><v><![CDATA[a</row>b]]>"
                         "</v></c></row><?calvane </row><row><c><v>9</v></c></row>?>\n"
                         "<row/><row><c r=\"B7\" t=\"s\"><v>0</v></c></row>\n";

TEST(ParallelXlsxSheet, GivesTheLinesOfTheWholeSheetWhereverItIsCut) {
    // In the sheet made of three copies the row numbers fall from 7 back to 1 at each new copy.
    for (const std::string& sheet : {rows, std::string(), rows + rows + rows}) {
        const std::string workbook = workbookOf(sheet);
        const std::string whole = wholeLines(workbook);
        // Without this check, two equal failures would pass for equal lines.
        ASSERT_EQ(whole.find("error: "), std::string::npos) << whole;
        // One byte asks for the smallest pieces, 100 bytes is less than some rows take, and
        // 1,048,576 bytes is more than any of these sheets holds.
        for (const std::size_t pieceBytes :
             {std::size_t{1}, std::size_t{100}, std::size_t{1} << 20})
            EXPECT_EQ(pieceLines(workbook, pieceBytes), whole) << pieceBytes;
    }
    // Pins the reference itself. The second row has no number and follows row 1; the jump to row 5
    // leaves two empty lines for rows 3 and 4; the empty row element is row 6; and B7 alone leaves
    // column A empty. The rows inside the comment and the processing instruction give no line.
    EXPECT_EQ(wholeLines(workbookOf(rows)), "Id;Taxon\n1;Pinus\n;\n;\n2,5;a</row>b\n;\n;Pinus\n");
}

TEST(ParallelXlsxSheet, FailsAsTheWholeSheetFails) {
    // The failures are an unclosed cell, an unclosed row at the end, a document type inside the
    // sheet and a row under a foreign namespace prefix. In the first and last, good rows follow
    // the fault, and pieces holding them must add no lines to the result.
    for (const std::string& sheet :
         {rows + "<row><c><v>3</v></row>\n" + rows, rows + "<row><c><v>3</v></c>",
          "<!DOCTYPE x>" + rows, rows + "<x:row xmlns:x=\"urn:x\"></row>\n" + rows}) {
        const std::string workbook = workbookOf(sheet);
        const std::string whole = wholeLines(workbook);
        // Makes sure that the sheet does fail when read whole, or the comparison below would prove
        // nothing about failures.
        EXPECT_NE(whole.find("error: "), std::string::npos) << sheet;
        for (const std::size_t pieceBytes : {std::size_t{1}, std::size_t{1} << 20})
            EXPECT_EQ(pieceLines(workbook, pieceBytes), whole) << sheet;
    }
}

} // namespace
} // namespace calvane
