// Inputs too costly for every run, so they carry the "expensive" label (ctest -L expensive runs
// them, -LE expensive leaves them out): a single line of 1 GiB with no line break, fed through a
// pipe as standard input, and a million distinct species.
#include "child_process.h"
#include "cli_run.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace calvane {
namespace {

using namespace testing;

TEST(ExpensiveInputs, OneGibibyteLineWithoutABreak) {
    constexpr std::size_t lineBytes = std::size_t{1} << 30;
    const std::string block(std::size_t{1} << 20, 'a');
    const auto oneLine = [&](int fd) {
        for (std::size_t written = 0; written < lineBytes; written += block.size())
            if (!writeAll(fd, block))
                return;
    };
    const ScratchFolder folder;
    const ChildResult result = runChild(cli({"-"}), folder.path(), {"", oneLine});
    reportPeakMemory(result);
    // A header of one field and nothing else: no measures, no species.
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "Espece\r\n");
    // The line is held, as the unit of reading, but only a few times over.
    EXPECT_LT(result.peakKiB * 1024L, 6 * static_cast<long>(lineBytes));
}

TEST(ExpensiveInputs, AMillionDistinctSpecies) {
    constexpr int species = 1'000'000;
    std::string table = "Site;Espece;Masse\n";
    for (int i = 0; i < species; ++i)
        table += "s;sp" + std::to_string(i) + ";" + std::to_string(i) + "\n";
    const ScratchFolder folder;
    writeBytes(folder / "table.csv", table);

    const ChildResult result = runChild(cli({"-m", "3", folder / "table.csv"}), folder.path());
    reportPeakMemory(result);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1 + 3 * species);
    EXPECT_TRUE(result.out.starts_with("Espece;Masse\r\n"
                                       "\"sp0 (Minimum)\";0\r\n"
                                       "\"sp0 (Maximum)\";0\r\n"
                                       "\"sp0 (Moyenne)\";0\r\n"
                                       "\"sp1 (Minimum)\";1\r\n"));
    EXPECT_TRUE(result.out.ends_with("\"sp999999 (Moyenne)\";999999\r\n"));
    EXPECT_LT(result.peakKiB - smallTablePeakKiB(), 1024 * 1024);
}

} // namespace
} // namespace calvane
