#include "cli/run_cli.h"

#include "chart/box_plot_layout.h"
#include "chart/chart_drawing.h"
#include "chart/svg_painter.h"
#include "cli/arguments.h"
#include "cli/outlier_report.h"
#include "cli/progress_display.h"
#include "cli/report_json.h"
#include "cli/report_table.h"
#include "cli/stopped_reader.h"
#include "cli/warning_advice.h"
#include "table/core/table_error.h"
#include "table/outliers/suspicious_values.h"
#include "table/parse/column_names.h"
#include "table/process_csv_file.h"
#include "table/run_audit.h"
#include "table/save/file_identity.h"
#include "table/save/summary_file.h"
#include "table/save/summary_format.h"
#include "table/save/summary_save.h"
#ifndef _WIN32
#include "table/save/descriptor_output.h"
#endif
#include "table/summary/lost_characters.h"
#include "table/summary/outlier_report.h"
#include "table/summary/summary_file_bytes.h"
#include "table/summary/table_summary.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace calvane {

namespace {

// CALVANE_VERSION comes from the project version in the top CMakeLists.txt.
constexpr const char* version = "calvane-cli " CALVANE_VERSION;

int usageFailure(std::ostream& err, const UsageError& error) {
    err << "calvane-cli : " << error.message << "\n\n" << usage;
    return 2;
}

int failure(std::ostream& err, const std::string& message) {
    err << "Erreur : " << message << '\n';
    return 1;
}

// Output that did not reach its reader in full is a failed run, unless the reader stopped early
// (head, a closed pipe): it has taken what it wanted.
int flushOutput(std::ostream& out, std::ostream& err) {
#ifndef _WIN32
    // The standard output of calvane-cli keeps the reason of its failed write, and the file.
    if (const auto* descriptor = dynamic_cast<const DescriptorOutput*>(out.rdbuf())) {
        if (out.flush())
            return 0;
        errno = descriptor->error();
        if (readerStoppedEarly(out))
            return 0;
        return failure(err, descriptor->failureMessage(descriptor->error()));
    }
#endif
    if (out.flush() || readerStoppedEarly(out))
        return 0;
    return failure(err, writeFailureMessage(out));
}

// Writes the bytes on standard output, block by block as they are made; the exit status.
int writeToStandardOutput(const SummaryFileBytes& bytes, std::ostream& out, std::ostream& err) {
    bytes.writeEach([&out](std::string_view block) {
        return static_cast<bool>(
            out.write(block.data(), static_cast<std::streamsize>(block.size())));
    });
    return flushOutput(out, err);
}

// The box plots of the summary as an SVG file, saved as the summary is (whole or not at all),
// or on standard output for "-"; the exit status.
int writePlot(const TableSummary& summary, const SuspiciousValues& values, const std::string& path,
              const SaveRules& rules, std::ostream& out, std::ostream& err) {
    const chart::BoxPlotLayout layout(summary, values);
    const SummaryFileBytes bytes([&layout](const SummaryBlockSink& write) {
        return chart::paintSvg(
            layout.frame(), layout.pageCount(),
            [&layout](std::size_t index) { return layout.page(index); }, write);
    });
    if (path == "-")
        return writeToStandardOutput(bytes, out, err);
    SaveToFile(bytes, path, rules);
    return 0;
}

} // namespace

