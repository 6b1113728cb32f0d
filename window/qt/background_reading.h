#pragma once

#include "table/run_audit.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace calvane {

// summariseCsvFile for the window: the engine reads on a thread of its own while the window goes
// on painting and keeps the user's input away, as a modal dialog would. A reading that lasts
// more than half a second shows its progress in a modal dialog, from which the user may cancel.
// Returns the summary (and fills audit, when given); nothing when the user cancelled; rethrows
// the engine's failure as it was thrown.
std::optional<TableSummary> summariseInBackground(QWidget* owner, const std::string& inputFileName,
                                                  TableOptions options, RunAudit* audit = nullptr);

// Runs work (a save) on a thread of its own while the window goes on painting and keeps the
// user's input away, without a dialog; rethrows its failure as it was thrown.
void runInBackground(QWidget* owner, std::function<void()> work);

} // namespace calvane
