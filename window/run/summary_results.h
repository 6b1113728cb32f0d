#pragma once

#include "table/run_audit.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"
#include "window/run/run_flow.h"
#include "window/run/summary_choices.h"

#include <memory>
#include <string>
#include <utility>

namespace calvane {

class RunFront;

// One reading of a table as the results window shows it: the file, the choices it was read with,
// what the run read and skipped, and its summary.
struct SummaryResults {
    SummaryResults(std::string inputFile, SummaryChoices chosen, RunAudit read,
                   TableSummary summarised)
        : inputFileName(std::move(inputFile)), choices(std::move(chosen)), audit(std::move(read)),
          summary(std::move(summarised)) {}

    std::string inputFileName; // UTF-8 path, as the engine opens it
    SummaryChoices choices;
    RunAudit audit;
    TableSummary summary;
};

// Reads the table with the choices through the front's reading (its progress and its cancel in
// the windows). Nothing when the user stopped the reading, or when it failed: the failure is then
// shown in the error box, in the words of the button's run. The first reading and each
// recomputing in the results window go this way.
std::unique_ptr<SummaryResults> readResults(RunFront& front, const std::string& inputFileName,
                                            const SummaryChoices& choices);

// Saves the summary as the button's run saves it, in the bytes it writes for the same choices:
// the save dialog, then the success message; a cancelled dialog writes nothing and shows
// nothing; a failure is shown in the error box, and nothing is left of it.
void saveResults(RunFront& front, SummaryResults& results);

// The results window's title: « Résumé - NOM », NOM the file's name without its folder.
std::string resultsTitle(const std::string& inputFileName);

} // namespace calvane
