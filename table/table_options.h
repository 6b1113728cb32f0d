#pragma once

#include "table/core/run_cancelled.h"
#include "table/parse/column_names.h"
#include "table/parse/line_codec.h"
#include "table/statistics/quantile_position.h"
#include "table/statistics/statistic.h"
#include "table/summary/summary_layout.h"
#include "table/text/code_page.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace calvane {

// Everything a run depends on besides the input: the caller reads the user's settings
// (column numbers, locale) and passes them in, so the engine never looks at global state.
struct TableOptions {
    // 1-based column numbers; below 1 fails as a list index out of bounds would.
    std::int64_t speciesColumn = 5;
    std::int64_t firstMeasureColumn = 22;
    // When not empty, the column of the header that has this name instead, as species are
    // compared (see columnNumberNamed); set by the front end from what the user typed.
    std::string speciesColumnName;
    std::string firstMeasureColumnName;
    // When not empty, two or more columns, each by its number (first, last the same) or its name:
    // the lines are grouped by the combination of their values, in place of the species column's.
    std::vector<ColumnChoice> groupingColumns;
    // How the summary shows each row's species or group.
    SummaryLayout layout = SummaryLayout::Label;
    // When not empty, the measures are the columns of this list, in its order, and the first
    // measure column is not used.
    std::vector<ColumnChoice> measureColumns;
    // Read in cells and written in number texts.
    char32_t decimalSeparator = U',';
    // Between the fields of the table and of the summary, in place of the semicolon, with the
    // line codec's quoting rules: an ASCII character that is not a letter, a digit or a
    // quotation mark, and is not the decimal separator (the front end checks it).
    char fieldSeparator = semicolon;
    // The sheet of a workbook that is read, by its number (from 1) or its name; empty for the
    // first.
    std::string sheet;
    // The run's audit lists the names of all the workbook's sheets, for a window to pick from;
    // an .ods is then read to the end of its content. The summary's bytes do not change.
    bool listSheets = false;
    // Decodes input without a byte-order mark and encodes the summary file.
    CodePage codePage = CodePage::Windows1252;
    // Turkish and Azeri letter case: I pairs with dotless ı, İ with i.
    bool turkicCase = false;
    // The rows of each species, in this order.
    std::vector<Statistic> statistics = defaultStatistics();
    // How the median, quartiles, percentiles and interquartile range are read off the numbers.
    QuantileType quantileType = defaultQuantileType;
    // Keeps every species' numbers, minimum and maximum even where no row asks for them: the box
    // plots and the suspicious values are drawn from them. The summary's bytes do not change.
    bool keepBoxNumbers = false;
    // Worker threads that parse the file; 0 uses every core.
    unsigned threads = 0;
    // Bytes read and parsed at a time; 0 picks a size that suits the machine.
    std::size_t chunkBytes = 0;
    // Told, from the calling thread, how many bytes of text have been read so far.
    std::function<void(std::uint64_t bytesDone)> progress;
    // Set by another thread to stop the run early: it is looked at between pieces and between
    // reads of a pipe, and the run then ends with RunCancelled. Null for a run nobody stops.
    const std::atomic<bool>* cancel = nullptr;
};

} // namespace calvane
