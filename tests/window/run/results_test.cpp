// What the results window shows and saves, without a window: the summary's table as rows made on
// demand, the header's columns with their uses, the choices made into the run's options, and the
// second button's run through a front end of the test's own.

#include "fake_front.h"
#include "run_cases.h"

#include "table/outliers/suspicious_values.h"
#include "table/parse/column_names.h"
#include "table/process_csv_file.h"
#include "table/run_audit.h"
#include "table/statistics/quantile_position.h"
#include "table/statistics/statistic.h"
#include "table/summary/summary_file_bytes.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"
#include "table/text/code_page.h"
#include "window/run/background_value_lines.h"
#include "window/run/column_list.h"
#include "window/run/format_settings.h"
#include "window/run/results_table.h"
#include "window/run/run_flow.h"
#include "window/run/summary_choices.h"
#include "window/run/summary_results.h"

#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/table_fixture.h"
#include "support/user_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using calvane::ColumnUse;
using calvane::ListedColumn;

// The tests share a folder filled by writeRunFolder, new for each test, and helpers that turn
// bytes and choices into a summary by the same reading a run uses. Names given to pathOf and write
// are relative to that folder.
class ResultsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // FormatSettings is a global, and one test below switches its code page to UTF-8.
        // Resetting it here keeps the tests independent of the order they run in.
        calvane::FormatSettings = calvane::TableOptions{};
        calvane::testing::writeRunFolder(m_folder);
    }

    std::string pathOf(const std::string& name) const {
        return calvane::testing::pathIn(m_folder, name);
    }
    // Returns the path as text, in the form a front end's dialog answers take, so that a test can
    // write a table and give it as an answer in one expression.
    std::string write(const std::string& name, const std::string& bytes) const {
        calvane::testing::writeBytes(m_folder / name, bytes);
        return pathOf(name);
    }
    // The table goes into the same read.csv at each call, so a second call in a test replaces the
    // first one's file. An audit, when given, is filled by the reading; the column list is made
    // from it.
    calvane::TableSummary summaryOf(const std::string& bytes,
                                    const calvane::SummaryChoices& choices,
                                    calvane::RunAudit* audit = nullptr) const {
        return calvane::summariseCsvFile(write("read.csv", bytes), calvane::tableOptions(choices),
                                         audit);
    }
    fs::path output() const { return m_folder / calvane::testing::runOutput; }

    // Must stay declared before m_folder, whose initialiser reads its path: members are
    // initialised in the order of their declaration.
    calvane::testing::ScratchFolder m_scratch;
    // Going through u8string makes the path take the bytes as UTF-8 and not in the system's narrow
    // encoding, which differs on Windows.
    fs::path m_folder{std::u8string(m_scratch.path().begin(), m_scratch.path().end())};
};

// These are the numbers FakeFront's boxes start with (2 and 4), so a run started from an untouched
// front must carry choices equal to these.
calvane::SummaryChoices runChoices() {
    calvane::SummaryChoices choices;
    choices.speciesColumn = 2;
    choices.firstMeasureColumn = 4;
    return choices;
}

TEST_F(ResultsTest, TheTableShowsTheSummaryFilesTexts) {
    calvane::SummaryChoices choices = runChoices();
    choices.statistics = calvane::allStatistics();
    calvane::TableSummary summary = summaryOf(calvane::testing::runTable, choices);
    calvane::ResultsTable table(summary);

    // One species with eight statistics gives eight rows; the species column is not counted among
    // the two columns, which are the measures.
    ASSERT_EQ(table.rowCount(), 8U);
    ASSERT_EQ(table.columnCount(), 2U);
    EXPECT_EQ(table.columnHeader(1), "Largeur aile");
    // Each entry is a row's label, then its two cells. The first measure has 4,9 and 5,1: their
    // mean is 5, and the first quartile is 4,9 + 0,25 × 0,2 = 4,95. The second measure has the
    // single number 2, hence a count of 1 and an empty standard deviation, which one number cannot
    // give.
    const std::vector<std::vector<std::string>> expected{
        {"Pinus (Minimum)", "4,9", "2"},
        {"Pinus (Maximum)", "5,1", "2"},
        {"Pinus (Moyenne)", "5", "2"},
        {"Pinus (Effectif)", "2", "1"},
        {"Pinus (Écart-type)", "0,141421356237309", ""},
        {"Pinus (Médiane)", "5", "2"},
        {"Pinus (1er quartile)", "4,95", "2"},
        {"Pinus (3e quartile)", "5,05", "2"}};
    for (std::size_t row = 0; row < expected.size(); ++row) {
        EXPECT_EQ(table.rowLabel(row), expected[row][0]);
        for (std::size_t column = 0; column < 2; ++column)
            EXPECT_EQ(table.cell(row, column), expected[row][column + 1])
                << table.rowLabel(row) << ", column " << column;
    }
    // The rows shown are made from the statistics, which stay as they were for the save.
    EXPECT_EQ(calvane::summaryFileBytes(
                  calvane::SummaryFileBytes(summary, calvane::CodePage::Windows1252)),
              calvane::testing::pinusDetailedSummary());
}

