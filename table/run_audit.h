#pragma once

#include "table/core/field_list.h"
#include "table/parse/decimal_separator.h"
#include "table/parse/foreign_separator.h"
#include "table/parse/skipped_cells.h"
#include "table/statistics/statistic.h"
#include "table/summary/lost_characters.h"
#include "table/text/code_page.h"
#include "table/text/text_stream.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calvane {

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
    // Of the others, the cells a workbook holds as dates or times, which are read as text.
    std::uint64_t dates = 0;
    InfiniteDeviations infiniteDeviations; // when the standard deviation was asked for

    bool operator==(const ColumnAudit&) const = default;
};

// One of several columns that the lines are grouped by, as the run read it.
struct GroupingColumnAudit {
    std::int64_t column = 0; // 1-based
    std::string name;        // in the header, UTF-8; empty when the header is shorter
    SpecieslessLines emptyLines;
    // Its values are all numbers, missing-value marks aside, some with a fractional part: it
    // holds measures.
    bool measures = false;

    bool operator==(const GroupingColumnAudit&) const = default;
};

// What a successful run read and what it skipped, so the user can be told; the summary itself
// does not depend on it. Counts do not depend on how the text was cut or how many threads read
// it.
struct RunAudit {
    std::uint64_t lines = 0; // data lines, the header not counted
    std::uint64_t species = 0;
    ByteOrderMark mark = ByteOrderMark::None;
    // Read in a code page, but the first bytes look like UTF-16 without a mark.
    bool utf16WithoutMark = false;
    // The header seems written with another separator than the semicolon.
    std::optional<ForeignSeparator> foreignSeparator;
    // The header's fields, and the first measure column asked for (1-based): past the header,
    // the summary has no measure.
    std::uint64_t headerColumns = 0;
    std::int64_t firstMeasureColumn = 0;
    // The header's names (UTF-8, trimmed), and the 1-based numbers of the measure columns in the
    // summary's order, so that a front end can show which columns the run took.
    FieldList headerNames;
    std::vector<std::int64_t> measureColumnNumbers;
    SpecieslessLines specieslessLines;
    // Every species named is a number ("181", "39,1"), missing-value marks ("NA") aside: the
    // species column asked for (1-based) holds measures. Its name in the header, empty when the
    // header is shorter.
    bool numericSpecies = false;
    std::int64_t speciesColumn = 0;
    std::string speciesColumnName;
    // With several grouping columns, each in the order listed; then specieslessLines is empty
    // and numericSpecies false.
    std::vector<GroupingColumnAudit> groupingColumns;
    // The code page the text was read in; only meaningful without a mark, and not for a
    // workbook's sheet, whose text is Unicode.
    CodePage codePage = CodePage::Windows1252;
    bool workbook = false;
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
    // A workbook's sheets, in its order, when the options asked to list them; none for a text
    // table.
    std::vector<std::string> sheetNames;
    // The rows of the summary, which the warning on a column without numbers names.
    std::vector<Statistic> statistics = defaultStatistics();

    bool operator==(const RunAudit&) const = default;
};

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
        Utf16WithoutMark,
        ForeignSeparator,
        FirstMeasureColumn,
        SpecieslessLines,
        NumericSpecies,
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

// The traps the audit shows, in this order: what the first bytes and the header say of the file
// (UTF-16 without a mark, another field separator), the text's encoding, its malformed UTF-8 and
// its open quotation marks, a first measure column past the header, the lines without a species
// and a species column of numbers (with several grouping columns, each one's lines without a
// value and whether it holds measures), then each column's decimal separator, thousands separators
// or emptiness, and its standard deviations written INF, then the names the summary loses
// characters of. A column whose cells would read under the other separator or without their
// thousands separators is not also reported empty, and a header read as UTF-16 or with another
// separator does not also have too few columns: the first warning says why. Thousands separators
// are reported only in a column that is mostly numbers: such cells and the numbers make more than
// half of its non-empty cells, so that a column of text codes where one code reads as "1 234" is
// left alone.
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
