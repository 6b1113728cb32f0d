#pragma once

#include "cli/outlier_report.h"
#include "table/run_audit.h"

#include <string>
#include <vector>

namespace calvane {

// The audit of a run for people: the lines, species, encoding and separator read, then an
// aligned French table of the measure columns (numbers, empty and other cells, with the first
// line and a few examples of the others), then the suspicious values when they were looked for
// (outliers), then the warnings. Ends with a line break.
std::string reportTable(const RunAudit& audit, const std::vector<AuditWarning>& warnings,
                        const OutlierReport* outliers = nullptr);

} // namespace calvane
