#pragma once

#include "table/core/field_list.h"
#include "table/outliers/suspicious_values.h"
#include "table/run_audit.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"

#include <string>

namespace calvane {

// The one way into the engine: reads the measurement table at inputFileName ("-" is standard
// input) and keeps its summary as its statistics, made into lines only as they are written (see
// TableSummary and SummaryFileBytes). Throws TableError with the user's message. audit, when
// given, receives what the run read and skipped (see RunAudit), on success only.
TableSummary summariseCsvFile(const std::string& inputFileName, const TableOptions& options,
                              RunAudit* audit = nullptr);

// Reads the table at inputFileName again, with the options of the summary values were found in,
// to find the lines of the values kept. A table read from standard input cannot be read again:
// its values keep line 0. Throws TableError as summariseCsvFile does.
void findSuspiciousValueLines(const std::string& inputFileName, const TableOptions& options,
                              SuspiciousValues& values);

// The same summary as lines, for whoever needs them whole: output is replaced with a header
// row, then the rows of every species. On failure, output and audit are left as they were.
void ProcessCSVFile(const std::string& inputFileName, FieldList& output,
                    const TableOptions& options, RunAudit* audit = nullptr);

} // namespace calvane
