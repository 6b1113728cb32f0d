#pragma once

#include "code_page.h"
#include "text_stream.h"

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

    // One more cell, met on the given line (lines increase from call to call).
    void add(std::uint64_t line, bool isDecimalLike);
    // Its text, when it might be a new example.
    void addExample(std::string_view utf8Text);
    // The skipped cells of a later part of the text, whose lines start after lineOffset.
    void add(const OtherCells& later, std::uint64_t lineOffset);

    bool operator==(const OtherCells&) const = default;
};

// One measure column as the run read it: every data line has one cell in it, a number, empty
// (missing from a short line included) or other.
struct ColumnAudit {
    std::string name; // the header's text, UTF-8
    std::uint64_t numbers = 0;
    std::uint64_t empty = 0;
    OtherCells others;

    bool operator==(const ColumnAudit&) const = default;
};

// What a successful run read and what it skipped, so the user can be told; the summary itself
// does not depend on it. Counts do not depend on how the text was cut or how many threads read
// it.
struct RunAudit {
    std::uint64_t lines = 0; // data lines, the header not counted
    std::uint64_t species = 0;
    ByteOrderMark mark = ByteOrderMark::none;
    // The code page the text was read in; only meaningful without a mark.
    CodePage codePage = CodePage::Windows1252;
    // Read in Windows-1252 without a mark, but the bytes are strict UTF-8 with multi-byte
    // sequences: the file was most likely written in UTF-8.
    bool utf8InCodePage = false;
    char32_t decimalSeparator = U',';
    // The separator that skipped cells are tried with: '.' for ',', and ',' for anything else.
    char32_t otherDecimalSeparator = U'.';
    std::vector<ColumnAudit> columns;

    bool operator==(const RunAudit&) const = default;
};

// The separator a decimal trap is looked for with, for the one in use.
char32_t otherDecimalSeparator(char32_t decimalSeparator);

// A run that succeeded but most likely did not do what the user meant.
struct AuditWarning {
    // localeDecimalSeparator: the user's locale names a separator that cannot serve, and the
    // full stop is used instead; the command line, which chose it, reports it.
    enum class Kind { decimalSeparator, encoding, emptyColumn, localeDecimalSeparator };
    Kind kind;
    std::optional<std::size_t> column; // index into RunAudit::columns; none for the whole run
    std::string message;               // French, one line, starting with "Attention : "
};

// Who the advice in a warning is for: the command line can name its options, the window only
// the user's settings and the file.
enum class WarningAdvice { commandLine, window };

// The traps the audit shows, in this order: the encoding, then each column's decimal
// separator or emptiness. A column whose cells would read under the other separator is not
// also reported empty: the first warning says why.
std::vector<AuditWarning> auditWarnings(const RunAudit& audit, WarningAdvice advice);

} // namespace calvane
