#include "window/run/run_flow.h"

#include "table/process_csv_file.h"
#include "table/statistics/statistic.h"
#include "window/run/format_settings.h"
#include "window/run/warning_advice.h"

#include <exception>

namespace calvane {

bool RunFront::readTable(const std::string& inputFileName, FieldList& output,
                         const TableOptions& options, RunAudit& audit) {
    ProcessCSVFile(inputFileName, output, options, &audit);
    return true;
}

bool RunFront::saveSummary(const FieldList& lines, const std::string& path, CodePage codePage,
                           const SaveRules& rules) {
    SaveToFile(lines, path, codePage, rules);
    return true;
}

std::string errorMessage(const std::string& failure) {
    return "Erreur : \r" + failure;
}

void Button1Click(RunFront& front) {
    const std::optional<std::string> input = front.askInputFile();
    if (!input)
        return;
    try {
        FieldList output;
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
        if (!front.readTable(*input, output, options, audit))
            return;
        front.showMessage(savingNotice);
        if (const std::optional<std::string> saveTo = front.askOutputFile();
            saveTo && !front.saveSummary(output, *saveTo, options.codePage, rules))
            return;
        front.showMessage(successMessage);
        // What the run skipped but most likely should not have, one sentence a line.
        std::string warnings;
        for (const AuditWarning& warning : auditWarnings(audit)) {
            if (!warnings.empty())
                warnings += '\r';
            warnings += windowWarning(warning);
        }
        if (!warnings.empty())
            front.showMessage(warnings);
    } catch (const std::exception& error) {
        front.showMessage(errorMessage(error.what()));
    }
}

} // namespace calvane
