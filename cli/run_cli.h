#pragma once

#include "table/table_options.h"

#include <iosfwd>
#include <span>
#include <string>

namespace calvane {

// calvane-cli as a function: args are the words after the program name. Returns the exit
// status: 0 success, 1 a failed run, 2 a usage error. defaults carries the user's locale;
// errIsTerminal allows a progress line on err during long runs.
int runCli(std::span<const std::string> args, const TableOptions& defaults, std::ostream& out,
           std::ostream& err, bool errIsTerminal = false);

// Closes the process's standard output once everything was flushed and returns the exit status:
// status, or 1 with the message on err when the close reports a failed write.
int closeStandardOutput(int status, std::ostream& err);

} // namespace calvane
