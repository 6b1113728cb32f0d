/*
 * Runs the program in-process with an output path and checks the file it leaves: a CSV, .xlsx or
 * .ods according to the path's extension. The tests write their input into the fixture's folder,
 * call run, then look at the exit status, the error text and the output's bytes. When a summary
 * does not fit in a sheet, the earlier file must keep its content. Outside Windows the fixture
 * points TMPDIR into the same folder, so that leftovers can be counted.
 */
#include "cli/run_cli.h"

#include "support/case_name.h"
#include "support/table_fixture.h"
#include "table/core/table_error.h"
#include "table/parse/column_names.h"
#include "table/table_options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace calvane {
namespace {

using testing::exampleSummary;
using testing::exampleTable;

class WorkbookOutputTest : public testing::TableFixture {
  protected:
    // The tmp folder is made on every platform, so the entry counts in the tests are the same
    // everywhere; TMPDIR is changed only outside Windows.
    void SetUp() override {
        TableFixture::SetUp();
        // The workbook's own temporary folder goes into the test's, where it can be looked for.
        std::filesystem::create_directory(path("tmp"));
#ifndef _WIN32
        ::setenv("TMPDIR", path("tmp").c_str(), 1);
#endif
    }
    // The environment belongs to the whole process, so TMPDIR must not go on naming this test's
    // folder afterwards.
    void TearDown() override {
#ifndef _WIN32
        ::unsetenv("TMPDIR");
#endif
        TableFixture::TearDown();
    }

    // Replaces err at each call, so one string can serve several runs; standard output is dropped.
    static int run(const std::vector<std::string>& args, std::string& err) {
        std::ostringstream out, errors;
        const int status = runCli(args, TableOptions{}, out, errors, false);
        err = errors.str();
        return status;
    }
    static int run(const std::string& input, const std::string& output, std::string& err) {
        return run({"-s", "2", "-m", "4", "-d", ",", "-o", output, input}, err);
    }

    // Counts direct entries, folders included: after a run on one input these are the input, the
    // output and tmp, hence the 3 expected of it.
    std::size_t filesIn(const std::string& folder) const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(path(folder)),
                          std::filesystem::directory_iterator()));
    }
};

enum class Written { Csv, Xlsx, Ods };

struct OutputNameCase {
    std::string name;
    std::string output;
    Written written;
};

class OutputNameTest : public WorkbookOutputTest,
                       public ::testing::WithParamInterface<OutputNameCase> {};

TEST_P(OutputNameTest, TheNameChoosesTheKindOfFile) {
    const std::string input = write("in.csv", exampleTable).string();
    const std::string output = path(GetParam().output).string();
    std::string err;
    ASSERT_EQ(run(input, output, err), 0) << err;
    EXPECT_EQ(err, "");
    const std::string bytes = read(output);
    switch (GetParam().written) {
    case Written::Csv:
        EXPECT_EQ(bytes, exampleSummary);
        break;
    case Written::Xlsx:
        EXPECT_EQ(bytes.substr(0, 4), "PK\x03\x04");
        // The names of a ZIP's entries are not compressed, so this path can be looked for in the
        // raw bytes.
        EXPECT_NE(bytes.find("xl/worksheets/sheet1.xml"), std::string::npos);
        break;
    case Written::Ods:
        // The type first, stored as it is, where a program looks for it.
        EXPECT_EQ(bytes.substr(0, 4), "PK\x03\x04");
        // A ZIP entry's header takes 30 bytes, then come its name (8 characters) and its content
        // (46), 54 in all. Compressing the entry or giving it an extra field would break this.
        EXPECT_EQ(bytes.substr(30, 54), "mimetypeapplication/vnd.oasis.opendocument.spreadsheet");
        break;
    }
    // Nothing is left beside the file, nor in the temporary folder.
    EXPECT_EQ(filesIn(""), 3u);
#ifndef _WIN32
    EXPECT_EQ(filesIn("tmp"), 0u);
#endif
}

// Only the last extension counts, in capitals or not. Other names give a CSV, even with .xls or
// .odsx, or a bare "xlsx" without a dot.
INSTANTIATE_TEST_SUITE_P(
    Names, OutputNameTest,
    ::testing::Values(OutputNameCase{"Xlsx", "resume.xlsx", Written::Xlsx},
                      OutputNameCase{"XlsxInCapitals", "RESUME.XLSX", Written::Xlsx},
                      OutputNameCase{"Ods", "resume.ods", Written::Ods},
                      OutputNameCase{"OdsInMixedCase", "resume.Ods", Written::Ods},
                      OutputNameCase{"Csv", "resume.csv", Written::Csv},
                      OutputNameCase{"XlsxFollowedByCsv", "resume.xlsx.csv", Written::Csv},
                      OutputNameCase{"OldExcel", "resume.xls", Written::Csv},
                      OutputNameCase{"NoExtension", "xlsx", Written::Csv},
                      OutputNameCase{"OdsLookalike", "resume.odsx", Written::Csv}),
    testing::caseName<OutputNameCase>);

