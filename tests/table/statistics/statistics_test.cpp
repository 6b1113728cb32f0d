#include "support/table_fixture.h"

#include "support/case_name.h"
#include "table/process_csv_file.h"
#include "table/statistics/statistic.h"
#include "table/table_options.h"
#include "table/text/code_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace calvane {
namespace {

using testing::smallTableOptions;

// One species' cells in one measure, and the texts its rows must hold. The expected texts come
// from rational arithmetic (Python's fractions): the exact statistic of the doubles the cells
// read as, rounded once to the nearest double, then written with 15 significant digits.
struct StatisticsCase {
    std::string name;
    std::vector<std::string> cells;
    std::string count;
    std::string standardDeviation;
    std::string median;
    std::string firstQuartile;
    std::string thirdQuartile;
};

// count numbers from 0,0 to count - 0,1 in no order, for a species spread over many pieces.
std::vector<std::string> scatteredCells(int count) {
    std::vector<std::string> cells;
    for (int i = 0; i < count; ++i)
        cells.push_back(std::to_string(i * 7919 % count) + "," + std::to_string(i % 10));
    return cells;
}

// Sepal length of the 50 Iris setosa in Fisher's iris data (R's datasets::iris).
const std::vector<std::string> irisSetosaSepalLength = {
    "5,1", "4,9", "4,7", "4,6", "5,0", "5,4", "4,6", "5,0", "4,4", "4,9", "5,4", "4,8", "4,8",
    "4,3", "5,8", "5,7", "5,4", "5,1", "5,7", "5,1", "5,4", "5,1", "4,6", "5,1", "4,8", "5,0",
    "5,0", "5,2", "5,2", "4,7", "4,8", "5,4", "5,2", "5,5", "4,9", "5,0", "5,5", "4,9", "4,4",
    "5,1", "5,0", "4,5", "4,4", "5,0", "5,1", "4,8", "5,1", "4,6", "5,3", "5,0"};

// How a table is read: each case must give the same bytes for all of them.
struct Reading {
    unsigned threads;
    std::size_t chunkBytes;
};
constexpr Reading readings[] = {{1, 0}, {1, 7}, {2, 13}, {4, 1}, {3, 64}};

// The rows of the species Ulmus, whose cells in the one measure are given, asked for the
// statistics: another species between its lines, so that the species' numbers are interleaved.
class UlmusRowsTest : public testing::TableFixture {
  protected:
    void expectUlmusRows(const std::vector<std::string>& cells, std::vector<Statistic> statistics,
                         const std::string& rows) {
        std::string table = "x;Espece;m\n";
        for (const std::string& cell : cells)
            table += "1;Ulmus;" + cell + "\n2;Alnus;1\n";
        const std::string expected = "\xEF\xBB\xBF"
                                     "Espece;m\r\n" +
                                     rows;
        TableOptions options = smallTableOptions();
        options.codePage = CodePage::Utf8;
        options.statistics = std::move(statistics);
        for (const Reading reading : readings) {
            options.threads = reading.threads;
            options.chunkBytes = reading.chunkBytes;
            const std::string summary = summarise(table, options);
            EXPECT_EQ(summary.substr(0, summary.find("\"Alnus")), expected)
                << reading.threads << " threads, pieces of " << reading.chunkBytes << " bytes";
        }
    }
};

class StatisticsTest : public UlmusRowsTest,
                       public ::testing::WithParamInterface<StatisticsCase> {};

TEST_P(StatisticsTest, GivesTheExactValueForEveryThreadCountAndPieceSize) {
    const StatisticsCase& test = GetParam();
    expectUlmusRows(test.cells,
                    {Statistic::Count, Statistic::StandardDeviation, Statistic::Median,
                     Statistic::FirstQuartile, Statistic::ThirdQuartile},
                    "\"Ulmus (Effectif)\";" + test.count +
                        "\r\n"
                        "\"Ulmus (Écart-type)\";" +
                        test.standardDeviation +
                        "\r\n"
                        "\"Ulmus (Médiane)\";" +
                        test.median +
                        "\r\n"
                        "\"Ulmus (1er quartile)\";" +
                        test.firstQuartile +
                        "\r\n"
                        "\"Ulmus (3e quartile)\";" +
                        test.thirdQuartile + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatisticsTest,
    ::testing::Values(
        StatisticsCase{"one number", {"3,5"}, "1", "", "3,5", "3,5", "3,5"},
        StatisticsCase{"two numbers", {"1", "2"}, "2", "0,707106781186548", "1,5", "1,25", "1,75"},
        StatisticsCase{"all equal", {"7,25", "7,25", "7,25"}, "3", "0", "7,25", "7,25", "7,25"},
        StatisticsCase{"negative numbers n even",
                       {"-1", "-8", "-2", "-4"},
                       "4",
                       "3,09569593683445",
                       "-3",
                       "-5",
                       "-1,75"},
        StatisticsCase{"n odd", {"5", "1", "4", "2", "3"}, "5", "1,58113883008419", "3", "2", "4"},
        StatisticsCase{
            "n six", {"6", "2", "10", "4", "8", "12"}, "6", "3,74165738677394", "7", "4,5", "9,5"},
        StatisticsCase{"no number", {"", "NA"}, "0", "", "", "", ""},
        StatisticsCase{"numbers and other cells",
                       {"NA", "2", "", "4"},
                       "2",
                       "1,4142135623731",
                       "3",
                       "2,5",
                       "3,5"},
        StatisticsCase{"very different sizes",
                       {"1E15", "1E-5", "-1E15"},
                       "3",
                       "1E15",
                       "1E-5",
                       "-500000000000000",
                       "500000000000000"},
        StatisticsCase{"small numbers",
                       {"1E-5", "2E-5", "4E-5"},
                       "3",
                       "1,52752523165195E-5",
                       "2E-5",
                       "1,5E-5",
                       "3E-5"},
        // Below the normal range the last bit weighs 2^-1074: 1 and 3 of it.
        StatisticsCase{"subnormal numbers",
                       {"4,9E-324", "1,5E-323"},
                       "2",
                       "4,94065645841247E-324",
                       "9,88131291682493E-324",
                       "9,88131291682493E-324",
                       "9,88131291682493E-324"},
        // Squares and sums past the double range; a deviation past it is infinite.
        StatisticsCase{"near the largest double",
                       {"1,7E308", "1,6E308", "1,5E308"},
                       "3",
                       "1E307",
                       "1,6E308",
                       "1,55E308",
                       "1,65E308"},
        StatisticsCase{"deviation past the largest double",
                       {"-1,7E308", "1,7E308"},
                       "2",
                       "INF",
                       "0",
                       "-8,5E307",
                       "8,5E307"},
        // The naive sum of squares loses every digit of these.
        StatisticsCase{
            "large values close together",
            {"1000000000,1", "1000000000,2", "1000000000,3", "1000000000,4", "1000000000,5"},
            "5",
            "0,158113864159779",
            "1000000000,3",
            "1000000000,2",
            "1000000000,4"},
        // The first number places a window of twelve binary orders of magnitude from 2^-5
        // of itself; the others lie at and just past its ends.
        StatisticsCase{"window ends",
                       {"1", "0,03125", "-127,99", "0,0312", "128", "3"},
                       "6",
                       "80,9600863493883",
                       "0,515625",
                       "0,0312125",
                       "2,5"},
        // Most numbers far from the first: the window moves to them.
        StatisticsCase{"most numbers far from the first",
                       {"1000", "0,001", "0,002", "0,0035", "-7"},
                       "5",
                       "448,005752811501",
                       "0,002",
                       "0,001",
                       "0,0035"},
        StatisticsCase{"spread over many pieces", scatteredCells(1000), "1000", "288,818279370435",
                       "499,55", "249,775", "749,325"},
        // More numbers than one block of those kept for the quartiles holds.
        StatisticsCase{"spread over several blocks", scatteredCells(10000), "10000",
                       "2886,89556428699", "4999,55", "2499,775", "7499,325"},
        StatisticsCase{"iris setosa sepal length", irisSetosaSepalLength, "50", "0,352489687213451",
                       "5", "4,8", "5,2"}),
    testing::caseName<StatisticsCase>);

// One species' cells in one measure, and the texts of the other statistics' rows, from rational
// arithmetic as above (Python's fractions and 80-digit decimals for the roots; Student's
// quantile to 45 digits, by Boost.Math in 50-digit floats), quantiles of R's default
// definition.
struct MoreStatisticsCase {
    std::string name;
    std::vector<std::string> cells;
    // se, psd, sum, range, iqr, p10, p90, cv, then the interval's two ends.
    std::vector<std::string> rows;
};

const std::vector<Statistic> moreStatistics{
    Statistic::StandardError,  Statistic::PopulationStandardDeviation, Statistic::Sum,
    Statistic::Range,          Statistic::InterquartileRange,          Statistic::percentile(10),
    Statistic::percentile(90), Statistic::CoefficientOfVariation,      Statistic::ConfidenceLow,
    Statistic::ConfidenceHigh};
const std::vector<std::string> moreStatisticsLabels{
    "Erreur type", "Écart-type de la population", "Somme",
    "Étendue",     "Écart interquartile",         "Centile 10",
    "Centile 90",  "Coefficient de variation",    "IC 95 % bas",
    "IC 95 % haut"};

class MoreStatisticsTest : public UlmusRowsTest,
                           public ::testing::WithParamInterface<MoreStatisticsCase> {};

TEST_P(MoreStatisticsTest, GivesTheExactValueForEveryThreadCountAndPieceSize) {
    const MoreStatisticsCase& test = GetParam();
    std::string rows;
    for (std::size_t row = 0; row < moreStatistics.size(); ++row)
        rows += "\"Ulmus (" + moreStatisticsLabels[row] + ")\";" + test.rows[row] + "\r\n";
    expectUlmusRows(test.cells, moreStatistics, rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoreStatisticsTest,
    ::testing::Values(
        MoreStatisticsCase{
            "one number", {"3,5"}, {"", "0", "3,5", "0", "0", "3,5", "3,5", "", "", ""}},
        MoreStatisticsCase{"two numbers",
                           {"1", "2"},
                           {"0,5", "0,5", "3", "1", "0,5", "1,1", "1,9", "47,1404520791032",
                            "-4,85310236808735", "7,85310236808735"}},
        MoreStatisticsCase{"no number", {"", "NA"}, {"", "", "", "", "", "", "", "", "", ""}},
        MoreStatisticsCase{"mean of zero",
                           {"-1,5", "1,5"},
                           {"1,5", "1,5", "0", "3", "1,5", "-1,2", "1,2", "", "-19,0593071042621",
                            "19,0593071042621"}},
        MoreStatisticsCase{"iris setosa sepal length",
                           irisSetosaSepalLength,
                           {"0,0498495696253913", "0,348946987377739", "250,3", "1,5", "0,4",
                            "4,59", "5,41", "7,04134413131145", "4,90582353929926",
                            "5,10617646070074"}},
        MoreStatisticsCase{"spread over several blocks",
                           scatteredCells(10000),
                           {"28,8689556428699", "2886,75121589998", "49999500", "9999,1", "4999,55",
                            "999,91", "8999,19", "57,7384886706265", "4943,36103666942",
                            "5056,53896333058"}},
        // The range and the interval past the largest double; the sum exact, not the running
        // one, which would be -1,7E308 + 1,7E308 all the same.
        MoreStatisticsCase{"past the largest double",
                           {"-1,7E308", "1,7E308"},
                           {"1,7E308", "1,7E308", "0", "INF", "1,7E308", "-1,36E308", "1,36E308",
                            "", "-INF", "INF"}}),
    testing::caseName<MoreStatisticsCase>);

// A run that asks for one of the minimum, maximum and mean alone keeps it; the numbers of the
// others are not summed.
struct AloneCase {
    std::string name;
    Statistic statistic;
    std::string row;
};

class StatisticAloneTest : public testing::TableFixture,
                           public ::testing::WithParamInterface<AloneCase> {};

TEST_P(StatisticAloneTest, IsKeptWithoutTheOthers) {
    TableOptions options = smallTableOptions();
    options.statistics = {GetParam().statistic};
    EXPECT_EQ(summarise("x;Espece;a\n1;Abies;2\n2;Abies;-1,5\n3;Abies;4\n", options),
              "Espece;a\r\n" + GetParam().row);
}

INSTANTIATE_TEST_SUITE_P(
    Statistics, StatisticAloneTest,
    ::testing::Values(AloneCase{"minimum", Statistic::Minimum, "\"Abies (Minimum)\";-1,5\r\n"},
                      AloneCase{"maximum", Statistic::Maximum, "\"Abies (Maximum)\";4\r\n"},
                      AloneCase{"mean", Statistic::Mean, "\"Abies (Moyenne)\";1,5\r\n"}),
    testing::caseName<AloneCase>);

// The count comes from whatever the other statistics keep: the accumulators, the spreads or the
// numbers themselves. Zeros of both signs count, as do numbers that leave a spread's window;
// empty and other cells do not.
struct CountCase {
    std::string name;
    std::vector<Statistic> others;
};

class CountWithOthersTest : public testing::TableFixture,
                            public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountWithOthersTest, CountsEveryNumberAndNothingElse) {
    TableOptions options = smallTableOptions();
    options.statistics = {Statistic::Count};
    options.statistics.insert(options.statistics.end(), GetParam().others.begin(),
                              GetParam().others.end());
    const std::string counts = summarise("x;Espece;a;b\n1;Abies;0;\n2;Picea;x;\n3;Abies;-0;1E300\n"
                                         "4;Abies;5;\n5;Abies;1E-300;0\n6;Abies;0;7\n",
                                         options);
    EXPECT_NE(counts.find("\"Abies (Effectif)\";5;3\r\n"), std::string::npos) << counts;
    EXPECT_NE(counts.find("\"Picea (Effectif)\";0;0\r\n"), std::string::npos) << counts;
}

INSTANTIATE_TEST_SUITE_P(
    Statistics, CountWithOthersTest,
    ::testing::Values(CountCase{"alone", {}}, CountCase{"with the mean", {Statistic::Mean}},
                      CountCase{"with the standard deviation", {Statistic::StandardDeviation}},
                      CountCase{"with the median", {Statistic::Median}},
                      CountCase{"with the deviation and quartiles",
                                {Statistic::StandardDeviation, Statistic::FirstQuartile}}),
    testing::caseName<CountCase>);

class StatisticRowsTest : public testing::TableFixture {};

TEST_F(StatisticRowsTest, WritesEveryStatisticAskedInTheOrderAsked) {
    TableOptions options = smallTableOptions();
    options.statistics = {Statistic::Mean, Statistic::Count, Statistic::Minimum,
                          Statistic::ThirdQuartile, Statistic::Maximum};
    EXPECT_EQ(summarise("x;Espece;a;b\n1;Abies;1;\n2;Picea;2,5;x\n3;Abies;3;4\n", options),
              "Espece;a;b\r\n"
              "\"Abies (Moyenne)\";2;4\r\n"
              "\"Abies (Effectif)\";2;1\r\n"
              "\"Abies (Minimum)\";1;4\r\n"
              "\"Abies (3e quartile)\";2,5;4\r\n"
              "\"Abies (Maximum)\";3;4\r\n"
              "\"Picea (Moyenne)\";2,5;\r\n"
              "\"Picea (Effectif)\";1;0\r\n"
              "\"Picea (Minimum)\";2,5;\r\n"
              "\"Picea (3e quartile)\";2,5;\r\n"
              "\"Picea (Maximum)\";2,5;\r\n");
}

TEST_F(StatisticRowsTest, QuotesNumbersWhenTheSeparatorNeedsIt) {
    TableOptions options = smallTableOptions();
    options.decimalSeparator = U' ';
    options.codePage = CodePage::Utf8;
    options.statistics = {Statistic::Count, Statistic::Median, Statistic::StandardDeviation};
    EXPECT_EQ(summarise("x;Espece;a\n1;Abies;1 5\n2;Abies;2 5\n3;Picea;\n", options),
              "\xEF\xBB\xBF"
              "Espece;a\r\n"
              "\"Abies (Effectif)\";2\r\n"
              "\"Abies (Médiane)\";2\r\n"
              "\"Abies (Écart-type)\";\"0 707106781186548\"\r\n"
              "\"Picea (Effectif)\";0\r\n"
              "\"Picea (Médiane)\";\r\n"
              "\"Picea (Écart-type)\";\r\n");
}

} // namespace
} // namespace calvane
