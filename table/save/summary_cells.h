#pragma once

#include "table/summary/table_summary.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace calvane {

// How a number cell shows its value, so that it reads as the summary file's text of it: that
// many digits after the decimal separator, in scientific form ("1,5E-5") or not.
struct ShownNumber {
    int decimals = 0;
    bool scientific = false;
    bool operator==(const ShownNumber&) const = default;
};

// The most digits the text of a statistic has after its decimal separator: 15 significant
// digits from 0.0001 on, fewer in scientific form.
inline constexpr int mostDecimals = 18;
inline constexpr int mostScientificDecimals = 14;

// One cell of the summary's sheet: empty, text, or a number shown as the summary file shows it.
struct SummaryCell {
    enum class Kind : std::uint8_t { Empty, Text, Number };
    Kind kind = Kind::Empty;
    std::string_view text; // a text cell's UTF-8
    double number = 0;
    ShownNumber shown;
};

// Takes the cells of one row of the sheet, the header's first (row 0); false stops the rows.
using SummaryRowSink = std::function<bool(std::uint64_t row, std::span<const SummaryCell> cells)>;

// Hands the summary's rows as a sheet's cells, the same rows in the same order as its file: the
// header's names and each row's name as text, every statistic as the double itself. A value
// that no sheet's number holds (INF, NAN) is its text, as the file writes it.
bool writeSummaryCells(TableSummary& summary, const SummaryRowSink& sink);

} // namespace calvane
