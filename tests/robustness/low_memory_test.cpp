// A low limit on the address space (ulimit -v), as a shared server or a batch system may set:
// threads cannot start and allocations fail. calvane-cli goes on with the threads it can start,
// down to none but its own, and a table too large for the limit ends in one line; never in an
// abort, never in a summary file. Under the same limit, column numbers far past any table cost
// no more than the table: a run that sized anything by the number would fail for memory.
#include "child_process.h"
#include "cli_run.h"
#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/table_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace calvane {
namespace {

using namespace testing;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool addressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool addressSanitizer = true;
#else
constexpr bool addressSanitizer = false;
#endif
#else
constexpr bool addressSanitizer = false;
#endif

// Enough to load calvane-cli and its libraries (about 40 MB, mostly ICU's data) and summarise a
// small table; not enough for the stacks of a few threads, or for a large table.
constexpr int addressSpaceKiB = 50000;

// calvane-cli with args, under the limit.
std::vector<std::string> underTheLimit(const std::vector<std::string>& args) {
    return afterShell("ulimit -v " + std::to_string(addressSpaceKiB), cli(args));
}

// Runs of calvane-cli under the limit, with a table in a folder of their own.
template <typename Case> class UnderTheLimitTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        if (addressSanitizer)
            GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space at start: no "
                            "program built with it runs under an address-space limit";
    }

    const ScratchFolder m_folder;
    const std::string m_table = m_folder / "table.csv";
};

// 400,000 species: their names, statistics and summary need far more than the limit leaves.
std::string tableOfManySpecies() {
    std::string table = "Id;Taxon;Lieu;Longueur\r\n";
    for (int i = 0; i < 400'000; ++i)
        table += std::to_string(i) + ";Espece " + std::to_string(i) + ";A;" +
                 std::to_string(i % 100) + ",5\r\n";
    return table;
}

// A million numbers of one species: the median and quartiles keep 8 MB of them.
std::string tableOfManyNumbers() {
    std::string table = "Id;Taxon;Lieu;A;B;C;D\r\n";
    for (int i = 0; i < 250'000; ++i)
        table += std::to_string(i) + ";Pinus;A;" + std::to_string(i % 97) + ";" +
                 std::to_string(i % 89) + ";" + std::to_string(i % 83) + ";" +
                 std::to_string(i % 79) + "\r\n";
    return table;
}

struct LowMemoryCase {
    std::string name;
    std::string (*table)();
    std::vector<std::string> options;
    int exitCode;
    std::string err;
    bool writesSummary;
};

using LowMemoryTest = UnderTheLimitTest<LowMemoryCase>;

TEST_P(LowMemoryTest, GoesOnWithFewerThreadsOrSaysSo) {
    writeBytes(m_table, GetParam().table());
    const std::string output = m_folder / "resume.csv";
    std::vector<std::string> args = GetParam().options;
    args.insert(args.end(), {"-o", output, m_table});
    const ChildResult result = runChild(underTheLimit(args), m_folder.path());
    reportPeakMemory(result);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    EXPECT_EQ(result.err, GetParam().err);
    EXPECT_EQ(result.out, "");
    if (GetParam().writesSummary)
        EXPECT_EQ(readBytes(output), exampleSummary);
    else
        EXPECT_EQ(m_folder.names(), std::vector<std::string>{"table.csv"});
}

INSTANTIATE_TEST_SUITE_P(
    AddressSpaceLimit, LowMemoryTest,
    ::testing::Values(
        LowMemoryCase{"SmallTableWithFewerThreads", [] { return exampleTable; }, {}, 0, "", true},
        LowMemoryCase{"TableTooLargeForTheLimit",
                      tableOfManySpecies,
                      {},
                      1,
                      errorLine("Mémoire insuffisante"),
                      false},
        LowMemoryCase{"NumbersKeptForTheQuartilesPastTheLimit",
                      tableOfManyNumbers,
                      {"-s", "2", "-m", "4", "--stats", "all"},
                      1,
                      errorLine("Mémoire insuffisante"),
                      false}),
    caseName<LowMemoryCase>);

struct ColumnNumberCase {
    std::string name;
    std::vector<std::string> options;
    int exitCode;
    std::string err;
    std::string out;
};

using ColumnNumberUnderLimitTest = UnderTheLimitTest<ColumnNumberCase>;

TEST_P(ColumnNumberUnderLimitTest, FailsAtOnceOrSummarises) {
    writeBytes(m_table, exampleTable);
    std::vector<std::string> args = GetParam().options;
    args.push_back(m_table);
    const ChildResult result = runChild(underTheLimit(args), m_folder.path());
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    EXPECT_EQ(result.err, GetParam().err);
    EXPECT_EQ(result.out, GetParam().out);
}

// The example table has five columns; the options follow those of the example table.
const std::string summaryWithoutMeasures =
    "Espece\r\n\"Pinus (Minimum)\"\r\n\"Pinus (Maximum)\"\r\n\"Pinus (Moyenne)\"\r\n"
    "\"Abies (Minimum)\"\r\n\"Abies (Maximum)\"\r\n\"Abies (Moyenne)\"\r\n";

// What the first data line, of five fields, says of a species column past it.
std::string speciesPastTheLine(const std::string& column) {
    return "ligne 2 : la colonne " + column + " de l'espèce est demandée, la ligne a 5 colonnes";
}

// The warning of a first measure column past the header, of five columns.
std::string noMeasureColumn(const std::string& column) {
    return "Attention : le tableau a 5 colonnes ; la première colonne des mesures (" + column +
           ") n'existe pas.\n";
}

INSTANTIATE_TEST_SUITE_P(
    AddressSpaceLimit, ColumnNumberUnderLimitTest,
    ::testing::Values(
        ColumnNumberCase{"SpeciesColumnOfAThousandMillion",
                         {"-s", "1000000000"},
                         1,
                         errorLine("Index de liste hors limites (999999999)\n" +
                                   speciesPastTheLine("1000000000")),
                         ""},
        ColumnNumberCase{"SpeciesColumnTwoToTheSixtySecond",
                         {"-s", "4611686018427387904"},
                         1,
                         errorLine("Index de liste hors limites (4611686018427387903)\n" +
                                   speciesPastTheLine("4611686018427387904")),
                         ""},
        ColumnNumberCase{"LargestSpeciesColumn",
                         {"--species-column=9223372036854775807"},
                         1,
                         errorLine("Index de liste hors limites (9223372036854775806)\n" +
                                   speciesPastTheLine("9223372036854775807")),
                         ""},
        ColumnNumberCase{"SpeciesColumnJustPastTheLines",
                         {"-s", "6"},
                         1,
                         errorLine("Index de liste hors limites (5)\n" + speciesPastTheLine("6")),
                         ""},
        ColumnNumberCase{"FirstMeasureColumnOfAThousandMillion",
                         {"-m", "1000000000"},
                         0,
                         noMeasureColumn("1000000000"),
                         summaryWithoutMeasures},
        ColumnNumberCase{"LargestFirstMeasureColumn",
                         {"-m", "9223372036854775807"},
                         0,
                         noMeasureColumn("9223372036854775807"),
                         summaryWithoutMeasures},
        ColumnNumberCase{"FirstMeasureColumnJustPastTheHeader",
                         {"-m", "6"},
                         0,
                         noMeasureColumn("6"),
                         summaryWithoutMeasures}),
    caseName<ColumnNumberCase>);

} // namespace
} // namespace calvane