int runCli(std::span<const std::string> args, const TableOptions& defaults, std::ostream& out,
           std::ostream& err, bool errIsTerminal) {
    Arguments arguments;
    try {
        arguments = parseArguments(args, defaults);
    } catch (const UsageError& error) {
        return usageFailure(err, error);
    }
    if (arguments.help) {
        out << usage;
        return flushOutput(out, err);
    }
    if (arguments.version) {
        out << version << '\n';
        return flushOutput(out, err);
    }
    // The user's locale may use a decimal separator that the code page lacks (U+066B under 1252):
    // the full stop takes its place, and a warning tells the user so.
    std::optional<AuditWarning> localeWarning;
    if (!arguments.decimalSeparator) {
        DecimalSeparatorChoice choice =
            localeDecimalSeparator(arguments.options.decimalSeparator, arguments.options.codePage);
        arguments.options.decimalSeparator = choice.separator;
        localeWarning = std::move(choice.fallback);
    }
    if (const std::optional<UsageError> clash = separatorClash(arguments))
        return usageFailure(err, *clash);
    // Said before the run, so that it shows also when the run fails; a report holds it instead.
    if (localeWarning && arguments.report == Report::None && !arguments.quiet)
        err << commandLineWarning(*localeWarning) << '\n';
    try {
        std::optional<TableSummary> summary;
        RunAudit audit;
        SaveRules rules;
        rules.input = identityOfInput(*arguments.input);
        const bool toStandardOutput = !arguments.output || *arguments.output == "-";
        // The standard output may be the table itself (« 1<>table.csv », « >> table.csv »):
        // refused before anything is read, as the path of the table would be.
        if ((toStandardOutput || arguments.plot == "-") && descriptorIsInput(STDOUT_FILENO, rules))
            return failure(err, sameFileAsInputMessage("/dev/stdout"));
        // A file that another program holds locked is waited for; the user learns why, once.
        // A report on standard error must stay whole, for a script to read it.
        if (!arguments.quiet && arguments.report != Report::Json)
            rules.waitingForLock = [&err](const std::string& shownPath) {
                err << waitingForLockMessage(shownPath) << '\n' << std::flush;
            };
        // The box plots and the suspicious values are drawn from every species' numbers.
        if (arguments.plot || arguments.outliers)
            arguments.options.keepBoxNumbers = true;
        {
            std::optional<ProgressDisplay> progress;
            if (errIsTerminal && !arguments.quiet) {
                progress.emplace(err);
                arguments.options.progress = [&progress](std::uint64_t bytesDone) {
                    progress->update(bytesDone);
                };
            }
            summary.emplace(summariseCsvFile(*arguments.input, arguments.options, &audit));
        }
        // The summary's lines are made as they are written, so many species take little memory.
        if (!toStandardOutput) {
            saveSummary(*summary, arguments.options.codePage, *arguments.output, rules);
            // A workbook holds every character: the code page loses none of them there.
            if (summaryFormatOf(*arguments.output) != SummaryFormat::Csv)
                audit.lostCharacters = {};
        } else if (const int status = writeToStandardOutput(
                       SummaryFileBytes(*summary, arguments.options.codePage), out, err);
                   status != 0) {
            return status;
        }
        std::optional<OutlierReport> outliers;
        if (arguments.plot || arguments.outliers) {
            SuspiciousValues values(summary->statistics());
            if (arguments.outliers) {
                TableOptions reading = arguments.options;
                reading.progress = nullptr;
                findSuspiciousValueLines(*arguments.input, reading, values);
                outliers = outlierReport(*summary, values);
            }
            if (arguments.plot) {
                const int status = writePlot(*summary, values, *arguments.plot, rules, out, err);
                if (status != 0)
                    return status;
            }
        }
        std::vector<AuditWarning> warnings = auditWarnings(audit);
        if (arguments.report == Report::None) {
            if (!arguments.quiet)
                for (const AuditWarning& warning : warnings)
                    err << commandLineWarning(warning) << '\n';
            if (!arguments.quiet && outliers && outliers->count() > 0)
                err << outliersWarning(*outliers) << '\n';
        } else {
            // The report holds every warning, the locale's first; standard error then holds the
            // report alone, so a script can read it whole.
            if (localeWarning)
                warnings.insert(warnings.begin(), *localeWarning);
            const OutlierReport* reported = outliers ? &*outliers : nullptr;
            if (arguments.report == Report::Table)
                err << reportTable(audit, warnings, reported);
            else
                err << reportJson(audit, warnings, reported) << '\n';
        }
    } catch (const ColumnNameError& error) {
        return usageFailure(err, columnNameUsageError(arguments, error));
    } catch (const TableError& error) {
        return failure(err, error.fullText());
    } catch (const std::bad_alloc&) {
        return failure(err, outOfMemoryMessage());
    } catch (const std::system_error& error) {
        // What the engine does not turn into a message of its own (a thread, say) still ends in
        // one line with the system's reason. The generic category holds the C runtime's
        // numbers, the system category the system's.
        const std::error_category& category = error.code().category();
        const int number = error.code().value();
        return failure(err, shownText(category == std::generic_category() ? runtimeErrorText(number)
                                      : category == std::system_category() ? systemErrorText(number)
                                                                           : error.what()));
    }
    return 0;
}

int closeStandardOutput(int status, std::ostream& err) {
    // A file system may report a failed write only when the file is closed (NFS, a quota). A
    // standard output that was closed from the start and never written is no failure.
    if (status == 0 && ::close(STDOUT_FILENO) != 0 && errno != EBADF)
#ifndef _WIN32
        return failure(err, standardOutputWriteErrorMessage(errno));
#else
        return failure(err, writeErrorMessage());
#endif
    return status;
}

} // namespace calvane
