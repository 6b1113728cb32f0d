#pragma once

#include "table/core/field_list.h"
#include "table/run_audit.h"
#include "table/table_options.h"

#include <atomic>
#include <functional>
#include <string>

class QWidget;

namespace calvane {

// ProcessCSVFile for the window: the engine reads on a thread of its own while the window goes
// on painting and keeps the user's input away, as a modal dialog would. A reading that lasts
// more than half a second shows its progress in a modal dialog, from which the user may cancel.
// Returns true with output (and audit, when given) filled; false when the user cancelled (output
// untouched); rethrows the engine's failure as it was thrown.
bool processCsvFileInBackground(QWidget* owner, const std::string& inputFileName, FieldList& output,
                                TableOptions options, RunAudit* audit = nullptr);

// Runs work (a save) on a thread of its own while the window goes on painting and keeps the
// user's input away, without a dialog; rethrows its failure as it was thrown.
void runInBackground(QWidget* owner, std::function<void()> work);

// Runs a save of outputFileName on a thread of its own, as the reading runs: a save that lasts
// more than half a second (a pipe whose reader does not read, a file another program holds
// locked) shows the progress dialog, from which the user may cancel; closing the window cancels
// too, and the window closes once the save has stopped. save gets the flag to watch (see
// SaveRules::cancel) and ends by throwing RunCancelled when it is set. True once saved; false
// when cancelled, the old file as it was; rethrows the save's failure as it was thrown.
bool saveInBackground(QWidget* owner, const std::string& outputFileName,
                      std::function<void(const std::atomic<bool>* cancel)> save);

} // namespace calvane
