#pragma once

#include "table/species/statistic.h"
#include "table/text/code_page.h"
#include "table/text/text_stream.h"

#include <cstddef>
#include <cstdint>
#include <optional>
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

// Names of the summary that its code page cannot hold, so that they are written with other
// characters ("?", or a look-alike on Windows). Looked for in a Windows-1252 summary only.
struct LostCharacters {
    static constexpr std::size_t maxExamples = 3;

    struct Name {
        std::string name;    // as read, UTF-8
        std::string written; // as the summary holds it, read back into UTF-8

        bool operator==(const Name&) const = default;
    };
    std::uint64_t names = 0;
    // The first few, species in the summary's order, then the measure columns.
    std::vector<Name> examples;
    // Two different species, or two columns of different names, are now written alike.
    bool sharedSpeciesName = false;
    bool sharedColumnName = false;

    bool operator==(const LostCharacters&) const = default;
};

// The species whose standard deviation in one column is past the double range (numbers near
// ±1.8E308 of both signs), so that the summary writes it INF: how many, and the first few, in the
// summary's order.
struct InfiniteDeviations {
    static constexpr std::size_t maxExamples = 3;

    std::uint64_t species = 0;
    std::vector<std::string> examples; // names as in the summary, UTF-8

    // One more species, after those added before it in the summary.
    void add(std::string_view name);

    bool operator==(const InfiniteDeviations&) const = default;
};

// One measure column as the run read it: every data line has one cell in it, a number, empty
// (missing from a short line included) or other.
struct ColumnAudit {
    std::string name; // the header's text, UTF-8
    std::uint64_t numbers = 0;
    std::uint64_t empty = 0;
    OtherCells others;
    InfiniteDeviations infiniteDeviations; // when the standard deviation was asked for

    bool operator==(const ColumnAudit&) const = default;
};

// What a successful run read and what it skipped, so the user can be told; the summary itself
// does not depend on it. Counts do not depend on how the text was cut or how many threads read
// it.
struct RunAudit {
    std::uint64_t lines = 0; // data lines, the header not counted
    std::uint64_t species = 0;
    ByteOrderMark mark = ByteOrderMark::None;
    // The code page the text was read in; only meaningful without a mark.
    CodePage codePage = CodePage::Windows1252;
    // Read in Windows-1252 without a mark, but the bytes are strict UTF-8 with multi-byte
    // sequences: the file was most likely written in UTF-8.
    bool utf8InCodePage = false;
    // Read in UTF-8 without a mark (code page 65001), but not all of it was UTF-8.
    MalformedUtf8 malformedUtf8;
    // The species that became one only because a malformed sequence read as U+FFFD in each of
    // their spellings ("Pic \xE9peiche" and "Pic \xE8peiche"): the first few names as in the
    // summary, in its order, and how many there are.
    static constexpr std::size_t maxMergedSpecies = 3;
    std::vector<std::string> mergedSpecies;
    std::uint64_t mergedSpeciesCount = 0;
    OpenQuotes openQuotes;
    LostCharacters lostCharacters;
    char32_t decimalSeparator = U',';
    // The separator that skipped cells are tried with: '.' for ',', and ',' for anything else.
    char32_t otherDecimalSeparator = U'.';
    std::vector<ColumnAudit> columns;
    // The rows of the summary, which the warning on a column without numbers names.
    std::vector<Statistic> statistics = defaultStatistics();

    bool operator==(const RunAudit&) const = default;
};

// The separator a decimal trap is looked for with, for the one in use.
char32_t otherDecimalSeparator(char32_t decimalSeparator);

// A run that succeeded but most likely did not do what the user meant, as the engine saw it: each
// front end words its own advice, such as the options or settings that may help, and ends the
// sentence with warningMessage.
struct AuditWarning {
    // LocaleDecimalSeparator: the user's locale names a separator that cannot serve, and the
    // full stop is used instead (localeDecimalSeparator).
    enum class Kind {
        DecimalSeparator,
        Encoding,
        EmptyColumn,
        MalformedUtf8,
        OpenQuote,
        ThousandsSeparator,
        LostCharacters,
        LocaleDecimalSeparator,
        InfiniteDeviation
    };
    Kind kind;
    std::optional<std::size_t> column; // index into RunAudit::columns; none for the whole run
    // French, one line, starting with "Attention : ", without its final full stop: what was
    // seen, up to where a front end's advice starts. Advice that can only be to change the file
    // is the same for every front end, and is part of it (an open quotation mark, thousands
    // separators).
    std::string finding;
    // DecimalSeparator: the separator the skipped cells would be numbers with.
    std::optional<char32_t> otherDecimalSeparator;

    bool operator==(const AuditWarning&) const = default;
};

// The warning's sentence: its finding, then the front end's advice, if any, after a semicolon.
std::string warningMessage(const AuditWarning& warning, std::string_view advice);

// The traps the audit shows, in this order: the text's encoding, its malformed UTF-8 and its open
// quotation marks, then each column's decimal separator, thousands separators or emptiness, and its
// standard deviations written INF, then the names the summary loses characters of. A column whose
// cells would read under the other separator or without their thousands separators is not also
// reported empty: the first warning says why. Thousands separators are reported only in a column
// that is mostly numbers: such cells and the numbers make more than half of its non-empty cells, so
// that a column of text codes where one code reads as "1 234" is left alone.
std::vector<AuditWarning> auditWarnings(const RunAudit& audit);

// The decimal separator of a run whose files are in a code page, for the one the user's locale
// gives, with the warning to show when that one cannot serve and the full stop, which every code
// page holds, stands in for it.
struct DecimalSeparatorChoice {
    char32_t separator;
    std::optional<AuditWarning> fallback; // kind LocaleDecimalSeparator
};
DecimalSeparatorChoice localeDecimalSeparator(char32_t localeSeparator, CodePage codePage);

} // namespace calvane
