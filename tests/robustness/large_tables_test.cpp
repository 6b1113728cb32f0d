// Tables of extreme shape: a header of a million fields, a million species. The summary is
// right, and the memory grows with the work (species times measures), nothing more.
#include "child_process.h"
#include "cli_run.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace calvane {
namespace {

using namespace testing;

std::string repeated(const std::string& text, std::size_t times) {
    std::string result;
    result.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        result += text;
    return result;
}

TEST(LargeTables, HeaderOfAMillionFields) {
    constexpr std::size_t measures = 999'998; // after the site and species columns
    std::string header = "Site;Espece";
    for (std::size_t i = 1; i <= measures; ++i)
        header += ";m" + std::to_string(i);
    const std::string table = header + "\n" + "x;Pinus" + repeated(";1", measures) + "\n" +
                              "y;Abies" + repeated(";", measures - 1) + ";7,5\n";
    const ScratchFolder folder;
    writeBytes(folder / "table.csv", table);

    const ChildResult result = runChild(cli({"-m", "3", folder / "table.csv"}), folder.path());
    reportPeakMemory(result);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string expected =
        "Espece" + header.substr(std::string("Site;Espece").size()) + "\r\n" +
        "\"Pinus (Minimum)\"" + repeated(";1", measures) + "\r\n" + "\"Pinus (Maximum)\"" +
        repeated(";1", measures) + "\r\n" + "\"Pinus (Moyenne)\"" + repeated(";1", measures) +
        "\r\n" + "\"Abies (Minimum)\"" + repeated(";", measures - 1) + ";7,5\r\n" +
        "\"Abies (Maximum)\"" + repeated(";", measures - 1) + ";7,5\r\n" + "\"Abies (Moyenne)\"" +
        repeated(";", measures - 1) + ";7,5\r\n";
    const auto [differs, _] =
        std::mismatch(result.out.begin(), result.out.end(), expected.begin(), expected.end());
    EXPECT_TRUE(result.out == expected)
        << "first difference at byte " << differs - result.out.begin() << ": "
        << result.out.substr(differs - result.out.begin(), 60);
    // Two species of a million accumulators, and the lines of the summary.
    EXPECT_LT(result.peakKiB - smallTablePeakKiB(), 512 * 1024);
}

} // namespace
} // namespace calvane
