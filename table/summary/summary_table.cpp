#include "table/summary/summary_table.h"

#include "table/parse/line_codec.h"
#include "table/summary/number_text.h"

namespace calvane {

FieldList summaryTable(const FieldList& measureNames, const SpeciesStatistics& statistics,
                       std::string_view decimalSeparator) {
    FieldList lines;
    lines.reserve(1 + 3 * statistics.speciesCount());
    FieldList header{"Espece"};
    header.insert(header.end(), measureNames.begin(), measureNames.end());
    lines.push_back(EncodeCSVLine(header));

    enum class Statistic { Minimum, Maximum, Mean };
    constexpr std::pair<Statistic, const char*> rowKinds[] = {
        {Statistic::Minimum, " (Minimum)"},
        {Statistic::Maximum, " (Maximum)"},
        {Statistic::Mean, " (Moyenne)"},
    };
    // A number text holds digits, a sign, "E" and the decimal separator: it needs quoting only
    // when the separator does, so most summaries write numbers straight into the row.
    const bool numbersNeedQuotes = fieldNeedsQuotes(decimalSeparator);
    // Rows are joined field by field in one buffer as they are made, then kept at their exact
    // size: a large summary holds millions of numbers.
    std::string row;
    std::string number;
    for (std::size_t species = 0; species < statistics.speciesCount(); ++species) {
        for (const auto& [statistic, suffix] : rowKinds) {
            row.clear();
            appendEncodedField(row, statistics.speciesName(species) + suffix, true);
            for (std::size_t measure = 0; measure < statistics.measureCount(); ++measure) {
                const Accumulator& accumulator = statistics.at(species, measure);
                if (accumulator.count == 0) {
                    row += ';';
                    continue;
                }
                const long double value = statistic == Statistic::Minimum ? accumulator.minimum
                                          : statistic == Statistic::Maximum
                                              ? accumulator.maximum
                                              : statistics.mean(species, measure);
                if (numbersNeedQuotes) {
                    number.clear();
                    appendNumberText(number, value, decimalSeparator);
                    appendEncodedField(row, number, false);
                } else {
                    row += ';';
                    appendNumberText(row, value, decimalSeparator);
                }
            }
            lines.push_back(row);
        }
    }
    return lines;
}

} // namespace calvane
