#include "support/case_name.h"
#include "support/pipe_feeder.h"
#include "support/standard_input.h"
#include "support/table_fixture.h"

#include "table/core/field_list.h"
#include "table/core/table_error.h"
#include "table/parse/skipped_cells.h"
#include "table/process_csv_file.h"
#include "table/run_audit.h"
#include "table/summary/lost_characters.h"
#include "table/summary/summary_file_bytes.h"
#include "table/table_options.h"
#include "table/text/code_page.h"
#include "table/text/line_chunker.h"
#include "table/text/text_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace calvane {
namespace {

// A table that exercises every path of the reader: many species in several spellings, quoted
// fields, all three line breaks, cells that do not count, long and short lines.
std::string variedTable(unsigned seed, std::size_t lines) {
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t count) { return random() % count; };
    const char* species[] = {"Parus major",         "PARUS MAJOR", "parus major", "\xC9pic\xE9\x61",
                             "\"Sitta; europaea\"", "Turdus",      "turdus",      ""};
    const char* cells[] = {"1,5",
                           "-2",
                           "",
                           "NA",
                           "3,25E2",
                           "x",
                           "\"7,5\"",
                           " 4 ",
                           "1E400",
                           ",",
                           "2.5",
                           "\"1.5E3\"",
                           "a long text that no example keeps in full, however it is cut"};
    const char* breaks[] = {"\r\n", "\n", "\r"};
    std::string text = "id;espece;\"mesure 1\";m2;m3\r\n";
    for (std::size_t line = 0; line < lines; ++line) {
        text += std::to_string(line) + ";" + species[pick(std::size(species))];
        const std::size_t fields = 1 + pick(4);
        for (std::size_t i = 0; i < fields; ++i)
            text += std::string(";") + cells[pick(std::size(cells))];
        text += breaks[pick(std::size(breaks))];
    }
    return text;
}

// A table of the field-export shape: species in column 5, measures in columns 10 and 11, and
// fields before, between and after them that are never looked at, so the reader passes them
// over in runs. Lines end anywhere from just after the species to past the header's last
// column. quoteSkipped puts the fields not looked at between quotation marks, which sends every
// line through the splitter instead, with the same cells.
std::string wideTable(unsigned seed, std::size_t lines, bool quoteSkipped) {
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t count) { return random() % count; };
    const char* species[] = {"Parus major", "PARUS MAJOR", "Turdus merula", "Sitta"};
    const char* skipped[] = {"", "abc", "1,5", " x ", "2026-05-19", "NA"};
    const char* cells[] = {"1,5", "-2", "", "NA", "12345678,25", "0,000125", "2.5", " 4 "};
    std::string text = "a;b;c;d;espece;f;g;h;i;m1;m2\r\n";
    for (std::size_t line = 0; line < lines; ++line) {
        const std::size_t fields = 5 + pick(10);
        for (std::size_t field = 0; field < fields; ++field) {
            if (field > 0)
                text += ';';
            if (field == 4) {
                text += species[pick(std::size(species))];
            } else if (field == 9 || field == 10) {
                text += cells[pick(std::size(cells))];
            } else {
                const std::string cell = skipped[pick(std::size(skipped))];
                text += quoteSkipped ? '"' + cell + '"' : cell;
            }
        }
        text += "\r\n";
    }
    return text;
}

TableOptions wideTableOptions() {
    TableOptions options = testing::smallTableOptions();
    options.speciesColumn = 5;
    options.firstMeasureColumn = 10;
    return options;
}

// The summary of a table read from a pipe, which is read piece by piece rather than mapped.
std::string summariseFromPipe(const std::string& bytes, const TableOptions& options,
                              RunAudit* audit) {
    const testing::PipeFeeder feeder(bytes, false);
    const testing::StandardInputFrom input(feeder.readEnd());
    FieldList lines;
    try {
        ProcessCSVFile("-", lines, options, audit);
        return summaryFileBytes(lines, options.codePage);
    } catch (const TableError& error) {
        return std::string("error: ") + error.what();
    }
}

