#pragma once

#include "table/parse/column_names.h"
#include "table/table_options.h"

#include <optional>
#include <span>
#include <string>
#include <utility>

namespace calvane {

// calvane-cli --help: what it does, and every option with its default.
extern const char* const usage;

// What --report asks for on standard error after a successful run.
enum class Report { None, Table, Json };

// The command line as read: the run's options, and what else the user asked for.
struct Arguments {
    TableOptions options;
    // The -d option as given: it is checked against the code page once every option is read.
    std::optional<std::pair<std::string, std::string>> decimalSeparator;
    // The options, as the user spelled them, that chose the species and first measure columns,
    // for the messages; empty when not given.
    std::string speciesColumnOption;
    std::string firstMeasureColumnOption;
    // The --measures list and the --separator as given (options.measureColumns and
    // fieldSeparator), for the messages.
    std::string measures;
    std::string separator;
    // The -s list as given (options.groupingColumns), for the messages; empty for one column.
    std::string groupingColumns;
    std::optional<std::string> input;
    std::optional<std::string> output;
    // --plot: the SVG file of the box plots.
    std::optional<std::string> plot;
    // --outliers: the suspicious values are looked for, with their lines.
    bool outliers = false;
    bool help = false;
    bool version = false;
    bool quiet = false;
    Report report = Report::None;
};

// A command line that cannot be run, with the message that says why.
struct UsageError {
    std::string message;
};

// Reads the words after the program name over defaults, the user's locale; throws UsageError.
Arguments parseArguments(std::span<const std::string> args, const TableOptions& defaults);

// The usage error of a field separator that is also the decimal separator, once both are known.
std::optional<UsageError> separatorClash(const Arguments& parsed);

// The usage error of a column name, from the arguments, that the table's header does not hold
// once.
UsageError columnNameUsageError(const Arguments& parsed, const ColumnNameError& error);

} // namespace calvane
