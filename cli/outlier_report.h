#pragma once

#include "table/summary/outlier_report.h"

#include <string>

namespace calvane {

// The one sentence that tells of the suspicious values on standard error: "Attention : …".
std::string outliersWarning(const OutlierReport& report);

} // namespace calvane
