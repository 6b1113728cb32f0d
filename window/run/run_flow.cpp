/*
 * Carries a run from the file dialog to the saved summary or the results window, speaking to the
 * user only through the front. Both buttons ask for the input first, then take the form's choices;
 * Button1Click reads, warns and saves in one go, while Button2Click hands over SummaryResults,
 * which recomputeResults and saveResults can take later. Failures are thrown up to showingFailure,
 * which shows them, whereas a user's cancel comes back as an empty optional or false and shows no
 * error.
 */
#include "window/run/run_flow.h"

#include "table/core/table_error.h"
#include "table/outliers/suspicious_values.h"
#include "table/process_csv_file.h"
#include "table/save/file_identity.h"
#include "table/save/summary_save.h"
#include "table/statistics/statistic.h"
#include "table/summary/summary_file_bytes.h"
#include "window/run/format_settings.h"
#include "window/run/summary_choices.h"
#include "window/run/warning_advice.h"

#include <algorithm>
#include <exception>
#include <new>
#include <utility>
#include <vector>

namespace calvane {

std::optional<TableSummary> RunFront::readTable(const std::string& inputFileName,
                                                const TableOptions& options, RunAudit& audit) {
    return summariseCsvFile(inputFileName, options, &audit);
}

// The qualified name reaches the free function that this member hides. Nothing here can cancel the
// save, so it returns true or throws.
bool RunFront::saveSummary(TableSummary& summary, const std::string& path, CodePage codePage,
                           const SaveRules& rules) {
    calvane::saveSummary(summary, codePage, path, rules);
    return true;
}

std::string errorMessage(const std::string& failure) {
    std::string message = "Erreur : \r" + failure;
    // A failure of two lines, "a" and "b", fills three lines of the box, "Erreur : ", "a" and "b",
    // each break a lone carriage return.
    std::replace(message.begin(), message.end(), '\n', '\r');
    return message;
}

SummaryChoices formChoices(RunFront& front) {
    SummaryChoices choices;
    choices.speciesColumn = front.speciesColumn();
    choices.firstMeasureColumn = front.firstMeasureColumn();
    // Unticked, statistics keeps the default of SummaryChoices.
    if (front.detailedStatistics())
        choices.statistics = allStatistics();
    return choices;
}

// False means a failure was shown; a step that returns early, as on a cancel, still gives true.
// bad_alloc is caught ahead of std::exception, its base, whose handler would show what() instead.
// An exception outside the types caught here passes through to the caller.
bool showingFailure(RunFront& front, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const TableError& error) {
        front.showMessage(errorMessage(error.fullText()));
    } catch (const std::bad_alloc&) {
        // The summary's lines are made as the save writes them, where memory may run short too.
        front.showMessage(errorMessage(outOfMemoryMessage()));
    } catch (const std::exception& error) {
        front.showMessage(errorMessage(error.what()));
    }
    return false;
}

SaveRules windowSaveRules(const std::string& inputFileName) {
    SaveRules rules;
    rules.input = identityOfInput(inputFileName);
    // The window must stay responsive: a pipe that nobody reads is refused, not waited for.
    rules.waitForPipeReader = false;
    // The user chose the file: a reader that stops before the end is a failed save.
    rules.readerMayStopEarly = false;
    return rules;
}

void Button1Click(RunFront& front) {
    const std::optional<std::string> input = front.askInputFile();
    if (!input)
        return;
    showingFailure(front, [&] {
        const TableOptions options = tableOptions(formChoices(front));
        RunAudit audit;
        const SaveRules rules = windowSaveRules(*input);
        // A cancelled reading ends the run as a cancelled open dialog does: without a trace.
        std::optional<TableSummary> summary = front.readTable(*input, options, audit);
        if (!summary)
            return;
        // What the run skipped but most likely should not have, one sentence a line after the
        // notice, while the user can still cancel the save and choose other columns.
        std::string notice = savingNotice;
        const std::vector<std::string> warnings = windowWarnings(audit);
        // One break here and one before each warning: the first warning follows a blank line, the
        // others follow directly.
        if (!warnings.empty())
            notice += '\r';
        for (const std::string& warning : warnings)
            notice += '\r' + warning;
        front.showMessage(notice);
        if (const std::optional<std::string> saveTo = front.askOutputFile();
            saveTo && !front.saveSummary(*summary, *saveTo, options.codePage, rules))
            return;
        front.showMessage(successMessage);
    });
}

void Button2Click(ResultsFront& front) {
    const std::optional<std::string> input = front.askInputFile();
    if (!input)
        return;
    SummaryChoices choices;
    // readResults shows its own failures, so only the choices need wrapping here; showResults runs
    // outside, and its exceptions reach the caller.
    if (!showingFailure(front, [&] { choices = formChoices(front); }))
        return;
    if (std::unique_ptr<SummaryResults> results = readResults(front, *input, choices))
        front.showResults(std::move(results));
}

std::unique_ptr<SummaryResults> readResults(RunFront& front, const std::string& inputFileName,
                                            const SummaryChoices& choices) {
    std::unique_ptr<SummaryResults> results;
    showingFailure(front, [&] {
        RunAudit audit;
        std::optional<TableSummary> summary =
            front.readTable(inputFileName, resultsOptions(choices), audit);
        if (!summary)
            return;
        results = std::make_unique<SummaryResults>(inputFileName, choices, std::move(audit),
                                                   std::move(*summary));
        results->values.emplace(results->summary.statistics());
    });
    return results;
}

std::unique_ptr<SummaryResults> recomputeResults(RunFront& front, const SummaryResults& shown,
                                                 const SummaryChoices& choices) {
    // shown is only read for its file name, so the caller still has the old results when nothing
    // comes back.
    return readResults(front, shown.inputFileName, choices);
}

void saveResults(RunFront& front, SummaryResults& results) {
    showingFailure(front, [&] {
        const std::optional<std::string> saveTo = front.askOutputFile();
        // The success message needs both a chosen path and a save that was not cancelled; without
        // either, the step ends in silence.
        if (saveTo &&
            front.saveSummary(results.summary, *saveTo, tableOptions(results.choices).codePage,
                              windowSaveRules(results.inputFileName)))
            front.showMessage(successMessage);
    });
}

} // namespace calvane
