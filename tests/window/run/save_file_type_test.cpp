/*
 * Checks how nameOfFileType fits a typed file name to the type picked in a save dialog. Each row
 * gives a name, a type index and the expected result, and one test runs it through both the narrow
 * and the wide form. Index 0 and an index past the list leave the name alone, while 1 and 2 make
 * it end in .xlsx or .ods: out.csv has its extension replaced, but out.2024 keeps it and becomes
 * out.2024.xlsx.
 */
#include "window/run/save_file_type.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace calvane {
namespace {

struct FileTypeCase {
    std::string name;
    std::string typed;
    std::size_t type;
    std::string saved;
};

class FileTypeTest : public ::testing::TestWithParam<FileTypeCase> {};

TEST_P(FileTypeTest, NamesTheFileAsItsTypeWrites) {
    EXPECT_EQ(nameOfFileType(GetParam().typed, GetParam().type), GetParam().saved);
    // The Windows dialog's wide names follow the same rule.
    const std::wstring wide(GetParam().typed.begin(), GetParam().typed.end());
    // Widening character by character is right only for ASCII, so the names in the rows must stay
    // ASCII.
    const std::wstring saved(GetParam().saved.begin(), GetParam().saved.end());
    EXPECT_EQ(nameOfFileType(wide, GetParam().type), saved);
}

INSTANTIATE_TEST_SUITE_P(
    Types, FileTypeTest,
    ::testing::Values(FileTypeCase{"CsvKeepsACsvName", "/d/out.csv", 0, "/d/out.csv"},
                      FileTypeCase{"CsvKeepsAWorkbookName", "/d/out.xlsx", 0, "/d/out.xlsx"},
                      FileTypeCase{"CsvKeepsAnyName", "/d/out.txt", 0, "/d/out.txt"},
                      FileTypeCase{"XlsxReplacesCsv", "/d/Output.csv", 1, "/d/Output.xlsx"},
                      FileTypeCase{"XlsxReplacesOds", "/d/out.ods", 1, "/d/out.xlsx"},
                      FileTypeCase{"XlsxKeepsItsOwnInCapitals", "/d/OUT.XLSX", 1, "/d/OUT.XLSX"},
                      FileTypeCase{"XlsxFollowsAnotherExtension", "/d/out.2024", 1,
                                   "/d/out.2024.xlsx"},
                      FileTypeCase{"OdsReplacesCsvInCapitals", "/d/OUT.CSV", 2, "/d/OUT.ods"},
                      FileTypeCase{"OdsFollowsABareName", "/d/out", 2, "/d/out.ods"},
                      FileTypeCase{"TypePastTheListKeepsTheName", "/d/out.csv", 3, "/d/out.csv"}),
    testing::caseName<FileTypeCase>);

} // namespace
} // namespace calvane