class ChunkingTest : public testing::TableFixture {
  protected:
    // The summary and the audit must not depend on how the text is cut or how many threads
    // read it. Returns the audit.
    RunAudit expectSameEverywhere(const std::string& bytes,
                                  TableOptions options = testing::smallTableOptions()) {
        options.threads = 1;
        RunAudit expectedAudit;
        const std::string expected = summarise(bytes, options, &expectedAudit);
        // 0: the pieces the run sizes itself, growing; 5 and 9 threads: two and four shards.
        for (const std::size_t chunkBytes : {0, 1, 2, 3, 7, 64, 4096}) {
            for (const unsigned threads : {1u, 2u, 3u, 5u, 9u}) {
                options.chunkBytes = chunkBytes;
                options.threads = threads;
                RunAudit audit, auditFromPipe;
                EXPECT_EQ(summarise(bytes, options, &audit), expected)
                    << chunkBytes << " bytes a piece, " << threads << " threads";
                EXPECT_EQ(summariseFromPipe(bytes, options, &auditFromPipe), expected)
                    << chunkBytes << " bytes a piece, " << threads << " threads, from a pipe";
                EXPECT_EQ(testing::auditText(audit), testing::auditText(expectedAudit))
                    << chunkBytes << " bytes a piece, " << threads << " threads";
                EXPECT_EQ(testing::auditText(auditFromPipe), testing::auditText(expectedAudit))
                    << chunkBytes << " bytes a piece, " << threads << " threads, from a pipe";
            }
        }
        return expectedAudit;
    }
};

// A run's pieces change size as the table goes on: whatever sizes they are asked for, one after
// the other, they end at line breaks, never between the CR and LF of a pair, and together they
// are the text after the first line, byte for byte.
TEST(LineChunkerTest, PiecesEndAtLineBreaksWhateverSizesFollowEachOther) {
    const std::string table = variedTable(3, 3000);
    const std::vector<std::vector<std::size_t>> sizeRuns = {
        {1}, {65536}, {1, 65536, 2, 4096, 3}, {7, 14, 28, 56, 112, 224, 448, 896}};
    for (const std::vector<std::size_t>& sizes : sizeRuns) {
        const testing::PipeFeeder feeder(table, false);
        const std::unique_ptr<TextStream> stream =
            openTextStream(feeder.readEnd(), "-", CodePage::Windows1252);
        LineChunker chunker(*stream, sizes.front());
        std::string header, consumed;
        ASSERT_TRUE(chunker.firstLine(header, consumed));
        std::string joined = consumed;
        LineChunker::Chunk chunk;
        for (std::size_t piece = 1; chunker.next(chunk); ++piece) {
            const std::string_view bytes = chunk.bytes();
            ASSERT_FALSE(bytes.empty());
            const char last = bytes.back();
            EXPECT_TRUE(last == '\n' || last == '\r') << "piece " << piece;
            // A piece ending in a CR is followed by one that does not start with its LF.
            if (!joined.empty() && joined.back() == '\r') {
                EXPECT_NE(bytes.front(), '\n') << "piece " << piece;
            }
            joined += bytes;
            chunker.setChunkBytes(sizes[piece % sizes.size()]);
        }
        EXPECT_EQ(joined, table);
    }
}

TEST_F(ChunkingTest, SummariesDoNotDependOnPiecesOrThreads) {
    const std::string table = variedTable(1, 2000);
    const RunAudit audit = expectSameEverywhere(table);
    // Five species once spellings are merged: a header and three rows each.
    const std::string summary = summarise(table, testing::smallTableOptions());
    EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 16) << summary;
    // The audit has something to count in every column, and sees every line.
    EXPECT_EQ(audit.lines, 2000u);
    EXPECT_EQ(audit.species, 5u);
    ASSERT_EQ(audit.columns.size(), 3u);
    for (const ColumnAudit& column : audit.columns) {
        EXPECT_GT(column.numbers, 0u);
        EXPECT_GT(column.empty, 0u);
        EXPECT_EQ(column.others.examples.size(), OtherCells::maxExamples);
        EXPECT_GT(column.others.decimalLike, 0u);
        EXPECT_GT(column.others.firstDecimalLikeLine, 1u);
    }
}

