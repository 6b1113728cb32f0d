#pragma once

#include "line_codec.h"
#include "text_stream.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace calvane {

// What every data line is read against: the species field, the measure fields and how cells
// and names are spelled.
struct DataLayout {
    std::int64_t speciesIndex = 0;     // 0-based; may be negative, and then every line fails
    std::size_t firstMeasureIndex = 0; // 0-based
    std::size_t headerFieldCount = 0;  // measures lie from firstMeasureIndex to here
    std::string decimalSeparator;      // in the text's encoding; empty when it cannot occur
    TextEncoding encoding = TextEncoding::Windows1252;
    bool turkicCase = false;

    std::size_t measureCount() const {
        return headerFieldCount > firstMeasureIndex ? headerFieldCount - firstMeasureIndex : 0;
    }
};

// The data lines of one piece of the text, reduced to what the statistics need: for each line
// its species (numbered in the piece, in order of first appearance) and the cells that read as
// numbers. Pieces are read independently and merged in file order.
struct ChunkResult {
    bool validUtf8 = true;
    // U+0000 was met: the text, and so the table, ends there.
    bool textEnded = false;
    // A line had no species field; lines before it are kept, nothing after it was read.
    bool missingSpeciesField = false;

    std::vector<std::string> speciesNames; // UTF-8, as first met in the piece
    std::vector<std::string> speciesKeys;

    std::vector<std::uint32_t> lineSpecies;
    std::vector<std::uint32_t> lineCellsEnd; // end of each line's cells in the two below
    std::vector<std::uint32_t> cellMeasures;
    std::vector<double> cellValues;
};

// Reads pieces of one text; keeps its buffers from piece to piece, so one per thread.
class ChunkParser {
  public:
    explicit ChunkParser(const DataLayout& layout) : m_layout(layout) {}

    // validate: check that the bytes are strict UTF-8. readLines: read the data lines too
    // (false once the table has ended and only the bytes still need checking).
    ChunkResult parse(std::string_view chunk, bool validate, bool readLines);

  private:
    // False when the line has no species field.
    bool readLine(std::string_view line, ChunkResult& result);
    std::uint32_t localSpecies(std::string_view name, ChunkResult& result);

    const DataLayout& m_layout;
    LineSplitter m_splitter;
    std::unordered_map<std::string, std::uint32_t> m_spellings; // as written in the piece
    std::unordered_map<std::string, std::uint32_t> m_keys;
    std::string m_key;
    std::string m_lastSpelling;
};

} // namespace calvane
