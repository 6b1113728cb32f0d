#include "table/summary/summary_table.h"

#include "table/parse/line_codec.h"
#include "table/summary/number_text.h"
#include "table/summary/statistic_value.h"
#include "table/text/byte_buffer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace calvane {

namespace {

// Appends the text of one statistic of one species in one measure; nothing when it has no
// value.
void appendStatisticText(ByteBuffer& out, Statistic statistic, const SpeciesStatistics::Row& row,
                         std::size_t measure, std::string_view decimalSeparator) {
    const StatisticValue value = statisticValue(statistic, row, measure);
    if (std::holds_alternative<std::monostate>(value))
        return;
    const std::size_t size = out.size();
    char* const room = out.grow(numberTextRoom);
    char* const end = std::visit(
        [room, decimalSeparator](const auto& number) -> char* {
            using Number = std::decay_t<decltype(number)>;
            if constexpr (std::is_same_v<Number, std::uint64_t>)
                return std::to_chars(room, room + numberTextRoom, number).ptr;
            else if constexpr (std::is_same_v<Number, std::monostate>)
                return room;
            else
                return writeNumberText(room, number, decimalSeparator);
        },
        value);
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
            row.append(statisticSuffix(statistic));
            row.append("\"");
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