// Fields passed over in runs give what the splitter gives, field by field, whatever the pieces.
TEST_F(ChunkingTest, FieldsPassedOverGiveWhatTheSplitterGives) {
    const std::string plain = wideTable(2, 1500, false);
    const std::string quoted = wideTable(2, 1500, true);
    const RunAudit audit = expectSameEverywhere(plain, wideTableOptions());
    expectSameEverywhere(quoted, wideTableOptions());
    RunAudit quotedAudit;
    const std::string summary = summarise(plain, wideTableOptions());
    EXPECT_EQ(summarise(quoted, wideTableOptions(), &quotedAudit), summary);
    EXPECT_EQ(testing::auditText(quotedAudit), testing::auditText(audit));
    // Three species once spellings are merged, and numbers in both measures.
    EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 10) << summary;
    ASSERT_EQ(audit.columns.size(), 2u);
    EXPECT_GT(audit.columns[0].numbers, 0u);
    EXPECT_GT(audit.columns[1].numbers, 0u);
}

TEST_F(ChunkingTest, Utf8WithoutMarkIsFoundWhateverThePieces) {
    // The same table in UTF-8: every byte of it, and only of it, decides.
    std::string table = variedTable(4, 800);
    for (std::size_t at = table.find("\xC9pic\xE9\x61"); at != std::string::npos;
         at = table.find("\xC9pic\xE9\x61", at))
        table.replace(at, 6, "Épicéa");
    EXPECT_TRUE(expectSameEverywhere(table).utf8InCodePage);
    EXPECT_TRUE(expectSameEverywhere(table + std::string(1, '\0') + "\xE9").utf8InCodePage);
    const std::size_t middle = table.find("\n400;");
    EXPECT_FALSE(
        expectSameEverywhere(table.substr(0, middle) + "\n400;A\xE9" + table.substr(middle))
            .utf8InCodePage);
}

TEST_F(ChunkingTest, TrapsAreCountedWhateverThePieces) {
    // Under code page 65001: two spellings that malformed bytes make one species, open quotation
    // marks and grouped numbers, among ordinary lines and every kind of line break.
    struct Line {
        const char* text;
        std::uint64_t malformed, openQuotes, grouped;
    };
    const Line lines[] = {{"1;Pic \xE9peiche;1 234,5;2\r\n", 1, 0, 1},
                          {"2;Pic \xE8peiche;3;4\n", 1, 0, 0},
                          {"3;Pic \"noir;5;6\r", 0, 1, 0},
                          {"4;Turdus;1.234;\"7\"\r\n", 0, 0, 1},
                          {"5;Turdus;8;9\n", 0, 0, 0},
                          {"6;Sitta;NA;\xFF\xFF\n", 2, 0, 0}};
    std::mt19937 random(7);
    std::string table = "id;espece;m1;m2\r\n";
    std::uint64_t malformed = 0, openQuotes = 0, grouped = 0;
    for (int i = 0; i < 1500; ++i) {
        const Line& line = lines[random() % std::size(lines)];
        table += line.text;
        malformed += line.malformed;
        openQuotes += line.openQuotes;
        grouped += line.grouped;
    }
    TableOptions options = testing::smallTableOptions();
    options.codePage = CodePage::Utf8;
    const RunAudit audit = expectSameEverywhere(table, options);
    EXPECT_EQ(audit.malformedUtf8.sequences, malformed);
    EXPECT_EQ(audit.mergedSpecies, std::vector<std::string>{"Pic \uFFFDpeiche"});
    EXPECT_EQ(audit.openQuotes.lines, openQuotes);
    EXPECT_EQ(audit.openQuotes.cell, "Pic \"noir");
    ASSERT_EQ(audit.columns.size(), 2u);
    EXPECT_EQ(audit.columns[0].others.grouped, grouped);
    std::vector<std::string> examples = audit.columns[0].others.groupedExamples;
    std::sort(examples.begin(), examples.end());
    EXPECT_EQ(examples, (std::vector<std::string>{"1 234,5", "1.234"}));

    // Names that a Windows-1252 summary loses, first met in different pieces.
    const RunAudit lost = expectSameEverywhere(
        "\xEF\xBB\xBFid;espece;m\n1;A;1\n2;\u9DB4;2\n3;B;3\n4;\u9E1B;4\n5;\u9DB4;5\n");
    EXPECT_EQ(lost.lostCharacters.names, 2u);
    EXPECT_TRUE(lost.lostCharacters.sharedSpeciesName);
}

