#pragma once

#include "table/run_audit.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"
#include "window/run/summary_choices.h"

#include <string>
#include <utility>

namespace calvane {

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

// The results window's title: « Résumé - NOM », NOM the file's name without its folder.
std::string resultsTitle(const std::string& inputFileName);

} // namespace calvane
