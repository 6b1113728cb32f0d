#include "window/run/summary_results.h"

#include "table/table_options.h"
#include "window/run/background_reading.h"
#include "window/run/run_flow.h"

#include <algorithm>
#include <optional>

namespace calvane {

std::unique_ptr<SummaryResults> readResults(RunFront& front, const std::string& inputFileName,
                                            const SummaryChoices& choices) {
    std::unique_ptr<SummaryResults> results;
    showingFailure(front, [&] {
        RunAudit audit;
        std::optional<TableSummary> summary =
            front.readTable(inputFileName, tableOptions(choices), audit);
        if (summary)
            results = std::make_unique<SummaryResults>(inputFileName, choices, std::move(audit),
                                                       std::move(*summary));
    });
    return results;
}

void saveResults(RunFront& front, SummaryResults& results) {
    showingFailure(front, [&] {
        const std::optional<std::string> saveTo = front.askOutputFile();
        if (saveTo &&
            front.saveSummary(results.summary, *saveTo, tableOptions(results.choices).codePage,
                              windowSaveRules(results.inputFileName)))
            front.showMessage(successMessage);
    });
}

std::string resultsTitle(const std::string& inputFileName) {
    return "Résumé - " + fileNameOf(inputFileName);
}

} // namespace calvane
