#include "window/run/summary_choices.h"

#include "table/parse/column_names.h"
#include "window/run/format_settings.h"
#include "window/run/run_flow.h"

namespace calvane {

SummaryChoices formChoices(RunFront& front) {
    SummaryChoices choices;
    choices.speciesColumn = front.speciesColumn();
    choices.firstMeasureColumn = front.firstMeasureColumn();
    if (front.detailedStatistics())
        choices.statistics = allStatistics();
    return choices;
}

TableOptions tableOptions(const SummaryChoices& choices) {
    TableOptions options = FormatSettings;
    options.speciesColumn = choices.speciesColumn;
    options.firstMeasureColumn = choices.firstMeasureColumn;
    for (const std::int64_t column : choices.measureColumns)
        options.measureColumns.push_back(ColumnChoice{column, column, {}});
    options.statistics = choices.statistics;
    return options;
}

} // namespace calvane
