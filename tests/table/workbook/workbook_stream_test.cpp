// Workbooks made of small XML fixtures, each read as the CSV table it stands for: the summary of
// the one is the summary of the other.

#include "support/case_name.h"
#include "support/compound_file_bytes.h"
#include "support/table_fixture.h"
#include "support/user_files.h"
#include "support/zip_bytes.h"
#include "table/core/table_error.h"
#include "table/parse/column_names.h"
#include "table/run_audit.h"
#include "table/statistics/statistic.h"
#include "table/table_options.h"
#include "table/text/code_page.h"
#include "table/workbook/workbook_messages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace calvane {
namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Starts with a space so that it can follow an element's name directly. It has to stay above the
// fixtures: xlsx() reads it while the constants below are being initialised, and those of one
// source file are initialised in the order they are written.
const std::string mainNamespace =
    R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")";

// An .xlsx of these sheets (name, the rows inside sheetData), with shared strings and styles.
std::string xlsx(const std::vector<std::pair<std::string, std::string>>& sheets,
                 const std::string& sharedStrings = {}, const std::string& cellStyles = {}) {
    // The workbook's list of sheets and its relationships grow side by side in the loop and are
    // closed when they become entries.
    std::string workbook = "<workbook" + mainNamespace + "><sheets>";
    std::string relations = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                            "2006/relationships\">";
    Entries entries;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // Ids and file names count from 1: the first sheet has rId1 and worksheets/sheet1.xml. The
        // same id stands in the sheet element and in its relationship, which is what joins a
        // sheet's name to its file.
        const std::string id = "rId" + std::to_string(i + 1);
        const std::string file = "worksheets/sheet" + std::to_string(i + 1) + ".xml";
        // The name goes into the attribute as it is, so a fixture's sheet name must not hold a
        // quote, an ampersand or a less-than sign.
        workbook += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + std::to_string(i + 1) +
                    "\" r:id=\"" + id + "\"/>";
        relations += "<Relationship Id=\"" + id +
                     "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                     "relationships/worksheet\" Target=\"" +
                     file + "\"/>";
        // Relationship targets are relative to the workbook's own folder, so the entry's name is
        // the target with xl/ before it.
        entries.emplace_back("xl/" + file, "<worksheet" + mainNamespace + "><sheetData>" +
                                               sheets[i].second + "</sheetData></worksheet>");
    }
    // The workbook part comes after its sheets in the archive, while damagedXlsx puts it first; a
    // reader has to find entries by name, not by their order.
    entries.emplace_back("xl/workbook.xml", workbook + "</sheets></workbook>");
    entries.emplace_back("xl/_rels/workbook.xml.rels", relations + "</Relationships>");
    // Written even when a fixture has no shared strings; the part is then an empty sst element.
    entries.emplace_back("xl/sharedStrings.xml",
                         "<sst" + mainNamespace + ">" + sharedStrings + "</sst>");
    // A cell's s attribute is an index, counted from 0, into the cellXfs list that cellStyles
    // fills, and each xf there names a number format by its id. Two formats are defined here: 164
    // is a date and time, 165 a plain number followed by the quoted text mm, which must not be
    // taken for a month or minutes.
    entries.emplace_back("xl/styles.xml",
                         "<styleSheet" + mainNamespace +
                             "><numFmts><numFmt numFmtId=\"164\" "
                             "formatCode=\"dd/mm/yyyy\\ hh:mm\"/><numFmt numFmtId=\"165\" "
                             "formatCode=\"0.0&quot; mm&quot;\"/></numFmts>"
                             "<cellXfs>" +
                             cellStyles + "</cellXfs></styleSheet>");
    // Packed with deflate, while ods() stores its entries unpacked, so the table cases read both
    // kinds of entry.
    return testing::deflatedZip(entries);
}

// Like mainNamespace, it starts with a space and must be initialised before the .ods fixtures that
// are built from it.
const std::string odsNamespaces =
    R"( xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0")"
    R"( xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0")"
    R"( xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")";

