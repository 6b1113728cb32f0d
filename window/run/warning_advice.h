#pragma once

#include "table/run_audit.h"

#include <string>
#include <vector>

namespace calvane {

// A warning as both windows show it: the engine's finding, then what to change in the file or
// the regional settings. The window has no options to try, and always writes Windows-1252.
std::string windowWarning(const AuditWarning& warning);

// Every warning of the run, as both windows show them: after the notice, and in the results
// window.
std::vector<std::string> windowWarnings(const RunAudit& audit);

} // namespace calvane
