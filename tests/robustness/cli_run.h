#pragma once

#include "child_process.h"
#include "support/table_fixture.h"

#include <string>
#include <vector>

namespace calvane::testing {

// The calvane-cli built with the tests.
std::string cliPath();
// It with the options of the example table before args.
std::vector<std::string> cli(const std::vector<std::string>& args);

// argv run in a process that a shell has prepared first (commands such as "ulimit -v 50000" or
// "cd FOLDER"): the shell becomes argv[0] once the commands succeed.
std::vector<std::string> afterShell(const std::string& commands,
                                    const std::vector<std::string>& argv);

// What the user reads for a failed run.
std::string errorLine(const std::string& message);
std::string cannotOpen(const std::string& path, int error);

// The peak memory of a run on the example table, in KiB: what the program needs in any case.
long smallTablePeakKiB();

// Shows the program's peak memory beside the test's result, and keeps it in the XML report.
void reportPeakMemory(const ChildResult& result);

} // namespace calvane::testing
