// The sheets a window lists for a file: a workbook's names in its order, none for a text table.

#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/user_files.h"
#include "support/zip_bytes.h"
#include "table/core/table_error.h"
#include "table/workbook/workbook_messages.h"
#include "table/workbook/workbook_sheets.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace calvane {
namespace {

struct SheetListCase {
    std::string name;
    std::string bytes;
    // Compared in order; empty for a file that is not a workbook.
    std::vector<std::string> sheets;
};

class WorkbookSheetsTest : public ::testing::TestWithParam<SheetListCase> {};

TEST_P(WorkbookSheetsTest, ListsTheSheetsInTheWorkbooksOrder) {
    const testing::ScratchFolder folder;
    // The name has no extension, so only the content can tell a workbook from a text table.
    const std::string file = folder / "table";
    testing::writeBytes(file, GetParam().bytes);
    EXPECT_EQ(workbookSheetNames(file), GetParam().sheets);
}

// An empty file and the two bytes "PK", too short for a signature, count as text: they give an
// empty list and no error.
INSTANTIATE_TEST_SUITE_P(
    Files, WorkbookSheetsTest,
    ::testing::Values(
        SheetListCase{
            "openpyxl two sheets", testing::userFile("releves.xlsx"), {"Relevés", "Notes"}},
        SheetListCase{
            "Calc ods two sheets", testing::userFile("releves-calc.ods"), {"Relevés", "Notes"}},
        SheetListCase{"Calc xlsx one sheet", testing::userFile("penguins.xlsx"), {"penguins"}},
        SheetListCase{"Calc ods one sheet", testing::userFile("penguins.ods"), {"penguins"}},
        SheetListCase{"semicolon CSV", testing::userFile("penguins-point-virgule.csv"), {}},
        SheetListCase{"empty file", "", {}}, SheetListCase{"shorter than a signature", "PK", {}}),
    testing::caseName<SheetListCase>);

// A ZIP signature alone does not make a workbook. This archive has the .xlsx extension but holds
// only a CSV file, so listing its sheets must throw instead of returning an empty list as for a
// text table.
TEST(WorkbookSheetsRefusalTest, SaysThatAZipOfOtherFilesIsNoWorkbook) {
    const testing::ScratchFolder folder;
    const std::string file = folder / "table.xlsx";
    testing::writeBytes(file, testing::storedZip({{"table.csv", "a;b\n1;2\n"}}));
    try {
        workbookSheetNames(file);
        FAIL() << "a ZIP of a CSV file was listed";
    } catch (const TableError& error) {
        // The message is expected to carry the full path, whatever form the caller's path had.
        EXPECT_EQ(error.what(), notAWorkbookMessage(fullPath(file)));
    }
}

} // namespace
} // namespace calvane
