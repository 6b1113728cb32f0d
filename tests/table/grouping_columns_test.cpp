/*
 * Groups small tables by one or several columns and checks three results: the summary's exact
 * bytes, the error raised when a line is too short for a grouping column, and the audit's findings
 * about those columns. Each test starts from smallTableOptions, sets the grouping columns and
 * repeats the run with several thread counts, which must not change the outcome. The first two
 * tests go through the whole run, from table text to summary or TableError. The audit test reads
 * the warnings drawn from a RunAudit instead.
 */
#include "support/table_fixture.h"

#include "support/case_name.h"
#include "table/core/field_list.h"
#include "table/core/table_error.h"
#include "table/parse/column_names.h"
#include "table/parse/skipped_cells.h"
#include "table/process_csv_file.h"
#include "table/run_audit.h"
#include "table/statistics/statistic.h"
#include "table/summary/summary_layout.h"
#include "table/table_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace calvane {
namespace {

using testing::smallTableOptions;

// Taxon in column 2, site in column 3, measures from column 4; the same groups spelled in
// several letter cases, a site left empty and a cell that is not a number.
const std::string sites = "Id;Taxon;Site;Longueur;Largeur aile\n"
                          "1;Pinus;A;5,1;2\n"
                          "2;Abies;B;x;3\n"
                          "3;pinus;a;4,9;\n"
                          "4;Abies;D;;4,5\n"
                          "5;PINUS;B;6;1\n"
                          "6;Abies;;7;\n";

// Puts the number in both leading fields and leaves the name empty. Columns count from 1, so
// number(2) is Taxon in the sites table.
ColumnChoice number(std::int64_t column) {
    return {column, column, {}};
}
// Zeros in both number fields leave the choice to the name. Letter case does not matter:
// named("SITE") finds the column headed Site, and the summary keeps the header's own spelling.
ColumnChoice named(const std::string& name) {
    return {0, 0, name};
}

// One table, the options that vary and the summary they must give. The name ends up in a gtest
// test name, so keep it unique within the suite and made of letters and digits.
struct GroupingCase {
    std::string name;
    // The shared test body sets the first measure column to 4, so each table needs its measures to
    // start there.
    std::string table;
    std::vector<ColumnChoice> columns; // empty: the species column 2 alone
    // Label joins the group's values and the statistic in one quoted first field. Columns gives
    // each grouping column a field of its own and adds a Statistique column.
    SummaryLayout layout;
    // Each group gets one row per statistic, in the order listed here.
    std::vector<Statistic> statistics;
    // Compared byte for byte: lines end in CR LF though the tables use LF, decimals take a comma,
    // and accented letters are single bytes.
    std::string summary;
};

// WithParamInterface adds only the parameter, since TableFixture already brings gtest's Test base.
// The leading :: is needed because plain testing means calvane::testing here.
class GroupingTest : public testing::TableFixture,
                     public ::testing::WithParamInterface<GroupingCase> {};

// Pieces of a line or two, read by 1 to 4 threads, make the same bytes.
TEST_P(GroupingTest, GroupsByTheCombinationOfTheValues) {
    TableOptions options = smallTableOptions();
    options.firstMeasureColumn = 4;
    options.groupingColumns = GetParam().columns;
    options.layout = GetParam().layout;
    options.statistics = GetParam().statistics;
    // Lines of one group, such as the first and third data lines of sites, thus fall in different
    // pieces, and their numbers must be joined under one group whose spelling and rank come from
    // the earlier line.
    options.chunkBytes = 16;
    for (const unsigned threads : {1U, 2U, 3U, 4U}) {
        options.threads = threads;
        // The thread count is printed on a mismatch, and EXPECT lets the remaining counts run.
        EXPECT_EQ(summarise(GetParam().table, options), GetParam().summary) << threads;
    }
}

// For Pinus and A in sites, Longueur holds 5,1 and 4,9, so the count is 2 and the mean 5. For
// Abies and B its only cell is x, so the count is 0 and the mean stays empty.
const std::vector<Statistic> countAndMean = {Statistic::Count, Statistic::Mean};

INSTANTIATE_TEST_SUITE_P(
    Tables, GroupingTest,
    ::testing::Values(GroupingCase{"LabelsKeepTheFirstSpellingOfEachValue",
                                   sites,
                                   {number(2), number(3)},
                                   SummaryLayout::Label,
                                   {Statistic::Minimum},
                                   "\"Taxon / Site\";Longueur;\"Largeur aile\"\r\n"
                                   "\"Pinus / A (Minimum)\";4,9;2\r\n"
                                   "\"Abies / B (Minimum)\";;3\r\n"
                                   "\"Abies / D (Minimum)\";;4,5\r\n"
                                   "\"PINUS / B (Minimum)\";6;1\r\n"
                                   "\"Abies /  (Minimum)\";7;\r\n"},
                      GroupingCase{"ColumnsInTheOrderListed",
                                   sites,
                                   {named("SITE"), number(2)},
                                   SummaryLayout::Columns,
                                   countAndMean,
                                   "Site;Taxon;Statistique;Longueur;\"Largeur aile\"\r\n"
                                   "A;Pinus;Effectif;2;1\r\n"
                                   "A;Pinus;Moyenne;5;2\r\n"
                                   "B;Abies;Effectif;0;1\r\n"
                                   "B;Abies;Moyenne;;3\r\n"
                                   "D;Abies;Effectif;0;1\r\n"
                                   "D;Abies;Moyenne;;4,5\r\n"
                                   "B;PINUS;Effectif;1;1\r\n"
                                   "B;PINUS;Moyenne;6;1\r\n"
                                   ";Abies;Effectif;1;0\r\n"
                                   ";Abies;Moyenne;7;\r\n"},
                      GroupingCase{"ColumnsQuoteWhatTheLineCodecQuotes",
                                   "Id;Taxon;Site;Longueur\n"
                                   "1;\"Pinus; b\";\"Le \"\"Bois\"\"\";1\n"
                                   "2;Abies alba;;2\n",
                                   {number(2), number(3)},
                                   SummaryLayout::Columns,
                                   {Statistic::Maximum, Statistic::StandardDeviation},
                                   "Taxon;Site;Statistique;Longueur\r\n"
                                   "\"Pinus; b\";\"Le \"\"Bois\"\"\";Maximum;1\r\n"
                                   "\"Pinus; b\";\"Le \"\"Bois\"\"\";\xC9\x63\x61rt-type;\r\n"
                                   "\"Abies alba\";;Maximum;2\r\n"
                                   "\"Abies alba\";;\xC9\x63\x61rt-type;\r\n"},
                      GroupingCase{
                          "StatisticNamesWithABlankAreQuoted",
                          "Id;Taxon;Site;Longueur\n1;Pinus;A;1\n2;Pinus;A;3\n",
                          {number(2), number(3)},
                          SummaryLayout::Columns,
                          {Statistic::FirstQuartile, Statistic::Median, Statistic::ThirdQuartile},
                          "Taxon;Site;Statistique;Longueur\r\n"
                          "Pinus;A;\"1er quartile\";1,5\r\n"
                          "Pinus;A;M\xE9\x64iane;2\r\n"
                          "Pinus;A;\"3e quartile\";2,5\r\n"},
                      // The interval's two rows and a percentile, by their names alone.
                      GroupingCase{"OtherStatisticsByTheirNames",
                                   "Id;Taxon;Site;Longueur\n1;Pinus;A;1\n2;Pinus;A;3\n",
                                   {number(2), number(3)},
                                   SummaryLayout::Columns,
                                   {Statistic::ConfidenceLow, Statistic::ConfidenceHigh,
                                    Statistic::percentile(90), Statistic::Range},
                                   "Taxon;Site;Statistique;Longueur\r\n"
                                   "Pinus;A;\"IC 95 % bas\";-10,7062047361747\r\n"
                                   "Pinus;A;\"IC 95 % haut\";14,7062047361747\r\n"
                                   "Pinus;A;\"Centile 90\";2,8\r\n"
                                   "Pinus;A;\xC9tendue;2\r\n"},
                      GroupingCase{"OneSpeciesColumnInColumnsIsHeadedByItsName",
                                   sites,
                                   {},
                                   SummaryLayout::Columns,
                                   {Statistic::Count},
                                   "Taxon;Statistique;Longueur;\"Largeur aile\"\r\n"
                                   "Pinus;Effectif;3;2\r\n"
                                   "Abies;Effectif;1;2\r\n"},
                      GroupingCase{"ValuesDoNotRunIntoEachOther",
                                   "Id;A;B;m\n1;ab;c;1\n2;a;bc;2\n3;AB;C;3\n4;a;b c;4\n",
                                   {number(2), number(3)},
                                   SummaryLayout::Columns,
                                   {Statistic::Count},
                                   "A;B;Statistique;m\r\n"
                                   "ab;c;Effectif;2\r\n"
                                   "a;bc;Effectif;1\r\n"
                                   "a;\"b c\";Effectif;1\r\n"},
                      GroupingCase{"AColumnPastTheHeaderHasNoName",
                                   "Id;Taxon;Lieu;m\n1;Pinus;A;1;X\n2;Pinus;B;3;x\n3;Pinus;A;5;Y\n",
                                   {number(2), number(5)},
                                   SummaryLayout::Label,
                                   {Statistic::Mean},
                                   "\"Taxon / \";m\r\n"
                                   "\"Pinus / X (Moyenne)\";2\r\n"
                                   "\"Pinus / Y (Moyenne)\";5\r\n"}),
    testing::caseName<GroupingCase>);

// The first grouping column listed that a line lacks is the one the failure names.
class GroupingFailureTest : public testing::TableFixture {};

// The message gives the column's index from 0, the detail its number from 1, so column 4 appears
// as index 3. Lines count from 1 with the header included.
TEST_F(GroupingFailureTest, NamesTheFirstColumnListedThatALineLacks) {
    struct Case {
        std::vector<ColumnChoice> columns;
        std::string message;
        std::string details;
    };
    // Only the last line is short. With three fields it lacks both 4 and 5 in the first case, and
    // in the second it has column 1 but not column 5, which is listed before 2.
    const std::string input = write("in.csv", "a;b;c;d;e\n1;2;3;4;5\n1;2;3\n").string();
    for (const Case& failure :
         {Case{{number(4), number(5)},
               "Index de liste hors limites (3)",
               "ligne 3 : la colonne 4 des groupes est demandée, la ligne a 3 colonnes"},
          Case{{number(1), number(5), number(2)},
               "Index de liste hors limites (4)",
               "ligne 3 : la colonne 5 des groupes est demandée, la ligne a 3 colonnes"}}) {
        TableOptions options = smallTableOptions();
        options.groupingColumns = failure.columns;
        for (const unsigned threads : {1U, 3U}) {
            options.threads = threads;
            // Only TableError is caught; an exception of another type escapes and gtest reports
            // the test as failed.
            try {
                FieldList lines;
                ProcessCSVFile(input, lines, options);
                // Reached only when nothing was thrown; without it such a run would pass
                // unnoticed.
                ADD_FAILURE() << "no failure with " << threads << " threads";
            } catch (const TableError& error) {
                EXPECT_EQ(std::string(error.what()), failure.message) << threads;
                // Comparing whole vectors also requires that there be exactly one detail.
                EXPECT_EQ(error.details(), std::vector<std::string>{failure.details}) << threads;
            }
        }
    }
}

// Each grouping column is told of apart: its empty values, and numbers that look like measures;
// a column of years groups lines as a user means it to.
class GroupingAuditTest : public testing::TableFixture {};

TEST_F(GroupingAuditTest, SpeaksOfEachGroupingColumn) {
    TableOptions options = smallTableOptions();
    // Columns 2 to 4 all group lines here, which leaves m as the sole measure.
    options.firstMeasureColumn = 5;
    options.groupingColumns = {number(2), number(3), number(4)};
    options.chunkBytes = 16;
    // The header writes é as the single byte E9, while the finding below expects it as this source
    // spells it, so the column's name has to be converted on the way. The e after it is escaped
    // because it is a hex digit.
    const std::string table = "Id;Taxon;Ann\xE9\x65;Bec;m\n"
                              "1;Pinus;2008;4,5;1\n"
                              "2;;2009;4,5;2\n"
                              "3;Abies;;5;3\n"
                              "4;;2008;NA;4\n";
    // Findings follow the order of the grouping columns.
    const std::vector<std::string> findings{
        "Attention : 2 lignes n'ont pas de valeur dans la colonne 2 « Taxon » (première : ligne 3)",
        "Attention : 1 ligne n'a pas de valeur dans la colonne 3 « Année » (ligne 4)",
        "Attention : la colonne 4 « Bec », qui fait partie des groupes, ne contient que des "
        "nombres, dont des nombres décimaux"};
    for (const unsigned threads : {1U, 3U}) {
        options.threads = threads;
        const RunAudit audit = auditOf(table, options);
        std::vector<std::string> found;
        // Only the text of each finding is compared, but an additional warning of any kind would
        // still make the lists differ.
        for (const AuditWarning& warning : auditWarnings(audit))
            found.push_back(warning.finding);
        EXPECT_EQ(found, findings) << threads;
        // Both fields stay unset although Taxon has empty cells and Bec is numeric: with several
        // grouping columns, the findings above speak in their place.
        EXPECT_EQ(audit.specieslessLines.lines, 0U) << threads;
        EXPECT_FALSE(audit.numericSpecies) << threads;
    }
}

} // namespace
} // namespace calvane
