// Workbooks as LibreOffice Calc and openpyxl write them (see support/user_files.h): each one's
// summary is the summary of the same table exported as a semicolon CSV, byte for byte.

#include "cli/run_cli.h"

#include "support/case_name.h"
#include "support/pipe_feeder.h"
#include "support/standard_input.h"
#include "support/table_fixture.h"
#include "support/user_files.h"
#include "table/core/table_error.h"
#include "table/parse/column_names.h"
#include "table/table_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace calvane {
namespace {

struct WorkbookFileCase {
    std::string name;
    std::string workbook; // a user file
    std::string csv;      // the same table as a semicolon CSV (UTF-8 or ASCII)
    std::vector<std::string> options;
};

class WorkbookFileTest : public testing::TableFixture,
                         public ::testing::WithParamInterface<WorkbookFileCase> {
  protected:
    // The summary written by a run on input, and the run's exit status.
    std::pair<int, std::string> summaryOf(const std::string& input) const {
        const std::string output = path("resume.csv").string();
        std::vector<std::string> args = GetParam().options;
        args.insert(args.end(), {"-q", "--stats", "all", "-o", output, input});
        std::ostringstream out, err;
        const int status = runCli(args, TableOptions{}, out, err, false);
        return {status, status == 0 ? read(output) : err.str()};
    }
};

TEST_P(WorkbookFileTest, SummarisesAsItsCsvExport) {
    const auto fromCsv = summaryOf(write("export.csv", GetParam().csv).string());
    ASSERT_EQ(fromCsv.first, 0) << fromCsv.second;
    const std::string workbook = write("classeur", testing::userFile(GetParam().workbook)).string();
    EXPECT_EQ(summaryOf(workbook), fromCsv);
}

// A pipe gives the workbook whole before it is read: the same summary.
TEST_P(WorkbookFileTest, ReadsItFromStandardInputToo) {
    const auto fromCsv = summaryOf(write("export.csv", GetParam().csv).string());
    testing::PipeFeeder feeder(testing::userFile(GetParam().workbook), false);
    const testing::StandardInputFrom input(feeder.readEnd());
    EXPECT_EQ(summaryOf("-"), fromCsv);
}

const std::string& penguins = testing::userFile("penguins-point-virgule.csv");
const std::string& releves = testing::userFile("releves-point-virgule.csv");
const std::vector<std::string> releveText = {"-s", "Espèce", "-d", ",", "-c", "65001"};
const std::vector<std::string> releveOptions = {"-s", "Espèce", "-m", "4",
                                                "-d", ",",      "-c", "65001"};
std::vector<std::string> with(std::vector<std::string> options,
                              const std::vector<std::string>& more) {
    options.insert(options.end(), more.begin(), more.end());
    return options;
}
const std::string notes = "Espèce;Remarque;Hauteur (m)\nHêtre;abîmé;3\nFrêne;sain;4,5\n";
const std::vector<std::string> noteOptions = {"-s", "1", "-m", "3", "-d", ",", "-c", "65001"};

INSTANTIATE_TEST_SUITE_P(
    Producers, WorkbookFileTest,
    ::testing::Values(WorkbookFileCase{"Calc xlsx of the penguins",
                                       "penguins.xlsx",
                                       penguins,
                                       {"-s", "1", "-m", "3", "-d", "."}},
                      WorkbookFileCase{"Calc ods of the penguins",
                                       "penguins.ods",
                                       penguins,
                                       {"-s", "species", "-m", "3", "-d", "."}},
                      WorkbookFileCase{"Calc xlsx of the French workbook", "releves-calc.xlsx",
                                       releves, releveOptions},
                      // Calc writes the booleans it read from the .xlsx as numbers of TRUE() and
                      // FALSE() formulas in the .ods, which its CSV export shows as VRAI and FAUX:
                      // all columns but that one.
                      WorkbookFileCase{"Calc ods of the French workbook", "releves-calc.ods",
                                       releves, with(releveText, {"--measures", "4-7,9"})},
                      // openpyxl computes no formula, so that its workbook has no value for them:
                      // all columns but the formula's.
                      WorkbookFileCase{"openpyxl French workbook", "releves.xlsx", releves,
                                       with(releveText, {"--measures", "4-8"})},
                      WorkbookFileCase{"openpyxl second sheet by name", "releves.xlsx", notes,
                                       with(noteOptions, {"--sheet", "Notes"})},
                      WorkbookFileCase{"Calc ods second sheet by number", "releves-calc.ods", notes,
                                       with(noteOptions, {"--sheet", "2"})}),
    testing::caseName<WorkbookFileCase>);

class WorkbookReportTest : public testing::TableFixture,
                           public ::testing::WithParamInterface<std::string> {};

// The report says which cells were dates or times of the workbook, read as text.
TEST_P(WorkbookReportTest, SaysWhichCellsWereDates) {
    const std::string workbook = write("releves", testing::userFile(GetParam())).string();
    const std::vector<std::string> args = {
        "-s", "3", "-m", "4", "-d", ",", "-q", "--report", "-o", path("r.csv").string(), workbook};
    std::ostringstream out, err;
    ASSERT_EQ(runCli(args, TableOptions{}, out, err, false), 0) << err.str();
    EXPECT_NE(err.str().find("\nDates et heures du classeur, lues comme du texte, dans « Date » "
                             ": 6\n"),
              std::string::npos)
        << err.str();
    EXPECT_EQ(err.str().find("Vérifié » :"), std::string::npos) << err.str();
}

// A workbook's text is Unicode whatever -c names: the report says so, and JSON gives no code
// page, as for a text with a byte-order mark.
TEST_P(WorkbookReportTest, SaysTheWorkbookIsUnicodeWhateverTheCodePage) {
    const std::string workbook = write("releves", testing::userFile(GetParam())).string();
    for (const std::string codePage : {"1252", "65001"}) {
        const auto report = [&](const std::string& kind) {
            const std::vector<std::string> args = {
                "-s",    "3", "-m", "4", "-c", codePage, "-q", kind, "-o", path("r.csv").string(),
                workbook};
            std::ostringstream out, err;
            EXPECT_EQ(runCli(args, TableOptions{}, out, err, false), 0) << err.str();
            return err.str();
        };
        const std::string table = report("--report");
        EXPECT_NE(table.find("\nCodage : Unicode (classeur, sans page de code)\n"),
                  std::string::npos)
            << table;
        const std::string json = report("--report=json");
        EXPECT_NE(json.find(R"("encoding":{"byteOrderMark":"none","codePage":null,)"),
                  std::string::npos)
            << json;
    }
}

INSTANTIATE_TEST_SUITE_P(Producers, WorkbookReportTest,
                         ::testing::Values("releves.xlsx", "releves-calc.xlsx",
                                           "releves-calc.ods"));

class WorkbookRefusalCliTest : public testing::TableFixture {};

// A sheet the workbook does not have: the error names the file and lists the sheets, the old
// summary stays.
TEST_F(WorkbookRefusalCliTest, LeavesTheOldSummaryAsItWas) {
    const std::string workbook = write("releves.xlsx", testing::userFile("releves.xlsx")).string();
    const std::string output = write("resume.csv", "old").string();
    const std::vector<std::string> args = {"--sheet", "Mesures", "-o", output, workbook};
    std::ostringstream out, err;
    const int status = runCli(args, TableOptions{}, out, err, false);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(), "Erreur : Le classeur \"" + fullPath(workbook) +
                             "\" n'a pas de feuille « Mesures » : ses feuilles sont « Relevés », "
                             "« Notes »\n");
    EXPECT_EQ(read(output), "old");
}

TEST_F(WorkbookRefusalCliTest, WantsASheetNamed) {
    const std::vector<std::string> args = {"--sheet=", "releves.xlsx"};
    std::ostringstream out, err;
    EXPECT_EQ(runCli(args, TableOptions{}, out, err, false), 2);
    EXPECT_NE(err.str().find("valeur incorrecte pour --sheet : « » (un numéro ou un nom de "
                             "feuille est attendu)"),
              std::string::npos)
        << err.str();
}

} // namespace
} // namespace calvane
