/*
 * Checks that a saved summary holds exactly the expected bytes, whether it is handed over as ready
 * lines or as a TableSummary that makes them while writing. Lines end in CR LF, and UTF-8 output
 * starts with a byte order mark that Windows-1252 output lacks. The first tests save to a pipe, a
 * device and a symbolic link, which must stay what they are. The parameterised suites then send
 * more than a megabyte through, comparing the file read back, and the bytes made in memory, with a
 * text built beforehand.
 */
#include "support/table_fixture.h"

#include "support/case_name.h"
#include "table/core/field_list.h"
#include "table/process_csv_file.h"
#include "table/save/summary_file.h"
#include "table/statistics/statistic.h"
#include "table/summary/summary_file_bytes.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"
#include "table/text/code_page.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace calvane {
namespace {

class SummaryFileTest : public testing::TableFixture {};

TEST_F(SummaryFileTest, WritesPipesInPlace) {
    const std::string fifo = path("summary.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe waits until its other end is opened too, so the reader needs a thread of its
    // own, started before the save; on one thread the first open would block for ever. The reader
    // returns at end of file, once the writer has closed the pipe.
    auto received = std::async(std::launch::async, [&] {
        std::ifstream in(fifo, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    });
    SaveToFile(SummaryFileBytes({"Espece;m", "\"A (Minimum)\";1"}, CodePage::Windows1252), fifo);
    EXPECT_EQ(received.get(), "Espece;m\r\n\"A (Minimum)\";1\r\n");
    struct stat status {};
    ASSERT_EQ(::stat(fifo.c_str(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(SummaryFileTest, LeavesTheNullDeviceADevice) {
    SaveToFile(SummaryFileBytes({"Espece"}, CodePage::Windows1252), "/dev/null");
    struct stat status {};
    // The device keeps nothing to read back, so only the kind of file at the path can be checked:
    // a regular file put in its place would fail here.
    ASSERT_EQ(::stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST_F(SummaryFileTest, WritesThroughASymbolicLink) {
    const auto file = write("target.csv", "earlier\r\n");
    std::filesystem::create_symlink(file, path("link.csv"));
    SaveToFile(SummaryFileBytes({"Espece"}, CodePage::Utf8), path("link.csv").string());
    // is_symlink looks at the link without following it, so a save that replaced the link by a
    // file would show here, and the target would still hold its earlier line.
    EXPECT_TRUE(std::filesystem::is_symlink(path("link.csv")));
    // The literal is split because a hex escape takes every hex digit after it: unsplit, the E of
    // Espece would be read as part of \xBF.
    EXPECT_EQ(read(file), "\xEF\xBB\xBF"
                          "Espece\r\n");
}

// A summary of some megabytes is made and written in blocks; every path must still write it
// whole and in order, whatever the code page does to the length of its lines.
struct LargeSummaryCase {
    const char* name;
    CodePage codePage;
    bool earlierFile;
    // Needs earlierFile too, as a hard link can only be made to a file that exists.
    bool hardLinked;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const LargeSummaryCase& test, std::ostream* out) {
    *out << test.name;
}

class LargeSummaryTest : public testing::TableFixture,
                         public ::testing::WithParamInterface<LargeSummaryCase> {};

TEST_P(LargeSummaryTest, IsWrittenWholeAndInOrder) {
    const LargeSummaryCase& test = GetParam();
    FieldList lines{"Espece;Masse"};
    std::string expected = test.codePage == CodePage::Utf8 ? "\xEF\xBB\xBF" : "";
    expected += "Espece;Masse\r\n";
    // In Windows-1252 a line with a five-digit number takes 20 bytes, and the whole text
    // 1,177,794. UTF-8 adds one byte for each è and three for the mark, which makes 1,237,797. The
    // earlier file of 5,000,000 bytes is longer than either, so a tail left behind would show in
    // the size.
    for (int i = 0; i < 60000; ++i) {
        const std::string number = std::to_string(i);
        lines.push_back("Esp\u00E8ce " + number + ";" + number);
        expected += (test.codePage == CodePage::Utf8 ? "Esp\u00E8ce "
                                                     : "Esp\xE8"
                                                       "ce ") +
                    number + ";" + number + "\r\n";
    }
    const std::filesystem::path target = path("summary.csv");
    if (test.earlierFile)
        write("summary.csv", std::string(5000000, 'x'));
    if (test.hardLinked)
        std::filesystem::create_hard_link(target, path("other-name.csv"));
    SaveToFile(SummaryFileBytes(lines, test.codePage), target.string());
    // Sizes first: a difference of megabytes would not be worth printing.
    const auto sameBytes = [&expected](const std::string& bytes) {
        EXPECT_EQ(bytes.size(), expected.size());
        EXPECT_TRUE(bytes == expected);
    };
    sameBytes(read(target));
    sameBytes(summaryFileBytes(lines, test.codePage));
    // The second name must show the new bytes as well. Had the save put a new file at the target,
    // this name would still lead to the old run of x.
    if (test.hardLinked) {
        sameBytes(read(path("other-name.csv")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, LargeSummaryTest,
    ::testing::Values(LargeSummaryCase{"NewFile1252", CodePage::Windows1252, false, false},
                      LargeSummaryCase{"NewFileUtf8", CodePage::Utf8, false, false},
                      LargeSummaryCase{"ReplacedLongerFile", CodePage::Windows1252, true, false},
                      LargeSummaryCase{"InPlaceThroughAHardLink", CodePage::Utf8, true, true}),
    testing::caseName<LargeSummaryCase>);

// A summary kept as statistics makes its lines as they are written, several species at a time
// on several threads: the same bytes as its lines made whole, over many blocks, in either code
// page, with the detailed statistics too (whose quartiles are worked out the first time the lines
// are made and kept for the next), for any number of threads, and through the save.
struct StreamedSummaryCase {
    const char* name;
    CodePage codePage;
    std::vector<Statistic> statistics;
    unsigned threads;
};

class StreamedSummaryTest : public testing::TableFixture,
                            public ::testing::WithParamInterface<StreamedSummaryCase> {};

TEST_P(StreamedSummaryTest, MakesTheBytesOfItsLines) {
    const CodePage codePage = GetParam().codePage;
    const std::string species = codePage == CodePage::Utf8 ? "Esp\u00E8ce "
                                                           : "Esp\xE8"
                                                             "ce ";
    std::string table = "Site;Espece;Masse;Taille\r\n";
    // Row i goes to species i % 12000, so species 0 to 5999 get three rows and the others two.
    // Species 5 has rows 5, 12005 and 24005: its Masse values are 5,5, 12005,5 and 24005,5, and
    // its Taille values 5, none (12005 is a multiple of 7) and 7. Numbers use a decimal comma, and
    // empty cells are part of the test.
    for (int i = 0; i < 30000; ++i)
        table += "s;" + species + std::to_string(i % 12000) + ";" + std::to_string(i) + ",5;" +
                 (i % 7 == 0 ? "" : std::to_string(i % 13)) + "\r\n";
    TableOptions options = testing::smallTableOptions();
    options.codePage = codePage;
    options.statistics = GetParam().statistics;
    options.threads = GetParam().threads;
    TableSummary summary = summariseCsvFile(write("table.csv", table).string(), options);
    const std::string expected = summaryFileBytes(summary.lines(), options.codePage);
    // Guards the test itself: a short text might fit in one block, and the checks below would then
    // prove little about joining blocks.
    ASSERT_GT(expected.size(), std::size_t{1} << 20);

    const SummaryFileBytes bytes(summary, options.codePage);
    EXPECT_TRUE(summaryFileBytes(bytes) == expected);
    EXPECT_EQ(bytes.size(), expected.size());
    SaveToFile(bytes, path("summary.csv").string());
    EXPECT_TRUE(read(path("summary.csv")) == expected);
    // A refused block stops the lines there.
    int blocks = 0;
    // The callback accepts the first block (1 < 2) and refuses the second (2 < 2 is false).
    // writeEach must report the refusal by returning false, and a further call after it would
    // bring the count to 3.
    EXPECT_FALSE(bytes.writeEach([&blocks](std::string_view) { return ++blocks < 2; }));
    EXPECT_EQ(blocks, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Summaries, StreamedSummaryTest,
    ::testing::Values(
        StreamedSummaryCase{"Windows1252", CodePage::Windows1252, defaultStatistics(), 4},
        StreamedSummaryCase{"Utf8", CodePage::Utf8, defaultStatistics(), 3},
        StreamedSummaryCase{"OneThread", CodePage::Windows1252, defaultStatistics(), 1},
        StreamedSummaryCase{"EveryStatistic", CodePage::Windows1252, allStatistics(), 4},
        StreamedSummaryCase{"EveryStatisticOneThread", CodePage::Utf8, allStatistics(), 1}),
    testing::caseName<StreamedSummaryCase>);

// With no species there is no line to share among the threads, yet the mark and the header must
// still come out: 3 + 14 = 17 bytes.
TEST_F(SummaryFileTest, StreamsTheHeaderAloneOfATableWithoutSpecies) {
    TableOptions options = testing::smallTableOptions();
    options.codePage = CodePage::Utf8;
    options.threads = 4;
    TableSummary summary =
        summariseCsvFile(write("table.csv", "Site;Espece;Masse\r\n").string(), options);
    EXPECT_EQ(summaryFileBytes(SummaryFileBytes(summary, options.codePage)), "\xEF\xBB\xBF"
                                                                             "Espece;Masse\r\n");
}

} // namespace
} // namespace calvane
