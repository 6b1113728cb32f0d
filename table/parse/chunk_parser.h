#pragma once

#include "table/parse/chunk_result.h"
#include "table/parse/line_codec.h"
#include "table/species/species_registry.h"
#include "table/species/spelling_table.h"
#include "table/species/text_hash.h"
#include "table/text/code_page.h"
#include "table/text/text_stream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calvane {

// What every data line is read against: the species field, the measure fields and how cells
// and names are spelled.
struct DataLayout {
    std::int64_t speciesIndex = 0; // 0-based; negative for none, and then every line fails
    // When the lines are grouped by several columns: their 0-based indexes, in the order the
    // user listed them; speciesIndex is then the largest. Empty for the one species column.
    std::vector<std::size_t> groupIndexes;
    std::size_t firstMeasureIndex = 0; // 0-based
    std::size_t headerFieldCount = 0;  // measures lie from firstMeasureIndex to here
    std::string decimalSeparator;      // in the text's encoding; empty when it cannot occur
    // The separator that skipped cells are tried with, to tell the user (see RunAudit).
    std::string otherDecimalSeparator;
    // Those that grouped numbers are looked for with, to tell the user (see RunAudit).
    std::vector<std::string> thousandsSeparators;
    TextEncoding encoding = TextEncoding::Windows1252;
    bool turkicCase = false;
    // Between the fields of a line, in place of the semicolon (see LineSplitter).
    char fieldSeparator = semicolon;

    // When the measures are chosen one by one: for each field from firstMeasureIndex to
    // headerFieldCount, the number of its measure, or notMeasure. Empty when every field there
    // is a measure, in order. Every field of that range is read as a measure, and the others
    // are dropped once the piece is read, so that reading the range costs what it always has.
    static constexpr std::uint32_t notMeasure = UINT32_MAX;
    std::vector<std::uint32_t> measureOfField;
    std::size_t chosenMeasureCount = 0;

    // The fields from the first measure to headerFieldCount.
    std::size_t measureRange() const {
        return headerFieldCount > firstMeasureIndex ? headerFieldCount - firstMeasureIndex : 0;
    }
    std::size_t measureCount() const {
        return measureOfField.empty() ? measureRange() : chosenMeasureCount;
    }
};

// Reads pieces of one text. It keeps what it learnt of species spellings from piece to piece,
// so each thread has its own.
class ChunkParser {
  public:
    // A few thousand spellings stay in a core's own cache: up to that many, each line is named
    // as soon as it is read (see addLine).
    static constexpr std::size_t spellingsInCache = 4096;

    // spellingsNamedAtOnce: up to how many spellings known each line is named as soon as it is
    // read; the fuzz target sets 0 to try the other way on small pieces.
    ChunkParser(const DataLayout& layout, SpeciesRegistry& registry,
                std::size_t spellingsNamedAtOnce = spellingsInCache)
        : m_layout(layout), m_registry(registry), m_spellingsNamedAtOnce(spellingsNamedAtOnce),
          m_splitter(layout.fieldSeparator), m_groupValues(layout.groupIndexes.size()) {}

    // Replaces result with what the piece holds; result's buffers are reused, so pieces cost no
    // allocation once a few have been read. validate: check that the bytes are strict UTF-8.
    // readLines: read the data lines too (false once the table has ended and only the bytes
    // still need checking). lookForUtf8: tell whether the bytes of the table, read in a code
    // page, would be UTF-8.
    void parse(std::string_view chunk, bool validate, bool readLines, bool lookForUtf8,
               ChunkResult& result);

  private:
    // The lines of the piece, their species from one column or, severalGroups, from several.
    template <bool severalGroups>
    void parseLines(std::string_view chunk, bool lookForUtf8, ChunkResult& result);
    // Records a line whose cells are in result already. Its species may be looked up only once
    // the next line is read too, or by nameSpecies, which must be called before the piece's
    // results are read and before the bytes of speciesName change. speciesHash:
    // m_spellingHash(speciesName).
    void addLine(std::string_view speciesName, std::uint64_t speciesHash, ChunkResult& result);
    // Looks up the species of the line added last, if addLine has not already.
    void nameSpecies(ChunkResult& result);
    // Gives line (from 0) its species.
    void nameLine(std::string_view speciesName, std::uint64_t speciesHash, std::uint32_t line,
                  ChunkResult& result);
    SpellingTable::Record& spelling(std::string_view name, std::uint64_t hash, ChunkResult& result);
    // The line's group of several columns, from m_groupValues, in m_groupName.
    std::string_view groupName();
    // The key of a species or group name in key.
    void nameKey(std::string_view name, std::string& key) const;
    // Keeps a spelling that the thread meets for the first time, with its registry number.
    SpellingTable::Record& newSpelling(std::string_view name, std::uint64_t hash,
                                       ChunkResult& result);
    // Sums up the cells kept aside in m_otherCells into result.otherColumns.
    void summariseOtherCells(ChunkResult& result);
    // Counts the malformed sequences of lenient UTF-8 table text, line by line.
    void countMalformedUtf8(std::string_view table, ChunkResult& result) const;

    const DataLayout& m_layout;
    SpeciesRegistry& m_registry;
    std::size_t m_spellingsNamedAtOnce;
    LineSplitter m_splitter;
    TextHash m_spellingHash;
    SpellingTable m_spellings;
    SpellingTable::Record* m_lastSpelling = nullptr;
    std::uint64_t m_lastHash = 0;
    // The line whose species is still to be looked up (see addLine), when m_hasUnnamed.
    struct UnnamedLine {
        std::string_view species;
        std::uint64_t hash = 0;
        std::uint32_t line = 0; // from 0
    };
    UnnamedLine m_unnamed;
    bool m_hasUnnamed = false;
    std::string m_utf8;
    std::string m_key;
    // With several grouping columns: the line's value in each, and its group's name, put
    // together in one of two buffers in turn, so that the line still to be named keeps its own
    // (see addLine).
    std::vector<std::string_view> m_groupValues;
    std::array<std::string, 2> m_groupNames;
    std::size_t m_groupNameBuffer = 0;
    std::uint64_t m_piece = 0;
    // By field index: how many fields from there on are not looked at (see parse).
    std::vector<std::size_t> m_skippable;
    // Measure cells that are neither numbers nor empty, as met in the piece; rare in most
    // tables, so only they are kept and looked at closely.
    struct OtherCell {
        std::uint32_t line; // from 1
        std::uint32_t measure;
        std::string_view text; // in the piece
    };
    std::vector<OtherCell> m_otherCells;
    // The text of the last other cell of each measure in the piece: a column of "NA" is looked
    // at for examples once, not once a cell.
    std::vector<std::string> m_lastOtherText;
};

} // namespace calvane
