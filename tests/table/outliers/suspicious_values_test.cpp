#include "support/table_fixture.h"

#include "support/case_name.h"
#include "table/outliers/suspicious_values.h"
#include "table/process_csv_file.h"
#include "table/statistics/quartile.h"
#include "table/statistics/species_statistics.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace calvane {
namespace {

using testing::smallTableOptions;

// Lines of "Site;Espece;" then the cells, one list of cells a line.
std::string table(const std::string& header, const std::vector<std::string>& lines) {
    std::string bytes = "Site;Espece;" + header + "\n";
    for (const std::string& line : lines)
        bytes += "x;" + line + "\n";
    return bytes;
}

class SuspiciousValuesTest : public testing::TableFixture {
  protected:
    // The suspicious values of a table, their lines found by a second reading.
    std::vector<SuspiciousValue> valuesOf(const std::string& bytes, std::size_t mostKept = 1000,
                                          TableOptions options = smallTableOptions()) {
        options.keepBoxNumbers = true;
        const std::string file = write("table.csv", bytes).string();
        const TableSummary summary = summariseCsvFile(file, options);
        SuspiciousValues values(summary.statistics(), mostKept);
        findSuspiciousValueLines(file, options, values);
        m_others = values.others();
        m_far = values.farCount();
        return values.kept();
    }
    std::uint64_t m_others = 0;
    std::uint64_t m_far = 0;
};

TEST_F(SuspiciousValuesTest, FindsTheWingTypedTenTimesTooLong) {
    // The wings of Parus: 70,5 to 73 and one 720 typed for 72,0. Over the seven numbers q1 is
    // 71,25 and q3 72,75, so the upper fence is 75 and 720 lies 431,5 IQRs above the box.
    const std::vector<SuspiciousValue> values = valuesOf(
        table("Aile;Masse", {"Parus;72,5;11", "Parus;71,5;12", "Sitta;90;20", "Parus;70,5;11",
                             "Parus;720;12", "Parus;73;11", "Parus;72;12", "Parus;71;11"}));
    ASSERT_EQ(values.size(), 1U);
    EXPECT_EQ(values[0].line, 6U);
    EXPECT_EQ(values[0].species, 0U);
    EXPECT_EQ(values[0].measure, 0U);
    EXPECT_EQ(values[0].value, 720);
    EXPECT_EQ(values[0].fence, 75);
    EXPECT_TRUE(values[0].farOut);
    EXPECT_EQ(values[0].reach, 431.5);
    EXPECT_EQ(m_others, 0U);
    EXPECT_EQ(m_far, 1U);
}

struct FenceCase {
    const char* name;
    std::vector<std::string> cells;
    // The values beyond the fences, the farthest first, and whether each is far out.
    std::vector<double> values;
    std::vector<bool> farOut;
};

class Fences : public SuspiciousValuesTest, public ::testing::WithParamInterface<FenceCase> {};

TEST_P(Fences, KeepTheValuesBeyondThem) {
    std::vector<std::string> lines;
    for (const std::string& cell : GetParam().cells)
        lines.push_back("A;" + cell);
    const std::vector<SuspiciousValue> found = valuesOf(table("m", lines));
    std::vector<double> values;
    std::vector<bool> farOut;
    for (const SuspiciousValue& value : found) {
        values.push_back(value.value);
        farOut.push_back(value.farOut);
    }
    EXPECT_EQ(values, GetParam().values);
    EXPECT_EQ(farOut, GetParam().farOut);
}

// 1 2 3 4: q1 = 1,75, q3 = 3,25, IQR 1,5, fences -0,5 and 5,5, far ones -2,75 and 7,75.
INSTANTIATE_TEST_SUITE_P(
    SuspiciousValues, Fences,
    ::testing::Values(
        FenceCase{"NoneInsideTheFences", {"1", "2", "3", "4"}, {}, {}},
        FenceCase{"OnTheFenceIsInside", {"1", "2", "3", "4", "5,5"}, {}, {}},
        // 1 2 3 4 8: q1 2, q3 4, upper fence 7, far beyond 10.
        FenceCase{"BeyondTheFence", {"1", "2", "3", "4", "8"}, {8}, {false}},
        FenceCase{"FarBeyond", {"1", "2", "3", "4", "11"}, {11}, {true}},
        FenceCase{"BelowTheBox", {"-9", "2", "3", "4", "5"}, {-9}, {true}},
        FenceCase{"OneValue", {"7"}, {}, {}},
        FenceCase{"EqualValues", {"5", "5", "5", "5"}, {}, {}},
        // Quartiles equal: any other value lies infinitely far, in IQRs.
        FenceCase{"AnyOtherValueBesideEqualOnes", {"5", "5", "5", "5", "5", "6"}, {6}, {true}},
        FenceCase{"FarthestFirst",
                  {"10", "11", "12", "13", "14", "15", "16", "17", "-40", "60"},
                  {-40, 60},
                  {true, true}}),
    testing::caseName<FenceCase>);

TEST_F(SuspiciousValuesTest, KeepsTheFarthestAndCountsTheOthers) {
    // 1 to 20 on lines 2 to 21 (q1 7, q3 19, upper fence 37), then five beyond; two kept.
    std::vector<std::string> lines;
    for (int number = 1; number <= 20; ++number)
        lines.push_back("A;" + std::to_string(number));
    for (const char* number : {"100", "500", "200", "300", "400"})
        lines.push_back(std::string("A;") + number);
    const std::vector<SuspiciousValue> values = valuesOf(table("m", lines), 2);
    ASSERT_EQ(values.size(), 2U);
    EXPECT_EQ(values[0].value, 500);
    EXPECT_EQ(values[0].line, 23U);
    EXPECT_EQ(values[1].value, 400);
    EXPECT_EQ(values[1].line, 26U);
    EXPECT_EQ(m_others, 3U);
}

TEST_F(SuspiciousValuesTest, SameValuesTakeTheirOwnLinesInFileOrder) {
    std::vector<std::string> lines{"A;9", "B;500"};
    for (int i = 0; i < 8; ++i)
        lines.push_back("A;" + std::to_string(10 + i % 3) + ";" + std::to_string(i));
    lines.push_back("A;500;1");
    lines.push_back("B;501");
    lines.push_back("A;500;2");
    TableOptions options = smallTableOptions();
    // Small pieces on several threads: the lines must not depend on how the text was cut.
    options.threads = 3;
    options.chunkBytes = 16;
    const std::vector<SuspiciousValue> values = valuesOf(table("m;n", lines), 1000, options);
    ASSERT_EQ(values.size(), 2U);
    EXPECT_EQ(values[0].line, 12U);
    EXPECT_EQ(values[1].line, 14U);
    EXPECT_EQ(values[0].value, 500);
    EXPECT_EQ(values[1].value, 500);
}

TEST_F(SuspiciousValuesTest, MeasuresOfOtherSpeciesKeepTheirOwnFences) {
    // 100 is within B's numbers, beyond A's.
    const std::vector<SuspiciousValue> values = valuesOf(
        table("m", {"A;1", "B;90", "A;2", "B;100", "A;3", "B;110", "A;4", "B;95", "A;100"}));
    ASSERT_EQ(values.size(), 1U);
    EXPECT_EQ(values[0].species, 0U);
    EXPECT_EQ(values[0].line, 10U);
}

TEST_F(SuspiciousValuesTest, WhiskersEndAtTheLastValuesWithinTheFences) {
    TableOptions options = smallTableOptions();
    options.keepBoxNumbers = true;
    // -9 1 2 3 4 8: q1 1,25, median 2,5, q3 3,75, fences -2,5 and 7,5.
    const TableSummary summary = summariseCsvFile(
        write("table.csv", table("m", {"A;1", "A;2", "A;3", "A;4", "A;8", "A;-9"})).string(),
        options);
    const std::optional<BoxSpread> spread = boxSpread(summary.statistics().row(0), 0);
    ASSERT_TRUE(spread);
    EXPECT_EQ(spread->minimum, -9);
    EXPECT_EQ(spread->maximum, 8);
    EXPECT_EQ(spread->quartiles.first, 1.25);
    EXPECT_EQ(spread->quartiles.median, 2.5);
    EXPECT_EQ(spread->quartiles.third, 3.75);
    EXPECT_EQ(spread->lowWhisker, 1);
    EXPECT_EQ(spread->highWhisker, 4);
}

} // namespace
} // namespace calvane