// Rows are made a block of species at a time: reading far, back and across a block's edge must
// give each species its own rows.
TEST_F(ResultsTest, RowsFarApartBelongToTheirSpecies) {
    std::string bytes = "n;espece;mesure\r\n";
    constexpr int species = 200;
    // Species number n is named Sn and has n as its single value, so its mean is n as well. A row
    // made from another species would show in its label and in its cell.
    for (int number = 0; number < species; ++number)
        bytes += std::to_string(number) + ";S" + std::to_string(number) + ";" +
                 std::to_string(number) + "\r\n";
    calvane::SummaryChoices choices;
    choices.speciesColumn = 2;
    choices.firstMeasureColumn = 3;
    calvane::TableSummary summary = summaryOf(bytes, choices);
    calvane::ResultsTable table(summary);

    // With the choices' own statistics, a species has three rows: minimum, maximum and mean.
    ASSERT_EQ(table.rowCount(), 3U * species);
    // The order starts at the last species, jumps back to the first, steps upward over 64 and
    // downward over 128, then returns near the start. Reading the rows from top to bottom would
    // not show a block kept too long.
    for (const int number : {199, 0, 63, 64, 65, 128, 127, 1}) {
        // The mean is the third of a species' three rows: species 64 has rows 192 to 194, and its
        // mean is row 194.
        const auto meanRow = static_cast<std::size_t>(number) * 3 + 2;
        EXPECT_EQ(table.rowLabel(meanRow),
                  std::string("S").append(std::to_string(number)) + " (Moyenne)");
        EXPECT_EQ(table.cell(meanRow, 0), std::to_string(number));
    }
}

struct ColumnCase {
    std::string name;
    calvane::SummaryChoices choices;
    // One use per column of the test's header, in the header's order. The test reads it by the
    // index of the name, so it needs five entries.
    std::vector<ColumnUse> uses;
};

// ResultsTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second testing::Test base.
class ColumnListCases : public ResultsTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(ColumnListCases, MarksTheSpeciesAndTheMeasures) {
    calvane::RunAudit audit;
    // The summary itself is dropped: the reading is made for the audit it fills, from which the
    // columns are listed.
    summaryOf("Id;Taxon;Lieu;Longueur;Largeur aile\r\n1;Pinus;A;5,1;2\r\n", GetParam().choices,
              &audit);
    const std::vector<std::string> names{"Id", "Taxon", "Lieu", "Longueur", "Largeur aile"};
    std::vector<ListedColumn> expected;
    // Columns are numbered from 1, as users count them: index 0, \"Id\", is column 1.
    for (std::size_t index = 0; index < names.size(); ++index)
        expected.push_back(
            {static_cast<std::int64_t>(index + 1), names[index], GetParam().uses[index]});
    EXPECT_EQ(calvane::listedColumns(audit), expected);
}

// The first measure column stays at 4, but a list that is not empty decides in its place: with {5,
// 1}, column 4 is no measure.
calvane::SummaryChoices measuresListed(std::vector<std::int64_t> columns) {
    calvane::SummaryChoices choices = runChoices();
    choices.measureColumns = std::move(columns);
    return choices;
}

