#include "summary_table.h"

#include "line_codec.h"
#include "number_text.h"

namespace calvane {

FieldList summaryTable(const FieldList& measureNames, const SpeciesStatistics& statistics,
                       std::string_view decimalSeparator) {
    FieldList lines;
    lines.reserve(1 + 3 * statistics.speciesCount());
    FieldList row;
    row.push_back("Espece");
    row.insert(row.end(), measureNames.begin(), measureNames.end());
    lines.push_back(EncodeCSVLine(row));

    enum class Statistic { Minimum, Maximum, Mean };
    constexpr std::pair<Statistic, const char*> rowKinds[] = {
        {Statistic::Minimum, " (Minimum)"},
        {Statistic::Maximum, " (Maximum)"},
        {Statistic::Mean, " (Moyenne)"},
    };
    for (std::size_t species = 0; species < statistics.speciesCount(); ++species) {
        for (const auto& [statistic, suffix] : rowKinds) {
            row.assign(1, statistics.speciesName(species) + suffix);
            for (std::size_t measure = 0; measure < statistics.measureCount(); ++measure) {
                const Accumulator& accumulator = statistics.at(species, measure);
                std::string& field = row.emplace_back();
                if (accumulator.count == 0)
                    continue;
                const long double value = statistic == Statistic::Minimum ? accumulator.minimum
                                          : statistic == Statistic::Maximum
                                              ? accumulator.maximum
                                              : statistics.mean(species, measure);
                appendNumberText(field, value, decimalSeparator);
            }
            lines.push_back(EncodeCSVLine(row));
        }
    }
    return lines;
}

} // namespace calvane
