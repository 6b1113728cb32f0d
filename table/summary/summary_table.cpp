#include "table/summary/summary_table.h"

#include "table/parse/line_codec.h"
#include "table/summary/number_text.h"
#include "table/text/byte_buffer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace calvane {

const char* statisticName(Statistic statistic) {
    switch (statistic) {
    case Statistic::Minimum:
        return "Minimum";
    case Statistic::Maximum:
        return "Maximum";
    case Statistic::Mean:
        return "Moyenne";
    case Statistic::Count:
        return "Effectif";
    case Statistic::StandardDeviation:
        return "Écart-type";
    case Statistic::Median:
        return "Médiane";
    case Statistic::FirstQuartile:
        return "1er quartile";
    case Statistic::ThirdQuartile:
        return "3e quartile";
    }
    return "";
}

namespace {

// Appends the text of one statistic of one species in one measure; nothing when it has no
// value.
void appendStatisticText(ByteBuffer& out, Statistic statistic, const SpeciesStatistics::Row& row,
                         std::size_t measure, std::string_view decimalSeparator) {
    const std::uint64_t count = row.count(measure);
    if (statistic != Statistic::Count && count == 0)
        return;
    const std::size_t size = out.size();
    char* const room = out.grow(numberTextRoom);
    const auto write = [room, decimalSeparator](std::optional<double> value) {
        return value ? writeNumberText(room, *value, decimalSeparator) : room;
    };
    char* end = room;
    switch (statistic) {
    case Statistic::Count:
        end = std::to_chars(room, room + numberTextRoom, count).ptr;
        break;
    case Statistic::Minimum:
        end = write(row.accumulator(measure).minimum);
        break;
    case Statistic::Maximum:
        end = write(row.accumulator(measure).maximum);
        break;
    case Statistic::Mean:
        end = writeNumberText(room, row.mean(measure), decimalSeparator);
        break;
    case Statistic::StandardDeviation:
        end = write(row.standardDeviation(measure));
        break;
    case Statistic::FirstQuartile:
        end = write(row.quartile(measure, 1));
        break;
    case Statistic::Median:
        end = write(row.quartile(measure, 2));
        break;
    case Statistic::ThirdQuartile:
        end = write(row.quartile(measure, 3));
        break;
    }
    out.shrink(size + static_cast<std::size_t>(end - room));
}

} // namespace

std::string summaryHeader(const FieldList& measureNames, char fieldSeparator) {
    FieldList header{"Espece"};
    header.insert(header.end(), measureNames.begin(), measureNames.end());
    return EncodeCSVLine(header, fieldSeparator);
}

bool writeSpeciesRows(std::span<const Statistic> rows, SpeciesStatistics& statistics,
                      std::string_view decimalSeparator, char fieldSeparator, std::size_t first,
                      std::size_t end, const SummaryLineSink& sink) {
    // A number text holds digits, a sign, "E" and the decimal separator: it needs quoting only
    // when the separator does, so most summaries write numbers straight into the row.
    const bool numbersNeedQuotes = fieldNeedsQuotes(decimalSeparator, fieldSeparator);
    // Rows are joined field by field in one buffer as they are made and handed on from there: a
    // large summary holds millions of numbers.
    ByteBuffer row;
    std::string quotedName;
    ByteBuffer number;
    std::string quotedNumber;
    for (std::size_t species = first; species < end; ++species) {
        // A row's name ends with its statistic after a space, so it is always quoted: the
        // species' part of it is quoted once for all its rows.
        quotedName.clear();
        appendQuotedText(quotedName, statistics.speciesName(species));
        const SpeciesStatistics::Row statisticsRow = statistics.row(species);
        for (const Statistic statistic : rows) {
            row.clear();
            row.append("\"");
            row.append(quotedName);
            row.append(" (");
            row.append(statisticName(statistic));
            row.append(")\"");
            for (std::size_t measure = 0; measure < statistics.measureCount(); ++measure) {
                if (numbersNeedQuotes) {
                    number.clear();
                    appendStatisticText(number, statistic, statisticsRow, measure,
                                        decimalSeparator);
                    quotedNumber.clear();
                    appendEncodedField(quotedNumber, number.view(), false, fieldSeparator);
                    row.append(quotedNumber);
                } else {
                    row.append(std::string_view(&fieldSeparator, 1));
                    appendStatisticText(row, statistic, statisticsRow, measure, decimalSeparator);
                }
            }
            if (!sink(row.view()))
                return false;
        }
    }
    return true;
}

FieldList summaryTable(const FieldList& measureNames, std::span<const Statistic> rows,
                       SpeciesStatistics& statistics, std::string_view decimalSeparator,
                       char fieldSeparator) {
    FieldList lines;
    lines.reserve(1 + rows.size() * statistics.speciesCount());
    lines.push_back(summaryHeader(measureNames, fieldSeparator));
    writeSpeciesRows(rows, statistics, decimalSeparator, fieldSeparator, 0,
                     statistics.speciesCount(), [&lines](std::string_view line) {
                         lines.emplace_back(line);
                         return true;
                     });
    return lines;
}

} // namespace calvane