// The uses follow the header's order, not that of the choices: measures listed as {5, 1} mark the
// first and the last column.
INSTANTIATE_TEST_SUITE_P(
    Choices, ColumnListCases,
    ::testing::Values(ColumnCase{"FromTheFirstMeasureColumn",
                                 runChoices(),
                                 {ColumnUse::None, ColumnUse::Species, ColumnUse::None,
                                  ColumnUse::Measure, ColumnUse::Measure}},
                      ColumnCase{"MeasuresListed",
                                 measuresListed({5, 1}),
                                 {ColumnUse::Measure, ColumnUse::Species, ColumnUse::None,
                                  ColumnUse::None, ColumnUse::Measure}},
                      ColumnCase{"GroupedByTwoColumns",
                                 [] {
                                     calvane::SummaryChoices choices = runChoices();
                                     // Column 2 is still the species column in these choices, yet
                                     // it is marked as a group: two grouping columns replace the
                                     // species.
                                     choices.groupingColumns = {2, 3};
                                     return choices;
                                 }(),
                                 {ColumnUse::None, ColumnUse::Group, ColumnUse::Group,
                                  ColumnUse::Measure, ColumnUse::Measure}},
                      ColumnCase{"FirstMeasurePastTheHeader",
                                 [] {
                                     calvane::SummaryChoices choices = runChoices();
                                     // Column 9 does not exist in a header of five. The reading
                                     // succeeds all the same, and no column is marked as a
                                     // measure.
                                     choices.firstMeasureColumn = 9;
                                     return choices;
                                 }(),
                                 {ColumnUse::None, ColumnUse::Species, ColumnUse::None,
                                  ColumnUse::None, ColumnUse::None}}),
    calvane::testing::caseName<ColumnCase>);

// Two grouping columns or more take the species column's place; one alone is no grouping. The
// quantile type reaches the run.
TEST_F(ResultsTest, TheWindowsChoicesGroupAndReadQuantilesAsAsked) {
    // Varies the grouping columns and the quantile type alone; the species column 2, the measures
    // 4 and 5 and the median stay the same, so that a difference in the results comes from one of
    // those two.
    const auto choices = [](std::vector<std::int64_t> groups, calvane::QuantileType type) {
        return calvane::windowChoices(2, {4, 5}, {calvane::Statistic::Median}, 5, groups, type);
    };
    // A single grouping column is dropped when the choices are made, so the run goes by the
    // species column.
    EXPECT_TRUE(choices({3}, calvane::defaultQuantileType).groupingColumns.empty());
    const calvane::SummaryChoices grouped =
        choices({2, 3}, calvane::QuantileType::InverseDistribution);
    const calvane::TableOptions options = calvane::tableOptions(grouped);
    EXPECT_EQ(options.groupingColumns,
              (std::vector<calvane::ColumnChoice>{{2, 2, {}}, {3, 3, {}}}));
    EXPECT_EQ(options.quantileType, calvane::QuantileType::InverseDistribution);
    calvane::TableSummary summary = summaryOf(calvane::testing::runTable, grouped);
    calvane::ResultsTable table(summary);
    // Grouping by species and place separates the two Pinus lines. Each group then has one median
    // row, and the first one's single value, 5,1, is its median whatever the quantile type.
    ASSERT_EQ(table.rowCount(), 2U);
    EXPECT_EQ(table.cell(0, 0), "5,1");
    // The median of 5,1 and 4,9 is the lower of the two by the inverse distribution, their mean
    // by the default type.
    calvane::TableSummary ungrouped = summaryOf(
        calvane::testing::runTable, choices({}, calvane::QuantileType::InverseDistribution));
    calvane::ResultsTable inverse(ungrouped);
    // Without groups both values fall under Pinus, so the quantile type matters: this one picks a
    // value that is in the table, and the default one below gives 5, which is not.
    EXPECT_EQ(inverse.cell(0, 0), "4,9");
    calvane::TableSummary linear =
        summaryOf(calvane::testing::runTable, choices({}, calvane::defaultQuantileType));
    calvane::ResultsTable byDefault(linear);
    EXPECT_EQ(byDefault.cell(0, 0), "5");
}

// The label holds the number and the name; the use has a text of its own, which is empty for a
// column that is not used.
TEST(ColumnLabel, NamesTheNumberAndTheUse) {
    EXPECT_EQ(calvane::columnLabel({5, "Taxon", ColumnUse::Species}), "5 = Taxon");
    EXPECT_EQ(calvane::columnLabel({22, "Aile (mm)", ColumnUse::Measure}), "22 = Aile (mm)");
    EXPECT_STREQ(calvane::columnUseText(ColumnUse::Species), "espèce");
    EXPECT_STREQ(calvane::columnUseText(ColumnUse::Measure), "mesure");
    EXPECT_STREQ(calvane::columnUseText(ColumnUse::Group), "groupe");
    EXPECT_STREQ(calvane::columnUseText(ColumnUse::None), "");
}

// The summary's columns follow the list, not the table: column 5 comes before column 4. The name
// that contains a blank is quoted.
TEST_F(ResultsTest, TheMeasuresListedAreSummarisedInTheirOrder) {
    calvane::TableSummary summary = summaryOf(calvane::testing::runTable, measuresListed({5, 4}));
    EXPECT_EQ(summary.header(), "Espece;\"Largeur aile\";Longueur");
}

