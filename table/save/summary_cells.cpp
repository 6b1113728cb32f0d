/*
 * Turns a summary into rows of spreadsheet cells and hands them one at a time to the sink: a
 * header row, then one row for each species and statistic that writeValues reports. One vector of
 * cells serves every row, and its text views point into strings held here, so a sink must copy any
 * text it keeps after its call returns.
 */
#include "table/save/summary_cells.h"

#include "table/core/field_list.h"
#include "table/statistics/statistic.h"
#include "table/summary/number_text.h"
#include "table/summary/statistic_value.h"
#include "table/summary/summary_table.h"

#include <cmath>
#include <cstddef>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace calvane {

namespace {

// What a number's text shows: the digits between its full stop and its end or exponent.
ShownNumber shownNumberOf(std::string_view text) {
    // Without an exponent, find gives npos and digits is the whole text. "1.5E-5" leaves "1.5",
    // hence 1 decimal in scientific form; "120" has no full stop, hence 0 decimals.
    const std::size_t exponent = text.find('E');
    const std::string_view digits = text.substr(0, exponent);
    const std::size_t point = digits.find('.');
    return {point == std::string_view::npos ? 0 : static_cast<int>(digits.size() - point - 1),
            exponent != std::string_view::npos};
}

// The cell of one value. text holds the text of a value no number cell holds.
template <typename Number> SummaryCell numberCell(const Number& value, std::string& text) {
    char room[numberTextRoom];
    const std::string_view shown(
        room, static_cast<std::size_t>(writeNumberText(room, value, ".") - room));
    const auto number = static_cast<double>(value);
    // The text is copied into the caller's string because shown views room, which ends with this
    // function.
    if (!std::isfinite(number)) {
        text = shown;
        return {SummaryCell::Kind::Text, text, 0, {}};
    }
    return {SummaryCell::Kind::Number, {}, number, shownNumberOf(shown)};
}

} // namespace

bool writeSummaryCells(TableSummary& summary, const SummaryRowSink& sink) {
    const FieldList header = summaryHeaderFields(summary.measureNames(), summary.groups());
    const std::size_t nameCells = summary.nameFieldCount();
    std::vector<SummaryCell> cells(header.size());
    // Each cell's own room for the text of a value no number cell holds.
    std::vector<std::string> texts(cells.size());
    for (std::size_t cell = 0; cell < header.size(); ++cell)
        cells[cell] = {SummaryCell::Kind::Text, header[cell], 0, {}};
    if (!sink(0, cells))
        return false;
    std::uint64_t row = 0;
    FieldList names;
    return summary.writeValues(
        0, summary.speciesCount(),
        [&](std::string_view species, Statistic statistic, std::span<const StatisticValue> values) {
            // New names replace the strings that the name cells viewed for the previous row, so
            // each of those cells is set again below.
            names = rowNameFields(species, statistic, summary.groups());
            for (std::size_t cell = 0; cell < nameCells; ++cell)
                cells[cell] = {SummaryCell::Kind::Text, names[cell], 0, {}};
            for (std::size_t measure = 0; measure < values.size(); ++measure) {
                const std::size_t cell = nameCells + measure;
                cells[cell] = std::visit(
                    [&text = texts[cell]](const auto& value) -> SummaryCell {
                        using Value = std::decay_t<decltype(value)>;
                        // An absent value still overwrites its cell; otherwise the previous row's
                        // number would show through.
                        if constexpr (std::is_same_v<Value, std::monostate>)
                            return {};
                        else if constexpr (std::is_same_v<Value, std::uint64_t>)
                            return {SummaryCell::Kind::Number, {}, static_cast<double>(value), {}};
                        else
                            return numberCell(value, text);
                    },
                    values[measure]);
            }
            // Row 0 was the header, so the first statistic goes out as row 1.
            return sink(++row, cells);
        });
}

} // namespace calvane
