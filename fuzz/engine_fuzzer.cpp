// The whole engine on any bytes, with any column numbers, decimal separator, code page and
// letter-case rule, read from a memory file and from a pipe.
//
// Every run ends in a summary or in one of the engine's own messages for this input: no
// crash, hang, leak or undefined behaviour (the sanitizers and libFuzzer's timeout see to
// those). Reading the table in small pieces on several threads gives the very same result as
// reading it whole on one. A summary is a header row and three rows per species, all with as
// many fields as the header row, the same fields empty in the three rows of a species, and
// every other field a number in the user's notation, also when the lines are grouped by two
// columns. The run's audit is the same too, and its counts add up: every line has one cell in
// each measure column.
#include "table/core/field_list.h"
#include "table/core/table_error.h"
#include "table/core/utf.h"
#include "table/parse/line_codec.h"
#include "table/parse/number_syntax.h"
#include "table/parse/skipped_cells.h"
#include "table/process_csv_file.h"
#include "table/run_audit.h"
#include "table/summary/lost_characters.h"
#include "table/table_options.h"
#include "table/text/code_page.h"
#include "table/workbook/workbook_messages.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using calvane::FieldList;
using calvane::TableOptions;

constexpr char32_t separators[] = {U',', U'.', U'\u00B7', U'\u066B', U' ', U';', U'"'};
constexpr std::int64_t columns[] = {0, 1, 2, 3, 4, 5, 22, 1000};

void check(bool condition) {
    if (!condition)
        std::abort();
}

void writeAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        check(written > 0);
        done += static_cast<std::size_t>(written);
    }
}

using Result = std::variant<FieldList, std::string>; // a summary or a message

// Reads fd as standard input, the way calvane-cli reads a pipe, and closes it.
Result run(int fd, const TableOptions& options, calvane::RunAudit& audit) {
    const int savedInput = ::dup(STDIN_FILENO);
    check(::dup2(fd, STDIN_FILENO) == STDIN_FILENO);
    ::close(fd);
    Result result;
    try {
        FieldList summary;
        calvane::ProcessCSVFile("-", summary, options, &audit);
        result = std::move(summary);
    } catch (const calvane::TableError& error) {
        result = error.fullText();
    }
    if (savedInput >= 0) {
        check(::dup2(savedInput, STDIN_FILENO) == STDIN_FILENO);
        ::close(savedInput);
    } else {
        ::close(STDIN_FILENO);
    }
    return result;
}

Result readFromMemoryFile(const std::string& bytes, const TableOptions& options,
                          calvane::RunAudit& audit) {
    const int fd = ::memfd_create("table", MFD_CLOEXEC);
    check(fd >= 0);
    writeAll(fd, bytes);
    check(::lseek(fd, 0, SEEK_SET) == 0);
    return run(fd, options, audit);
}

// A pipe hands the bytes over in pieces of its own choosing; it must hold the whole input, as
// nothing else writes into it while the engine reads.
Result readFromPipe(const std::string& bytes, const TableOptions& options,
                    calvane::RunAudit& audit) {
    int ends[2];
    check(::pipe2(ends, O_CLOEXEC) == 0);
    const int capacity = ::fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
    if (capacity < 0 || bytes.size() > static_cast<std::size_t>(capacity)) {
        ::close(ends[0]);
        ::close(ends[1]);
        return readFromMemoryFile(bytes, options, audit);
    }
    writeAll(ends[1], bytes);
    ::close(ends[1]);
    return run(ends[0], options, audit);
}

bool isNumberText(const std::string& field, const std::string& separator) {
    double value;
    return calvane::readCellNumber(field, separator, value);
}

void checkSummary(const FieldList& summary, const TableOptions& options) {
    check(!summary.empty() && (summary.size() - 1) % 3 == 0);
    FieldList header;
    calvane::ParseCSVLine(summary[0], header);
    // With two grouping columns, their names joined by " / " (read back trimmed: the names of
    // columns past the header are empty).
    check(!header.empty() &&
          (options.groupingColumns.empty() ? header[0] == "Espece"
                                           : header[0].find('/') != std::string::npos));
    std::string separator;
    calvane::appendUtf8(separator, options.decimalSeparator);
    FieldList rows[3];
    for (std::size_t line = 1; line < summary.size(); line += 3) {
        for (std::size_t kind = 0; kind < 3; ++kind) {
            calvane::ParseCSVLine(summary[line + kind], rows[kind]);
            check(rows[kind].size() == header.size());
        }
        // Read back, the label of an empty species name has lost its leading space to trimming.
        check(rows[0][0].ends_with("(Minimum)") && rows[1][0].ends_with("(Maximum)") &&
              rows[2][0].ends_with("(Moyenne)"));
        for (std::size_t field = 1; field < header.size(); ++field) {
            const bool empty = rows[0][field].empty();
            for (const FieldList& row : rows) {
                check(row[field].empty() == empty);
                check(empty || isNumberText(row[field], separator));
            }
        }
    }
}