TEST(ResultsTitle, NamesTheFileWithoutItsFolder) {
    EXPECT_EQ(calvane::resultsTitle("/home/claire/relevés/juin.csv"), "Résumé - juin.csv");
}

// Keeps the results the second button opens the window with.
class ResultsFront : public calvane::testing::FakeFront<calvane::ResultsFront> {
  public:
    using FakeFront::FakeFront;
    // Takes ownership of the results and notes the moment among the dialogs, so a test can check
    // that the window opens between the open dialog and the save dialog.
    void showResults(std::unique_ptr<calvane::SummaryResults> shown) override {
        seen.emplace_back("results");
        results = std::move(shown);
    }

    // Stays null until a reading succeeds, which is how the tests tell that no results window was
    // opened. Tests that go on to use it assert this first.
    std::unique_ptr<calvane::SummaryResults> results;
};

TEST_F(ResultsTest, TheSecondButtonSavesWhatTheFirstSaves) {
    // The answers are used up in order: the first by the second button's open dialog, the second
    // by saveResults. Swapping the two calls' order would give each the other's file.
    ResultsFront front({pathOf("table.csv"), pathOf(calvane::testing::runOutput)});
    calvane::Button2Click(front);
    ASSERT_NE(front.results, nullptr);
    EXPECT_EQ(front.results->choices, runChoices());
    calvane::saveResults(front, *front.results);

    // Unlike the first button's run, no saving notice comes before the save dialog.
    EXPECT_EQ(front.seen, (std::vector<std::string>{calvane::testing::openDialog, "results",
                                                    calvane::testing::saveDialog,
                                                    calvane::testing::successText}));
    EXPECT_EQ(calvane::testing::bytesIfAny(output()), calvane::testing::runSummary);
}

TEST_F(ResultsTest, ACancelledSaveWritesNothingAndSaysNothing) {
    // A nullopt answer is a dialog the user cancelled.
    ResultsFront front({pathOf("table.csv"), std::nullopt});
    calvane::Button2Click(front);
    ASSERT_NE(front.results, nullptr);
    calvane::saveResults(front, *front.results);
    // The success message is missing here, whereas a cancelled save after the first button still
    // shows it, as the SaveCancelled run case expects.
    EXPECT_EQ(front.seen, (std::vector<std::string>{calvane::testing::openDialog, "results",
                                                    calvane::testing::saveDialog}));
    EXPECT_FALSE(fs::exists(output()));
}

TEST_F(ResultsTest, AFailedReadingOpensNoResults) {
    ResultsFront front({pathOf("missing.csv")});
    calvane::Button2Click(front);
    EXPECT_EQ(front.results, nullptr);
    ASSERT_EQ(front.seen.size(), 2U);
    // rfind with position 0 tests the start of the text alone. What follows holds the folder's
    // path and the system's error, which this test leaves out.
    EXPECT_EQ(front.seen[1].rfind("Erreur : \r", 0), 0U) << front.seen[1];
}

TEST_F(ResultsTest, RecomputingKeepsTheFileAndTakesTheNewChoices) {
    ResultsFront front({pathOf("table.csv")});
    calvane::Button2Click(front);
    ASSERT_NE(front.results, nullptr);
    calvane::SummaryChoices choices = measuresListed({5});
    // The second Pinus line has no number in column 5, so the count expected below is 1 although
    // the species has two lines.
    choices.statistics = {calvane::Statistic::Count};
    // The file name is passed on from the first results, so no dialog is opened; the front has no
    // answer left for one.
    const std::unique_ptr<calvane::SummaryResults> again =
        calvane::readResults(front, front.results->inputFileName, choices);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(calvane::summaryFileBytes(
                  calvane::SummaryFileBytes(again->summary, calvane::CodePage::Windows1252)),
              "Espece;\"Largeur aile\"\r\n\"Pinus (Effectif)\";1\r\n");

    // A choice the table cannot serve is told as the button's run tells it, and opens nothing.
    choices.measureColumns = {9};
    // Column 9 is past the table's five columns. The failure has two signs: a null result for the
    // caller, and an error box as the last thing the user saw.
    EXPECT_EQ(calvane::readResults(front, front.results->inputFileName, choices), nullptr);
    EXPECT_EQ(front.seen.back().rfind("Erreur : \r", 0), 0U) << front.seen.back();
}

