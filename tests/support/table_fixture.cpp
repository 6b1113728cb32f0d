/*
 * Runs test tables through the program's reading, summarising and saving steps in a folder made
 * for each test. summarise is the centre: it writes the input, processes it, saves the summary and
 * reads that back, and auditOf calls it for the audit alone. The rest gives tests something to
 * compare with: sample tables, system error texts and a text form of an audit.
 */
#include "support/table_fixture.h"

#include "table/core/field_list.h"
#include "table/core/table_error.h"
#include "table/parse/skipped_cells.h"
#include "table/process_csv_file.h"
#include "table/save/summary_file.h"
#include "table/summary/lost_characters.h"
#include "table/summary/summary_file_bytes.h"

#include "support/file_bytes.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <vector>

namespace calvane::testing {

const std::string exampleTable = "Id;Taxon;Lieu;Longueur;Largeur aile\r\n"
                                 "1;Pinus;A;5,1;2\r\n"
                                 "2;Abies;B;x;3\r\n"
                                 "3;Pinus;C;4,9;\r\n"
                                 "4;Abies;D;;4,5\r\n";

// Species come in order of first appearance, not of the alphabet. The Abies widths 3 and 4,5 give
// a mean of 3,75, while its Longueur cells stay empty instead of showing zero.
const std::string exampleSummary = "Espece;Longueur;\"Largeur aile\"\r\n"
                                   "\"Pinus (Minimum)\";4,9;2\r\n"
                                   "\"Pinus (Maximum)\";5,1;2\r\n"
                                   "\"Pinus (Moyenne)\";5;2\r\n"
                                   "\"Abies (Minimum)\";;3\r\n"
                                   "\"Abies (Maximum)\";;4,5\r\n"
                                   "\"Abies (Moyenne)\";;3,75\r\n";

std::string pinusDetailedSummary() {
    // The quartiles interpolate between the sorted values: 4,9 plus a quarter of 0,2 is 4,95. The
    // deviation divides by n - 1: the square root of 0,02 is 0,1414. The literals are split after
    // \xC9 and \xE9 because the c and d that follow are hexadecimal digits and would join the
    // escape.
    return "Espece;Longueur;\"Largeur aile\"\r\n"
           "\"Pinus (Minimum)\";4,9;2\r\n"
           "\"Pinus (Maximum)\";5,1;2\r\n"
           "\"Pinus (Moyenne)\";5;2\r\n"
           "\"Pinus (Effectif)\";2;1\r\n"
           "\"Pinus (\xC9"
           "cart-type)\";0,141421356237309;\r\n"
           "\"Pinus (M\xE9"
           "diane)\";5;2\r\n"
           "\"Pinus (1er quartile)\";4,95;2\r\n"
           "\"Pinus (3e quartile)\";5,05;2\r\n";
}

void TableFixture::SetUp() {
    m_folder.emplace();
}

void TableFixture::TearDown() {
    m_folder.reset();
}

std::filesystem::path TableFixture::write(const std::string& name, const std::string& bytes) const {
    const auto file = path(name);
    writeBytes(file, bytes);
    return file;
}

std::string TableFixture::read(const std::filesystem::path& file) {
    return readBytes(file);
}

// The file names are fixed, so a second call in one test replaces the first one's input. Only a
// TableError becomes text; other exceptions, such as a failed write of the input, pass on to the
// test.
std::string TableFixture::summarise(const std::string& bytes, const TableOptions& options,
                                    RunAudit* audit) const {
    const auto input = write("input.csv", bytes);
    const auto output = path("summary.csv");
    try {
        FieldList lines;
        ProcessCSVFile(input.string(), lines, options, audit);
        SaveToFile(SummaryFileBytes(lines, options.codePage), output.string());
    } catch (const TableError& error) {
        // Returning here keeps an earlier call's summary.csv from being read as this run's result.
        return std::string("error: ") + error.what();
    }
    return read(output);
}

RunAudit TableFixture::auditOf(const std::string& bytes, const TableOptions& options) const {
    RunAudit audit;
    const std::string summary = summarise(bytes, options, &audit);
    // EXPECT and not ASSERT, which cannot stand in a function that returns a value. After a
    // failure the audit is still returned, as far as the run filled it.
    EXPECT_FALSE(summary.starts_with("error: ")) << summary;
    return audit;
}

#ifdef _WIN32
std::string noSuchFileText() {
    return systemErrorText(ERROR_FILE_NOT_FOUND);
}
std::string folderAsFileText() {
    return systemErrorText(ERROR_ACCESS_DENIED);
}
std::string noSuchFolderText() {
    return systemErrorText(ERROR_PATH_NOT_FOUND);
}
#else
std::string noSuchFileText() {
    return "No such file or directory";
}
std::string folderAsFileText() {
    return "Is a directory";
}
std::string noSuchFolderText() {
    // The same text as for a file, since both fail with ENOENT; Windows has a code for each.
    return "No such file or directory";
}
#endif

// A field added to RunAudit has to be added here by hand, or two audits that differ in it alone
// compare equal. Names stand in brackets so that empty ones and stray spaces show.
std::string auditText(const RunAudit& audit) {
    std::string text =
        "lines " + std::to_string(audit.lines) + ", species " + std::to_string(audit.species) +
        ", mark " + std::to_string(static_cast<int>(audit.mark)) + ", code page " +
        std::to_string(static_cast<int>(audit.codePage)) + ", UTF-8 in it " +
        std::to_string(audit.utf8InCodePage) + ", separators " +
        std::to_string(audit.decimalSeparator) + " " + std::to_string(audit.otherDecimalSeparator) +
        "\n" + "malformed UTF-8 " + std::to_string(audit.malformedUtf8.sequences) + " from line " +
        std::to_string(audit.malformedUtf8.firstLine) + ", " +
        std::to_string(audit.mergedSpeciesCount) + " species merged (";
    for (const std::string& name : audit.mergedSpecies)
        text += "[" + name + "]";
    text += "), open quotes on " + std::to_string(audit.openQuotes.lines) + " lines from line " +
            std::to_string(audit.openQuotes.firstLine) + " in column " +
            std::to_string(audit.openQuotes.column) + " [" + audit.openQuotes.cell + "], " +
            std::to_string(audit.lostCharacters.names) + " names lost characters (";
    for (const LostCharacters::Name& name : audit.lostCharacters.examples)
        text += "[" + name.name + "->" + name.written + "]";
    text += ") shared " + std::to_string(audit.lostCharacters.sharedSpeciesName) + " " +
            std::to_string(audit.lostCharacters.sharedColumnName) + "\n";
    for (const GroupingColumnAudit& column : audit.groupingColumns)
        text += "grouping column " + std::to_string(column.column) + " [" + column.name +
                "]: " + std::to_string(column.emptyLines.lines) + " empty from line " +
                std::to_string(column.emptyLines.firstLine) + ", measures " +
                std::to_string(column.measures) + "\n";
    for (const ColumnAudit& column : audit.columns) {
        text += column.name + ": " + std::to_string(column.numbers) + " numbers, " +
                std::to_string(column.empty) + " empty, " + std::to_string(column.others.count) +
                " others from line " + std::to_string(column.others.firstLine) + " (";
        for (const std::string& example : column.others.examples)
            text += "[" + example + "]";
        text += "), " + std::to_string(column.others.decimalLike) + " decimal-like from line " +
                std::to_string(column.others.firstDecimalLikeLine) + ", " +
                std::to_string(column.others.grouped) + " grouped from line " +
                std::to_string(column.others.firstGroupedLine) + " (";
        for (const std::string& example : column.others.groupedExamples)
            text += "[" + example + "]";
        text += ")\n";
    }
    return text;
}

// Options not set here keep the defaults of TableOptions. Each call returns a new object, so
// callers can change theirs freely.
TableOptions smallTableOptions() {
    TableOptions options;
    options.speciesColumn = 2;
    options.firstMeasureColumn = 3;
    options.decimalSeparator = U',';
    return options;
}

} // namespace calvane::testing
