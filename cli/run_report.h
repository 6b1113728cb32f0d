#pragma once

#include "table/run_audit.h"

#include <string>
#include <vector>

namespace calvane {

// The audit of a run for people: the lines, species, encoding and separator read, then an
// aligned French table of the measure columns (numbers, empty and other cells, with the first
// line and a few examples of the others), then the warnings. Ends with a line break.
std::string reportTable(const RunAudit& audit, const std::vector<AuditWarning>& warnings);

// The same as one JSON object on one line, without a line break, for scripts:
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
//  "warnings": [{"kind", "column", "message"}]}. docs/calvane-cli.md describes each field.
std::string reportJson(const RunAudit& audit, const std::vector<AuditWarning>& warnings);

} // namespace calvane
