#pragma once

#include "table/core/field_list.h"
#include "table/run_audit.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"

#include <string>

namespace calvane {

// Reads the measurement table at inputFileName ("-" is standard input) and replaces output
// with the lines of its summary table: a header row, then minimum, maximum and mean rows for
// every species. Throws TableError with the user's message; output is then left as it was.
// audit, when given, receives what the run read and skipped (see RunAudit), on success only.
void ProcessCSVFile(const std::string& inputFileName, FieldList& output,
                    const TableOptions& options, RunAudit* audit = nullptr);

// The same for an open file descriptor; displayName names it in error messages.
void processCsvDescriptor(int fd, const std::string& displayName, FieldList& output,
                          const TableOptions& options, RunAudit* audit = nullptr);

// The same summary, kept as statistics until its lines are written (see TableSummary).
TableSummary summariseCsvFile(const std::string& inputFileName, const TableOptions& options,
                              RunAudit* audit = nullptr);
TableSummary summariseCsvDescriptor(int fd, const std::string& displayName,
                                    const TableOptions& options, RunAudit* audit = nullptr);

} // namespace calvane