// A table of that many species, each with one number: eight rows each with --stats all.
std::string tableOfSpecies(int count) {
    std::string table = "Id;Taxon;Lieu;Longueur\r\n";
    for (int species = 0; species < count; ++species)
        table += "1;S" + std::to_string(species) + ";A;1\r\n";
    return table;
}

// A sheet has 1 048 576 rows. 8 × 131 072 is exactly that, and the header makes 1 048 577; with
// 131 071 species there are 1 048 569, which fit.
TEST_F(WorkbookOutputTest, ASummaryPastASheetsRowsLeavesTheOldFileWhole) {
    // The header and 8 × 131 072 rows: one more than a sheet holds.
    const std::string input = write("in.csv", tableOfSpecies(131'072)).string();
    for (const std::string name : {"old.xlsx", "old.ods"}) {
        const std::string output = write(name, "earlier results\r\n").string();
        std::string err;
        EXPECT_EQ(run({"-q", "-s", "2", "-m", "4", "--stats", "all", "-o", output, input}, err), 1);
        EXPECT_EQ(err, "Erreur : " + tooLargeForSheetMessage(fullPath(output)) + "\n");
        EXPECT_EQ(read(output), "earlier results\r\n");
    }
    // These are tmp, the input and the two old files: neither refused run left a partial workbook
    // beside them.
    EXPECT_EQ(filesIn(""), 4u);

    // One species fewer fits.
    const std::string fits = write("fits.csv", tableOfSpecies(131'071)).string();
    std::string err;
    const std::string output = path("fits.xlsx").string();
    EXPECT_EQ(run({"-q", "-s", "2", "-m", "4", "--stats", "all", "-o", output, fits}, err), 0)
        << err;
}

TEST_F(WorkbookOutputTest, ANamePastACellsCharactersLeavesTheOldFileWhole) {
    // A cell holds 32 767 characters, however many bytes their UTF-8 takes.
    std::string accented;
    // 20 000 letters take 40 000 bytes, so a limit counted in bytes would refuse this name.
    for (int letter = 0; letter < 20'000; ++letter)
        accented += "\xC3\xA9";
    // The byte-order mark makes this UTF-8. Read as Windows-1252, each letter would become two
    // characters, 40 000 in all, too many for a cell.
    const std::string fits =
        write("fits.csv", "\xEF\xBB\xBFId;Taxon;Lieu;Longueur\r\n1;" + accented + ";A;1\r\n")
            .string();
    const std::string tooLong =
        write("long.csv", "Id;Taxon;Lieu;Longueur\r\n1;" + std::string(32'767, 'x') + ";A;1\r\n")
            .string();
    const std::string output = write("old.xlsx", "earlier results\r\n").string();
    std::string err;
    EXPECT_EQ(run({"-q", "-s", "2", "-m", "4", "-o", output, tooLong}, err), 1);
    EXPECT_EQ(err, "Erreur : " + tooLargeForSheetMessage(fullPath(output)) + "\n");
    EXPECT_EQ(read(output), "earlier results\r\n");
    EXPECT_EQ(run({"-q", "-s", "2", "-m", "4", "-o", output, fits}, err), 0) << err;
    EXPECT_EQ(read(output).substr(0, 4), "PK\x03\x04");
}

TEST_F(WorkbookOutputTest, AWorkbookLosesNoCharacterOfTheCodePage) {
    // UTF-8 read, Windows-1252 written: « Łoś » loses two letters in the semicolon file only.
    const std::string input =
        write("in.csv", "\xEF\xBB\xBFId;Taxon;Lieu;Longueur\r\n1;\xC5\x81o\xC5\x9B;A;1\r\n")
            .string();
    std::string err;
    EXPECT_EQ(run({"-s", "2", "-m", "4", "-o", path("out.csv").string(), input}, err), 0);
    // The warning leaves the exit status at 0. Only this part of it is checked, as the replacement
    // letters depend on the system.
    EXPECT_NE(err.find("page de code 1252"), std::string::npos) << err;
    for (const std::string name : {"out.xlsx", "out.ods"}) {
        EXPECT_EQ(run({"-s", "2", "-m", "4", "-o", path(name).string(), input}, err), 0);
        EXPECT_EQ(err, "") << name;
    }
}

#ifndef _WIN32
// A new file renamed over the old one would take just the first name and leave "other name.ods"
// with the earlier results, so the content has to go into the existing file.
TEST_F(WorkbookOutputTest, AFileWithTwoNamesTakesTheWorkbookUnderBoth) {
    const std::string input = write("in.csv", exampleTable).string();
    const std::string output = write("résumé.ods", "earlier results\r\n").string();
    std::filesystem::create_hard_link(output, path("other name.ods"));
    std::string err;
    ASSERT_EQ(run(input, output, err), 0) << err;
    EXPECT_EQ(read(output).substr(30, 8), "mimetype");
    EXPECT_EQ(read(path("other name.ods")), read(output));
}
#endif

} // namespace
} // namespace calvane
