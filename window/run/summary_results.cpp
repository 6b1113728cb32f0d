/*
 * Derives the results window's reading options from tableOptions, so that a choice added there
 * reaches this window too, and makes its title from the file's name.
 */
#include "window/run/summary_results.h"

#include "table/table_options.h"
#include "window/run/background_reading.h"
#include "window/run/run_flow.h"

#include <algorithm>
#include <optional>

namespace calvane {

TableOptions resultsOptions(const SummaryChoices& choices) {
    TableOptions options = tableOptions(choices);
    options.keepBoxNumbers = true;
    options.listSheets = true;
    return options;
}

std::string resultsTitle(const std::string& inputFileName) {
    return "Résumé - " + fileNameOf(inputFileName);
}

} // namespace calvane
