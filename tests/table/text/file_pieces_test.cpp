#include "support/case_name.h"
#include "support/file_bytes.h"
#include "support/scratch_folder.h"

#include "table/text/file_pieces.h"
#include "table/text/input_file.h"
#include "table/text/line_chunker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace calvane {
namespace {

// Where lines start in text from begin on, worked out the plain way: after an LF, or after a CR
// that no LF follows, but not at the very end.
std::set<std::size_t> lineStarts(const std::string& text, std::size_t begin) {
    std::set<std::size_t> starts{begin};
    for (std::size_t i = begin; i < text.size(); ++i) {
        const bool ends =
            text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
        if (ends && i + 1 < text.size())
            starts.insert(i + 1);
    }
    return starts;
}

struct PieceCase {
    const char* name;
    std::string text;
    std::size_t begin; // where the first line starts
};

class FilePiecesTest : public ::testing::TestWithParam<PieceCase> {};

// Whatever the stretches, each piece holds exactly the lines that start in its stretch, whole:
// the pieces together are the text, and no piece starts inside a line or a CR LF pair.
TEST_P(FilePiecesTest, HoldTheLinesThatStartInTheirStretch) {
    const PieceCase& piece = GetParam();
    const testing::ScratchFolder folder;
    const std::string path = folder / "table.csv";
    testing::writeBytes(path, piece.text);
    const InputFile file(path, path);
    const std::set<std::size_t> starts = lineStarts(piece.text, piece.begin);
    std::vector<std::size_t> stretches;
    for (std::size_t stretch = 1; stretch <= std::min<std::size_t>(piece.text.size() + 1, 64);
         ++stretch)
        stretches.push_back(stretch);
    for (const std::size_t stretch : {std::size_t{1000}, std::size_t{5000}, piece.text.size() + 1})
        stretches.push_back(stretch);
    for (const std::size_t stretch : stretches) {
        FilePieces pieces(file.descriptor(), piece.begin, piece.text.size(), path);
        std::string joined;
        LineChunker::Chunk chunk;
        for (std::uint64_t from = piece.begin; from < piece.text.size(); from += stretch) {
            pieces.read(from, from + stretch, chunk);
            const std::size_t at = piece.begin + joined.size();
            if (!chunk.bytes().empty()) {
                EXPECT_TRUE(starts.contains(at)) << stretch << " bytes a stretch, at " << at;
                EXPECT_GE(at, from) << stretch << " bytes a stretch";
                EXPECT_LT(at, from + stretch) << stretch << " bytes a stretch";
            } else {
                // An empty piece: no line starts in its stretch.
                for (std::uint64_t p = from; p < from + stretch; ++p)
                    EXPECT_FALSE(starts.contains(p)) << stretch << " bytes a stretch, at " << p;
            }
            joined += chunk.bytes();
        }
        EXPECT_EQ(joined, piece.text.substr(piece.begin)) << stretch << " bytes a stretch";
        EXPECT_FALSE(pieces.cut());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FilePiecesTest,
    ::testing::Values(
        PieceCase{"CrLfPairs", "a;1\r\nbb;22\r\nccc;333\r\n", 0},
        PieceCase{"LoneCrs", "a\rbb\rccc\r", 0},
        PieceCase{"EmptyLinesOfEveryBreak", "\r\n\r\n\n\r\r\n\r", 0},
        PieceCase{"QuotedFieldWithBreaks", "x;\"quoted;\r\nfield\";y\nz;\"a\rb\"\r\n", 0},
        PieceCase{"LineLongerThanAnyPiece",
                  "short\n" + std::string(300, 'x') + "\r\n" + std::string(70, 'y') + "\nend", 0},
        // Past the bytes read beyond a stretch at first, so that its last line is read on.
        PieceCase{"LineLongerThanTheReadAhead",
                  "a\r\n" + std::string(9000, 'x') + "\r\nb\r" + std::string(5000, 'y') + "\r", 0},
        PieceCase{"NoFinalBreak", "a;1\nb;2\r\nc;3", 0},
        PieceCase{"NoBreakAtAll", "one line without a break", 0}, PieceCase{"OnlyACr", "\r", 0},
        PieceCase{"CrAtTheEnd", "a\r\nb\r", 0},
        PieceCase{"AfterAHeaderEndedByCrLf", "id;espece\r\n1;a\r\n2;b\n", 11},
        PieceCase{"AfterAHeaderEndedByCr", "id;espece\r1;a\r\r\n2;b", 10},
        PieceCase{"AfterAByteOrderMarkAndHeader", "\xEF\xBB\xBFh\n1\r\n", 5}),
    testing::caseName<PieceCase>);

TEST(FilePiecesEmptyTest, AnEmptyTextHasNoPieces) {
    const testing::ScratchFolder folder;
    const std::string path = folder / "empty.csv";
    testing::writeBytes(path, "");
    const InputFile file(path, path);
    FilePieces pieces(file.descriptor(), 0, 0, path);
    LineChunker::Chunk chunk;
    pieces.read(0, 64, chunk);
    EXPECT_TRUE(chunk.bytes().empty());
    EXPECT_FALSE(pieces.cut());
}

// A file shortened after it was opened: the pieces past its new end are not read, and the file
// is told to be cut, whichever piece meets the new end.
TEST(FilePiecesShortenedTest, TellsTheFileCut) {
    const testing::ScratchFolder folder;
    const std::string path = folder / "table.csv";
    std::string text;
    for (int line = 0; line < 200; ++line)
        text += std::to_string(line) + ";Pinus;1,5\r\n";
    for (const std::size_t kept :
         {std::size_t{0}, std::size_t{1}, text.size() / 2, text.size() - 1}) {
        testing::writeBytes(path, text);
        const InputFile file(path, path);
        FilePieces pieces(file.descriptor(), 0, text.size(), path);
        std::filesystem::resize_file(path, kept);
        LineChunker::Chunk chunk;
        std::string joined;
        for (std::uint64_t from = 0; from < text.size(); from += 256) {
            pieces.read(from, from + 256, chunk);
            joined += chunk.bytes();
        }
        EXPECT_TRUE(pieces.cut()) << kept << " bytes kept";
        EXPECT_LE(joined.size(), kept) << kept << " bytes kept";
    }
}

} // namespace
} // namespace calvane