// An .ods of these sheets (name, the rows inside table:table).
std::string ods(const std::vector<std::pair<std::string, std::string>>& sheets) {
    std::string content =
        "<office:document-content" + odsNamespaces + "><office:body><office:spreadsheet>";
    for (const auto& [name, rows] : sheets)
        content += "<table:table table:name=\"" + name + "\">" + rows + "</table:table>";
    content += "</office:spreadsheet></office:body></office:document-content>";
    // The mimetype entry comes first and unpacked, as OpenDocument packages have it. One of the
    // refusal cases has the same two entry names with the type of a text document.
    return testing::storedZip(
        {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", content}});
}

// One table in two forms. The workbook is held as the bytes of its file, not as a path.
struct WorkbookCase {
    std::string name;
    std::string workbook;
    std::string csv; // UTF-8, the same table
    // A sheet's name, or its number counted from 1 written as text; when empty, the cases expect
    // the first sheet.
    std::string sheet;
};

class WorkbookAsTableTest : public testing::TableFixture,
                            public ::testing::WithParamInterface<WorkbookCase> {};

TEST_P(WorkbookAsTableTest, SummarisesAsItsCsvTable) {
    TableOptions options;
    // Column numbers count from 1 and include an empty leading column: in ";Id;Taxon;Longueur"
    // column 3 is Taxon and column 4 the first measure. Every table of the suite is laid out to
    // suit these two numbers.
    options.speciesColumn = 3;
    options.firstMeasureColumn = 4;
    // The CSV fixtures have accented names such as Épicéa, so their encoding is set here and not
    // left to be found out.
    options.codePage = CodePage::Utf8;
    // With all the statistics asked for, a cell read differently has more figures in which to show
    // up.
    options.statistics = allStatistics();
    const std::string fromCsv = summarise(GetParam().csv, options);
    // Without this check, a CSV and a workbook refused with the same error would compare equal and
    // the case would pass.
    ASSERT_FALSE(fromCsv.starts_with("error: ")) << fromCsv;
    // Set after the CSV has been summarised, since a sheet has a meaning for the workbook alone.
    options.sheet = GetParam().sheet;
    EXPECT_EQ(summarise(GetParam().workbook, options), fromCsv);
}

// The cells of an .xlsx: every kind, columns and rows left out before and between them.
const std::string xlsxCells = xlsx(
    {{"Feuil1",
      // An empty leading row and column; the header in shared and inline strings.
      R"(<row r="2"><c r="B2" t="inlineStr"><is><t>Id</t></is></c><c r="C2" t="s"><v>0</v></c>)"
      R"(<c r="D2" t="s"><v>1</v></c><c r="E2" t="inlineStr"><is><t>Poids</t></is></c>)"
      R"(<c r="F2" t="inlineStr"><is><t>Jour</t></is></c></row>)"
      // Rich text with a phonetic run, an exponent, a decimal comma in a text cell, a date.
      R"(<row r="3"><c r="B3"><v>1</v></c><c r="C3" t="s"><v>2</v></c>)"
      R"(<c r="D3"><v>1.25E-1</v></c><c r="E3" t="inlineStr"><is><t>12,5</t></is></c>)"
      R"(<c r="F3" s="1"><v>45296.5</v></c></row>)"
      // Row 4 is left out: an empty row. A formula's cached number in a format whose quoted
      // text has an m (no month), a boolean.
      R"(<row r="5"><c r="B5"><v>2</v></c><c r="C5" t="inlineStr"><is><r><t>Pin</t></r>)"
      R"(<r><t>us</t></r></is></c><c r="D5" s="3"><f>D3*2</f><v>0.25</v></c>)"
      R"(<c r="E5" t="b"><v>1</v></c></row>)"
      // A formula's cached string, an error, a number in a style that is no date; a formula
      // without a cached value.
      R"(<row r="6"><c r="B6"><v>3</v></c><c r="C6" t="str"><f>"Abi"&amp;"es"</f><v>Abies</v>)"
      R"(</c><c r="D6" t="e"><v>#DIV/0!</v></c><c r="E6" s="2"><v>7</v></c>)"
      R"(<c r="F6"><f>E6</f><v></v></c></row>)"
      // Cells without references follow each other.
      R"(<row><c><v>4</v></c><c t="s"><v>3</v></c><c><v>0.5</v></c></row>)"},
     {"Ignorée", R"(<row r="1"><c r="A1"><v>9</v></c></row>)"}},
    R"(<si><t>Taxon</t></si><si><t>Longueur</t></si>)"
    R"(<si><r><t>Pi</t></r><r><rPr><b/></rPr><t>nus</t></r><rPh><t>ピ</t></rPh></si>)"
    R"(<si><t xml:space="preserve">Épicéa commun</t></si>)",
    R"(<xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="2"/><xf numFmtId="165"/>)");
// The first line is the sheet's row 2; the empty row 1 has no line here, while the missing row 4
// stands as a line of separators. The serial 45296.5 in style 1 is day 45296, 2024-01-05, and half
// a day, so 12:00:00. The same kind of number in styles 2 and 3 stays a number. The last row has
// no references, so its cells start at column A: 4 is in column 1 and 0,5 falls in the species
// column.
const std::string xlsxCellsCsv = ";Id;Taxon;Longueur;Poids;Jour\n"
                                 ";1;Pinus;0,125;12,5;2024-01-05 12:00:00\n"
                                 ";;;;;\n"
                                 ";2;Pinus;0,25;VRAI\n"
                                 ";3;Abies;#DIV/0!;7\n"
                                 "4;Épicéa commun;0,5\n";

// The cells of an .ods: repeated rows and columns, merged cells, paragraphs and annotations.
const std::string odsCells = ods(
    {{"Relevés",
      R"(<table:table-row table:number-rows-repeated="2"><table:table-cell )"
      R"(table:number-columns-repeated="1024"/></table:table-row>)"
      R"(<table:table-row><table:table-cell/><table:table-cell office:value-type="string">)"
      R"(<text:p>Id</text:p></table:table-cell><table:table-cell office:value-type="string">)"
      R"(<text:p>Taxon</text:p></table:table-cell><table:table-cell office:value-type="string">)"
      R"(<text:p>Long<text:span>ueur</text:span></text:p></table:table-cell>)"
      R"(<table:table-cell office:value-type="string"><text:p>Poids</text:p></table:table-cell>)"
      R"(</table:table-row>)"
      // A row repeated; a value in repeated columns; an annotation kept out of the value.
      R"(<table:table-row table:number-rows-repeated="2"><table:table-cell/>)"
      R"(<table:table-cell office:value-type="float" office:value="1"><text:p>1</text:p>)"
      R"(</table:table-cell><table:table-cell office:value-type="string"><office:annotation>)"
      R"(<text:p>vu deux fois</text:p></office:annotation><text:p>Pinus</text:p>)"
      R"(</table:table-cell><table:table-cell table:number-columns-repeated="2" )"
      R"(office:value-type="float" office:value="0.1"><text:p>0,10</text:p></table:table-cell>)"
      R"(</table:table-row>)"
      // A merged name over two columns, spaces, a second paragraph, a percentage, a date.
      R"(<table:table-row><table:table-cell/><table:table-cell office:value-type="float" )"
      R"(office:value="2"/><table:table-cell table:number-columns-spanned="2" )"
      R"(office:value-type="string"><text:p>Abies<text:s text:c="2"/>alba</text:p>)"
      R"(<text:p>Mill.</text:p></table:table-cell><table:covered-table-cell/>)"
      R"(<table:table-cell office:value-type="percentage" office:value="0.25"/>)"
      R"(<table:table-cell office:value-type="date" office:date-value="2024-01-05"/>)"
      R"(</table:table-row>)"
      // Text that reads as a number, a boolean, and empty rows to the sheet's end.
      R"(<table:table-row><table:table-cell/><table:table-cell office:value-type="float" )"
      R"(office:value="3"/><table:table-cell office:value-type="string"><text:p>Pinus</text:p>)"
      R"(</table:table-cell><table:table-cell office:value-type="string"><text:p>12,5</text:p>)"
      R"(</table:table-cell><table:table-cell office:value-type="boolean" )"
      R"(office:boolean-value="true"/></table:table-row>)"
      R"(<table:table-row table:number-rows-repeated="1048570"><table:table-cell )"
      R"(table:number-columns-repeated="1024"/></table:table-row>)"},
     {"Notes", R"(<table:table-row><table:table-cell office:value-type="string"><text:p>x)"
               R"(</text:p></table:table-cell></table:table-row>)"}});
// The repeated row is written out twice and the repeated 0.1 fills two columns. Numbers come from
// office:value, not from the text shown beside them. In the merged name, text:s gives two spaces,
// the second paragraph is joined by one space, and the covered cell leaves an empty field, so 0,25
// stays in column 5. The empty rows before and after the table, over a million of them at the end,
// have no lines here.
const std::string odsCellsCsv = ";Id;Taxon;Longueur;Poids\n"
                                ";1;Pinus;0,1;0,1\n"
                                ";1;Pinus;0,1;0,1\n"
                                ";2;Abies  alba Mill.;;0,25;2024-01-05\n"
                                ";3;Pinus;12,5;VRAI\n";

// Two sheets, the second read by its name or number.
const std::string twoSheetsTable = "Id;Espece;Taxon;Longueur\n1;x;Pinus;2,5\n";
// The same cells as twoSheetsTable, texts as inline strings and 2.5 for the CSV's 2,5.
const std::string secondSheetRows =
    R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Id</t></is></c><c r="B1" t="inlineStr"><is>)"
    R"(<t>Espece</t></is></c><c r="C1" t="inlineStr"><is><t>Taxon</t></is></c><c r="D1" )"
    R"(t="inlineStr"><is><t>Longueur</t></is></c></row><row r="2"><c r="A2"><v>1</v></c>)"
    R"(<c r="B2" t="inlineStr"><is><t>x</t></is></c><c r="C2" t="inlineStr"><is><t>Pinus</t>)"
    R"(</is></c><c r="D2"><v>2.5</v></c></row>)";
// The first sheet has a single number and no header, so reading it in place of Mesures would give
// another summary. The refusal cases use this workbook too and expect its sheet names in this
// order.
const std::string twoSheets =
    xlsx({{"Feuil1", R"(<row r="1"><c r="A1"><v>1</v></c></row>)"}, {"Mesures", secondSheetRows}});

// Cells and rows past the most a spreadsheet has, which no producer writes, are left out.
const std::string pastTheEdge = xlsx(
    {{"Feuil1", R"(<row r="1"><c r="A1" t="inlineStr"><is><t>Id</t></is></c><c r="B1" )"
                R"(t="inlineStr"><is><t>Espece</t></is></c><c r="C1" t="inlineStr"><is><t>Taxon)"
                R"(</t></is></c><c r="D1" t="inlineStr"><is><t>Longueur</t></is></c></row>)"
                R"(<row r="2"><c r="A2"><v>1</v></c><c r="B2" t="inlineStr"><is><t>x</t></is>)"
                R"(</c><c r="C2" t="inlineStr"><is><t>Pinus</t></is></c><c r="D2"><v>2.5</v></c>)"
                R"(<c r="XFE2"><v>9</v></c><c r="ZZZZZZZZZZZZZZZZ2"><v>7</v></c><c><v>8</v></c>)"
                R"(</row><row r="1048577"><c r="A1048577"><v>2</v></c><c r="C1048577" )"
                R"(t="inlineStr"><is><t>Pinus</t></is></c><c r="D1048577"><v>100</v></c></row>)"}});
// The table keeps its one data row. XFE is column 16385, one past the last column XFD, and row
// 1048577 is one past the last row; the run of Z would overflow even a 64-bit column number. The
// cell without a reference follows that one, so it is left out as well. Had the last row been
// kept, its 100 would change the figures of Pinus.
const std::string pastTheEdgeTable = "Id;Espece;Taxon;Longueur\n1;x;Pinus;2,5\n";

// The .ods table is asked for without a sheet, as "1" and by name, against one CSV: the three ways
// must reach the same sheet. The sheets of twoSheets are told apart by "Mesures" and "2".
INSTANTIATE_TEST_SUITE_P(
    Workbooks, WorkbookAsTableTest,
    ::testing::Values(WorkbookCase{"xlsx cells", xlsxCells, xlsxCellsCsv, ""},
                      WorkbookCase{"ods cells", odsCells, odsCellsCsv, ""},
                      WorkbookCase{"ods sheet by number", odsCells, odsCellsCsv, "1"},
                      WorkbookCase{"ods sheet by name", odsCells, odsCellsCsv, "Relevés"},
                      WorkbookCase{"xlsx sheet by name", twoSheets, twoSheetsTable, "Mesures"},
                      WorkbookCase{"xlsx sheet by number", twoSheets, twoSheetsTable, "2"},
                      WorkbookCase{"xlsx past the sheet's edge", pastTheEdge, pastTheEdgeTable,
                                   ""}),
    testing::caseName<WorkbookCase>);

class WorkbookAuditTest : public testing::TableFixture {};

// Dates and times are text to the run, and its audit counts them in their measure, chosen in
// any order.
TEST_F(WorkbookAuditTest, CountsTheDatesOfEachMeasure) {
    TableOptions options;
    options.speciesColumn = 3;
    options.firstMeasureColumn = 4;
    // Takes the options by reference, so the second call runs with the measure columns set in
    // between.
    const auto dates = [&] {
        std::vector<std::uint64_t> counts;
        for (const ColumnAudit& column : auditOf(xlsxCells, options).columns)
            counts.push_back(column.dates);
        return counts;
    };
    // The measures are columns 4, 5 and 6, and the one date, F3, is in column 6.
    EXPECT_EQ(dates(), (std::vector<std::uint64_t>{0, 0, 1}));
    // Each entry begins with the first and last column of a range. Column 6 is now chosen before 4
    // and 5, so the audit's columns are 6, 4, 5 and the date's count moves to the front.
    options.measureColumns = {{6, 6, ""}, {4, 5, ""}};
    EXPECT_EQ(dates(), (std::vector<std::uint64_t>{1, 0, 0}));
}

// The bytes may also be those of a text table, for which the expected list is empty.
struct SheetListCase {
    std::string name;
    std::string bytes;
    std::string sheet;
    std::vector<std::string> sheets;
};

class WorkbookSheetListTest : public testing::TableFixture,
                              public ::testing::WithParamInterface<SheetListCase> {};

// A window lists the sheets from the reading itself: every sheet of the workbook in its order,
// those after the one read too; none for a text table.
TEST_P(WorkbookSheetListTest, ListsEverySheetInTheWorkbooksOrder) {
    TableOptions options;
    options.speciesColumn = 1;
    options.firstMeasureColumn = 3;
    // The sheet chosen must not shorten the list: the case that reads sheet "2" still expects both
    // names.
    options.sheet = GetParam().sheet;
    options.listSheets = true;
    EXPECT_EQ(auditOf(GetParam().bytes, options).sheetNames, GetParam().sheets);
    // The names are gathered on request: the same file read without the option has to give none,
    // even when it is a workbook.
    options.listSheets = false;
    EXPECT_TRUE(auditOf(GetParam().bytes, options).sheetNames.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, WorkbookSheetListTest,
    ::testing::Values(
        SheetListCase{
            "openpyxl two sheets", testing::userFile("releves.xlsx"), "", {"Relevés", "Notes"}},
        SheetListCase{
            "Calc ods two sheets", testing::userFile("releves-calc.ods"), "", {"Relevés", "Notes"}},
        SheetListCase{"Calc ods second sheet read",
                      testing::userFile("releves-calc.ods"),
                      "2",
                      {"Relevés", "Notes"}},
        SheetListCase{"Calc xlsx one sheet", testing::userFile("penguins.xlsx"), "", {"penguins"}},
        SheetListCase{"Calc ods one sheet", testing::userFile("penguins.ods"), "", {"penguins"}},
        SheetListCase{"semicolon CSV", testing::userFile("penguins-point-virgule.csv"), "", {}}),
    testing::caseName<SheetListCase>);

struct RefusalCase {
    // The message is a plain function pointer, because the file's path is not known until the test
    // runs. A message function that takes the path alone is given directly; the others are wrapped
    // in lambdas, which must capture nothing to convert to the pointer.
    std::string name;
    std::string bytes;
    std::string sheet;
    // The message for the file's path.
    std::string (*message)(const std::string& path);
};

class WorkbookRefusalTest : public testing::TableFixture,
                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(WorkbookRefusalTest, SaysWhatIsWrongWithTheFile) {
    TableOptions options;
    options.sheet = GetParam().sheet;
    const std::string summary = summarise(GetParam().bytes, options);
    // The whole text is compared, path included. The file is called input.csv whatever its bytes
    // are, so a workbook has to be known by its content and not by its extension.
    EXPECT_EQ(summary, "error: " + GetParam().message(fullPath(path("input.csv").string())));
}

// The same archive with its entries marked encrypted, as a password's ZIP has them.
std::string markedEncrypted(std::string archive) {
    // Offset 6 of a local header is the low byte of its flags, whose bit 0 means encrypted. The
    // archive must begin with that header.
    archive[6] = '\x01';
    // In the central directory the flags stand 8 bytes after the signature. This marks the first
    // entry of the directory and no other, which is enough for an archive of one entry.
    const std::size_t directory = archive.find("PK\x01\x02");
    archive[directory + 8] = '\x01';
    return archive;
}

// Left open so that a case can add its own rows and close the elements, or leave them unclosed.
const std::string sheetXml = "<worksheet" + mainNamespace + "><sheetData>";

// Reads four bytes, lowest first, as ZIP headers store numbers: 01 02 00 00 gives 0x0201, which is
// 513.
std::uint32_t littleAt(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Goes from the highest byte down to the lowest; the test comes before the decrement, so the
    // unsigned index ends properly after 0. Without the cast, a byte from 0x80 up could be
    // sign-extended where char is signed and spoil the bits above it.
    for (std::size_t i = 4; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The reverse of littleAt: 513 is written as 01 02 00 00. It overwrites in place, so no offset in
// the archive moves.
void setLittleAt(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFFu);
}

// Where an entry's headers stand in a ZIP archive: its local one, the central directory's.
struct EntryHeaders {
    // Both are offsets of a header's first byte, its signature, and not of the name by which
    // damagedXlsx finds it.
    std::size_t local;
    std::size_t central;
};

// The fields of both headers, at their offsets in the local one (the central one has them two
// bytes further), and of the end of the central directory.
constexpr std::size_t crcField = 14;
// The size of the packed data, at 18 in the local header and so at 20 in the central one.
constexpr std::size_t packedSizeField = 18;
constexpr std::size_t sizeField = 22;
constexpr std::size_t nameField = 30;
// The name has its own offset for the central header, as the shift of two bytes does not hold
// here: other fields come before the name there.
constexpr std::size_t centralNameField = 46;
// Counted from the signature of the record that ends the archive.
constexpr std::size_t directoryOffsetField = 16;

void changeBothHeaders(std::string& archive, const EntryHeaders& headers, std::size_t field,
                       std::int64_t change) {
    // Both copies get the same change, so the headers still agree with each other and the field is
    // false against the data alone. The sum is cut to 32 bits, so a negative change lowers the
    // field and a CRC of 0xFFFFFFFF plus 1 becomes 0.
    for (const std::size_t at : {headers.local + field, headers.central + field + 2})
        setLittleAt(archive, at, static_cast<std::uint32_t>(littleAt(archive, at) + change));
}

// A deflated workbook of a sheet of many rows, changed by damage as a damaged file has it: the
// sheet entry and the workbook's list of sheets, each before the central directory.
std::string damagedXlsx(const std::string& entry,
                        const std::function<void(std::string&, const EntryHeaders&)>& damage) {
    std::string rows = "<row><c t=\"inlineStr\"><is><t>Id</t></is></c><c t=\"inlineStr\"><is>"
                       "<t>Espece</t></is></c><c t=\"inlineStr\"><is><t>Longueur</t></is></c>"
                       "</row>";
    // The third column varies from row to row: row 200 has 1400 % 1000, so 400.
    for (int i = 0; i < 2000; ++i)
        rows += "<row><c><v>" + std::to_string(i) +
                "</v></c><c t=\"inlineStr\"><is><t>x</t>"
                "</is></c><c><v>" +
                std::to_string(i * 7 % 1000) + "</v></c></row>";
    // There is no relationships part, yet the expected messages name xl/worksheets/sheet1.xml as
    // the file of the first sheet. The sheet is the last entry, so its packed data ends where the
    // central directory begins, which cutInHalf relies on.
    std::string archive = testing::deflatedZip(
        {{"xl/workbook.xml", "<workbook" + mainNamespace +
                                 "><sheets><sheet name=\"A\" r:id=\"rId1\"/></sheets></workbook>"},
         {"xl/worksheets/sheet1.xml", sheetXml + rows + "</sheetData></worksheet>"}});
    // An entry's name stands in the archive twice, first in its local header and then in the
    // central directory. Taking off the name's offset in each gives the start of the header. The
    // entry must be one of the two above.
    const std::size_t localName = archive.find(entry);
    damage(archive, {localName - nameField, archive.find(entry, localName + 1) - centralNameField});
    return archive;
}

// The entry's deflate stream cut in half, the archive's sizes and offsets telling the same.
void cutInHalf(std::string& archive, const EntryHeaders& headers) {
    const std::size_t directory = archive.find("PK\x01\x02");
    // Rounded down: of 1001 packed bytes, 500 are cut and 501 stay.
    const std::size_t cut = littleAt(archive, headers.local + packedSizeField) / 2;
    // Takes the bytes just before the directory, which are the end of the last entry's data; for
    // an earlier entry it would cut into another one.
    archive.erase(directory - cut, cut);
    // The local header lies before the cut and keeps its place, while the central one has moved
    // down by the bytes removed. The CRC and the unpacked size are left as they were, those of the
    // whole sheet.
    changeBothHeaders(archive, {headers.local, headers.central - cut}, packedSizeField,
                      -static_cast<std::int64_t>(cut));
    // Looked up after the erasure, as the record has moved too, and from the back, since it closes
    // the archive.
    const std::size_t end = archive.rfind("PK\x05\x06");
    setLittleAt(archive, end + directoryOffsetField, static_cast<std::uint32_t>(directory - cut));
}

std::string unreadableSheet(const std::string& path, const std::string& entry,
                            const std::string& why) {
    // The reason in brackets is the English wording of the library underneath, put as it is into
    // the French sentence. The entry can be the workbook part as well as a sheet.
    return damagedWorkbookMessage(path,
                                  "son élément « " + entry + " » est illisible (" + why + ")");
}

INSTANTIATE_TEST_SUITE_P(
    Workbooks, WorkbookRefusalTest,
    ::testing::Values(
        RefusalCase{"ZIP of a CSV file", testing::storedZip({{"table.csv", "a;b\n1;2\n"}}), "",
                    notAWorkbookMessage},
        RefusalCase{"ODF text document",
                    testing::storedZip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                                        {"content.xml", "<x/>"}}),
                    "", notAWorkbookMessage},
        RefusalCase{"missing xlsx sheet", twoSheets, "Absente",
                    [](const std::string& path) {
                        return missingSheetMessage(path, "Absente", {"Feuil1", "Mesures"});
                    }},
        RefusalCase{"xlsx sheet past the last", twoSheets, "3",
                    [](const std::string& path) {
                        // One past the two sheets there are. The message repeats the number as it
                        // was asked for, like a name.
                        return missingSheetMessage(path, "3", {"Feuil1", "Mesures"});
                    }},
        RefusalCase{"missing ods sheet", odsCells, "Absente",
                    [](const std::string& path) {
                        return missingSheetMessage(path, "Absente", {"Relevés", "Notes"});
                    }},
        RefusalCase{
            "cut sheet XML",
            testing::storedZip({{"xl/workbook.xml", "<workbook" + mainNamespace +
                                                        "><sheets><sheet name=\"A\" r:id=\"rId1\"/>"
                                                        "</sheets></workbook>"},
                                {"xl/worksheets/sheet1.xml", sheetXml + "<row><c><v>1</v></row>"}}),
            "",
            [](const std::string& path) {
                return damagedWorkbookMessage(
                    path, "son élément « xl/worksheets/sheet1.xml » n'est pas du XML "
                          "valide (ligne 1 : mismatched tag)");
            }},
        RefusalCase{
            "missing sheet entry",
            testing::storedZip({{"xl/workbook.xml", "<workbook" + mainNamespace +
                                                        "><sheets><sheet name=\"A\" r:id=\"rId1\"/>"
                                                        "</sheets></workbook>"}}),
            "",
            [](const std::string& path) {
                // The workbook lists sheet A but the archive has no file for it.
                return damagedWorkbookMessage(
                    path, "il lui manque l'élément « xl/worksheets/sheet1.xml »");
            }},
        RefusalCase{"no central directory", std::string("PK\x03\x04", 4) + "not a zip", "",
                    [](const std::string& path) {
                        // The four bytes of a local header's signature are enough for the file to
                        // be taken as a ZIP archive, so it is refused as a damaged workbook and
                        // not read as text.
                        return damagedWorkbookMessage(
                            path, "son archive ZIP est illisible (Not a zip archive)");
                    }},
        RefusalCase{"Excel encrypted workbook",
                    testing::compoundFileBytes({"EncryptionInfo", "EncryptedPackage"}), "",
                    encryptedWorkbookMessage},
        RefusalCase{"Calc xls", testing::userFile("penguins.xls"), "",
                    [](const std::string& path) { return workbookMessage(path, ".xls"); }},
        RefusalCase{"encrypted entries",
                    markedEncrypted(testing::storedZip({{"xl/workbook.xml", "<workbook/>"}})), "",
                    encryptedWorkbookMessage},
        RefusalCase{"ZIP bomb",
                    testing::deflatedZip({{"xl/workbook.xml",
                                           "<workbook" + mainNamespace +
                                               "><sheets><sheet name=\"A\" r:id=\"rId1\"/>"
                                               "</sheets></workbook>"},
                                          {"xl/worksheets/sheet1.xml",
                                           sheetXml + std::string(std::size_t{64} << 20, ' ') +
                                               "</sheetData></worksheet>"}}),
                    "",
                    [](const std::string& path) {
                        // The 64 MiB of spaces are valid XML between the tags and pack to a tiny
                        // part of their size, so what is refused is how far the entry inflates.
                        return inflatingEntryMessage(path, "xl/worksheets/sheet1.xml");
                    }},
        RefusalCase{"CRC mismatch",
                    damagedXlsx("xl/workbook.xml",
                                [](std::string& archive, const EntryHeaders& headers) {
                                    // The data is whole and unpacks; the sum recorded for it is
                                    // one too high.
                                    changeBothHeaders(archive, headers, crcField, 1);
                                }),
                    "",
                    [](const std::string& path) {
                        return unreadableSheet(path, "xl/workbook.xml", "CRC error");
                    }},
        RefusalCase{"cut deflate stream", damagedXlsx("xl/worksheets/sheet1.xml", cutInHalf), "",
                    [](const std::string& path) {
                        return unreadableSheet(path, "xl/worksheets/sheet1.xml", "CRC error");
                    }},
        RefusalCase{"broken deflate stream",
                    damagedXlsx("xl/worksheets/sheet1.xml",
                                [](std::string& archive, const EntryHeaders& headers) {
                                    // A block of the type that deflate reserves.
                                    archive[headers.local + nameField +
                                            std::string("xl/worksheets/sheet1.xml").size()] = 6;
                                }),
                    "",
                    [](const std::string& path) {
                        // The 6 is 110 in binary: the low bit says that more blocks follow, and
                        // the other two give type 3, the reserved one. It replaces the first byte
                        // after the local name, where the packed data begins, so inflating fails
                        // at once.
                        return unreadableSheet(path, "xl/worksheets/sheet1.xml",
                                               "Zlib error: data error");
                    }},
        RefusalCase{"entry longer than its size",
                    damagedXlsx("xl/worksheets/sheet1.xml",
                                [](std::string& archive, const EntryHeaders& headers) {
                                    // The headers announce one byte less than the stream unpacks
                                    // to, while the CRC stays right.
                                    changeBothHeaders(archive, headers, sizeField, -1);
                                }),
                    "",
                    [](const std::string& path) {
                        return damagedWorkbookMessage(
                            path, "son élément « xl/worksheets/sheet1.xml » est plus long que "
                                  "l'archive ne le dit");
                    }}),
    testing::caseName<RefusalCase>);

} // namespace
} // namespace calvane
