#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calvane {

// The measure cells of one column that were neither numbers nor empty, and so were skipped.
// Lines are 1-based file lines (the header is line 1); 0 means there is none.
struct OtherCells {
    // Kept to a few, and each shortened, so that a column of long texts costs little.
    static constexpr std::size_t maxExamples = 3;
    static constexpr std::size_t maxExampleBytes = 60;

    std::uint64_t count = 0;
    std::uint64_t firstLine = 0;
    // The first distinct texts in file order, in UTF-8; one cut short ends with "…".
    std::vector<std::string> examples;
    // Those that would read as numbers under the other decimal separator ('.' and ',').
    std::uint64_t decimalLike = 0;
    std::uint64_t firstDecimalLikeLine = 0;
    // Those that would read as numbers without their thousands separators ("1 234,5",
    // "1.234,5"), with the first distinct ones as examples; none of them is decimal-like.
    std::uint64_t grouped = 0;
    std::uint64_t firstGroupedLine = 0;
    std::vector<std::string> groupedExamples;

    // What one more cell, met on the given line (lines increase from call to call), reads as.
    enum class Looks { Other, DecimalLike, Grouped };
    void add(std::uint64_t line, Looks looks);
    // Its text, when it might be a new example.
    void addExample(std::string_view utf8Text);
    void addGroupedExample(std::string_view utf8Text);
    // The skipped cells of a later part of the text, whose lines start after lineOffset.
    void add(const OtherCells& later, std::uint64_t lineOffset);

    bool operator==(const OtherCells&) const = default;
};

// Malformed sequences in a text read as UTF-8 without a mark (code page 65001): each one was read
// as U+FFFD. Lines as in OtherCells.
struct MalformedUtf8 {
    std::uint64_t sequences = 0;
    std::uint64_t firstLine = 0;

    // The sequences of one line (lines increase from call to call).
    void add(std::uint64_t line, std::uint64_t lineSequences);
    void add(const MalformedUtf8& later, std::uint64_t lineOffset);

    bool operator==(const MalformedUtf8&) const = default;
};

// Lines whose quoting was still open at their end, after a quotation mark followed by a
// semicolon: the rest of the line became one field, so the fields the run reads after it were
// lost or shifted. Lines as in OtherCells.
struct OpenQuotes {
    std::uint64_t lines = 0;
    std::uint64_t firstLine = 0;
    // Where the first one opened: its 1-based column, and the cell's text up to the next
    // semicolon, in UTF-8, shortened as the other cells' examples are.
    std::uint64_t column = 0;
    std::string cell;

    void add(std::uint64_t line, std::uint64_t openColumn, std::string_view utf8Cell);
    void add(const OpenQuotes& later, std::uint64_t lineOffset);

    bool operator==(const OpenQuotes&) const = default;
};

// Data lines whose species cell is empty, as a line of semicolons alone has it: they make a
// species without a name. Lines as in OtherCells.
struct SpecieslessLines {
    std::uint64_t lines = 0;
    std::uint64_t firstLine = 0;

    // One more line (lines increase from call to call).
    void add(std::uint64_t line);
    void add(const SpecieslessLines& later, std::uint64_t lineOffset);

    bool operator==(const SpecieslessLines&) const = default;
};

} // namespace calvane