TEST_F(ChunkingTest, FirstFailureDoesNotDependOnPiecesOrThreads) {
    const std::string table = variedTable(2, 500);
    // A line without a species field two thirds in, then more lines.
    const std::string withShortLine = table.substr(0, table.find("\n400;") + 1) + "lone\n" +
                                      table.substr(table.find("\n400;") + 1);
    expectSameEverywhere(withShortLine);
    EXPECT_EQ(summarise(withShortLine, testing::smallTableOptions()),
              "error: Index de liste hors limites (1)");
    // A strict UTF-8 file whose last byte is wrong fails as undecodable, whatever came before.
    expectSameEverywhere("\xEF\xBB\xBF" + withShortLine + "\xC3");
    expectSameEverywhere("\xEF\xBB\xBF" + table.substr(0, 100) + std::string(1, '\0') + table +
                         "\xC3");
    // U+0000 ends the table wherever it falls.
    expectSameEverywhere(table.substr(0, 5000) + std::string(1, '\0') + "lone\n" + table);
}

TEST_F(ChunkingTest, Utf16AndRepairedUtf8DoNotDependOnPieces) {
    std::string utf16 = "\xFF\xFE";
    for (const char c : variedTable(3, 300)) {
        utf16 += c;
        utf16 += '\0';
    }
    utf16 += std::string("\x3D\xD8\x00\xDE", 4); // a surrogate pair (U+1F600) at the very end
    expectSameEverywhere(utf16);
}

// Tables whose lines fall every way across the pieces, read by offset with 1 to 15 threads:
// the summary and the audit are those of the same bytes read from a pipe, one piece at a time.
struct TableCase {
    const char* name;
    std::string bytes;
};

class ReadByOffsetTest : public testing::TableFixture,
                         public ::testing::WithParamInterface<TableCase> {};

TEST_P(ReadByOffsetTest, SummariseAsAPipeDoesWithAnyThreads) {
    const std::string& bytes = GetParam().bytes;
    TableOptions options = testing::smallTableOptions();
    // A file's stretches are 64 bytes at least: 1 gives the shortest, the others fall on
    // other bytes of the lines.
    for (const std::size_t chunkBytes : {0, 1, 65, 100, 127}) {
        options.chunkBytes = chunkBytes;
        options.threads = 1;
        RunAudit pipeAudit;
        const std::string fromPipe = summariseFromPipe(bytes, options, &pipeAudit);
        for (unsigned threads = 1; threads <= 15; ++threads) {
            options.threads = threads;
            RunAudit audit;
            EXPECT_EQ(summarise(bytes, options, &audit), fromPipe)
                << chunkBytes << " bytes a piece, " << threads << " threads";
            EXPECT_EQ(testing::auditText(audit), testing::auditText(pipeAudit))
                << chunkBytes << " bytes a piece, " << threads << " threads";
        }
    }
}

std::string manyLines(const std::string& lineBreak, bool finalBreak) {
    std::string text = "id;espece;m1;m2" + lineBreak;
    for (int line = 0; line < 60; ++line) {
        if (line > 0)
            text += lineBreak;
        text += std::to_string(line) + ";" + (line % 3 ? "Parus" : "\"Sit;ta\r\nx\"") + ";" +
                std::to_string(line) + ",5;" + std::to_string(line % 7);
    }
    return finalBreak ? text + lineBreak : text;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ReadByOffsetTest,
    ::testing::Values(
        TableCase{"CrLf", manyLines("\r\n", true)}, TableCase{"Cr", manyLines("\r", true)},
        TableCase{"Lf", manyLines("\n", true)},
        TableCase{"CrLfWithoutFinalBreak", manyLines("\r\n", false)},
        TableCase{"CrWithoutFinalBreak", manyLines("\r", false)},
        TableCase{"LongLine", "id;espece;m\r\n1;A;1\r\n2;" + std::string(500, 'B') + ";2\r\n3;A;3"},
        TableCase{"Empty", ""}, TableCase{"HeaderOnly", "id;espece;m\r\n"},
        TableCase{"HeaderEndedByCr", "id;espece;m\r1;A;1\r\r\n2;A;2\n"},
        TableCase{"MarkedUtf8", "\xEF\xBB\xBFid;espece;m\n1;\xC3\xA9;1\r\n2;\xC3\xA9;2"},
        TableCase{"TextEndedByZero", "id;espece;m\n1;A;1\n" + std::string(1, '\0') + "2;B;2\n"}),
    testing::caseName<TableCase>);

} // namespace
} // namespace calvane
