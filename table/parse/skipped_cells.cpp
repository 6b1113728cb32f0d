/*
 * Tallies irregular cells and lines: how many there were, where the first one stood and, for some,
 * a few shortened texts. A tally grows by single occurrences or by merging the tally of a later
 * part, whose line numbers are shifted by lineOffset. A first line is set only while its count is
 * still zero, so occurrences and parts must arrive in text order.
 */
#include "table/parse/skipped_cells.h"

#include <algorithm>
#include <utility>

namespace calvane {

namespace {

std::string shortened(std::string_view utf8Text) {
    if (utf8Text.size() <= OtherCells::maxExampleBytes)
        return std::string(utf8Text);
    // Cut before a character, never inside one.
    std::size_t cut = OtherCells::maxExampleBytes;
    // Steps back while the first byte cut off is a continuation byte: a two-byte character at
    // offsets 59 and 60 moves the cut from 60 to 59 and is dropped whole.
    while (cut > 0 && (static_cast<unsigned char>(utf8Text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(utf8Text.substr(0, cut)) + "…";
}

// Texts are compared as shortened, so long ones that agree up to the cut count as one example.
void appendIfNew(std::vector<std::string>& examples, std::string example) {
    if (examples.size() < OtherCells::maxExamples &&
        std::find(examples.begin(), examples.end(), example) == examples.end())
        examples.push_back(std::move(example));
}

} // namespace

void OtherCells::add(std::uint64_t line, Looks looks) {
    if (count++ == 0)
        firstLine = line;
    // The increment runs only when the kind matches, since && stops before it otherwise.
    if (looks == Looks::DecimalLike && decimalLike++ == 0)
        firstDecimalLikeLine = line;
    if (looks == Looks::Grouped && grouped++ == 0)
        firstGroupedLine = line;
}

void OtherCells::addExample(std::string_view utf8Text) {
    if (examples.size() < maxExamples)
        appendIfNew(examples, shortened(utf8Text));
}

void OtherCells::addGroupedExample(std::string_view utf8Text) {
    if (groupedExamples.size() < maxExamples)
        appendIfNew(groupedExamples, shortened(utf8Text));
}

void OtherCells::add(const OtherCells& later, std::uint64_t lineOffset) {
    // An empty part has firstLine 0, which the shift would turn into a line that looks real.
    if (later.count == 0)
        return;
    if (count == 0)
        firstLine = later.firstLine + lineOffset;
    count += later.count;
    if (later.decimalLike > 0 && decimalLike == 0)
        firstDecimalLikeLine = later.firstDecimalLikeLine + lineOffset;
    decimalLike += later.decimalLike;
    if (later.grouped > 0 && grouped == 0)
        firstGroupedLine = later.firstGroupedLine + lineOffset;
    grouped += later.grouped;
    // The later part's first distinct texts include every one the whole text still lacks,
    // since it keeps as many as the whole text can.
    for (const std::string& example : later.examples)
        appendIfNew(examples, example);
    for (const std::string& example : later.groupedExamples)
        appendIfNew(groupedExamples, example);
}

void MalformedUtf8::add(std::uint64_t line, std::uint64_t lineSequences) {
    if (lineSequences > 0 && sequences == 0)
        firstLine = line;
    sequences += lineSequences;
}

void MalformedUtf8::add(const MalformedUtf8& later, std::uint64_t lineOffset) {
    // For a part without sequences the shifted line is meaningless, but the call ignores it when
    // the count is zero.
    add(later.firstLine + lineOffset, later.sequences);
}

void OpenQuotes::add(std::uint64_t line, std::uint64_t openColumn, std::string_view utf8Cell) {
    if (lines++ > 0)
        return;
    firstLine = line;
    column = openColumn;
    cell = shortened(utf8Cell);
}

void OpenQuotes::add(const OpenQuotes& later, std::uint64_t lineOffset) {
    if (later.lines == 0)
        return;
    // The copy brings the later part's count, column and cell along; only the line number needs
    // shifting, as the column is counted within its line.
    if (lines == 0) {
        *this = later;
        firstLine += lineOffset;
    } else {
        lines += later.lines;
    }
}

void SpecieslessLines::add(std::uint64_t line) {
    if (lines++ == 0)
        firstLine = line;
}

void SpecieslessLines::add(const SpecieslessLines& later, std::uint64_t lineOffset) {
    if (later.lines == 0)
        return;
    // Must come before the sum below, which ends the state that marks this tally as empty.
    if (lines == 0)
        firstLine = later.firstLine + lineOffset;
    lines += later.lines;
}

} // namespace calvane
