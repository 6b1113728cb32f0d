#pragma once

#include "table/core/utf.h"
#include "table/parse/skipped_cells.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calvane {

// The data lines of one piece of the text, reduced to what the statistics need: for each line
// its species (by registry number) and the cells that read as numbers. Pieces are read
// independently and merged in file order.
struct ChunkResult {
    void clear();

    bool validUtf8 = true;
    // U+0000 was met: the text, and so the table, ends there.
    bool textEnded = false;
    // A line had no species field; lines before it are kept, nothing after it was read. It is
    // the line after the last one kept, with this many fields (0 for an empty line).
    bool missingSpeciesField = false;
    std::uint64_t missingSpeciesLineFields = 0;

    std::vector<std::uint32_t> lineSpecies;
    std::vector<std::uint32_t> lineCellsEnd; // end of each line's cells in the two below
    std::vector<std::uint32_t> cellMeasures;
    std::vector<double> cellValues;

    // The name of each species as spelled where it first appears in the piece (UTF-8), in
    // line order: the merge names a species from the piece where the table first has it.
    struct FirstSpelling {
        std::uint32_t line;
        std::string_view name; // owned by the parser that read the piece
    };
    std::vector<FirstSpelling> firstSpellings;

    // For the run's audit. Lines here count from 1 at the piece's first line. Numbers are
    // counted by the statistics, and the empty cells are what remains of every line's cells.
    // The measure cells that are neither, by measure; empty when the piece has none.
    std::vector<OtherCells> otherColumns;
    // What the piece's bytes of the table would be as UTF-8; ascii unless asked for.
    Utf8Shape utf8Shape = Utf8Shape::Ascii;
    // Malformed sequences of a text read as lenient UTF-8.
    MalformedUtf8 malformedUtf8;
    OpenQuotes openQuotes;
    SpecieslessLines specieslessLines;
    // With several grouping columns, the lines whose value is empty, by column in the order
    // listed; then specieslessLines stays empty.
    std::vector<SpecieslessLines> emptyGroupValues;
    // In lenient UTF-8, each spelling first met in the piece by its reader whose name holds
    // U+FFFD, with the key it would have if its malformed bytes had stayed apart: a species with
    // two of those keys was made one by the replacement.
    struct ReplacedSpelling {
        std::uint32_t id;
        std::string keyApart;
    };
    std::vector<ReplacedSpelling> replacedSpellings;
};

} // namespace calvane