void checkAudit(const calvane::RunAudit& audit, const FieldList& summary) {
    check((summary.size() - 1) / 3 == audit.species);
    for (const calvane::ColumnAudit& column : audit.columns) {
        const calvane::OtherCells& others = column.others;
        check(column.numbers + column.empty + others.count == audit.lines);
        check(others.decimalLike <= others.count);
        check(others.examples.size() <= calvane::OtherCells::maxExamples);
        check((others.count == 0) == others.examples.empty());
        check(others.count == 0 || (others.firstLine >= 2 && others.firstLine <= audit.lines + 1));
        check(others.decimalLike == 0 || (others.firstDecimalLikeLine >= others.firstLine &&
                                          others.firstDecimalLikeLine <= audit.lines + 1));
        check(others.decimalLike + others.grouped <= others.count);
        check((others.grouped == 0) == others.groupedExamples.empty());
        check(others.groupedExamples.size() <= calvane::OtherCells::maxExamples);
        check(others.grouped == 0 || (others.firstGroupedLine >= others.firstLine &&
                                      others.firstGroupedLine <= audit.lines + 1));
    }
    // The header is line 1 and may hold malformed UTF-8 or an open quotation mark too.
    check((audit.malformedUtf8.sequences == 0) == (audit.malformedUtf8.firstLine == 0));
    check(audit.malformedUtf8.firstLine <= audit.lines + 1);
    check(audit.mergedSpeciesCount <= audit.species);
    check(audit.mergedSpecies.size() ==
          std::min<std::uint64_t>(audit.mergedSpeciesCount, calvane::RunAudit::maxMergedSpecies));
    check(audit.mergedSpeciesCount == 0 || audit.malformedUtf8.sequences > 0);
    check((audit.openQuotes.lines == 0) == (audit.openQuotes.firstLine == 0));
    check(audit.openQuotes.lines <= audit.lines + 1 &&
          audit.openQuotes.firstLine <= audit.lines + 1);
    check(
        audit.lostCharacters.examples.size() ==
        std::min<std::uint64_t>(audit.lostCharacters.names, calvane::LostCharacters::maxExamples));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    TableOptions whole;
    whole.speciesColumn = provider.PickValueInArray(columns);
    whole.firstMeasureColumn = provider.PickValueInArray(columns);
    whole.decimalSeparator = provider.PickValueInArray(separators);
    whole.codePage =
        provider.ConsumeBool() ? calvane::CodePage::Utf8 : calvane::CodePage::Windows1252;
    whole.turkicCase = provider.ConsumeBool();
    // Lines grouped by the species column and another one, in either order.
    const std::int64_t otherColumn = provider.PickValueInArray(columns);
    if (provider.ConsumeBool() && otherColumn != whole.speciesColumn) {
        whole.groupingColumns = {{whole.speciesColumn, whole.speciesColumn, {}},
                                 {otherColumn, otherColumn, {}}};
        if (provider.ConsumeBool())
            std::swap(whole.groupingColumns.front(), whole.groupingColumns.back());
    }
    TableOptions pieces = whole;
    pieces.threads = provider.ConsumeIntegralInRange(2u, 3u);
    pieces.chunkBytes = provider.ConsumeIntegralInRange<std::size_t>(1, 64);
    const std::string bytes = provider.ConsumeRemainingBytesAsString();
    whole.threads = 1;
    whole.chunkBytes = bytes.size() + 1;

    calvane::RunAudit audit, piecesAudit;
    const Result result = readFromMemoryFile(bytes, whole, audit);
    check(readFromPipe(bytes, pieces, piecesAudit) == result);
    check(piecesAudit == audit);
    if (const auto* message = std::get_if<std::string>(&result)) {
        const std::set<std::string> known = {
            calvane::noUnicodeMappingMessage(),
            calvane::listIndexOutOfBoundsMessage(0),
            calvane::listIndexOutOfBoundsMessage(whole.speciesColumn - 1),
            calvane::listIndexOutOfBoundsMessage(whole.firstMeasureColumn - 1),
            calvane::listIndexOutOfBoundsMessage(otherColumn - 1),
            calvane::workbookMessage("-", ".xlsx ou .ods"),
            calvane::workbookMessage("-", ".xls"),
            calvane::notAWorkbookMessage("-"),
            calvane::encryptedWorkbookMessage("-"),
            calvane::missingSheetMessage("-", "", {}),
        };
        // The message, then its details (the line, the header's findings), the same whatever
        // the pieces and threads; a damaged workbook's says what is wrong with it.
        const std::string firstLine = message->substr(0, message->find('\n'));
        check(known.count(firstLine) == 1 ||
              firstLine.starts_with(calvane::damagedWorkbookMessage("-", "")));
        return 0;
    }
    checkSummary(std::get<FieldList>(result), whole);
    checkAudit(audit, std::get<FieldList>(result));
    return 0;
}
