// Inputs too costly for every run, so they carry the "expensive" label (ctest -L expensive runs
// them, -LE expensive leaves them out): a single line of 1 GiB with no line break, fed through a
// pipe as standard input, a million distinct species, and species names made to share the hash
// that every run once had.
#include "child_process.h"
#include "cli_run.h"
#include "support/file_bytes.h"
#include "support/names_sharing_a_hash.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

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
    EXPECT_EQ(result.err, "Attention : le tableau a 1 colonne ; la première colonne des mesures "
                          "(4) n'existe pas.\n");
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

// 200,000 species whose names, in Windows-1252 bytes as the reader's spellings hold them, all
// share one hash under the key the hash had for every run: each line met every name before its
// own, some 80 s with that key. Each species appears twice, in the same order, so that the names
// are looked up again as well as added: the summary gives each its numbers, in the order of first
// appearance.
TEST(ExpensiveInputs, SpeciesNamesMadeToShareTheFormerHash) {
    constexpr std::size_t species = 200'000;
    const std::vector<std::string> names = namesSharingAHash(formerFixedKey, species);
    std::string table = "Site;Espece;Masse\n";
    for (std::size_t round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < species; ++i)
            table += "s;" + names[i] + ";" + std::to_string(round * species + i) + "\n";
    std::string summary = "Espece;Masse\r\n";
    for (std::size_t i = 0; i < species; ++i) {
        const std::string name = "\"" + names[i];
        summary += name + " (Minimum)\";" + std::to_string(i) + "\r\n" + name + " (Maximum)\";" +
                   std::to_string(species + i) + "\r\n" + name + " (Moyenne)\";" +
                   std::to_string(species / 2 + i) + "\r\n";
    }
    const ScratchFolder folder;
    writeBytes(folder / "table.csv", table);

    const ChildResult result = runChild(cli({"-m", "3", folder / "table.csv"}), folder.path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(result.out == summary);
}

} // namespace
} // namespace calvane
