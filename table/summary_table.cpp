/*
 * Builds the complete summary as CSV lines in memory: a header, then a minimum, a maximum and a
 * mean row for every species. The numbers are looked up by species and measure index, turned into
 * text with the given decimal separator and appended to the row as encoded fields.
 */
#include "summary_table.h"

#include "line_codec.h"
#include "number_text.h"

namespace calvane {

FieldList summaryTable(const FieldList& measureNames, const SpeciesStatistics& statistics,
                       std::string_view decimalSeparator) {
    FieldList lines;
    // One header and three rows per species, so 2 species reserve 7 lines. The 3 must follow the
    // number of entries in rowKinds.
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
    // Rows are joined field by field as they are made: a large summary holds millions of numbers.
    std::string number;
    for (std::size_t species = 0; species < statistics.speciesCount(); ++species) {
        for (const auto& [statistic, suffix] : rowKinds) {
            std::string& line = lines.emplace_back();
            appendEncodedField(line, statistics.speciesName(species) + suffix, true);
            for (std::size_t measure = 0; measure < statistics.measureCount(); ++measure) {
                const Accumulator& accumulator = statistics.at(species, measure);
                // The buffer serves every field, so it is emptied even when no number follows:
                // otherwise a measure with a count of zero would repeat the previous number
                // instead of giving an empty field.
                number.clear();
                if (accumulator.count > 0) {
                    const long double value = statistic == Statistic::Minimum ? accumulator.minimum
                                              : statistic == Statistic::Maximum
                                                  ? accumulator.maximum
                                                  : statistics.mean(species, measure);
                    appendNumberText(number, value, decimalSeparator);
                }
                appendEncodedField(line, number, false);
            }
        }
    }
    return lines;
}

} // namespace calvane