// A wing of 720 mm among 72,0: the second reading finds its line in a file, and gives none for a
// pipe, which it does not open again (no writer would come).
TEST_F(ResultsTest, TheSecondReadingFindsTheLinesOfAFileOnly) {
    const std::string table = "Id;Espèce;Lieu;Aile (mm)\r\n"
                              "1;Pinson;A;72,0\r\n"
                              "2;Pinson;A;71,5\r\n"
                              "3;Pinson;B;73,1\r\n"
                              "4;Pinson;C;720\r\n"
                              "5;Pinson;C;72,4\r\n";
    const std::string path = write("slip.csv", table);
    calvane::SummaryChoices choices = runChoices();
    const calvane::TableOptions options = calvane::resultsOptions(choices);
    const calvane::TableSummary summary = calvane::summariseCsvFile(path, options);
    const calvane::SuspiciousValues values(summary.statistics());
    // Of the five wings, 72,0, 71,5, 73,1, 720 and 72,4, one stands out and is kept.
    ASSERT_EQ(values.kept().size(), 1U);
    EXPECT_EQ(values.kept()[0].line, 0U);

    struct Reading {
        std::string path;
        std::uint64_t line;
    };
    for (const Reading& reading : {Reading{path, 5}, Reading{pathOf("pipe.csv"), 0}}) {
        // Both readings start from the values found in the file; the path alone differs. A result
        // is expected for the pipe too: the value 720 comes back as it was, without a line.
        calvane::BackgroundValueLines lines(reading.path, options, values, {});
        const std::optional<calvane::SuspiciousValues> found = lines.result();
        ASSERT_TRUE(found.has_value()) << reading.path;
        ASSERT_EQ(found->kept().size(), 1U);
        EXPECT_EQ(found->kept()[0].line, reading.line) << reading.path;
        EXPECT_EQ(found->kept()[0].value, 720);
    }
}

// A workbook's sheets are listed, the first read; another, picked and recomputed, is summarised
// as its own table is, and saved so. A text table lists none.
TEST_F(ResultsTest, AnotherSheetOfTheWorkbookIsRecomputedAndSaved) {
    // Set before the run because the table compared with below is written in UTF-8 and the
    // expected bytes are made in UTF-8. SetUp puts the setting back for the next test.
    calvane::FormatSettings.codePage = calvane::CodePage::Utf8;
    ResultsFront front({write("releves.ods", calvane::testing::userFile("releves-calc.ods")),
                        pathOf(calvane::testing::runOutput)});
    // These columns suit the Notes sheet, which is read second: its species is in column 1 and its
    // height in column 3.
    front.species = 1;
    front.firstMeasure = 3;
    calvane::Button2Click(front);
    ASSERT_NE(front.results, nullptr);
    EXPECT_EQ(front.results->audit.sheetNames, (std::vector<std::string>{"Relevés", "Notes"}));
    // An empty sheet text means the first sheet, which is entry 0 of the list.
    EXPECT_EQ(front.results->choices.sheet, "");
    EXPECT_EQ(calvane::listedSheetIndex(front.results->choices.sheet), 0U);

    calvane::SummaryChoices choices = front.results->choices;
    // The list counts from 0 and the options count sheets from 1: entry 1 becomes the text \"2\",
    // and listedSheetIndex turns it back into 1.
    choices.sheet = calvane::listedSheet(1);
    EXPECT_EQ(calvane::tableOptions(choices).sheet, "2");
    EXPECT_EQ(calvane::listedSheetIndex(choices.sheet), 1U);
    // The recomputed results still list both sheets, so the user can go back to the first one.
    const std::unique_ptr<calvane::SummaryResults> again =
        calvane::recomputeResults(front, *front.results, choices);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->audit.sheetNames, front.results->audit.sheetNames);
    // Uses the front's second answer, which is still there because recomputing opens no dialog.
    calvane::saveResults(front, *again);

    // The same choices now serve for a text table, which has no sheets, so the sheet must go back
    // to empty. The table below holds the Notes sheet's own contents.
    choices.sheet.clear();
    calvane::TableSummary notes =
        summaryOf("Espèce;Remarque;Hauteur (m)\nHêtre;abîmé;3\nFrêne;sain;4,5\n", choices);
    const std::string expected =
        calvane::summaryFileBytes(calvane::SummaryFileBytes(notes, calvane::CodePage::Utf8));
    // Makes sure that the expected summary has its species; otherwise two equally empty summaries
    // would pass the comparison.
    EXPECT_NE(expected.find("Hêtre"), std::string::npos) << expected;
    EXPECT_EQ(calvane::testing::bytesIfAny(output()), expected);

    ResultsFront text({pathOf("table.csv")});
    calvane::Button2Click(text);
    ASSERT_NE(text.results, nullptr);
    EXPECT_TRUE(text.results->audit.sheetNames.empty());
}

} // namespace
