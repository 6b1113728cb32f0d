#include "window/run/run_flow.h"

#include "table/core/table_error.h"
#include "table/process_csv_file.h"
#include "table/save/file_identity.h"
#include "table/save/summary_save.h"
#include "table/statistics/statistic.h"
#include "window/run/format_settings.h"
#include "window/run/warning_advice.h"

#include <algorithm>
#include <exception>
#include <new>
#include <vector>

namespace calvane {

std::optional<TableSummary> RunFront::readTable(const std::string& inputFileName,
                                                const TableOptions& options, RunAudit& audit) {
    return summariseCsvFile(inputFileName, options, &audit);
}

bool RunFront::saveSummary(TableSummary& summary, const std::string& path, CodePage codePage,
                           const SaveRules& rules) {
    calvane::saveSummary(summary, codePage, path, rules);
    return true;
}

std::string errorMessage(const std::string& failure) {
    std::string message = "Erreur : \r" + failure;
    std::replace(message.begin(), message.end(), '\n', '\r');
    return message;
}

void Button1Click(RunFront& front) {
    const std::optional<std::string> input = front.askInputFile();
    if (!input)
        return;
    try {
        TableOptions options = FormatSettings;
        options.speciesColumn = front.speciesColumn();
        options.firstMeasureColumn = front.firstMeasureColumn();
        if (front.detailedStatistics())
            options.statistics = allStatistics();
        RunAudit audit;
        // The window must stay responsive: a pipe that nobody reads is refused, not waited for.
        SaveRules rules;
        rules.input = identityOfInput(*input);
        rules.waitForPipeReader = false;
        // The user chose the file: a reader that stops before the end is a failed save.
        rules.readerMayStopEarly = false;
        // A cancelled reading ends the run as a cancelled open dialog does: without a trace.
        std::optional<TableSummary> summary = front.readTable(*input, options, audit);
        if (!summary)
            return;
        // What the run skipped but most likely should not have, one sentence a line after the
        // notice, while the user can still cancel the save and choose other columns.
        std::string notice = savingNotice;
        const std::vector<AuditWarning> warnings = auditWarnings(audit);
        if (!warnings.empty())
            notice += '\r';
        for (const AuditWarning& warning : warnings)
            notice += '\r' + windowWarning(warning);
        front.showMessage(notice);
        if (const std::optional<std::string> saveTo = front.askOutputFile();
            saveTo && !front.saveSummary(*summary, *saveTo, options.codePage, rules))
            return;
        front.showMessage(successMessage);
    } catch (const TableError& error) {
        front.showMessage(errorMessage(error.fullText()));
    } catch (const std::bad_alloc&) {
        // The summary's lines are made as the save writes them, where memory may run short too.
        front.showMessage(errorMessage(outOfMemoryMessage()));
    } catch (const std::exception& error) {
        front.showMessage(errorMessage(error.what()));
    }
}

} // namespace calvane
