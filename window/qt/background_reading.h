#pragma once

#include "table/run_audit.h"
#include "table/summary/table_summary.h"
#include "table/table_options.h"

#include <QWidget>

#include <atomic>
#include <functional>
#include <optional>
#include <string>

namespace calvane {

// summariseCsvFile for the window: the engine reads on a thread of its own while the window goes
// on painting and keeps the user's input away, as a modal dialog would. A reading that lasts
// more than half a second shows its progress in a modal dialog, from which the user may cancel.
// Returns the summary (and fills audit, when given); nothing when the user cancelled; rethrows
// the engine's failure as it was thrown.
std::optional<TableSummary> summariseInBackground(QWidget* owner, const std::string& inputFileName,
                                                  TableOptions options, RunAudit* audit = nullptr);

// Runs a save of outputFileName on a thread of its own, as the reading runs: a save that lasts
// more than half a second (a pipe whose reader does not read, a file another program holds
// locked) shows the progress dialog, from which the user may cancel; closing the window cancels
// too, and the window closes once the save has stopped. save gets the flag to watch (see
// SaveRules::cancel) and ends by throwing RunCancelled when it is set. True once saved; false
// when cancelled, the old file as it was; rethrows the save's failure as it was thrown.
bool saveInBackground(QWidget* owner, const std::string& outputFileName,
                      std::function<void(const std::atomic<bool>* cancel)> save);

} // namespace calvane
