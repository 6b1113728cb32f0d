#include "table/summary/summary_table.h"

#include "table/parse/line_codec.h"
#include "table/summary/number_text.h"

#include <optional>
#include <string>

namespace calvane {

namespace {

const char* rowSuffix(Statistic statistic) {
    switch (statistic) {
    case Statistic::Minimum:
        return " (Minimum)";
    case Statistic::Maximum:
        return " (Maximum)";
    case Statistic::Mean:
        return " (Moyenne)";
    case Statistic::Count:
        return " (Effectif)";
    case Statistic::StandardDeviation:
        return " (Écart-type)";
    case Statistic::Median:
        return " (Médiane)";
    case Statistic::FirstQuartile:
        return " (1er quartile)";
    case Statistic::ThirdQuartile:
        return " (3e quartile)";
    }
    return "";
}

// Appends the text of one statistic of one species in one measure; nothing when it has no
// value.
void appendStatisticText(std::string& out, Statistic statistic, const SpeciesStatistics::Row& row,
                         std::size_t measure, std::string_view decimalSeparator) {
    const std::uint64_t count = row.count(measure);
    if (statistic == Statistic::Count) {
        out += std::to_string(count);
        return;
    }
    if (count == 0)
        return;
    std::optional<long double> value;
    switch (statistic) {
    case Statistic::Minimum:
        value = row.accumulator(measure).minimum;
        break;
    case Statistic::Maximum:
        value = row.accumulator(measure).maximum;
        break;
    case Statistic::Mean:
        value = row.mean(measure);
        break;
    case Statistic::StandardDeviation:
        value = row.standardDeviation(measure);
        break;
    case Statistic::FirstQuartile:
        value = row.quartile(measure, 1);
        break;
    case Statistic::Median:
        value = row.quartile(measure, 2);
        break;
    case Statistic::ThirdQuartile:
        value = row.quartile(measure, 3);
        break;
    case Statistic::Count:
        break;
    }
    if (value)
        appendNumberText(out, *value, decimalSeparator);
}

} // namespace

std::string summaryHeader(const FieldList& measureNames) {
    FieldList header{"Espece"};
    header.insert(header.end(), measureNames.begin(), measureNames.end());
    return EncodeCSVLine(header);
}

bool writeSpeciesRows(std::span<const Statistic> rows, SpeciesStatistics& statistics,
                      std::string_view decimalSeparator, std::size_t first, std::size_t end,
                      const SummaryLineSink& sink) {
    // A number text holds digits, a sign, "E" and the decimal separator: it needs quoting only
    // when the separator does, so most summaries write numbers straight into the row.
    const bool numbersNeedQuotes = fieldNeedsQuotes(decimalSeparator);
    // Rows are joined field by field in one buffer as they are made and handed on from there: a
    // large summary holds millions of numbers.
    std::string row;
    std::string quotedName;
    std::string number;
    for (std::size_t species = first; species < end; ++species) {
        // A row's name ends with its statistic after a space, so it is always quoted: the
        // species' part of it is quoted once for all its rows.
        quotedName.clear();
        appendQuotedText(quotedName, statistics.speciesName(species));
        const SpeciesStatistics::Row statisticsRow = statistics.row(species);
        for (const Statistic statistic : rows) {
            row.clear();
            row += '"';
            row += quotedName;
            row += rowSuffix(statistic);
            row += '"';
            for (std::size_t measure = 0; measure < statistics.measureCount(); ++measure) {
                if (numbersNeedQuotes) {
                    number.clear();
                    appendStatisticText(number, statistic, statisticsRow, measure,
                                        decimalSeparator);
                    appendEncodedField(row, number, false);
                } else {
                    row += ';';
                    appendStatisticText(row, statistic, statisticsRow, measure, decimalSeparator);
                }
            }
            if (!sink(row))
                return false;
        }
    }
    return true;
}

FieldList summaryTable(const FieldList& measureNames, std::span<const Statistic> rows,
                       SpeciesStatistics& statistics, std::string_view decimalSeparator) {
    FieldList lines;
    lines.reserve(1 + rows.size() * statistics.speciesCount());
    lines.push_back(summaryHeader(measureNames));
    writeSpeciesRows(rows, statistics, decimalSeparator, 0, statistics.speciesCount(),
                     [&lines](std::string_view line) {
                         lines.emplace_back(line);
                         return true;
                     });
    return lines;
}

} // namespace calvane
