#include "table/parse/chunk_parser.h"
#include "table/species/species_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace calvane {
namespace {

using namespace std::string_literals;

// id;species;measure, read as the engine reads a table's data lines. Parsers keep a reference
// to their layout, which must outlive them.
DataLayout threeColumnLayout() {
    DataLayout layout;
    layout.speciesIndex = 1;
    layout.firstMeasureIndex = 2;
    layout.headerFieldCount = 3;
    layout.decimalSeparator = ",";
    return layout;
}
const DataLayout threeColumns = threeColumnLayout();

struct Expected {
    // The species of each line read, by the name its key is made from: lines of one name must
    // have one number, lines of different names different ones.
    std::vector<std::string> species;
    // The spellings first met in the piece, by line (from 0) and as written there.
    std::vector<std::pair<std::uint32_t, std::string>> firstSpellings;
    bool missingSpeciesField = false;
    bool textEnded = false;
};

void expectPiece(const ChunkResult& result, const Expected& expected, const std::string& name) {
    SCOPED_TRACE(name);
    ASSERT_EQ(result.lineSpecies.size(), expected.species.size());
    std::map<std::string, std::uint32_t> idOfName;
    std::map<std::uint32_t, std::string> nameOfId;
    for (std::size_t line = 0; line < expected.species.size(); ++line) {
        const std::uint32_t id = result.lineSpecies[line];
        EXPECT_EQ(idOfName.emplace(expected.species[line], id).first->second, id) << line;
        EXPECT_EQ(nameOfId.emplace(id, expected.species[line]).first->second,
                  expected.species[line])
            << line;
    }
    std::vector<std::pair<std::uint32_t, std::string>> firstSpellings;
    for (const ChunkResult::FirstSpelling& spelling : result.firstSpellings)
        firstSpellings.emplace_back(spelling.line, std::string(spelling.name));
    EXPECT_EQ(firstSpellings, expected.firstSpellings);
    EXPECT_EQ(result.missingSpeciesField, expected.missingSpeciesField);
    EXPECT_EQ(result.textEnded, expected.textEnded);
    EXPECT_EQ(result.lineCellsEnd.size(), expected.species.size());
}

// A parser that has met more spellings than stay in a core's cache, so that it names each line
// only once it has read the next one.
void learnManySpellings(ChunkParser& parser) {
    std::string piece;
    for (int i = 0; i < 10'000; ++i)
        piece += std::to_string(i) + ";Known " + std::to_string(i) + ";1\n";
    ChunkResult result;
    parser.parse(piece, false, true, false, result);
    ASSERT_EQ(result.lineSpecies.size(), 10'000u);
}

// Whatever ends the piece, and whatever the next line is, each line gets its own species and
// the piece lists its first spellings in line order: whether the parser names a line at once,
// or only once the next line is read, as it does when it knows many spellings.
TEST(ChunkParser, NamesTheSpeciesOfEveryLine) {
    struct Case {
        const char* name;
        std::string piece;
        Expected expected;
    };
    const std::string sitta = "Sitta; europaea";
    const Case cases[] = {
        {"one line", "1;Parus;1\n", {{"parus"}, {{0, "Parus"}}}},
        {"no line break at the end",
         "1;Parus;1\n2;Sitta;2",
         {{"parus", "sitta"}, {{0, "Parus"}, {1, "Sitta"}}}},
        {"repeats and returns",
         "1;A;1\r\n2;B;2\r\n3;A;3\r\n4;A;4\r\n5;B;5\r\n",
         {{"a", "b", "a", "a", "b"}, {{0, "A"}, {1, "B"}}}},
        {"spellings of one species",
         "1;Parus;1\n2;PARUS;2\n3;Parus;3\n",
         {{"parus", "parus", "parus"}, {{0, "Parus"}, {1, "PARUS"}}}},
        {"an empty name and spaces around names",
         "1;;1\n2; A ;2\n3;A;3\n4;;4\n",
         {{"", "a", "a", ""}, {{0, ""}, {1, "A"}}}},
        {"quoted names, each followed by another",
         "1;\"" + sitta + "\";1\n2;\"Turdus\";2\n3;Turdus;3\n4;\"" + sitta + "\";4\n",
         {{"sitta", "turdus", "turdus", "sitta"}, {{0, sitta}, {1, "Turdus"}}}},
        {"a quoted name last", "1;A;1\n2;\"B\";2", {{"a", "b"}, {{0, "A"}, {1, "B"}}}},
        {"a line without its species field",
         "1;A;1\n2;B;2\nlone\n3;C;3\n",
         {{"a", "b"}, {{0, "A"}, {1, "B"}}, true}},
        {"only a line without its species field", "lone\n1;A;1\n", {{}, {}, true}},
        {"U+0000 cuts the last line short",
         "1;A;1\n2;B\0;3\n4;C;4\n"s,
         {{"a", "b"}, {{0, "A"}, {1, "B"}}, false, true}},
        {"U+0000 after a line break",
         "1;A;1\n\0"
         "2;B;2\n"s,
         {{"a"}, {{0, "A"}}, false, true}},
    };
    for (const bool manySpellings : {false, true}) {
        for (const Case& c : cases) {
            SpeciesRegistry registry;
            ChunkParser parser(threeColumns, registry);
            if (manySpellings)
                learnManySpellings(parser);
            ChunkResult result;
            parser.parse(c.piece, false, true, false, result);
            expectPiece(result, c.expected,
                        std::string(c.name) + (manySpellings ? ", many spellings known" : ""));
        }
    }
}

// The parser keeps its spellings from piece to piece, with their numbers, and lists them again
// among the first spellings of each piece that has them; a piece read after one that stopped
// at a short line starts afresh.
TEST(ChunkParser, KeepsSpellingsFromPieceToPiece) {
    SpeciesRegistry registry;
    ChunkParser parser(threeColumns, registry);
    learnManySpellings(parser);
    ChunkResult first;
    parser.parse("1;A;1\n2;B;2\nlone\n", false, true, false, first);
    expectPiece(first, {{"a", "b"}, {{0, "A"}, {1, "B"}}, true}, "first piece");
    ChunkResult second;
    parser.parse("3;B;3\n4;C;4\n5;a;5\n6;A;6\n", false, true, false, second);
    expectPiece(second, {{"b", "c", "a", "a"}, {{0, "B"}, {1, "C"}, {2, "a"}, {3, "A"}}},
                "second piece");
    EXPECT_EQ(second.lineSpecies[0], first.lineSpecies[1]);
    EXPECT_EQ(second.lineSpecies[2], first.lineSpecies[0]);
}

// Enough species to grow the spelling table many times over, each met on lines of its own and
// again later in the piece: every line still gets its own species.
TEST(ChunkParser, NamesManySpecies) {
    constexpr int count = 5000;
    std::string piece;
    Expected expected;
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < count; ++i) {
            const int species = round == 0 ? i : (i * 7) % count;
            const std::string name = "Species " + std::to_string(species);
            piece += std::to_string(i) + ";" + name + ";1\n";
            expected.species.push_back("species " + std::to_string(species));
            if (round == 0)
                expected.firstSpellings.emplace_back(i, name);
        }
    }
    SpeciesRegistry registry;
    ChunkParser parser(threeColumns, registry);
    ChunkResult result;
    parser.parse(piece, false, true, false, result);
    expectPiece(result, expected, "many species");
}

} // namespace
} // namespace calvane
