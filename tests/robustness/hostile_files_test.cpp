// Files nobody checked, given to calvane-cli: each ends in a correct summary or in one clear
// message, and a large file is read with memory bounded by the work, not by its size.
#include "child_process.h"
#include "cli_run.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"
#include "support/table_fixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <set>
#include <sstream>
#include <string>

namespace calvane {
namespace {

using namespace testing;

const std::string indexOutOfBounds0 = errorLine("Index de liste hors limites (0)");
// A header of one column, and the first measure column (4) past it.
const std::string noMeasureColumn =
    "Attention : le tableau a 1 colonne ; la première colonne des mesures (4) n'existe pas.\n";
const std::string noMapping = errorLine(
    "Aucun mappage pour le caractère Unicode n'existe dans la page de code multi-octet cible");

// Valid UTF-8 after the mark, about `size` bytes of it, in lines of a two-species table.
std::string largeUtf8Table(std::size_t size) {
    std::string table = "\xEF\xBB\xBFId;Taxon;Lieu;Longueur;Largeur aile\n";
    while (table.size() < size)
        table += "1;Épicéa;Forêt;5,5;2\n2;Pinus;Clairière;4,25;3\n";
    return table;
}
const std::string largeSummary = "Espece;Longueur;\"Largeur aile\"\r\n"
                                 "\"\xC9pic\xE9"
                                 "a (Minimum)\";5,5;2\r\n"
                                 "\"\xC9pic\xE9"
                                 "a (Maximum)\";5,5;2\r\n"
                                 "\"\xC9pic\xE9"
                                 "a (Moyenne)\";5,5;2\r\n"
                                 "\"Pinus (Minimum)\";4,25;3\r\n"
                                 "\"Pinus (Maximum)\";4,25;3\r\n"
                                 "\"Pinus (Moyenne)\";4,25;3\r\n";
constexpr std::size_t largeSize = std::size_t{32} << 20;

struct HostileFile {
    const char* name;
    std::string bytes;
    std::string out;
    std::string err;
};

const HostileFile hostileFiles[] = {
    {"Empty", "", "", indexOutOfBounds0},
    {"Utf8MarkAlone", "\xEF\xBB\xBF", "", indexOutOfBounds0},
    {"Utf16LittleEndianMarkAlone", "\xFF\xFE", "", indexOutOfBounds0},
    {"Utf16BigEndianMarkAlone", "\xFE\xFF", "", indexOutOfBounds0},
    {"NulFirst", std::string(1, '\0') + exampleTable, "", indexOutOfBounds0},
    {"Utf16LittleEndianMarkAndOneByte",
     "\xFF\xFE"
     "A",
     "", noMapping},
    {"Utf16BigEndianMarkAndOneByte",
     "\xFE\xFF"
     "A",
     "", noMapping},
    // Shorter than any mark: read as a header alone, of one column.
    {"OneByte", "a", "Espece\r\n", noMeasureColumn},
    {"TwoBytes", "\xFF\xFF", "Espece\r\n", noMeasureColumn},
    {"Utf16MarkAndOneCharacter",
     std::string("\xFF\xFE"
                 "A\0",
                 4),
     "Espece\r\n", noMeasureColumn},
    {"LargeUtf8", largeUtf8Table(largeSize), largeSummary, ""},
    {"LargeUtf8CutAtTheVeryEnd", largeUtf8Table(largeSize) + "\xC3", "", noMapping},
};

class HostileFileTest : public ::testing::TestWithParam<HostileFile> {};

TEST_P(HostileFileTest, EndsInASummaryOrOneClearMessage) {
    const HostileFile& file = GetParam();
    const ScratchFolder folder;
    writeBytes(folder / "table.csv", file.bytes);
    const ChildResult result = runChild(cli({folder / "table.csv"}), folder.path());
    reportPeakMemory(result);
    EXPECT_EQ(result.err, file.err);
    EXPECT_EQ(result.out, file.out);
    EXPECT_EQ(result.exitCode, file.err.starts_with("Erreur : ") ? 1 : 0);
    // The engine streams: a large file is never held whole, nor half of it.
    if (file.bytes.size() >= largeSize) {
        EXPECT_LT((result.peakKiB - smallTablePeakKiB()) * 1024, static_cast<long>(largeSize / 2));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, ::testing::ValuesIn(hostileFiles),
                         [](const ::testing::TestParamInfo<HostileFile>& file) {
                             return std::string(file.param.name);
                         });

// Random bytes, bare or behind each mark, with several column choices.
TEST(RandomBytes, EndInASummaryOrOneKnownMessage) {
    const ScratchFolder folder;
    std::mt19937_64 random(20240611);
    for (const std::string mark : {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
        for (const std::string columns : {"1", "2"}) {
            std::string bytes = mark;
            for (int i = 0; i < (1 << 20); ++i)
                bytes += static_cast<char>(random());
            writeBytes(folder / "random.bin", bytes);
            const ChildResult result = runChild(
                {cliPath(), "-s", columns, "-m", columns, folder / "random.bin"}, folder.path());
            SCOPED_TRACE("mark of " + std::to_string(mark.size()) + " bytes, column " + columns);
            const std::set<std::string> known = {noMapping, indexOutOfBounds0,
                                                 errorLine("Index de liste hors limites (" +
                                                           std::to_string(columns[0] - '1') + ")")};
            if (result.exitCode == 0) {
                // Random cells make traps: a success may warn, but says nothing else.
                std::istringstream warnings(result.err);
                for (std::string line; std::getline(warnings, line);)
                    EXPECT_TRUE(line.starts_with("Attention : ")) << line;
                EXPECT_TRUE(result.out.starts_with("Espece") && result.out.ends_with("\r\n"));
            } else {
                EXPECT_EQ(result.exitCode, 1);
                // The message, then what it says of where the line is and what the file seemed.
                const std::size_t firstLineEnd = result.err.find('\n') + 1;
                EXPECT_EQ(known.count(result.err.substr(0, firstLineEnd)), 1u) << result.err;
                std::istringstream details(result.err.substr(firstLineEnd));
                for (std::string line; std::getline(details, line);)
                    EXPECT_TRUE(line.starts_with("ligne ") || line.starts_with("Attention : "))
                        << line;
                EXPECT_TRUE(result.out.empty());
            }
        }
    }
}

} // namespace
} // namespace calvane
