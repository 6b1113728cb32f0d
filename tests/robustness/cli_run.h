#pragma once

#include "child_process.h"

#include <string>
#include <vector>

namespace calvane::testing {

// A small table with its summary: species column 2, first measure column 4, the comma, code
// page 1252 (the options below).
extern const std::string exampleTable;
extern const std::string exampleSummary;

// The calvane-cli built with the tests.
std::string cliPath();
// It with the options of the example table before args.
std::vector<std::string> cli(const std::vector<std::string>& args);

// What the user reads for a failed run.
std::string errorLine(const std::string& message);
std::string cannotOpen(const std::string& path, int error);

// The peak memory of a run on the example table, in KiB: what the program needs in any case.
long smallTablePeakKiB();

// Shows the program's peak memory beside the test's result, and keeps it in the XML report.
void reportPeakMemory(const ChildResult& result);

} // namespace calvane::testing
