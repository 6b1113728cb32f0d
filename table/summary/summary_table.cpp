#include "table/summary/summary_table.h"

#include "table/parse/line_codec.h"
#include "table/species/group_name.h"
#include "table/statistics/mean_and_spread.h"
#include "table/summary/number_text.h"
#include "table/summary/row_label.h"
#include "table/text/byte_buffer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace calvane {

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
    switch (statistic.kind()) {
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
        end = write(row.quantile(measure, {1, 4}));
        break;
    case Statistic::Median:
        end = write(row.quantile(measure, {1, 2}));
        break;
    case Statistic::ThirdQuartile:
        end = write(row.quantile(measure, {3, 4}));
        break;
    case Statistic::Percentile:
        end = write(row.quantile(measure, {statistic.percent(), 100}));
        break;
    case Statistic::InterquartileRange:
        end = write(row.interquartileRange(measure));
        break;
    case Statistic::StandardError:
        end = write(row.standardError(measure));
        break;
    case Statistic::PopulationStandardDeviation:
        end = write(row.populationStandardDeviation(measure));
        break;
    case Statistic::Sum:
        end = write(row.exactSum(measure));
        break;
    case Statistic::Range: {
        // One subtraction of doubles rounds the exact difference once.
        const Accumulator& accumulator = row.accumulator(measure);
        end = write(accumulator.maximum - accumulator.minimum);
        break;
    }
    case Statistic::CoefficientOfVariation:
        end = write(coefficientOfVariation(row.exactSpread(measure), count));
        break;
    case Statistic::ConfidenceLow:
    case Statistic::ConfidenceHigh: {
        const auto interval = confidenceInterval95(row.exactSpread(measure), count);
        if (interval)
            end = write(statistic == Statistic::ConfidenceLow ? interval->first : interval->second);
        break;
    }
    }
    out.shrink(size + static_cast<std::size_t>(end - room));
}

// What a row writes before its numbers: in the label layout, the row's label between quotation
// marks, since it ends with its statistic after a space; in the columns layout, the group's
// values and the statistic's name, each a field of its own.
class RowStart {
  public:
    // rows: the statistics of every group's rows, in order.
    RowStart(SummaryLayout layout, char fieldSeparator, std::span<const Statistic> rows)
        : m_layout(layout), m_fieldSeparator(fieldSeparator) {
        // Made once for all the rows: after the label's name and a space, or as a field.
        for (const Statistic statistic : rows) {
            std::string& text = m_statisticTexts.emplace_back();
            if (layout == SummaryLayout::Label)
                text.append(1, ' ').append(rowLabel(statistic));
            else
                appendEncodedField(text, statisticName(statistic), false, fieldSeparator);
        }
    }

    // The species' or group's part, made once for all its rows.
    void setName(std::string_view name) {
        m_name.clear();
        if (m_layout == SummaryLayout::Label) {
            const bool severalValues = name.find(groupValueSeparator) != std::string_view::npos;
            appendQuotedText(m_name, severalValues ? groupLabel(name) : name);
            return;
        }
        const std::vector<std::string_view> values = groupValues(name);
        for (std::size_t i = 0; i < values.size(); ++i)
            appendEncodedField(m_name, values[i], i == 0, m_fieldSeparator);
    }
    // The start of the row of the statistic at index row of the rows.
    void append(ByteBuffer& out, std::size_t row) const {
        if (m_layout == SummaryLayout::Label) {
            out.append("\"");
            out.append(m_name);
            out.append(m_statisticTexts[row]);
            out.append("\"");
            return;
        }
        out.append(m_name);
        out.append(m_statisticTexts[row]);
    }

  private:
    SummaryLayout m_layout;
    char m_fieldSeparator;
    std::string m_name;
    std::vector<std::string> m_statisticTexts;
};

} // namespace

std::string summaryHeader(const FieldList& measureNames, char fieldSeparator,
                          const SummaryGroups& groups) {
    FieldList header;
    if (groups.layout == SummaryLayout::Columns) {
        header = groups.columnNames;
        header.emplace_back("Statistique");
    } else if (groups.columnNames.size() > 1) {
        std::string joined = groups.columnNames.front();
        for (std::size_t i = 1; i < groups.columnNames.size(); ++i)
            joined.append(" / ").append(groups.columnNames[i]);
        header.push_back(std::move(joined));
    } else {
        header.emplace_back("Espece");
    }
    header.insert(header.end(), measureNames.begin(), measureNames.end());
    return EncodeCSVLine(header, fieldSeparator);
}

bool writeSpeciesRows(std::span<const Statistic> rows, SpeciesStatistics& statistics,
                      std::string_view decimalSeparator, char fieldSeparator,
                      const SummaryGroups& groups, std::size_t first, std::size_t end,
                      const SummaryLineSink& sink) {
    // A number text holds digits, a sign, "E" and the decimal separator: it needs quoting only
    // when the separator does, so most summaries write numbers straight into the row.
    const bool numbersNeedQuotes = fieldNeedsQuotes(decimalSeparator, fieldSeparator);
    // Rows are joined field by field in one buffer as they are made and handed on from there: a
    // large summary holds millions of numbers.
    ByteBuffer row;
    RowStart rowStart(groups.layout, fieldSeparator, rows);
    ByteBuffer number;
    std::string quotedNumber;
    for (std::size_t species = first; species < end; ++species) {
        rowStart.setName(statistics.speciesName(species));
        const SpeciesStatistics::Row statisticsRow = statistics.row(species);
        for (std::size_t kind = 0; kind < rows.size(); ++kind) {
            const Statistic statistic = rows[kind];
            row.clear();
            rowStart.append(row, kind);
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
                       char fieldSeparator, const SummaryGroups& groups) {
    FieldList lines;
    lines.reserve(1 + rows.size() * statistics.speciesCount());
    lines.push_back(summaryHeader(measureNames, fieldSeparator, groups));
    writeSpeciesRows(rows, statistics, decimalSeparator, fieldSeparator, groups, 0,
                     statistics.speciesCount(), [&lines](std::string_view line) {
                         lines.emplace_back(line);
                         return true;
                     });
    return lines;
}

} // namespace calvane
