// A low limit on the address space (ulimit -v), as a shared server or a batch system may set:
// threads cannot start and allocations fail. calvane-cli goes on with the threads it can start,
// down to none but its own, and a table too large for the limit ends in one line; never in an
// abort, never in a summary file.
#include "cli_run.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <string>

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

// 400,000 species: their names, statistics and summary need far more than the limit leaves.
std::string tableOfManySpecies() {
    std::string table = "Id;Taxon;Lieu;Longueur\r\n";
    for (int i = 0; i < 400'000; ++i)
        table += std::to_string(i) + ";Espece " + std::to_string(i) + ";A;" +
                 std::to_string(i % 100) + ",5\r\n";
    return table;
}

struct LowMemoryCase {
    std::string name;
    bool largeTable;
    int exitCode;
    std::string err;
    bool writesSummary;
};

class LowMemoryTest : public ::testing::TestWithParam<LowMemoryCase> {};

TEST_P(LowMemoryTest, GoesOnWithFewerThreadsOrSaysSo) {
    if (addressSanitizer)
        GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space at start: no "
                        "program built with it runs under an address-space limit";
    const ScratchFolder folder;
    const std::string table = folder / "table.csv";
    writeBytes(table, GetParam().largeTable ? tableOfManySpecies() : exampleTable);
    const std::string output = folder / "resume.csv";
    const auto argv =
        afterShell("ulimit -v " + std::to_string(addressSpaceKiB), cli({"-o", output, table}));
    const ChildResult result = runChild(argv, folder.path());
    reportPeakMemory(result);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    EXPECT_EQ(result.err, GetParam().err);
    EXPECT_EQ(result.out, "");
    if (GetParam().writesSummary)
        EXPECT_EQ(readBytes(output), exampleSummary);
    else
        EXPECT_EQ(folder.names(), std::vector<std::string>{"table.csv"});
}

INSTANTIATE_TEST_SUITE_P(AddressSpaceLimit, LowMemoryTest,
                         ::testing::Values(LowMemoryCase{"SmallTableWithFewerThreads", false, 0, "",
                                                         true},
                                           LowMemoryCase{"TableTooLargeForTheLimit", true, 1,
                                                         errorLine("Mémoire insuffisante"), false}),
                         caseName<LowMemoryCase>);

} // namespace
} // namespace calvane
