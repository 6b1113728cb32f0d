#pragma once

#include "table/run_audit.h"

#include <string>

namespace calvane {

// A warning as calvane-cli writes it, on standard error and in its report: the engine's finding,
// then the options that may help before what to change in the file or the regional settings.
std::string commandLineWarning(const AuditWarning& warning);

} // namespace calvane
