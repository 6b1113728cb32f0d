// A table file that another program changes while it is read. Shortened, it ends before the
// length it had when it was opened: the run must fail with one clear message, whatever the lines
// it did see seemed to say. Lengthened, the lines added are not part of the table asked for.
#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/table_fixture.h"
#include "table/core/field_list.h"
#include "table/core/table_error.h"
#include "table/process_csv_file.h"
#include "table/table_options.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace calvane {
namespace {

using namespace testing;

// A table of many pieces of 4 KiB, so that it changes between two of them.
std::string manyPieces() {
    std::string bytes = "Id;Taxon;Longueur\r\n";
    for (int line = 0; line < 4000; ++line)
        bytes += std::to_string(line) + ";Pinus;" + std::to_string(line % 97) + ",5\r\n";
    return bytes;
}

struct Shortening {
    const char* name;
    unsigned threads;
    double keptFraction; // of the file, once the first piece has been merged
};

class ShortenedFile : public ::testing::TestWithParam<Shortening> {};

TEST_P(ShortenedFile, FailsWithOneClearMessage) {
    const Shortening& shortening = GetParam();
    const ScratchFolder folder;
#ifdef _WIN32
    // No Windows file name holds a line break; the folders are shown with backslashes.
    const std::string table = folder.path() + "\\table 1.csv";
    const std::string shownTable = table;
#else
    // A line break in the name must not split the message.
    const std::string table = folder / "table\n1.csv";
    const std::string shownTable = folder / "table\\n1.csv";
#endif
    const std::string bytes = manyPieces();
    writeBytes(table, bytes);

    TableOptions options = smallTableOptions();
    options.threads = shortening.threads;
    options.chunkBytes = 4096;
    bool shortened = false;
    options.progress = [&](std::uint64_t) {
        if (shortened)
            return;
        shortened = true;
        const auto kept = static_cast<std::uintmax_t>(static_cast<double>(bytes.size()) *
                                                      shortening.keptFraction);
        std::filesystem::resize_file(table, kept);
    };

    FieldList summary = {"earlier"};
    try {
        ProcessCSVFile(table, summary, options);
        ADD_FAILURE() << "the shortened file was summarised";
    } catch (const TableError& error) {
        EXPECT_EQ(std::string(error.what()), "Le fichier \"" + shownTable +
                                                 "\" a été raccourci par un autre "
                                                 "programme pendant sa lecture");
    }
    EXPECT_EQ(summary, FieldList{"earlier"});
}

const Shortening shortenings[] = {
    {"EmptiedOneThread", 1, 0.0}, {"EmptiedTwoThreads", 2, 0.0},  {"HalvedOneThread", 1, 0.5},
    {"HalvedTwoThreads", 2, 0.5}, {"HalvedThreeThreads", 3, 0.5},
};

INSTANTIATE_TEST_SUITE_P(WhileRead, ShortenedFile, ::testing::ValuesIn(shortenings),
                         caseName<Shortening>);

TEST(LengthenedFile, IsReadToTheLengthItHadWhenOpened) {
    const ScratchFolder folder;
    const std::string table = folder / "table.csv";
    const std::string bytes = manyPieces();
    writeBytes(table, bytes);
    TableOptions options = smallTableOptions();
    options.chunkBytes = 4096;
    FieldList before;
    ProcessCSVFile(table, before, options);

    bool lengthened = false;
    options.progress = [&](std::uint64_t) {
        if (lengthened)
            return;
        lengthened = true;
        // Appended to, never emptied first: other threads may be reading the file meanwhile,
        // and would rightly find a rewritten one shortened for a moment.
        std::ofstream file(table, std::ios::binary | std::ios::app);
        for (int line = 0; line < 4000; ++line)
            file << "x;Abies;1000\r\n";
    };
    FieldList summary;
    ProcessCSVFile(table, summary, options);
    EXPECT_TRUE(lengthened);
    EXPECT_EQ(summary, before);
}

// A file that stays as it was is read whole, run after run.
TEST(ShortenedFileWatch, ManyFilesReadOneAfterAnother) {
    const ScratchFolder folder;
    writeBytes(folder / "table.csv", exampleTable);
    TableOptions options = smallTableOptions();
    options.firstMeasureColumn = 4;
    for (int run = 0; run < 40; ++run) {
        FieldList summary;
        ProcessCSVFile(folder / "table.csv", summary, options);
        ASSERT_EQ(summary.size(), 7u);
    }
}

} // namespace
} // namespace calvane
