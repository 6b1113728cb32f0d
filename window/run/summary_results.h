#pragma once

#include "table/outliers/suspicious_values.h"
#include "table/run_audit.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"
#include "window/run/summary_choices.h"

#include <optional>
#include <string>
#include <utility>

namespace calvane {

// One reading of a table as the results window shows it: the file, the choices it was read with,
// what the run read and skipped (a workbook's sheets, for the window to list and pick from,
// among it), and its summary.
struct SummaryResults {
    SummaryResults(std::string inputFile, SummaryChoices chosen, RunAudit read,
                   TableSummary summarised)
        : inputFileName(std::move(inputFile)), choices(std::move(chosen)), audit(std::move(read)),
          summary(std::move(summarised)) {}

    std::string inputFileName; // UTF-8 path, as the engine opens it
    SummaryChoices choices;
    RunAudit audit;
    TableSummary summary;
    // The values beyond their species' fences, without their lines until a second reading has
    // found them (see BackgroundValueLines); the reading keeps the numbers for them and for the
    // box plots. Set by readResults.
    std::optional<SuspiciousValues> values;
    bool valueLinesFound = false;
};

// The options the results window reads with: the choices', the numbers kept for the box plots
// and the suspicious values, and a workbook's sheets listed, which leave the summary's bytes as
// they are.
TableOptions resultsOptions(const SummaryChoices& choices);

// The results window's title: « Résumé - NOM », NOM the file's name without its folder.
std::string resultsTitle(const std::string& inputFileName);

} // namespace calvane
