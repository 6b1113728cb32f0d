#pragma once

#include "cli/outlier_report.h"
#include "table/run_audit.h"

#include <string>
#include <vector>

namespace calvane {

// The audit of a run (see reportTable) as one JSON object on one line, without a line break,
// for scripts:
// {"lines", "species", "encoding": {"byteOrderMark", "codePage", "utf8InCodePage",
//                                  "malformedUtf8", "firstMalformedUtf8Line", "mergedSpecies",
//                                  "mergedSpeciesCount"},
//  "decimalSeparator", "otherDecimalSeparator",
//  "columns": [{"name", "numbers", "empty", "other", "otherExamples", "firstOtherLine",
//               "decimalLike", "firstDecimalLikeLine", "grouped", "firstGroupedLine",
//               "groupedExamples"}],
//  "openQuotes": {"lines", "firstLine", "column", "cell"},
//  "lostCharacters": {"names", "examples": [{"name", "written"}], "sharedSpeciesName",
//                     "sharedColumnName"},
//  "warnings": [{"kind", "column", "message"}]}, and when the suspicious values were looked for
// (outliers), "outliers": [{"line", "column", "columnName", "species", "value", "fence", "far"}],
// "outliersNotListed" and "farOutliers" after the warnings. docs/calvane-cli.md describes each
// field.
std::string reportJson(const RunAudit& audit, const std::vector<AuditWarning>& warnings,
                       const OutlierReport* outliers = nullptr);

} // namespace calvane
